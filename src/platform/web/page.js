// The page: runs the viewer of the document it carries (module.js), shows
// the PC's screen, hands it the keys of the keyboard, the buttons, swipes
// and the wheel, says where the reader is, tells a screen reader what
// appears, prints its printer stream, downloads the files it writes, and
// says when it has ended.

// The keys each button sends; a digit opens the page prompt empty.
const kButtonKeys = {
  pgup: [0, kScan.pgUp],
  pgdn: [0, kScan.pgDn],
  home: [0, kScan.home],
  end: [0, kScan.end],
  page: ['0'.charCodeAt(0)],
  find: ['F'.charCodeAt(0)],
  next: ['R'.charCodeAt(0)],
  help: [0, kScan.f1],
  print: [0, kScan.altH],
  clone: [0, kScan.altF],
  exit: [kKey.esc],
};
// The buttons after which the viewer waits for typed keys, and what the
// screen keyboard opens on for them (inputmode).
const kTypingButtons = {
  page: 'numeric',
  find: 'text',
  print: 'text',
  clone: 'text'
};

const kSwipePixels = 40;        // the least way a swipe goes
const kWheelNotchPixels = 100;  // a notch of the wheel, as the browser scrolls by
const kWheelLines = 3;          // the lines a notch moves
const kFastNotchMs = 60;        // a notch this soon after the last moves a page

const page = {
  module: null,   // the compiled viewer
  carried: null,  // the document as the page carries it: {head, text}
  screen: null,
  name: '',          // the document's title
  machine: null,     // the PC of the run going on; null once it has ended
  keys: [],          // keys typed that the PC has not yet been handed
  wake: null,        // ends the run's wait for keys
  printJob: [],      // the printer stream since the last print job ended
  audio: null,       // the beep's, made at the first beep
  shownOnce: false,  // whether the first screen has been shown
  topLine: 0,        // the first line of the page shown last
  pageShown: false,  // whether a page has been drawn since the screen was last told
  told: null,        // the rows as a screen reader was last told them
  keySummary: null,  // the status bar as it stood at the start, told only then
};

// ---- A run of the viewer -------------------------------------------------------

// Starts the viewer and takes it to the page from line `topLine`.
async function Start(topLine = 0) {
  document.getElementById('ended').hidden = true;
  ShowButtons(true);
  page.keys = KeysToLine(topLine);
  page.told = null;
  let outcome;
  let machine = null;
  try {
    outcome = await RunViewer(page.module, page.carried, {
      started: (started) => {
        machine = page.machine = started;
      },
      keyWait: WaitForKeys,
      printerWrite: (bytes) => {
        page.printJob.push(...bytes);
        return bytes.length;
      },
      printJobEnd: EndPrintJob,
      beep: Beep,
      pageShown: (topLine) => {
        page.topLine = topLine;
        page.pageShown = true;
      },
      ...Downloads(),
    });
  } catch (fault) {
    outcome = {fault};
  }
  page.printJob = [];  // a print cut short by a fault
  if (machine) page.screen.show(machine);
  page.screen.cursor.hidden = true;
  page.machine = null;
  page.keys = [];
  page.wake = null;
  ShowEnd(outcome);
}

// The keys that take the viewer from its first page to the page from line
// `topLine`: PgDn to the page at or before it, then Down line by line. Each
// move counts from the page on screen, and every top on the way lies
// before `topLine`, inside the document.
function KeysToLine(topLine) {
  const times = (count, key) => Array(count).fill(key).flat();
  return [
    ...times(Math.floor(topLine / kPageLines), [0, kScan.pgDn]),
    ...times(topLine % kPageLines, [0, kScan.down]),
  ];
}

// The viewer waits for a key: the screen shows what it drew, and the run goes
// on when keys come.
function WaitForKeys(machine) {
  if (page.keys.length) return HandKeys();
  page.screen.show(machine);
  ShowPosition(machine);
  Tell(page.screen.lines);
  if (!page.shownOnce) {
    page.shownOnce = true;
    requestAnimationFrame(() => performance.mark('vadazud-first-screen'));
  }
  return new Promise((resolve) => {
    page.wake = resolve;
  });
}

// The keys typed into the PC's key stream.
function HandKeys() {
  page.machine.pushKeys(page.keys);
  page.keys = [];
  return true;
}

function PushKeys(bytes) {
  if (!page.machine || bytes.length === 0) return;
  page.keys.push(...bytes);
  const wake = page.wake;
  page.wake = null;
  if (wake) wake(HandKeys());
}

function ShowEnd(outcome) {
  const message = document.querySelector('#ended p');
  const again = document.querySelector('#ended button');
  again.hidden = false;
  if (outcome.refused) {
    message.textContent = 'This page is damaged: the viewer cannot read its document.';
    again.hidden = true;
  } else if (outcome.fault) {
    message.textContent = `The viewer failed: ${outcome.fault.message || outcome.fault}`;
  } else if (outcome.byBreak) {
    message.textContent = 'The viewer was stopped with Ctrl-C.';
  } else {
    message.textContent = 'The viewer has ended.';
  }
  document.getElementById('ended').hidden = false;
  ShowButtons(false);
  Say([message.textContent]);
  if (!again.hidden) again.focus();
}

// The key buttons work while the viewer runs.
function ShowButtons(running) {
  for (const button of document.querySelectorAll('#buttons button')) button.disabled = !running;
}

// ---- Where the reader is, and what a screen reader hears ----------------------

// The position under the screen and in the page's title.
function ShowPosition(machine) {
  document.getElementById('position').textContent = machine.position(page.topLine, true);
  document.title = `${page.name} - ${machine.position(page.topLine, false)}`;
}

// Tells a screen reader what has appeared on the screen, whose rows are
// `lines`: the position and the page's lines after a page was drawn, other
// rows as they change (the help window, a question), the status bar when
// it holds a prompt; the key summary it holds otherwise only at the start.
function Tell(lines) {
  const told = page.told || [];
  const said = [];
  if (page.pageShown) {
    said.push(document.getElementById('position').textContent);
    said.push(...lines.slice(0, kPageLines));
  } else {
    for (let row = 0; row < kPageLines; ++row)
      if (lines[row] !== told[row]) said.push(lines[row]);
  }
  const statusBar = lines[kPageLines];
  if (page.keySummary === null) page.keySummary = statusBar;
  if (!page.told || (statusBar !== told[kPageLines] && statusBar !== page.keySummary))
    said.push(statusBar);
  page.told = [...lines];
  page.pageShown = false;
  Say(said.filter((line) => line.trim()));
}

// Puts `lines` into the polite live region, a div each.
function Say(lines) {
  if (lines.length === 0) return;
  document.getElementById('spoken').replaceChildren(...lines.map((line) => {
    const div = document.createElement('div');
    div.textContent = line;
    return div;
  }));
}

// ---- Printer, files and the beep ---------------------------------------------

// Code page 437 bytes as text: CR LF ends a line.
function Text(bytes) {
  let text = '';
  for (const byte of bytes) {
    if (byte === 0x0a)
      text += '\n';
    else if (byte !== 0x0d)
      text += kGlyphs[byte];
  }
  return text;
}

// The viewer ends a print job: the print view holds its stream, a sheet for
// each form feed, and the browser's print dialog opens on it. The job counts
// as printed once the view is handed to the browser, since a browser never
// tells a page whether anything reached paper. An empty job prints nothing.
function EndPrintJob() {
  if (page.printJob.length === 0) return true;
  const sheets = [[]];
  for (const byte of page.printJob) {
    if (byte === 0x0c)
      sheets.push([]);
    else
      sheets[sheets.length - 1].push(byte);
  }
  if (sheets.length > 1 && sheets[sheets.length - 1].length === 0) sheets.pop();
  page.printJob = [];
  const view = document.getElementById('print-view');
  view.replaceChildren(
      ...sheets.map((sheet) => {
        const pre = document.createElement('pre');
        pre.textContent = Text(sheet);
        return pre;
      }),
  );
  // After the screen has been painted.
  setTimeout(() => window.print(), 0);
  return true;
}

// The files the viewer writes, by DOS handle: each is downloaded under its
// name when the viewer closes it, and not at all when the run ends first.
function Downloads() {
  const files = new Map();
  let next = 5;  // after the standard handles
  return {
    fileCreate: (name) => {
      files.set(next, {name, parts: []});
      return next++;
    },
    fileWrite: (handle, bytes) => {
      files.get(handle).parts.push(bytes.slice());
      return bytes.length;
    },
    fileClose: (handle) => {
      Download(files.get(handle));
      files.delete(handle);
      return true;
    },
  };
}

function Download(file) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob(file.parts, {type: 'application/octet-stream'}));
  link.download = Array.from(file.name, (byte) => kGlyphs[byte]).join('');
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

// The PC's speaker: a short tone.
function Beep() {
  const Audio = window.AudioContext || window.webkitAudioContext;
  if (!Audio) return;
  page.audio = page.audio || new Audio();
  const tone = page.audio.createOscillator();
  const volume = page.audio.createGain();
  tone.type = 'square';
  tone.frequency.value = 880;
  volume.gain.value = 0.05;
  tone.connect(volume).connect(page.audio.destination);
  tone.start();
  tone.stop(page.audio.currentTime + 0.1);
}

// ---- Input ------------------------------------------------------------------------

// The keyboard's keys: the viewer's go to it, wherever the focus is, but
// Enter and Space on a button press the button. A key for the viewer takes
// the focus from a button back to the screen, so that the Enter ending a
// prompt reaches the viewer too.
function ListenForKeys(screen) {
  window.addEventListener('keydown', (event) => {
    if (!page.machine) return;
    const bytes = DosKeyBytes(event);
    if (!bytes) return;
    const onButton = event.target instanceof HTMLButtonElement;
    if (onButton && (event.key === 'Enter' || event.key === ' ')) return;
    event.preventDefault();
    if (onButton) screen.focus();
    PushKeys(bytes);
  });
  // A touch screen's keyboard types into this field; it opens when the screen
  // is touched or a button waits for typing.
  const keyboard = document.getElementById('keyboard');
  keyboard.addEventListener('input', (event) => {
    if (event.inputType === 'deleteContentBackward')
      PushKeys([kKey.backspace]);
    else if (event.inputType === 'insertLineBreak')
      PushKeys([kKey.enter]);
    else if (event.data)
      PushKeys(TypedBytes(event.data));
    keyboard.value = '';
  });
  const openKeyboard = (inputMode) => {
    keyboard.inputMode = inputMode;
    keyboard.focus();
  };
  let pointer = 'mouse';  // what pressed last: a mouse, a pen or a finger
  window.addEventListener('pointerdown', (event) => {
    pointer = event.pointerType;
  });
  screen.addEventListener('click', () => {
    if (pointer === 'touch') openKeyboard('text');
  });
  for (const button of document.querySelectorAll('#buttons button')) {
    // A click leaves the focus where it was, so that the keys stay the viewer's.
    button.addEventListener('mousedown', (event) => event.preventDefault());
    button.addEventListener('click', () => {
      PushKeys(kButtonKeys[button.dataset.key]);
      const typing = kTypingButtons[button.dataset.key];
      if (typing) openKeyboard(typing);
    });
  }
  document.querySelector('#ended button').addEventListener('click', () => Start(page.topLine));
}

// A swipe on the screen turns the page: up or left to the next, down or
// right to the one before. A zoomed-in page pans instead.
function ListenForSwipes(screen) {
  let start = null;
  screen.addEventListener('touchstart', (event) => {
    const zoomed = window.visualViewport && window.visualViewport.scale > 1.01;
    start = event.touches.length === 1 && !zoomed ? event.touches[0] : null;
  }, {passive: true});
  screen.addEventListener('touchend', (event) => {
    if (!start || event.changedTouches.length !== 1) return;
    const dx = event.changedTouches[0].clientX - start.clientX;
    const dy = event.changedTouches[0].clientY - start.clientY;
    start = null;
    if (Math.max(Math.abs(dx), Math.abs(dy)) < kSwipePixels) return;
    const forward = Math.abs(dy) >= Math.abs(dx) ? dy < 0 : dx < 0;
    PushKeys(forward ? kButtonKeys.pgdn : kButtonKeys.pgup);
  }, {passive: true});
}

// The wheel over the screen moves three lines a notch, a page a notch when
// the notches come fast; never past the last full screen.
function ListenForWheel(screen) {
  // The pixels of the wheel's units: a pixel, a line, a page.
  const unitPixels =
      [1, kWheelNotchPixels / kWheelLines, kWheelNotchPixels * kPageLines / kWheelLines];
  let travel = 0;  // pixels not yet moved by
  let lastNotch = -Infinity;
  screen.addEventListener('wheel', (event) => {
    if (!page.machine || event.ctrlKey) return;  // Ctrl and the wheel zoom the page
    event.preventDefault();
    travel += event.deltaY * unitPixels[event.deltaMode];
    const notches = Math.trunc(travel / kWheelNotchPixels);
    if (notches === 0) return;
    travel -= notches * kWheelNotchPixels;
    const fast = event.timeStamp - lastNotch < kFastNotchMs;
    lastNotch = event.timeStamp;
    const down = notches > 0;
    if (fast) {
      for (let i = 0; i < Math.abs(notches); ++i)
        PushKeys(down ? kButtonKeys.pgdn : kButtonKeys.pgup);
      return;
    }
    // The viewer moves once this handler has returned: count the lines here.
    const lines = Math.abs(notches) * kWheelLines;
    const lastTop = page.machine.lineCount() - kPageLines;
    const moves = down ? Math.min(lines, lastTop - page.topLine) : lines;
    for (let i = 0; i < moves; ++i) PushKeys([0, down ? kScan.down : kScan.up]);
  }, {passive: false});
}

function Decode(id) {
  const text = document.getElementById(id).textContent.trim();
  return Uint8Array.from(atob(text), (ch) => ch.charCodeAt(0));
}

async function Open() {
  const screen = document.getElementById('screen');
  page.screen = new Screen(screen);
  page.name = screen.getAttribute('aria-label');
  const text = document.getElementById('text');
  text.hidden = true;  // shown only where no script runs
  try {
    page.carried = {head: Decode('head'), text: new TextEncoder().encode(text.textContent)};
    page.module = await WebAssembly.compile(Decode('module'));
  } catch {
    ShowEnd({refused: true});  // the page's text has been changed
    return;
  }
  ListenForKeys(screen);
  ListenForSwipes(screen);
  ListenForWheel(screen);
  Start();
}

// The first screen as vadazud-gen wrote it is painted before the viewer
// starts to draw it again.
requestAnimationFrame(() => setTimeout(Open));
