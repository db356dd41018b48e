// The page: runs the viewer of the document it carries (module.js), shows
// the PC's screen, hands it the keys, prints its printer stream, downloads
// the files it writes, and says when it has ended.

// Extended keys and characters the touch buttons send.
const kButtonKeys = {
  pgup: [0, kScan.pgUp],
  pgdn: [0, kScan.pgDn],
  find: ['F'.charCodeAt(0)],
  help: [0, kScan.f1],
  esc: [kKey.esc],
};

const page = {
  module: null,  // the compiled viewer
  block: null,   // the document's image block
  screen: null,
  machine: null,     // the PC of the run going on; null once it has ended
  keys: [],          // keys typed that the PC has not yet been handed
  wake: null,        // ends the run's wait for keys
  printJob: [],      // the printer stream since the last print job ended
  audio: null,       // the beep's, made at the first beep
  shownOnce: false,  // whether the first screen has been shown
};

// ---- A run of the viewer -------------------------------------------------------

async function Start() {
  document.getElementById('ended').hidden = true;
  ShowButtons(true);
  let outcome;
  let machine = null;
  try {
    outcome = await RunViewer(page.module, page.block, {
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

// The viewer waits for a key: the screen shows what it drew, and the run goes
// on when keys come.
function WaitForKeys(machine) {
  if (page.keys.length) return HandKeys();
  page.screen.show(machine);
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
  if (!again.hidden) again.focus();
}

// The key buttons work while the viewer runs.
function ShowButtons(running) {
  for (const button of document.querySelectorAll('#buttons button')) button.disabled = !running;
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

function ListenForKeys() {
  window.addEventListener('keydown', (event) => {
    if (!page.machine) return;
    const bytes = DosKeyBytes(event);
    if (!bytes) return;
    event.preventDefault();
    PushKeys(bytes);
  });
  // A touch screen's keyboard types into this field; it opens when the screen
  // or the Find button is touched.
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
  document.getElementById('screen').addEventListener('click', () => keyboard.focus());
  for (const button of document.querySelectorAll('#buttons button')) {
    // The button takes no focus, so that the keys stay the viewer's.
    button.addEventListener('mousedown', (event) => event.preventDefault());
    button.addEventListener('click', () => {
      PushKeys(kButtonKeys[button.dataset.key]);
      if (button.dataset.key === 'find') keyboard.focus();
    });
  }
  document.querySelector('#ended button').addEventListener('click', Start);
}

function Decode(id) {
  const text = document.getElementById(id).textContent.trim();
  return Uint8Array.from(atob(text), (ch) => ch.charCodeAt(0));
}

async function Open() {
  page.screen = new Screen(document.getElementById('screen'));
  try {
    page.block = Decode('document');
    page.module = await WebAssembly.compile(Decode('module'));
  } catch {
    ShowEnd({refused: true});  // the page's text has been changed
    return;
  }
  ListenForKeys();
  Start();
}

Open();
