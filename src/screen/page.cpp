// Page rendering, into video memory or through standard output.
#include "screen/page.h"

#include "find/find.h"
#include "image/image.h"
#include "platform/platform.h"
#include "screen/display.h"
#include "viewer/command.h"

namespace {

constexpr uint16_t kTextAreaCells = 24 * 80;
constexpr uint16_t kRowBytes = 160;
constexpr char kLineEnd[2] = {'\r', '\n'};

// PageLength lines, or what is left of the document from NextLine on.
uint16_t LinesToDraw() {
  const uint16_t next = static_cast<uint16_t>(View.NextLine);
  if (static_cast<uint16_t>(next + View.PageLength) > Header.LineCount)
    return static_cast<uint16_t>(Header.LineCount - next);
  return View.PageLength;
}

}  // namespace

void ClearTextAreaDirect() {
  if (Display.RetraceWait) WaitRetrace();
  // Only the characters: the attributes stay, and 00h shows as a blank.
  VideoMemoryFillCells(Display.VideoSegment, 0, kTextAreaCells, 0x00);
}

void ClearTextAreaBios() {
  BiosClearWindow(Display.TextAttr, 0, 0, 23, 79);
}

void ClearTextArea() {
  if (Display.DirectVideo)
    ClearTextAreaDirect();
  else
    ClearTextAreaBios();
}

void DrawPageDirect() {
  ClearTextAreaDirect();
  const uint16_t lines = LinesToDraw();
  const uint8_t* position = LocateLine(View.NextLine);
  for (uint16_t row = 0; row < lines; ++row) {
    if (Display.RetraceWait) WaitRetrace();
    const LineRecord record = ReadRecord(position);
    // No clipping: a line longer than 80 characters runs on into the next row.
    VideoMemoryWriteText(Display.VideoSegment, row * kRowBytes, record.Text, record.Length,
                         Display.TextAttr);
    position = record.Next;
    ++View.NextLine;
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
  const uint8_t* position = LocateLine(View.NextLine);
  for (uint16_t row = 0; row < lines; ++row) {
    const LineRecord record = ReadRecord(position);
    WriteStdout(record.Text, record.Length);
    if (record.Length <= 79 || !console) WriteStdout(kLineEnd, 2);
    position = record.Next;
    ++View.NextLine;
  }
  SetCursor(Find.MatchRow, Find.MatchCol);
}

void DrawPage() {
  if (Display.DirectVideo)
    DrawPageDirect();
  else
    DrawPageStdout();
}
