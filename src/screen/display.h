// The display adapter, the text attribute, the cursor, clearing and the
// status bar.
#ifndef VADAZUD_SCREEN_DISPLAY_H
#define VADAZUD_SCREEN_DISPLAY_H

#include <stdint.h>

#include "platform/platform.h"

// The status bar's row, below the page, and where DrawStatusBar leaves the
// cursor: where the find's prompt begins.
constexpr uint8_t kStatusRow = kScreenRows - 1;
constexpr uint8_t kStatusCursorColumn = 34;

bool ColourAdapter();
void DetectAdapter();
void ClearScreenDirect();
// Attribute bit 7 blinks (true) or gives a bright background (false), where
// an EGA or later BIOS sets it; a CGA takes its blink bit from ClearScreenDirect.
void SetBlink(bool blink);
void ClearScreenBios();
void WaitRetrace();
void SetCursor(uint8_t row, uint8_t column);
void HideCursor();
void ShowCursor();
// The status bar for the current mode, then the cursor to kStatusCursorColumn.
void DrawStatusBar();
// The bar drawn at start-up: the same, without the final cursor move.
void DrawStartupStatusBar();

// Writes a fixed-length text to standard output, following any redirection.
void WriteStdout(const void* text, uint16_t length);
// Standard output reaches the console rather than a file, a pipe or another
// device.
bool StdoutIsConsole();

// Attributes chosen by colour versus monochrome.
uint8_t MatchHighlightAttr();
uint8_t MatchNormalAttr();
uint8_t HelpWindowAttr();

#endif
