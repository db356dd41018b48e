// Runs one scenario on the WebAssembly viewer under Node, through the page's
// own PC and services, and reports the machine it leaves behind.
//
//   node replay.js MODULE DIRECTORY < scenario > result
//
// Both streams are fields of the form "NAME LENGTH\n", LENGTH bytes, "\n".
// The scenario: adapter, tail (the 128-byte command tail), keys, block (the
// image block), redirected, stop and print_job_fails ("0" or "1"),
// printer_capacity (bytes the printer takes before it fails, -1 for no
// limit). The result's print_job_ends lists the printer stream's length at
// each end of a print job, and pages_shown the first line of each page the
// viewer drew, separated by commas. Files are made in
// DIRECTORY. The keys come one at a time, each after the viewer has started
// to wait for it, so that every key read suspends the module.
'use strict';

const fs = require('fs');
const path = require('path');
const vm = require('vm');

const platform = path.join(__dirname, '../../src/platform/web');
for (const script of ['pc.js', 'services.js', 'module.js']) {
  vm.runInThisContext(fs.readFileSync(path.join(platform, script), 'utf8'), {filename: script});
}
const {Pc, ProgramEnd, RunViewer} = vm.runInThisContext('({Pc, ProgramEnd, RunViewer})');

function ReadFields(bytes) {
  const fields = {};
  let at = 0;
  while (at < bytes.length) {
    const end = bytes.indexOf(0x0a, at);
    const [name, length] = bytes.subarray(at, end).toString('latin1').split(' ');
    fields[name] = bytes.subarray(end + 1, end + 1 + Number(length));
    at = end + 2 + Number(length);
  }
  return fields;
}

function WriteFields(fields) {
  const parts = [];
  for (const [name, value] of Object.entries(fields)) {
    const bytes = Buffer.from(typeof value === 'number' ? String(value) : value);
    parts.push(Buffer.from(`${name} ${bytes.length}\n`), bytes, Buffer.from('\n'));
  }
  process.stdout.write(Buffer.concat(parts));
}

// Files in `directory`, as the native build's PC makes them there: a
// symbolic link is followed, a character device or a FIFO is written straight
// through, and any other kind but a regular file is refused. A regular file
// is written beside its name and takes the name, and the permissions of the
// file it replaces, only when closed. Paths are bytes, as the viewer's names.
function DirectoryDisk(directory) {
  const kMostLinks = 40;  // as the kernel follows them
  const slash = 0x2f;
  const join = (folder, name) => Buffer.concat([folder, Buffer.of(slash), name]);
  const status = (at, follow) => {
    try {
      return follow ? fs.statSync(at) : fs.lstatSync(at);
    } catch {
      return null;
    }
  };
  // The folder and the name there of the file `name` stands for, which need
  // not exist; null when its links lead nowhere.
  const resolve = (folder, name) => {
    for (let links = 0; links <= kMostLinks; ++links) {
      const found = status(join(folder, name), false);
      if (!found || !found.isSymbolicLink()) return {folder, name};
      const link = fs.readlinkSync(join(folder, name), 'buffer');
      const last = link.lastIndexOf(slash);
      name = link.subarray(last + 1);
      if (last === 0)
        folder = Buffer.from('/');
      else if (last > 0 && link[0] === slash)
        folder = link.subarray(0, last);
      else if (last > 0)
        folder = join(folder, link.subarray(0, last));
    }
    return null;
  };
  const writeSome = (fd, bytes) => {
    try {
      return fs.writeSync(fd, bytes);
    } catch {
      return -1;
    }
  };
  // Whether the close succeeded.
  const closeQuietly = (fd) => {
    try {
      fs.closeSync(fd);
      return true;
    } catch {
      return false;
    }
  };
  const removeQuietly = (at) => {
    try {
      fs.unlinkSync(at);
    } catch {
    }
  };

  return {
    create(name) {
      const place = resolve(Buffer.from(directory), Buffer.from(name));
      if (!place) return null;
      const target = join(place.folder, place.name);
      const old = status(target, true);
      if (old && (old.isCharacterDevice() || old.isFIFO())) {
        let fd;
        try {
          fd = fs.openSync(target, fs.constants.O_WRONLY);
        } catch {
          return null;
        }
        return {
          write: (bytes) => writeSome(fd, bytes),
          close: () => closeQuietly(fd),
          drop: () => closeQuietly(fd),
        };
      }
      if (old && !old.isFile()) return null;
      let fd = -1, temporary;
      for (let attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = join(place.folder, Buffer.concat([
          Buffer.from('.'), place.name, Buffer.from(`-${process.pid}-${attempt}`)
        ]));
        try {
          fd = fs.openSync(temporary, 'wx', 0o666);
        } catch (fault) {
          if (fault.code !== 'EEXIST') return null;
        }
      }
      if (fd < 0) return null;
      if (old) {
        fs.fchmodSync(fd, old.mode & 0o7777);
        try {
          fs.fchownSync(fd, old.uid, old.gid);  // root only
        } catch {
        }
      }
      return {
        write: (bytes) => writeSome(fd, bytes),
        close: () => {
          try {
            fs.fsyncSync(fd);
            fs.closeSync(fd);
            fs.renameSync(temporary, target);
            return true;
          } catch {
            closeQuietly(fd);
            removeQuietly(temporary);
            return false;
          }
        },
        drop: () => {
          closeQuietly(fd);
          removeQuietly(temporary);
        },
      };
    },
  };
}

async function Main() {
  const [moduleFile, directory] = process.argv.slice(2);
  const scenario = ReadFields(fs.readFileSync(0));
  const text = (name) => scenario[name].toString('latin1');

  const pc = new Pc(text('adapter'));
  pc.commandTail.set(scenario.tail);
  pc.stdoutRedirected = text('redirected') === '1';
  pc.disk = DirectoryDisk(directory);
  const capacity = Number(text('printer_capacity'));
  if (capacity >= 0) {
    pc.onPrinter = (bytes) => {
      const taken = Math.min(capacity - pc.printer.length, bytes.length);
      if (bytes.length > 0 && taken <= 0) return -1;  // full; an empty write still succeeds
      pc.printer.push(...bytes.subarray(0, taken));
      return taken;
    };
  }
  const pagesShown = [];
  pc.onPageShown = (topLine) => pagesShown.push(topLine);
  const printJobEnds = [];
  pc.onPrintJobEnd = () => {
    printJobEnds.push(pc.printer.length);
    return text('print_job_fails') !== '1';
  };
  const keys = scenario.keys;
  let next = 0;
  pc.onKeyWait = () => {
    if (next < keys.length) {
      return new Promise(
          (resolve) => setImmediate(() => {
            pc.pushKeys([keys[next++]]);
            resolve(true);
          }),
      );
    }
    if (text('stop') === '1') throw new ProgramEnd(-1, false, true);
    return false;
  };

  const module = await WebAssembly.compile(fs.readFileSync(moduleFile));
  const outcome = await RunViewer(module, scenario.block, pc);
  WriteFields({
    refused: outcome.refused || 0,
    colour: pc.colourMemory,
    mono: pc.monoMemory,
    cursor_row: pc.cursorRow,
    cursor_column: pc.cursorColumn,
    cursor_shape: pc.cursorShape,
    border: pc.border,
    mode_control: pc.modeControl,
    blink: pc.blink,
    stdout: Uint8Array.from(pc.stdoutBytes),
    printer: Uint8Array.from(pc.printer),
    print_job_ends: printJobEnds.join(','),
    exit_code: outcome.exitCode ?? -1,
    by_break: outcome.byBreak ? 1 : 0,
    stopped: outcome.stopped ? 1 : 0,
    beeps: pc.beeps,
    retrace_waits: pc.retraceWaits,
    pages_shown: pagesShown.join(','),
    shown_top_line: pc.shownTopLine,
  });
}

Main().catch((fault) => {
  console.error(fault);
  process.exit(1);
});
