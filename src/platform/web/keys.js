// Keys from the browser to the DOS key bytes the viewer reads: a character,
// or 00h and the key's scan code for an extended key, as DOS gives them.
// The codes (kKey, kScan) come from the C++ headers. The page hands the
// viewer only the keys it has a use for; every other key stays the
// browser's: Ctrl and Cmd shortcuts (Ctrl+C copies), Tab, the other
// function keys, Alt with the arrows.

const kControlKeys = {
  Escape: kKey.esc,
  Enter: kKey.enter,
  Backspace: kKey.backspace,
};
// The moving keys by KeyboardEvent.key.
const kMoveKeys = {
  Home: kScan.home,
  ArrowUp: kScan.up,
  PageUp: kScan.pgUp,
  End: kScan.end,
  ArrowDown: kScan.down,
  PageDown: kScan.pgDn,
};
// The function keys that are commands: help, the finds of 00h and FFh, the
// find and its repeat.
const kCommandFunctionKeys = ['F1', 'F2', 'F3', 'F7', 'F8'];
// Alt with a key of the main block, by the key's place on the keyboard
// (KeyboardEvent.code): print, clone, and Alt+], whose scan code is ESC's
// character and ends the viewer as ESC does.
const kAltKeys = {
  KeyH: kScan.altH,
  KeyF: kScan.altF,
  BracketRight: kScan.altCloseBracket,
};

// The bytes of a typed character: ASCII as it is, others as their code page
// 437 byte; none when the PC has no such character.
function CharacterBytes(ch) {
  const code = ch.charCodeAt(0);
  if (ch.length !== 1) return null;
  if (code >= 0x20 && code < 0x7f) return [code];
  const byte = kGlyphs.indexOf(ch, 0x80);
  return byte >= 0x80 ? [byte] : null;
}

// The key bytes of a key press, or null when the key is the browser's.
function DosKeyBytes(event) {
  if (event.isComposing || event.metaKey) return null;
  const altGraph = event.getModifierState && event.getModifierState('AltGraph');
  if (event.ctrlKey && !altGraph) return null;
  if (event.altKey && !altGraph) return kAltKeys[event.code] ? [0, kAltKeys[event.code]] : null;
  if (kCommandFunctionKeys.includes(event.key) && !event.shiftKey)
    return [0, kScan.f1 + Number(event.key.slice(1)) - 1];
  if (kMoveKeys[event.key]) return [0, kMoveKeys[event.key]];
  if (kControlKeys[event.key] !== undefined) return [kControlKeys[event.key]];
  return CharacterBytes(event.key);
}

// The bytes of text typed through a touch screen's keyboard, which reaches
// the page as input rather than as key presses.
function TypedBytes(text) {
  const bytes = [];
  for (const ch of text) bytes.push(...(ch === '\n' ? [kKey.enter] : CharacterBytes(ch) || []));
  return bytes;
}
