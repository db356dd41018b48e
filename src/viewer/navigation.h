// Reading keys and moving through the document.
#ifndef VADAZUD_VIEWER_NAVIGATION_H
#define VADAZUD_VIEWER_NAVIGATION_H

#include <stdint.h>

#include "image/image.h"
#include "platform/scan_codes.h"

// A key as DOS delivers it: a character, or the scan code of an extended key.
struct KeyCode {
  uint8_t Code;
  bool Extended;
};

KeyCode ReadKey();
// v as the new top line, held to the document: v below 0 is line 0, and v
// past the document keeps the view where it stands (TopLine). Wider than a
// line number, so that a move past line 32,767 does not wrap to the start.
LineIndex ClampOrStay(int32_t v);
// The new top for an extended key that reached the moving keys. A key that
// is no moving key keeps the view and brings the page back only over an
// overlay.
LineIndex MoveByKey(uint8_t scan_code);

#endif
