// Prompted line entry on the status row, and go-to-page.
#ifndef VADAZUD_VIEWER_ENTRY_H
#define VADAZUD_VIEWER_ENTRY_H

#include <stdint.h>

#include "image/image.h"
#include "image/state.h"

// Edits `buffer` from the keyboard at the cursor; returns true when the entry
// was cancelled with ESC. Count holds the characters stored either way.
bool EnterLine(EntryBuffer* buffer);
// An ordinary key that no command took: a digit opens go-to-page, any other
// key only brings the status bar back. Returns the new top line.
LineIndex KeyEntry(uint8_t key);
// The top line of page n (1-based); page 0, and a page past the document's
// end, keep the view where it stands.
LineIndex PageToTop(uint16_t n);

#endif
