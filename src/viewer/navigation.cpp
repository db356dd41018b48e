// Reading keys and the moving keys.
#include "viewer/navigation.h"

#include "image/state.h"
#include "platform/platform.h"

KeyCode ReadKey() {
  const uint8_t first = DosGetKey();
  if (first != 0x00) return {first, false};
  return {DosGetKey(), true};
}

LineIndex ClampOrStay(int16_t v) {
  if (v >= static_cast<int16_t>(Header.LineCount)) return State.View.TopLine;
  if (v < 0) return 0;
  return v;
}

// NextLine stands a page below the top after a full page, so the moves
// count from there: PgDn takes NextLine itself, PgUp goes two pages back
// from it, Down a page less one line.
LineIndex MoveByKey(uint8_t scan_code) {
  switch (scan_code) {
    case kScanPgDn:
      return ClampOrStay(State.View.NextLine);
    case kScanPgUp:
      if (static_cast<int16_t>(State.View.NextLine - kPageLines) <= 0) return 0;
      return ClampOrStay(static_cast<int16_t>(State.View.NextLine - 2 * kPageLines));
    case kScanUp:
      return ClampOrStay(static_cast<int16_t>(State.View.TopLine - 1));
    case kScanDown:
      return ClampOrStay(static_cast<int16_t>(State.View.NextLine - (kPageLines - 1)));
    case kScanHome:
      return 0;
    case kScanEnd:
      return ClampOrStay(static_cast<int16_t>(Header.LineCount - kPageLines));
    default:
      if (State.View.ScreenOverlaid)
        State.View.ScreenOverlaid = false;
      else
        State.View.RedrawPending = false;
      return State.View.TopLine;
  }
}
