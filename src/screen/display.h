// The display adapter, the text attribute, the cursor, clearing and the
// status bar.
#ifndef VADAZUD_SCREEN_DISPLAY_H
#define VADAZUD_SCREEN_DISPLAY_H

#include <stdint.h>

constexpr uint16_t kColourSegment = 0xB800;
constexpr uint16_t kMonoSegment = 0xB000;
constexpr uint8_t kStatusRow = 24;

struct DisplayState {
  uint16_t VideoSegment;  // B800h colour, B000h monochrome; set at start-up
  uint8_t TextAttr;       // attribute of document text
  bool DirectVideo;       // pages go into video memory; off: through standard output
  bool RetraceWait;       // wait for vertical retrace before clearing and each line
  bool EgaBios;           // the BIOS answers for an EGA or later; set at start-up
};

constexpr DisplayState kInitialDisplay = {0, 0x07, true, false, false};
extern DisplayState Display;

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
uint8_t StatusAttr();
// Writes columns 0-78 of the status row; the cursor ends on column 78.
void DrawStatusText(const char* text);
// The status bar for the current mode, then the cursor to row 24, column 34.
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
