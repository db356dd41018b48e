// Keys from the browser to the DOS key bytes the viewer reads: a character,
// or 00h and the key's scan code for an extended key, as DOS gives them.

// clang-format off
const kControlKeys = {Escape: 0x1b, Enter: 0x0d, Backspace: 0x08, Tab: 0x09};
// Extended keys by KeyboardEvent.key: plain and with Ctrl.
const kCursorKeys = {
  Home: [0x47, 0x77], ArrowUp: [0x48, 0x48], PageUp: [0x49, 0x84], ArrowLeft: [0x4b, 0x73],
  ArrowRight: [0x4d, 0x74], End: [0x4f, 0x75], ArrowDown: [0x50, 0x50], PageDown: [0x51, 0x76],
  Insert: [0x52, 0x52], Delete: [0x53, 0x53],
};
// F1's scan code plain, with Shift, with Ctrl and with Alt; F2-F10 follow.
const kFunctionKeys = {plain: 0x3b, shift: 0x54, ctrl: 0x5e, alt: 0x68};
// Scan codes of Alt combinations, by the key's place on the keyboard
// (KeyboardEvent.code), as the PC's keyboard reports them.
const kAltScanCodes = {
  KeyQ: 0x10, KeyW: 0x11, KeyE: 0x12, KeyR: 0x13, KeyT: 0x14, KeyY: 0x15, KeyU: 0x16,
  KeyI: 0x17, KeyO: 0x18, KeyP: 0x19, BracketLeft: 0x1a, BracketRight: 0x1b, KeyA: 0x1e, KeyS: 0x1f,
  KeyD: 0x20, KeyF: 0x21, KeyG: 0x22, KeyH: 0x23, KeyJ: 0x24, KeyK: 0x25, KeyL: 0x26,
  Semicolon: 0x27, Quote: 0x28, Backquote: 0x29, Backslash: 0x2b, KeyZ: 0x2c, KeyX: 0x2d, KeyC: 0x2e,
  KeyV: 0x2f, KeyB: 0x30, KeyN: 0x31, KeyM: 0x32, Comma: 0x33, Period: 0x34, Slash: 0x35,
  Digit1: 0x78, Digit2: 0x79, Digit3: 0x7a, Digit4: 0x7b, Digit5: 0x7c, Digit6: 0x7d, Digit7: 0x7e,
  Digit8: 0x7f, Digit9: 0x80, Digit0: 0x81, Minus: 0x82, Equal: 0x83,
};
// clang-format on

// The bytes of a typed character: ASCII as it is, others as their code page
// 437 byte; none when the PC has no such character.
function CharacterBytes(ch) {
  const code = ch.charCodeAt(0);
  if (ch.length !== 1) return null;
  if (code >= 0x20 && code < 0x7f) return [code];
  const byte = kGlyphs.indexOf(ch, 0x80);
  return byte >= 0x80 ? [byte] : null;
}

// The key bytes of a key press, or null when the key is not the viewer's
// (the browser keeps it: Cmd and Ctrl shortcuts, F11, F12).
function DosKeyBytes(event) {
  if (event.isComposing || event.metaKey) return null;
  const altGraph = event.getModifierState && event.getModifierState('AltGraph');
  const alt = event.altKey && !altGraph;
  const ctrl = event.ctrlKey && !altGraph;

  const functionKey = /^F([1-9]|10)$/.exec(event.key);
  if (functionKey) {
    const f1 = alt     ? kFunctionKeys.alt :
        ctrl           ? kFunctionKeys.ctrl :
        event.shiftKey ? kFunctionKeys.shift :
                         kFunctionKeys.plain;
    return [0, f1 + Number(functionKey[1]) - 1];
  }
  if (kCursorKeys[event.key]) return [0, kCursorKeys[event.key][ctrl ? 1 : 0]];
  if (alt) return kAltScanCodes[event.code] ? [0, kAltScanCodes[event.code]] : null;
  if (kControlKeys[event.key] !== undefined) return [kControlKeys[event.key]];
  // Ctrl-C is the break key at a prompt; other Ctrl keys stay the browser's.
  if (ctrl) return event.key.toLowerCase() === 'c' ? [0x03] : null;
  return CharacterBytes(event.key);
}

// The bytes of text typed through a touch screen's keyboard, which reaches
// the page as input rather than as key presses.
function TypedBytes(text) {
  const bytes = [];
  for (const ch of text) bytes.push(...(ch === '\n' ? [0x0d] : CharacterBytes(ch) || []));
  return bytes;
}
