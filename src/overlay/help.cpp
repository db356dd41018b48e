// The help window over the top left of the page.
#include "image/image.h"
#include "overlay/overlay.h"
#include "platform/platform.h"
#include "screen/display.h"

KeyCode ShowHelp() {
  BiosClearWindow(HelpWindowAttr(), 0, 0, 16, 40);
  SetCursor(0, 0);
  // Through the console, so the box takes the attribute of the cleared window.
  WriteStdout(Header.HelpText, kHelpTextBytes);
  while (ReadKey().Code != kEsc) {
  }
  View.ScreenOverlaid = true;
  return {0x00, true};
}
