// Prompted line entry on the status row, and go-to-page.
#ifndef VADAZUD_VIEWER_ENTRY_H
#define VADAZUD_VIEWER_ENTRY_H

#include <stdint.h>

#include "image/image.h"
#include "image/state.h"

// A to Z as a to z; every other byte as it is.
inline uint8_t FoldCase(uint8_t ch) {
  return ch >= 'A' && ch <= 'Z' ? ch + ('a' - 'A') : ch;
}

// Edits a line for `buffer` from the keyboard at the cursor; returns true
// when the entry was cancelled with ESC, which leaves the buffer as it was.
// The line is stored with its letters folded, as the find matches them (the
// page prompt's digits have no case); the echo shows them as typed.
// A full line ends the entry when `ends_when_full`; otherwise further
// characters are ignored until Enter, ESC or Backspace.
bool EnterLine(EntryBuffer* buffer, bool ends_when_full);
// An ordinary key that no command took: a digit opens go-to-page, any other
// key only brings the status bar back. Returns the new top line.
LineIndex KeyEntry(uint8_t key);
// The top line of page n (1-based); page 0, and a page past the document's
// end, keep the view where it stands.
LineIndex PageToTop(uint16_t n);

#endif
