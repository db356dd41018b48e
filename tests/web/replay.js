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
// each end of a print job, separated by commas. Files are made in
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

// Files in `directory`, as the native build's PC makes them there.
function DirectoryDisk(directory) {
  return {
    create(name) {
      let fd;
      try {
        fd = fs.openSync(
            Buffer.concat([Buffer.from(directory + '/'), Buffer.from(name)]), 'w', 0o666);
      } catch {
        return null;
      }
      return {
        write(bytes) {
          try {
            return fs.writeSync(fd, bytes);
          } catch {
            return -1;
          }
        },
        close: () => fs.closeSync(fd),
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
  });
}

Main().catch((fault) => {
  console.error(fault);
  process.exit(1);
});
