// Page rendering, into video memory or through standard output.
#include "screen/page.h"

#include "image/state.h"
#include "platform/platform.h"
#include "screen/display.h"

namespace {

// The page fills the rows above the status bar.
static_assert(kPageLines == kStatusRow, "a page's rows end at the status bar");
constexpr uint16_t kTextAreaCells = kPageLines * kScreenColumns;
constexpr char kLineEnd[2] = {'\r', '\n'};

// PageLength lines, or what is left of the document from NextLine on.
uint16_t LinesToDraw() {
  const uint16_t next = static_cast<uint16_t>(State.View.NextLine);
  if (static_cast<uint16_t>(next + State.View.PageLength) > Header.LineCount)
    return static_cast<uint16_t>(Header.LineCount - next);
  return State.View.PageLength;
}

void ClearTextAreaDirect() {
  if (State.Display.RetraceWait) WaitRetrace();
  // Only the characters: the attributes stay, and 00h shows as a blank.
  VideoMemoryFillCells(State.Display.VideoSegment, 0, kTextAreaCells, 0x00);
}

void ClearTextAreaBios() {
  BiosClearWindow(State.Display.TextAttr, 0, 0, kPageLines - 1, kScreenColumns - 1);
}

void DrawPageDirect() {
  ClearTextAreaDirect();
  const uint16_t lines = LinesToDraw();
  const uint8_t* position = LocateLine(State.View.NextLine);
  for (uint16_t row = 0; row < lines; ++row) {
    if (State.Display.RetraceWait) WaitRetrace();
    const LineRecord record = ReadRecord(position);
    // No clipping: a line longer than 80 characters runs on into the next row.
    VideoMemoryWriteText(State.Display.VideoSegment, row * kRowBytes, record.Text, record.Length,
                         State.Display.TextAttr);
    position = record.Next;
    ++State.View.NextLine;
  }
}

void DrawPageStdout() {
  ClearTextAreaBios();
  DrawStatusBar();
  SetCursor(0, 0);
  // On the console a line of 80 or more ends its row by the console's own
  // wrap; anywhere else every line needs its line end.
  const bool console = StdoutIsConsole();
  const uint16_t lines = LinesToDraw();
  const uint8_t* position = LocateLine(State.View.NextLine);
  for (uint16_t row = 0; row < lines; ++row) {
    const LineRecord record = ReadRecord(position);
    WriteStdout(record.Text, record.Length);
    if (record.Length < kScreenColumns || !console) WriteStdout(kLineEnd, 2);
    position = record.Next;
    ++State.View.NextLine;
  }
  SetCursor(State.Find.MatchRow, State.Find.MatchCol);
}

}  // namespace

void ClearTextArea() {
  if (State.Display.DirectVideo)
    ClearTextAreaDirect();
  else
    ClearTextAreaBios();
}

void DrawPage() {
  if (State.Display.DirectVideo)
    DrawPageDirect();
  else
    DrawPageStdout();
}
