// Line entry, stray keys and go-to-page.
#include "viewer/entry.h"

#include "platform/platform.h"
#include "screen/display.h"
#include "viewer/command.h"

constinit EntryBuffer PageEntry = kInitialPageEntry;

namespace {

constexpr char kPagePrompt[] = " Page:     ";

// The view stays: NextLine goes back to the top of the page drawn last.
LineIndex KeepView() {
  if (View.NextLine - 24 < 0)
    View.NextLine = 0;
  else
    View.NextLine = static_cast<LineIndex>(View.NextLine - 24);
  DrawStatusBar();
  HideCursor();
  return View.NextLine;
}

LineIndex GoToPage() {
  ShowCursor();
  SetCursor(kStatusRow, 44);
  WriteStdout(kPagePrompt, sizeof kPagePrompt - 1);
  SetCursor(kStatusRow, 51);
  if (EnterLine(&PageEntry)) return KeepView();

  LineIndex top;
  if (PageEntry.Count == 0) {
    top = View.NextLine - 24 < 0 ? 0 : static_cast<LineIndex>(View.NextLine - 24);
  } else {
    uint16_t page = 0;
    uint16_t weight = 1;
    for (uint8_t i = PageEntry.Count; i > 0; --i) {
      page += (PageEntry.Slots[i - 1] & 0x0F) * weight;
      weight *= 10;
    }
    top = PageToTop(page);
  }
  View.NextLine = top;
  DrawStatusBar();
  HideCursor();
  View.RedrawPending = true;
  return top;
}

}  // namespace

bool EnterLine(EntryBuffer* buffer) {
  uint8_t count = 0;
  bool cancelled = false;
  for (;;) {
    const uint8_t key = DosGetKeyBreak();
    if (key == 0x08) {
      if (count == 0) continue;
      --count;
      uint8_t row, column;
      BiosGetCursor(&row, &column);
      if (column > 0) --column;
      BiosSetCursor(row, column);
      BiosPutChar(' ');
    } else if (key == kEsc) {
      cancelled = true;
      break;
    } else if (key == '\r') {
      break;
    } else if (key == 0x00) {
      DosGetKeyBreak();  // an extended key: its scan code is read and ignored
    } else if (static_cast<int8_t>(key) >= buffer->LowBound && key <= buffer->HighBound) {
      buffer->Slots[count++] = key;
      DosPutChar(key);
      if (count == buffer->MaxLength) break;
    }
  }
  buffer->Count = count;
  return cancelled;
}

LineIndex KeyEntry(uint8_t key) {
  if (key >= '0' && key <= '9') return GoToPage();
  return KeepView();
}

LineIndex PageToTop(uint16_t n) {
  const uint8_t page_index = static_cast<uint8_t>(n - 1);
  return Clamp(static_cast<int16_t>(page_index * 24));
}
