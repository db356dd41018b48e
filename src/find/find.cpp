// Finding text line by line, with one wrap to the start of the document.
#include "find/find.h"

#include "image/state.h"
#include "platform/platform.h"
#include "screen/display.h"
#include "viewer/entry.h"

namespace {

// The prompt stands where DrawStatusBar leaves the cursor, the text six
// columns on.
constexpr char kFindPrompt[] = " Find:              ";
constexpr uint8_t kFindTextColumn = kStatusCursorColumn + 6;
constexpr uint8_t kBel = 0x07;  // through the console: a find that fails beeps

// The leftmost column where the find text (its letters folded as it was
// typed) lies wholly within the record, or -1. An empty text matches
// nowhere. The line is scanned for the text's first character, a letter in
// either case by setting bit 5, before the rest is compared.
int16_t MatchColumn(const LineRecord& record) {
  const uint8_t length = State.Find.FindEntry.Count;
  const uint8_t* const text = State.Find.FindEntry.Slots;
  if (length == 0 || length > record.Length) return -1;
  const uint8_t first = text[0];
  const uint8_t case_bit = first >= 'a' && first <= 'z' ? 0x20 : 0x00;
  const uint8_t* const last = record.Text + (record.Length - length);
  for (const uint8_t* at = record.Text; at <= last; ++at) {
    if ((*at | case_bit) != first) continue;
    uint8_t i = 1;
    while (i < length && FoldCase(at[i]) == text[i]) ++i;
    if (i == length) return static_cast<int16_t>(at - record.Text);
  }
  return -1;
}

// One pass over the lines after FindLine, bounded by FindEnd and the
// document's end. On a match moves FindLine there and sets the match position.
bool SearchPass() {
  uint16_t line = static_cast<uint16_t>(State.Find.FindLine + 1);
  if (line >= Header.LineCount) return false;
  const uint8_t* position = LocateLine(static_cast<LineIndex>(line));
  for (;;) {
    const LineRecord record = ReadRecord(position);
    const int16_t column = MatchColumn(record);
    if (column >= 0) {
      State.Find.FindLine = line;
      State.Find.MatchCol = static_cast<uint8_t>(column);
      return true;
    }
    if (!(static_cast<uint16_t>(line + 1) < State.Find.FindEnd)) return false;
    if (++line >= Header.LineCount) return false;
    position = record.Next;
  }
}

LineIndex Search() {
  for (;;) {
    if (SearchPass()) {
      // The top of the page that holds the line.
      State.Find.MatchRow = static_cast<uint8_t>(State.Find.FindLine % kPageLines);
      const LineIndex top = static_cast<LineIndex>(State.Find.FindLine - State.Find.MatchRow);
      SetCursor(State.Find.MatchRow, State.Find.MatchCol);
      State.Find.MatchShown = true;
      return top;
    }
    if (!State.Find.WrapPending) break;
    State.Find.FindLine = 0xFFFF;  // the wrapped pass starts at line 0
    State.Find.WrapPending = false;
    State.Find.FindEnd = State.Find.WrapEnd;
  }
  DosPutChar(kBel);
  ClearMatch();
  if (!State.Find.MarkerStart) return State.View.TopLine;
  State.Find.MarkerStart = false;
  return State.View.TopLine == 0 ? 0 : static_cast<LineIndex>(State.View.TopLine - 1);
}

// The first pass starts at the top line itself: FindLine is the line before
// it, FFFFh for line 0.
void StartFind() {
  State.Find.FindEnd = Header.LineCount;
  State.Find.FindLine = static_cast<uint16_t>(State.View.TopLine - 1);
  State.Find.WrapEnd = static_cast<uint16_t>(State.View.TopLine);
  if (State.View.TopLine != 0) State.Find.WrapPending = true;
}

}  // namespace

LineIndex NewFind() {
  SetCursor(kStatusRow, kStatusCursorColumn);
  WriteStdout(kFindPrompt, sizeof kFindPrompt - 1);
  ShowCursor();
  SetCursor(kStatusRow, kFindTextColumn);
  const bool cancelled = EnterLine(&State.Find.FindEntry, false);
  DrawStatusBar();
  HideCursor();
  // ESC keeps the earlier text and the find state as they were, for R.
  if (cancelled) return State.View.TopLine;
  StartFind();
  return Search();
}

LineIndex RepeatFind() {
  return Search();
}

LineIndex MarkerFind(uint8_t marker) {
  State.Find.FindEntry.Count = 1;
  State.Find.FindEntry.Slots[0] = marker;
  State.Find.MarkerStart = true;
  const uint16_t below_match = static_cast<uint16_t>(State.View.TopLine + State.Find.MatchRow + 1);
  State.View.TopLine = below_match >= Header.LineCount ? 0 : static_cast<LineIndex>(below_match);
  StartFind();
  return Search();
}

void ClearMatch() {
  State.Find.MatchRow = 0;
  State.Find.MatchCol = 0;
  State.Find.WrapEnd = 0;
  State.Find.MatchShown = false;
}

void PaintMatch(bool highlight) {
  const uint8_t attr = highlight ? MatchHighlightAttr() : MatchNormalAttr();
  uint16_t offset =
      static_cast<uint16_t>(State.Find.MatchRow * kRowBytes + State.Find.MatchCol * 2 + 1);
  for (uint8_t i = 0; i < State.Find.FindEntry.Count; ++i, offset += 2)
    VideoMemoryWrite(State.Display.VideoSegment, offset, attr);
}
