// Running the viewer's WebAssembly module: the core on the emulated PC
// (host.cpp), whose hooks the host below answers. The key wait may answer
// with a promise, which suspends the module: the build ran wasm-opt
// --asyncify over that import, which lets the module's stack be saved, the
// page's event loop run, and the stack be rebuilt when the promise settles,
// with the wait answered.

const kAsyncifyStackBytes = 16384;  // the module's call stack while it waits

// How a run ended; thrown from a hook to leave the module at once.
class ProgramEnd {
  constructor(exitCode, byBreak = false, stopped = false) {
    this.exitCode = exitCode;  // the code passed to DosExit, kBreakExitCode, or -1
    this.byBreak = byBreak;    // ended by Ctrl-C at a break-checking key read
    this.stopped = stopped;    // ended from outside, before the program ended itself
  }
}

// The PC of a run as the host sees it: its state through the module's
// exports (host.cpp), its memory as bytes.
class Machine {
  constructor(exports) { this.exports = exports; }

  bytes(address, count) { return new Uint8Array(this.exports.memory.buffer, address, count); }

  // Bytes into the module's memory: their address there.
  copyIn(bytes) {
    const address = this.exports.Allocate(bytes.length);
    this.bytes(address, bytes.length).set(bytes);
    return address;
  }

  // Appends bytes to the PC's key stream.
  pushKeys(keys) { this.exports.PushKeys(this.copyIn(keys), keys.length); }

  // Where the reader is with the page from `topLine`: "page P of N", and
  // with `lines`, the lines it shows.
  position(topLine, lines) {
    const memory = new Uint8Array(this.exports.memory.buffer);
    const at = this.exports.Position(topLine, lines);
    return String.fromCharCode(...memory.subarray(at, memory.indexOf(0, at)));
  }

  lineCount() { return this.exports.LineCount(); }

  // What the screen shows: page 0 of the active adapter and the cursor.
  screen() {
    const x = this.exports;
    return {
      page: this.bytes(x.Page(), kRows * kRowBytes),
      monochrome: x.Monochrome() !== 0,
      blinking: x.Blinking() !== 0,
      border: x.Border(),
      cursorRow: x.CursorRow(),
      cursorColumn: x.CursorColumn(),
      cursorShape: x.CursorShape(),
    };
  }
}

// Runs the viewer of `carried` in a new instance of `module` (a compiled
// WebAssembly.Module): the document as a page carries it, `head` the image
// block's fields and trailer and `text` its records as UTF-8 text
// (page_text.h), both Uint8Arrays. `host` answers the PC's hooks:
//   keyWait(machine)     the key stream is empty: true once keys have been
//                        pushed (machine.pushKeys), false at its end, or a
//                        promise of either
//   printerWrite(bytes)  the printer stream: the count taken, less or -1 on
//                        failure
//   printJobEnd()        the end of a print job: whether it printed
//   beep()
//   pageShown(topLine)   the viewer has drawn the page from that line (if
//                        the host would know)
//   fileCreate(name)     a file of that name (bytes): its handle, or -1
//   fileWrite(handle, bytes)  the count written, less or -1 on failure
//   fileClose(handle)    whether the file got its name
// and sets the PC up: `adapter` (emu::Adapter, 0 a CGA), `tail` (the 128-byte
// command tail, or none), `stdoutRedirected`. Calls started(machine) once
// the module runs. Resolves to the ProgramEnd of the run, or to {refused}
// (the block's check, 1 missing, 2 damaged) when the page holds no document.
async function RunViewer(module, carried, host) {
  let exports = null;
  let machine = null;
  let stackRecord = 0;  // the asyncify record: stack position and end, then the stack
  let pending = null;   // the promise the key wait answered with
  let rewinding = false;
  let resumed;  // what it settled to: the wait's answer when the stack is rebuilt

  const keyWait = () => {
    if (rewinding) {
      rewinding = false;
      exports.asyncify_stop_rewind();
      return resumed;
    }
    const answer = host.keyWait(machine);
    if (!(answer instanceof Promise)) return answer;
    pending = answer;
    const record = new Uint32Array(exports.memory.buffer, stackRecord, 2);
    record[0] = stackRecord + 8;
    record[1] = stackRecord + 8 + kAsyncifyStackBytes;
    exports.asyncify_start_unwind(stackRecord);
    return 0;
  };
  const name = (address) => {
    const memory = new Uint8Array(exports.memory.buffer);
    return memory.slice(address, memory.indexOf(0, address));
  };
  const imports = {
    KeyWait: keyWait,
    PrinterWrite: (bytes, count) => host.printerWrite(machine.bytes(bytes, count)),
    PrintJobEnd: () => host.printJobEnd(),
    Beep: () => host.beep(),
    PageShown: (topLine) => host.pageShown && host.pageShown(topLine),
    FileCreate: (address) => host.fileCreate(name(address)),
    FileWrite: (handle, bytes, count) => host.fileWrite(handle, machine.bytes(bytes, count)),
    FileClose: (handle) => host.fileClose(handle),
    End: (exitCode, byBreak) => {
      throw new ProgramEnd(exitCode, byBreak !== 0);
    },
  };
  const instance = await WebAssembly.instantiate(module, {host: imports});
  exports = instance.exports;
  exports._initialize();
  machine = new Machine(exports);

  const {head, text} = carried;
  const headAt = machine.copyIn(head);
  const textAt = machine.copyIn(text);
  const tail = host.tail ? machine.copyIn(host.tail) : 0;
  stackRecord = exports.Allocate(8 + kAsyncifyStackBytes);
  const start = () => exports.Start(
      headAt, head.length, textAt, text.length, host.adapter || 0, tail,
      host.stdoutRedirected || 0);
  if (host.started) host.started(machine);
  try {
    let refused = start();
    while (pending) {
      exports.asyncify_stop_unwind();
      const waited = pending;
      pending = null;
      resumed = await waited;
      rewinding = true;
      exports.asyncify_start_rewind(stackRecord);
      refused = start();
    }
    return {refused};
  } catch (thrown) {
    if (thrown instanceof ProgramEnd) return thrown;
    throw thrown;
  }
}
