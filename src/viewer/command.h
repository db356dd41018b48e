// Reading keys, dispatching commands and moving through the document.
#ifndef VADAZUD_VIEWER_COMMAND_H
#define VADAZUD_VIEWER_COMMAND_H

#include <stdint.h>

#include "image/image.h"

// A key as DOS delivers it: a character, or the scan code of an extended key.
struct KeyCode {
  uint8_t Code;
  bool Extended;
};

struct ViewState {
  LineIndex TopLine;    // first line on the screen
  LineIndex NextLine;   // after a redraw the line after the last drawn; after a
                        // command the line that shall become the top
  uint16_t PageLength;  // lines per page
  bool RedrawPending;   // the main loop must draw the page again
  bool ScreenOverlaid;  // help, print or clone wrote over the page
  bool PauseMode;       // "/p": page once through the document
};

constexpr ViewState kInitialView = {0, 0, 24, true, false, false};
extern ViewState View;

// Extended key codes the viewer knows.
enum : uint8_t {
  kKeyAltCloseBracket = 0x1B,
  kKeyAltF = 0x21,
  kKeyAltH = 0x23,
  kKeyF1 = 0x3B,
  kKeyF2 = 0x3C,
  kKeyF3 = 0x3D,
  kKeyF7 = 0x41,
  kKeyF8 = 0x42,
  kKeyHome = 0x47,
  kKeyUp = 0x48,
  kKeyPgUp = 0x49,
  kKeyEnd = 0x4F,
  kKeyDown = 0x50,
  kKeyPgDn = 0x51,
};
constexpr uint8_t kEsc = 0x1B;

KeyCode ReadKey();
// v past the document keeps the view where it is; v below 0 is line 0.
LineIndex Clamp(int16_t v);
// Reads and carries out one command; returns true when the viewer shall quit.
bool GetCommand();

#endif
