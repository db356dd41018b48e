// Command dispatch and navigation: one key per call.
#include "viewer/command.h"

#include "find/find.h"
#include "frame/frame.h"
#include "overlay/overlay.h"
#include "platform/platform.h"
#include "viewer/entry.h"

constinit ViewState View = kInitialView;

namespace {

// The find keys and the overlay commands, looked for unless in pause mode.
// Returns true when a find ran and left the new top in `top`; an overlay
// command replaces `key` with the code it hands back.
bool RunFindOrOverlay(KeyCode* key, LineIndex* top) {
  if (!key->Extended && key->Code >= 'a' && key->Code <= 'z') key->Code -= 'a' - 'A';
  const uint8_t code = key->Code;
  if (key->Extended) {
    switch (code) {
      case kKeyF7:
        *top = NewFind();
        return true;
      case kKeyF8:
        *top = RepeatFind();
        return true;
      case kKeyF2:
        *top = MarkerFind(0x00);
        return true;
      case kKeyF3:
        *top = MarkerFind(0xFF);
        return true;
      case kKeyF1:
        *key = ShowHelp();
        return false;
      case kKeyAltH:
        *key = PrintDocument();
        return false;
      case kKeyAltF:
        *key = CloneDocument();
        return false;
      default:
        return false;
    }
  }
  if (code == 'F') {
    *top = NewFind();
    return true;
  }
  if (code == 'R') {
    *top = RepeatFind();
    return true;
  }
  return false;
}

// The new top for an extended key that reached the moving keys.
LineIndex MoveByKey(uint8_t code) {
  switch (code) {
    case kKeyPgDn:
      return Clamp(View.NextLine);
    case kKeyPgUp:
      if (static_cast<int16_t>(View.NextLine - 24) <= 0) return 0;
      return Clamp(static_cast<int16_t>(View.NextLine - 48));
    case kKeyUp:
      return Clamp(static_cast<int16_t>(View.TopLine - 1));
    case kKeyDown:
      return Clamp(static_cast<int16_t>(View.NextLine - 23));
    case kKeyHome:
      return 0;
    case kKeyEnd:
      return Clamp(static_cast<int16_t>(Header.LineCount - 24));
    default:
      // No command: the view stays; the page comes back only over an overlay.
      if (View.ScreenOverlaid)
        View.ScreenOverlaid = false;
      else
        View.RedrawPending = false;
      return View.TopLine;
  }
}

}  // namespace

KeyCode ReadKey() {
  const uint8_t first = DosGetKey();
  if (first != 0x00) return {first, false};
  return {DosGetKey(), true};
}

LineIndex Clamp(int16_t v) {
  if (v >= static_cast<int16_t>(Header.LineCount)) return View.TopLine;
  if (v < 0) return 0;
  return v;
}

bool GetCommand() {
  View.RedrawPending = true;
  KeyCode key = ReadKey();
  if (Find.MatchShown) PaintMatch(false);

  LineIndex top;
  if (!View.PauseMode && RunFindOrOverlay(&key, &top)) {
    // The find has chosen the page.
  } else {
    ClearMatch();
    if (key.Code == kEsc) return true;  // ESC, and Alt+] whose scan code is 1Bh
    if (View.PauseMode) {
      if (static_cast<uint16_t>(View.NextLine) >= Header.LineCount) ResetScreenAndExit();
      top = Clamp(View.NextLine);
    } else if (!key.Extended) {
      if (View.ScreenOverlaid) {
        View.ScreenOverlaid = false;
        top = View.TopLine;
      } else {
        View.RedrawPending = false;
        top = KeyEntry(key.Code);
      }
    } else {
      top = MoveByKey(key.Code);
    }
  }
  if (top == -1) top = 0;
  View.NextLine = top;
  return false;
}
