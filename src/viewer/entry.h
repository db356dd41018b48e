// Prompted line entry on the status row, and go-to-page.
#ifndef VADAZUD_VIEWER_ENTRY_H
#define VADAZUD_VIEWER_ENTRY_H

#include <stdint.h>

#include "image/image.h"

constexpr uint8_t kMostEntrySlots = 12;

// A fixed prompt buffer and the characters it accepts.
struct EntryBuffer {
  uint8_t MaxLength;               // character slots this prompt takes
  uint8_t Count;                   // characters stored by the last entry
  uint8_t Slots[kMostEntrySlots];  // slots past Count keep an earlier entry's characters
  int8_t LowBound;                 // lowest character accepted, as a signed byte
  uint8_t HighBound;               // highest character accepted, as an unsigned byte
};

constexpr EntryBuffer kInitialPageEntry = {3, 0, {}, '0', '9'};
extern EntryBuffer PageEntry;

// Edits `buffer` from the keyboard at the cursor; returns true when the entry
// was cancelled with ESC. Count holds the characters stored either way.
bool EnterLine(EntryBuffer* buffer);
// An ordinary key that no command took: a digit opens go-to-page, any other
// key only brings the status bar back. Returns the new top line.
LineIndex KeyEntry(uint8_t key);
// The top line of page n (1-based), worked from its low 8 bits.
LineIndex PageToTop(uint16_t n);

#endif
