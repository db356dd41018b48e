// Display adapter and screen primitives.
#include "screen/display.h"

#include "image/state.h"

namespace {

constexpr uint16_t kHiddenCursor = 0x2000;
constexpr uint16_t kScreenCells = 8192;  // four 80x25 pages
constexpr uint8_t kBarColumns = 79;      // column 79 of the status row stays untouched

constexpr char kNormalBar[] =
    " ESC:Exit   F1:Help   F/R:Find/Repeat   #:Page   Home   End   PgUp  \x18\x19  PgDn   ";
constexpr char kPauseBar[] =
    " Press Any Key to Continue                                         ESC to Quit ";
// DrawStatusText reads exactly 79 characters and never looks for the NUL, so a shorter text would
// be read past its end.
static_assert(sizeof kNormalBar - 1 == kBarColumns && sizeof kPauseBar - 1 == kBarColumns,
              "status bars fill columns 0-78");

uint8_t StatusAttr() {
  // Swaps foreground and background, then clears bit 7, which would blink or brighten: 1Fh becomes
  // F1h, then 71h.
  const uint8_t text = State.Display.TextAttr;
  return static_cast<uint8_t>((text << 4) | (text >> 4)) & 0x7F;
}

// Writes columns 0-78 of the status row; the cursor ends on column 78.
void DrawStatusText(const char* text) {
  const uint8_t attr = StatusAttr();
  for (uint8_t column = 0; column < kBarColumns; ++column) {
    SetCursor(kStatusRow, column);
    BiosPutCharAttr(static_cast<uint8_t>(text[column]), attr);
  }
}

}  // namespace

bool ColourAdapter() {
  return State.Display.VideoSegment == kColourSegment;
}

void DetectAdapter() {
  const uint16_t ega = BiosEgaInfo();
  // 0010h means that no EGA BIOS answered. Otherwise the high byte tells the adapter: 0003h gives
  // colour, 0103h monochrome.
  if (ega != 0x0010) {
    State.Display.EgaBios = true;
    State.Display.VideoSegment = (ega >> 8) == 0 ? kColourSegment : kMonoSegment;
    return;
  }
  // Bits 4-5 hold the initial video mode, and 3 is 80x25 monochrome: 30h gives 3, while 20h gives
  // 2 and so colour.
  const uint8_t initial_mode = (BiosEquipment() >> 4) & 3;
  State.Display.VideoSegment = initial_mode == 3 ? kMonoSegment : kColourSegment;
}

void ClearScreenDirect() {
  WaitRetrace();
  // A cell is a character byte and then an attribute byte, so the blanks go to even offsets and
  // the attribute to odd ones.
  VideoMemoryFillCells(State.Display.VideoSegment, 0, kScreenCells, ' ');
  VideoMemoryFillCells(State.Display.VideoSegment, 1, kScreenCells, State.Display.TextAttr);
  BiosBorder(State.Display.TextAttr >> 4);
  ModeControl(0x09);  // on a CGA: 80x25 text, video on, blink off
}

void SetBlink(bool blink) {
  // The CGA's mode register means nothing to an EGA or VGA: its BIOS sets it.
  if (State.Display.EgaBios) BiosBlink(blink);
}

void ClearScreenBios() {
  BiosClearWindow(State.Display.TextAttr, 0, 0, kStatusRow, kScreenColumns - 1);
}

void WaitRetrace() {
  while (!(RetraceStatus() & 0x08)) {
  }
}

void SetCursor(uint8_t row, uint8_t column) {
  BiosSetCursor(row, column);
}

void HideCursor() {
  BiosCursorShape(kHiddenCursor);
}

void ShowCursor() {
  BiosCursorShape(BiosVideoMode() == 7 ? 0x0C0D : 0x0607);
}

void DrawStartupStatusBar() {
  DrawStatusText(State.View.PauseMode ? kPauseBar : kNormalBar);
}

void DrawStatusBar() {
  DrawStartupStatusBar();
  SetCursor(kStatusRow, kStatusCursorColumn);
}

void WriteStdout(const void* text, uint16_t length) {
  uint16_t written;
  DosWrite(kStdoutHandle, text, length, &written);
}

bool StdoutIsConsole() {
  const uint16_t info = DosDeviceInfo(kStdoutHandle);
  // Bit 7 marks a device rather than a file, bits 0-1 the console: 80D3h passes, while the null
  // device's 8084h fails.
  return (info & 0x80) && (info & 0x03);
}

uint8_t MatchHighlightAttr() {
  return ColourAdapter() ? (Header.HighlightAttr | 0x08) : 0xF0;
}

uint8_t MatchNormalAttr() {
  return ColourAdapter() ? State.Display.TextAttr : 0x07;
}

uint8_t HelpWindowAttr() {
  return ColourAdapter() ? Header.ColourTextAttr : 0x0F;
}
