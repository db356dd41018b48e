// Quitting, the screen reset and the plain exit.
#include "screen/exit.h"

#include "image/state.h"
#include "platform/platform.h"
#include "screen/display.h"

void QuitViewer() {
  ClearScreenBios();
  DrawStatusBar();
  ResetScreenAndExit();
}

void ResetScreenAndExit() {
  State.Display.TextAttr = 0x07;
  ClearScreenDirect();
  SetBlink(true);
  PlainExit(kExitDone);
}

void PlainExit(uint8_t status) {
  ShowCursor();
  DosExit(status);
}
