// The PC a web page runs the viewer on: video memory of both adapters, the
// BIOS cursor and data area, the DOS console with its teletype, the key
// queue, the printer stream and files. It behaves as the emulated PC of the
// native build (src/platform/emulated) does, byte for byte; the page and the
// tests watch it through the hooks.

const kColourSegment = 0xb800;
const kMonoSegment = 0xb000;
const kVideoBytes = 0x8000;  // 32 KB window per adapter
const kRows = 25;
const kColumns = 80;
const kRowBytes = kColumns * 2;  // a row of cells: character, then attribute
// Exit status of a program ended by the break handling (Ctrl-C at a key read).
const kBreakExitCode = 130;

// The display cards: the mode byte, equipment word and EGA/VGA answer follow.
const kAdapters = {
  cga: {mono: false, egaInfo: 0x0010},        // no EGA BIOS: BX comes back unchanged
  egaColour: {mono: false, egaInfo: 0x0003},  // BH 0 colour, BL 256 KB
  egaMono: {mono: true, egaInfo: 0x0103},
  mda: {mono: true, egaInfo: 0x0010},
};

// How a run ended; thrown from a service to leave the module at once.
class ProgramEnd {
  constructor(exitCode, byBreak = false, stopped = false) {
    this.exitCode = exitCode;  // the code passed to DosExit, kBreakExitCode, or -1
    this.byBreak = byBreak;    // ended by Ctrl-C at a break-checking key read
    this.stopped = stopped;    // ended from outside, before the program ended itself
  }
}

// Calls `then` with `value`, at once or when the promise it is settles.
function after(value, then) { return value instanceof Promise ? value.then(then) : then(value); }

class Pc {
  constructor(adapter = 'cga') {
    const card = kAdapters[adapter];
    if (!card) throw new Error(`no such adapter: ${adapter}`);
    // ---- Configuration ------------------------------------------------------
    this.videoMode = card.mono ? 7 : 3;            // BIOS data area 0040h:0049h
    this.equipment = card.mono ? 0x0030 : 0x0020;  // INT 11h answer
    this.egaInfo = card.egaInfo;                   // BX after INT 10h AH=12h BL=10h
    this.stdoutRedirected = false;
    this.commandTail = new Uint8Array(128);  // PSP offsets 80h-FFh
    this.setArguments([]);

    // ---- Hooks --------------------------------------------------------------
    // Called when the key queue is empty: true when keys have come, false at
    // the end of the stream (every read then yields ESC), or a promise of
    // either while the keys are still to come.
    this.onKeyWait = null;
    // Receive standard output while it is redirected, and the printer stream:
    // return the count taken (less than given or -1 on failure). Unset, the
    // bytes collect in `stdoutBytes` and `printer`.
    this.onStdout = null;
    this.onPrinter = null;
    // Ends the print job the printer stream has carried since the last end;
    // returns whether it printed. Unset, every job prints.
    this.onPrintJobEnd = null;
    this.onBeep = null;
    // Called after each page the program draws, with its first line.
    this.onPageShown = null;
    // Where DosCreate makes files: create(nameBytes) returns a file, or null
    // when none can be made. The file has write(bytes), which returns the
    // count written (0 or less on failure), close(), which puts it in place
    // under its name and returns whether it got there, and drop(), which
    // lets it go as if it had never been made. Unset, no file can be made.
    this.disk = null;

    // ---- Machine state (read by the page and the tests) ---------------------
    this.colourMemory = new Uint8Array(kVideoBytes);
    this.monoMemory = new Uint8Array(kVideoBytes);
    // Power-on screen: blanks in light grey on black.
    for (let i = 0; i < kVideoBytes; i += 2) {
      this.colourMemory[i] = this.monoMemory[i] = 0x20;
      this.colourMemory[i + 1] = this.monoMemory[i + 1] = 0x07;
    }
    this.cursorRow = 0;
    this.cursorColumn = 0;
    this.cursorShape = card.mono ? 0x0c0d : 0x0607;
    this.border = 0;
    this.modeControl = -1;  // last byte written to port 3D8h, -1 if none
    this.blink = -1;        // last state set with INT 10h AX=1003h, -1 if none
    this.stdoutBytes = [];
    this.printer = [];
    this.beeps = 0;
    this.retraceWaits = 0;  // completed waits: reads that saw bit 3 set
    this.keyReads = 0;
    this.shownTopLine = -1;  // the first line of the page drawn last; -1 before the first

    this.keys = [];
    this.keysEnded = false;
    this.scanCodeNext = false;  // the last key byte read was 00h: a scan code follows
    this.retrace = 0;
    this.openFiles = new Map();  // DOS handle -> {file, failed: a write failed}
    this.nextHandle = 5;
  }

  // Builds the command tail as a DOS shell does: a blank before each word.
  setArguments(args) {
    let text = args.map((arg) => ' ' + arg).join('');
    if (text.length > 126) text = text.slice(0, 126);
    this.commandTail.fill(0);
    this.commandTail[0] = text.length;
    for (let i = 0; i < text.length; ++i) this.commandTail[1 + i] = text.charCodeAt(i) & 0xff;
    this.commandTail[1 + text.length] = 0x0d;
  }

  pushKeys(bytes) {
    for (const byte of bytes) this.keys.push(byte);
  }

  // ---- Video ----------------------------------------------------------------

  monochrome() { return this.videoMode === 7; }

  // Whether attribute bit 7 makes a cell blink rather than brighten its
  // background, both adapters blinking from power-on: an EGA or later as its
  // BIOS was last told, a CGA as its mode register's bit 5 says. An MDA's
  // own register is not among the services, so it keeps blinking.
  blinking() {
    if (this.egaInfo !== 0x0010) return this.blink !== 0;
    if (this.monochrome()) return true;
    return this.modeControl < 0 || (this.modeControl & 0x20) !== 0;
  }

  // The memory of an adapter's segment; null for any other segment.
  videoSegment(segment) {
    if (segment === kColourSegment) return this.colourMemory;
    if (segment === kMonoSegment) return this.monoMemory;
    return null;
  }

  activePage() { return this.monochrome() ? this.monoMemory : this.colourMemory; }

  clearWindow(attr, top, left, bottom, right) {
    const page = this.activePage();
    for (let row = top; row <= bottom && row < kRows; ++row) {
      for (let column = left; column <= right && column < kColumns; ++column) {
        page[row * kRowBytes + column * 2] = 0x20;
        page[row * kRowBytes + column * 2 + 1] = attr;
      }
    }
  }

  putCharAttr(ch, attr) {
    const at = this.cursorRow * kRowBytes + this.cursorColumn * 2;
    this.activePage()[at] = ch;
    this.activePage()[at + 1] = attr;
  }

  putCellChar(ch) { this.activePage()[this.cursorRow * kRowBytes + this.cursorColumn * 2] = ch; }

  // Each read flips between display and retrace, so every wait ends.
  readRetrace() {
    this.retrace ^= 0x08;
    if (this.retrace) ++this.retraceWaits;
    return this.retrace | 0x01;
  }

  scrollUp() {
    const page = this.activePage();
    const fill = page[(kRows - 1) * kRowBytes + this.cursorColumn * 2 + 1];
    page.copyWithin(0, kRowBytes, kRows * kRowBytes);
    for (let column = 0; column < kColumns; ++column) {
      page[(kRows - 1) * kRowBytes + column * 2] = 0x20;
      page[(kRows - 1) * kRowBytes + column * 2 + 1] = fill;
    }
  }

  // The program has drawn the page from `topLine`.
  pageShown(topLine) {
    this.shownTopLine = topLine;
    if (this.onPageShown) this.onPageShown(topLine);
  }

  // The BIOS teletype at the cursor.
  teletype(ch) {
    switch (ch) {
      case 0x07:
        ++this.beeps;
        if (this.onBeep) this.onBeep();
        return;
      case 0x08:
        if (this.cursorColumn > 0) --this.cursorColumn;
        return;
      case 0x0d:
        this.cursorColumn = 0;
        return;
      case 0x0a:
        break;
      default:
        this.putCellChar(ch);
        if (++this.cursorColumn < kColumns) return;
        this.cursorColumn = 0;
        break;
    }
    if (this.cursorRow < kRows - 1)
      ++this.cursorRow;
    else
      this.scrollUp();
  }

  // ---- DOS ------------------------------------------------------------------

  // DOS AH=02h.
  putChar(ch) { this.write(1, Uint8Array.of(ch)); }

  // DOS AH=07h: a key byte, or a promise of one while the queue is empty.
  getKey() {
    ++this.keyReads;
    const scanCode = this.scanCodeNext;
    return after(this.takeKey(), (key) => {
      this.scanCodeNext = !scanCode && key === 0;
      return key;
    });
  }

  takeKey() {
    while (this.keys.length === 0 && !this.keysEnded) {
      const more = this.onKeyWait ? this.onKeyWait() : false;
      if (more instanceof Promise) {
        return more.then((going) => {
          if (!going) this.keysEnded = true;
          return this.takeKey();
        });
      }
      if (!more) this.keysEnded = true;
    }
    return this.keys.length ? this.keys.shift() : 0x1b;  // past the end: ESC for ever
  }

  // DOS AH=08h: a key as getKey, except that Ctrl-C (03h) runs the system's
  // break handling, which echoes ^C and a line end on the console; the key is
  // then null and the program is to end with kBreakExitCode.
  getKeyOrBreak() {
    // The scan code of an extended key is no break, though the NUL key's is 03h.
    const scanCode = this.scanCodeNext;
    return after(this.getKey(), (key) => {
      if (scanCode || key !== 0x03) return key;
      for (const ch of [0x5e, 0x43, 0x0d, 0x0a]) this.teletype(ch);
      return null;
    });
  }

  // DOS AH=40h: {ok, written} as the carry flag and AX report them.
  write(handle, bytes) {
    let done;
    if (handle === 1 && !this.stdoutRedirected) {
      for (const byte of bytes) this.teletype(byte);
      done = bytes.length;
    } else if (handle === 1) {
      done = this.sink(this.onStdout, this.stdoutBytes, bytes);
    } else if (handle === 4) {
      done = this.sink(this.onPrinter, this.printer, bytes);
    } else {
      const open = this.openFiles.get(handle);
      if (!open) return {ok: false, written: 0};
      done = 0;
      // A file whose write failed is dropped: it never takes its name, and
      // every later write to it fails too.
      while (!open.failed && done < bytes.length) {
        const n = open.file.write(bytes.subarray(done));
        if (n > 0) {
          done += n;
        } else {
          open.failed = true;
          open.file.drop();
        }
      }
      if (done === 0 && bytes.length > 0) return {ok: false, written: 0};
    }
    if (done < 0) return {ok: false, written: 0};
    return {ok: true, written: done};
  }

  // The end of a print job on the standard printer: whether it printed.
  endPrintJob() { return !this.onPrintJobEnd || this.onPrintJobEnd(); }

  sink(hook, store, bytes) {
    if (hook) return hook(bytes);
    for (const byte of bytes) store.push(byte);
    return bytes.length;
  }

  // DOS AH=3Ch: the handle of a new or truncated file, or null.
  create(name) {
    // Only a plain name in the current directory: a path is no DOS file name here.
    if (name.length === 0 || name.some((ch) => ch === 0x2f || ch === 0x5c || ch === 0x3a)) {
      return null;
    }
    const file = this.disk ? this.disk.create(name) : null;
    if (!file) return null;
    const handle = this.nextHandle++;
    this.openFiles.set(handle, {file, failed: false});
    return handle;
  }

  // DOS AX=4400h: the device information word of an open handle, or null.
  deviceInfo(handle) {
    const kConsole = 0x80d3;  // a device: console input and output
    const kPrinter = 0x80a0;  // a device, not the console
    const kFileOnC = 0x0002;  // a file on drive C
    if (handle <= 2) return handle === 1 && this.stdoutRedirected ? kFileOnC : kConsole;
    if (handle === 4) return kPrinter;
    return this.openFiles.has(handle) ? kFileOnC : null;
  }

  // DOS AH=3Eh: a file every write went to takes its name. Returns whether
  // it did, as the carry flag says.
  close(handle) {
    const open = this.openFiles.get(handle);
    if (!open) return false;
    this.openFiles.delete(handle);
    return !open.failed && open.file.close();
  }

  // The run is over: the files it never closed are dropped.
  dropOpenFiles() {
    for (const open of this.openFiles.values())
      if (!open.failed) open.file.drop();
    this.openFiles.clear();
  }
}
