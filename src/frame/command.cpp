// Command dispatch: each key goes to the find, to an overlay command, to the
// moving keys or to line entry.
#include "frame/command.h"

#include "find/find.h"
#include "image/state.h"
#include "overlay/overlay.h"
#include "platform/scan_codes.h"
#include "screen/exit.h"
#include "viewer/entry.h"
#include "viewer/navigation.h"

namespace {

// Alt+] quits as ESC does: the dispatcher looks at the code byte alone.
static_assert(kScanAltCloseBracket == kKeyEsc, "Alt+] shares ESC's code");

// The keys a pager's readers reach for, each as the PC key it stands for
// (q as Alt+], which quits as ESC does; / as F7, n as F8).
struct PagerKey {
  char key;
  uint8_t scan_code;
};
constexpr PagerKey kPagerKeys[] = {
    {' ', kScanPgDn},
    {'b', kScanPgUp},
    {'j', kScanDown},
    {'k', kScanUp},
    {'g', kScanHome},
    {'G', kScanEnd},
    {'q', kScanAltCloseBracket},
    {'Q', kScanAltCloseBracket},
    {'/', FunctionKey(kScanF1, 7)},
    {'n', FunctionKey(kScanF1, 8)},
};

// The find keys and the overlay commands, looked for unless in pause mode.
// Returns true when a find ran and left the new top in `top`; an overlay
// command replaces `key` with the code it hands back. A pager's key first
// becomes its PC key, looked up as typed, before letters are folded.
bool RunFindOrOverlay(KeyCode* key, LineIndex* top) {
  for (const PagerKey& pager : kPagerKeys)
    if (!key->Extended && key->Code == pager.key) *key = {pager.scan_code, true};
  if (!key->Extended && key->Code >= 'a' && key->Code <= 'z') key->Code -= 'a' - 'A';
  const uint8_t code = key->Code;
  if (key->Extended) {
    switch (code) {
      case FunctionKey(kScanF1, 7):
        *top = NewFind();
        return true;
      case FunctionKey(kScanF1, 8):
        *top = RepeatFind();
        return true;
      case FunctionKey(kScanF1, 2):
        *top = MarkerFind(0x00);
        return true;
      case FunctionKey(kScanF1, 3):
        *top = MarkerFind(0xFF);
        return true;
      case kScanF1:
        *key = ShowHelp();
        return false;
      case kScanAltH:
        *key = PrintDocument();
        return false;
      case kScanAltF:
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

}  // namespace

bool GetCommand() {
  State.View.RedrawPending = true;
  KeyCode key = ReadKey();
  if (State.Find.MatchShown) PaintMatch(false);

  LineIndex top;
  if (!State.View.PauseMode && RunFindOrOverlay(&key, &top)) {
    // The find has chosen the page.
  } else {
    ClearMatch();
    if (key.Code == kKeyEsc) return true;
    if (State.View.PauseMode) {
      if (static_cast<uint16_t>(State.View.NextLine) >= Header.LineCount) ResetScreenAndExit();
      top = ClampOrStay(State.View.NextLine);
    } else if (!key.Extended) {
      if (State.View.ScreenOverlaid) {
        State.View.ScreenOverlaid = false;
        top = State.View.TopLine;
      } else {
        State.View.RedrawPending = false;
        top = KeyEntry(key.Code);
      }
    } else {
      top = MoveByKey(key.Code);
    }
  }
  State.View.NextLine = top;
  return false;
}
