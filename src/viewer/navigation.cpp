// Reading keys and the moving keys.
#include "viewer/navigation.h"

#include "image/state.h"
#include "platform/platform.h"

KeyCode ReadKey() {
  const uint8_t first = DosGetKey();
  if (first != 0x00) return {first, false};
  return {DosGetKey(), true};
}

LineIndex ClampOrStay(int32_t v) {
  if (v >= Header.LineCount) return State.View.TopLine;
  if (v < 0) return 0;
  return static_cast<LineIndex>(v);
}

// The moves count from the page on screen, whatever NextLine was left at by
// a short page or a key that drew nothing.
LineIndex MoveByKey(uint8_t scan_code) {
  const LineIndex top = State.View.TopLine;
  switch (scan_code) {
    case kScanPgDn:
      return ClampOrStay(top + kPageLines);
    case kScanPgUp:  // from the second page too: line 0, which the clamp makes of it
      return ClampOrStay(top - kPageLines);
    case kScanUp:
      return ClampOrStay(top - 1);
    case kScanDown:
      return ClampOrStay(top + 1);
    case kScanHome:
      return 0;
    case kScanEnd:
      return ClampOrStay(Header.LineCount - kPageLines);
    default:
      if (State.View.ScreenOverlaid)
        State.View.ScreenOverlaid = false;
      else
        State.View.RedrawPending = false;
      return top;
  }
}
