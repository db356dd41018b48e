// Finding text line by line, with one wrap to the start of the document.
#include "find/find.h"

#include "platform/platform.h"
#include "screen/display.h"
#include "viewer/command.h"

constinit FindState Find = kInitialFind;

namespace {

constexpr char kFindPrompt[] = " Find:              ";

uint8_t FoldCase(uint8_t ch) {
  return ch >= 'A' && ch <= 'Z' ? ch + ('a' - 'A') : ch;
}

// The leftmost column where the find text lies wholly within the record, or
// -1. An empty text matches nowhere.
int16_t MatchColumn(const LineRecord& record) {
  const uint8_t length = Find.FindEntry.Count;
  if (length == 0) return -1;
  for (uint16_t start = 0; start + length <= record.Length; ++start) {
    uint8_t i = 0;
    while (i < length && FoldCase(record.Text[start + i]) == FoldCase(Find.FindEntry.Slots[i])) ++i;
    if (i == length) return static_cast<int16_t>(start);
  }
  return -1;
}

// One pass over the lines after FindLine, bounded by FindEnd and the
// document's end. On a match moves FindLine there and sets the match position.
bool SearchPass() {
  uint16_t line = static_cast<uint16_t>(Find.FindLine + 1);
  if (line >= Header.LineCount) return false;
  const uint8_t* position = LocateLine(static_cast<LineIndex>(line));
  for (;;) {
    const LineRecord record = ReadRecord(position);
    const int16_t column = MatchColumn(record);
    if (column >= 0) {
      Find.FindLine = line;
      Find.MatchCol = static_cast<uint8_t>(column);
      return true;
    }
    if (!(static_cast<uint16_t>(line + 1) < Find.FindEnd)) return false;
    if (++line >= Header.LineCount) return false;
    position = record.Next;
  }
}

LineIndex Search() {
  for (;;) {
    if (SearchPass()) {
      const LineIndex top = PageToTop(static_cast<uint16_t>(Find.FindLine / 24 + 1));
      Find.MatchRow = static_cast<uint8_t>(Find.FindLine - top);
      SetCursor(Find.MatchRow, Find.MatchCol);
      Find.MatchShown = true;
      return top;
    }
    if (!Find.WrapPending) break;
    Find.FindLine = 0xFFFF;  // the wrapped pass starts at line 0
    Find.WrapPending = false;
    Find.FindEnd = Find.WrapEnd;
  }
  DosPutChar(0x07);
  ClearMatch();
  if (!Find.MarkerStart) return View.TopLine;
  Find.MarkerStart = false;
  return View.TopLine == 0 ? 0 : static_cast<LineIndex>(View.TopLine - 1);
}

// The first pass starts at the top line itself: FindLine is the line before
// it, FFFFh for line 0.
void StartFind() {
  Find.FindEnd = Header.LineCount;
  Find.FindLine = static_cast<uint16_t>(View.TopLine - 1);
  Find.WrapEnd = static_cast<uint16_t>(View.TopLine);
  if (View.TopLine != 0) Find.WrapPending = true;
}

}  // namespace

LineIndex NewFind() {
  SetCursor(kStatusRow, 34);
  WriteStdout(kFindPrompt, sizeof kFindPrompt - 1);
  ShowCursor();
  SetCursor(kStatusRow, 40);
  EnterLine(&Find.FindEntry);  // a cancel keeps what was typed as the text
  DrawStatusBar();
  HideCursor();
  StartFind();
  return Search();
}

LineIndex RepeatFind() {
  return Search();
}

LineIndex MarkerFind(uint8_t marker) {
  Find.FindEntry.Count = 1;
  Find.FindEntry.Slots[0] = marker;
  Find.MarkerStart = true;
  const uint16_t below_match = static_cast<uint16_t>(View.TopLine + Find.MatchRow + 1);
  View.TopLine = below_match >= Header.LineCount ? 0 : static_cast<LineIndex>(below_match);
  StartFind();
  return Search();
}

void ClearMatch() {
  Find.MatchRow = 0;
  Find.MatchCol = 0;
  Find.WrapEnd = 0;
  Find.MatchShown = false;
}

void PaintMatch(bool highlight) {
  const uint8_t attr = highlight ? MatchHighlightAttr() : MatchNormalAttr();
  uint16_t offset = static_cast<uint16_t>(Find.MatchRow * 160 + Find.MatchCol * 2 + 1);
  for (uint8_t i = 0; i < Find.FindEntry.Count; ++i, offset += 2)
    VideoMemoryWrite(Display.VideoSegment, offset, attr);
}
