// The help window over the top left of the page.
#include "image/state.h"
#include "overlay/overlay.h"
#include "platform/platform.h"
#include "screen/display.h"

namespace {

// The window cleared for the box: rows 0-16 and columns 0-40, a row and two
// columns more than its 16 rows of 39 characters.
constexpr uint8_t kHelpWindowBottom = 16, kHelpWindowRight = 40;

}  // namespace

KeyCode ShowHelp() {
  BiosClearWindow(HelpWindowAttr(), 0, 0, kHelpWindowBottom, kHelpWindowRight);
  SetCursor(0, 0);
  // Through the console, so the box takes the attribute of the cleared window.
  WriteStdout(Header.HelpText, kHelpTextBytes);
  while (ReadKey().Code != kKeyEsc) {  // Alt+], whose scan code is ESC's, ends it too
  }
  State.View.ScreenOverlaid = true;
  return kHelpDone;
}
