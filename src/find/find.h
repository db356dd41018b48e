// The find, its one wrap around the document, and the match highlight.
#ifndef VADAZUD_FIND_FIND_H
#define VADAZUD_FIND_FIND_H

#include <stdint.h>

#include "image/image.h"
#include "viewer/entry.h"

struct FindState {
  EntryBuffer FindEntry;  // the find text; its Count is the text's length
  uint16_t FindLine;      // the next pass starts at the line after this one
  uint16_t FindEnd;       // the bound of the current pass
  uint16_t WrapEnd;       // the top line the find started from
  bool WrapPending;       // one pass from the start of the document is to come
  uint8_t MatchRow;       // screen position of the match's first character
  uint8_t MatchCol;
  bool MatchShown;   // the match is highlighted
  bool MarkerStart;  // set by the 00h and FFh finds; cleared by a failed search
};

constexpr FindState kInitialFind = {
    {kMostEntrySlots, 0, {}, 0x20, 0x80}, 0, 0, 0, false, 0, 0, false, false};
extern FindState Find;

// Each returns the new top line for the dispatcher.
LineIndex NewFind();
LineIndex RepeatFind();
LineIndex MarkerFind(uint8_t marker);

void ClearMatch();
// Paints the attribute bytes of the match's cells, highlighted or normal.
void PaintMatch(bool highlight);

#endif
