// Keys from the browser to the DOS key bytes the viewer reads: a character,
// or 00h and the key's scan code for an extended key, as DOS gives them.
// The codes (kKey, kScan, kScanAlt) come from the C++ headers.

const kControlKeys = {
  Escape: kKey.esc,
  Enter: kKey.enter,
  Backspace: kKey.backspace,
  Tab: kKey.tab
};
// Extended keys by KeyboardEvent.key: plain and with Ctrl.
const kCursorKeys = {
  Home: [kScan.home, kScan.ctrlHome],
  ArrowUp: [kScan.up, kScan.up],
  PageUp: [kScan.pgUp, kScan.ctrlPgUp],
  ArrowLeft: [kScan.left, kScan.ctrlLeft],
  ArrowRight: [kScan.right, kScan.ctrlRight],
  End: [kScan.end, kScan.ctrlEnd],
  ArrowDown: [kScan.down, kScan.down],
  PageDown: [kScan.pgDn, kScan.ctrlPgDn],
  Insert: [kScan.ins, kScan.ins],
  Delete: [kScan.del, kScan.del],
};
// The keys of the main block's punctuation by their place on the keyboard
// (KeyboardEvent.code): the character each types unshifted on a US keyboard.
const kPunctuationKeys = {
  BracketLeft: '[',
  BracketRight: ']',
  Semicolon: ';',
  Quote: '\'',
  Backquote: '`',
  Backslash: '\\',
  Comma: ',',
  Period: '.',
  Slash: '/',
  Minus: '-',
  Equal: '=',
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

// The scan code of Alt with a key of the main block, by its place on the
// keyboard, as the PC's keyboard reports it.
function AltScanCode(code) {
  const place = /^(?:Key|Digit)(.)$/.exec(code);
  return kScanAlt[place ? place[1].toLowerCase() : kPunctuationKeys[code]];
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
    const f1 = alt ? kScan.altF1 : ctrl ? kScan.ctrlF1 : event.shiftKey ? kScan.shiftF1 : kScan.f1;
    return [0, f1 + Number(functionKey[1]) - 1];
  }
  if (kCursorKeys[event.key]) return [0, kCursorKeys[event.key][ctrl ? 1 : 0]];
  if (alt) {
    const scanCode = AltScanCode(event.code || '');
    return scanCode ? [0, scanCode] : null;
  }
  if (kControlKeys[event.key] !== undefined) return [kControlKeys[event.key]];
  // Ctrl-C is the break key at a prompt; other Ctrl keys stay the browser's.
  if (ctrl) return event.key.toLowerCase() === 'c' ? [kKey.ctrlC] : null;
  return CharacterBytes(event.key);
}

// The bytes of text typed through a touch screen's keyboard, which reaches
// the page as input rather than as key presses.
function TypedBytes(text) {
  const bytes = [];
  for (const ch of text) bytes.push(...(ch === '\n' ? [kKey.enter] : CharacterBytes(ch) || []));
  return bytes;
}
