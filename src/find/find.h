// The find, its one wrap around the document, and the match highlight.
#ifndef VADAZUD_FIND_FIND_H
#define VADAZUD_FIND_FIND_H

#include <stdint.h>

#include "image/image.h"

// Each returns the new top line for the dispatcher.
LineIndex NewFind();
LineIndex RepeatFind();
LineIndex MarkerFind(uint8_t marker);

void ClearMatch();
// Paints the attribute bytes of the match's cells, highlighted or normal.
void PaintMatch(bool highlight);

#endif
