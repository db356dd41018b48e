// The platform services the module imports (src/platform/platform.h), one
// small function each, over a Pc. `machine.memory` is the module's memory,
// where pointers point; `machine.commandTail` the address of the tail's copy
// in it. The key reads may answer with a promise, which the module waits for
// (module.js); the build lets only these two imports suspend it.

function PcServices(pc, machine) {
  const bytes = () => new Uint8Array(machine.memory.buffer);
  const store16 = (address, value) => {
    bytes()[address] = value & 0xff;
    bytes()[address + 1] = value >> 8;
  };
  const end = (exitCode, byBreak = false) => {
    throw new ProgramEnd(exitCode, byBreak);
  };
  // Offsets wrap inside the adapter's 32 KB window, as its address lines do.
  const writeVideo = (segment, offset, value) => {
    const memory = pc.videoSegment(segment);
    if (memory) memory[offset % kVideoBytes] = value;
  };

  return {
    // ---- DOS console, files and exit (INT 21h) ------------------------------
    DosPutChar: (ch) => pc.putChar(ch),
    DosGetKey: () => pc.getKey(),
    DosGetKeyBreak: () =>
        after(pc.getKeyOrBreak(), (key) => (key === null ? end(kBreakExitCode, true) : key)),
    DosCreate: (name, handle) => {
      const memory = bytes();
      let stop = name;
      while (memory[stop] !== 0) ++stop;
      const opened = pc.create(memory.slice(name, stop));
      if (opened === null) return false;
      store16(handle, opened);
      return true;
    },
    DosClose: (handle) => pc.close(handle),
    DosWrite: (handle, from, count, written) => {
      const result = pc.write(handle, bytes().slice(from, from + count));
      store16(written, result.written);
      return result.ok;
    },
    DosEndPrintJob: () => pc.endPrintJob(),
    DosExit: (code) => end(code),
    DosDeviceInfo: (handle) => pc.deviceInfo(handle) ?? 0,
    CommandTail: () => machine.commandTail,

    // ---- PC BIOS (INT 10h, INT 11h, data area) ------------------------------
    BiosCursorShape: (shape) => {
      pc.cursorShape = shape;
    },
    BiosSetCursor: (row, column) => {
      pc.cursorRow = row;
      pc.cursorColumn = column;
    },
    BiosGetCursor: (row, column) => {
      bytes()[row] = pc.cursorRow;
      bytes()[column] = pc.cursorColumn;
    },
    BiosClearWindow: (attr, top, left, bottom, right) =>
        pc.clearWindow(attr, top, left, bottom, right),
    BiosPutCharAttr: (ch, attr) => pc.putCharAttr(ch, attr),
    BiosPutChar: (ch) => pc.putCellChar(ch),
    BiosBorder: (colour) => {
      pc.border = colour;
    },
    BiosEgaInfo: () => pc.egaInfo,
    // A BIOS older than the EGA's has no such function and ignores it.
    BiosBlink: (blink) => {
      if (pc.egaInfo !== 0x0010) pc.blink = blink ? 1 : 0;
    },
    BiosEquipment: () => pc.equipment,
    BiosVideoMode: () => pc.videoMode,

    // ---- Video memory and adapter registers ---------------------------------
    VideoMemoryWrite: writeVideo,
    VideoMemoryWriteText: (segment, offset, text, count, attr) => {
      const from = bytes();
      for (let i = 0; i < count; ++i) {
        writeVideo(segment, offset++, from[text + i]);
        writeVideo(segment, offset++, attr);
      }
    },
    VideoMemoryFillCells: (segment, offset, count, value) => {
      for (let i = 0; i < count; ++i, offset += 2) writeVideo(segment, offset, value);
    },
    RetraceStatus: () => pc.readRetrace(),
    ModeControl: (value) => {
      pc.modeControl = value;
    },

    // ---- What the host may show beside the screen ---------------------------
    HostPageShown: (topLine) => pc.pageShown(topLine),
  };
}
