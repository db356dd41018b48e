// Line entry, stray keys and go-to-page.
#include "viewer/entry.h"

#include "platform/platform.h"
#include "platform/scan_codes.h"
#include "screen/display.h"

namespace {

constexpr char kPagePrompt[] = " Page:     ";
// The prompt stands on the status row from this column, the digits from
// seven columns on.
constexpr uint8_t kPagePromptColumn = 44;
constexpr uint8_t kPageDigitsColumn = kPagePromptColumn + 7;

// The page number typed at the prompt: Enter alone, ESC or a page that is
// not in the document keeps the view (redrawn but for ESC).
LineIndex GoToPage() {
  ShowCursor();
  SetCursor(kStatusRow, kPagePromptColumn);
  WriteStdout(kPagePrompt, sizeof kPagePrompt - 1);
  SetCursor(kStatusRow, kPageDigitsColumn);
  if (EnterLine(&State.PageEntry, true)) return State.View.TopLine;
  State.View.RedrawPending = true;
  if (State.PageEntry.Count == 0) return State.View.TopLine;
  uint16_t page = 0;
  for (uint8_t i = 0; i < State.PageEntry.Count; ++i)
    page = page * 10 + (State.PageEntry.Slots[i] & 0x0F);
  return PageToTop(page);
}

}  // namespace

bool EnterLine(EntryBuffer* buffer, bool ends_when_full) {
  // Typed aside, so that a cancel leaves the buffer as it was.
  uint8_t typed[kMostEntrySlots];
  uint8_t count = 0;
  for (;;) {
    const uint8_t key = DosGetKeyBreak();
    if (key == kKeyBackspace) {
      if (count == 0) continue;
      --count;
      uint8_t row, column;
      BiosGetCursor(&row, &column);
      if (column > 0) --column;
      BiosSetCursor(row, column);
      BiosPutChar(' ');
    } else if (key == kKeyEsc) {
      return true;
    } else if (key == kKeyEnter) {
      break;
    } else if (key == 0x00) {
      DosGetKeyBreak();  // an extended key: its scan code is read and ignored
    } else if (key >= buffer->LowBound && key <= buffer->HighBound && count < buffer->MaxLength) {
      typed[count++] = key;
      DosPutChar(key);
      if (ends_when_full && count == buffer->MaxLength) break;
    }
  }
  for (uint8_t i = 0; i < count; ++i) buffer->Slots[i] = FoldCase(typed[i]);
  buffer->Count = count;
  return false;
}

LineIndex KeyEntry(uint8_t key) {
  const LineIndex top = key >= '0' && key <= '9' ? GoToPage() : State.View.TopLine;
  DrawStatusBar();
  HideCursor();
  return top;
}

LineIndex PageToTop(uint16_t n) {
  // Unsigned, page 0 comes out past any document's end and keeps the view.
  const uint16_t top = static_cast<uint16_t>((n - 1) * kPageLines);
  return top >= Header.LineCount ? State.View.TopLine : static_cast<LineIndex>(top);
}
