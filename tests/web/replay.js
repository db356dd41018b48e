// Replays scenarios on the WebAssembly viewer under Node, through the page's
// own module.js, for a test that runs the same scenarios on the native
// build (tests/web_differential_test.cpp). One process serves every scenario:
//
//   node replay.js MODULE CONSTANTS
//
// Both streams are fields of the form "NAME LENGTH\n", LENGTH bytes, "\n".
// A scenario is the fields adapter (emu::Adapter as a number), tail (the
// 128-byte command tail), keys, head and text (the document as a page
// carries it), redirected and stop ("0" or "1"), then "run". While it runs, the PC's printer, disk
// and page hook are the test's: each hook is a request (printer, print_job_end, create, write,
// close, page_shown) that the test answers with the field "answer", a number. At its end come the
// machine's fields and "done". The keys come one at a time, each after the viewer has started to
// wait for it, so that every key read suspends the module.
'use strict';

const fs = require('fs');
const vm = require('vm');

const [moduleFile, constants] = process.argv.slice(2);
for (const script of [constants, `${__dirname}/../../src/platform/web/module.js`])
  vm.runInThisContext(fs.readFileSync(script, 'utf8'), {filename: script});
const {ProgramEnd, RunViewer} = vm.runInThisContext('({ProgramEnd, RunViewer})');

// ---- The fields, read and written as they come ------------------------------------

let input = Buffer.alloc(0);

// The next `count` bytes of standard input; null at its end.
function ReadBytes(count) {
  while (input.length < count) {
    const chunk = Buffer.alloc(65536);
    let got;
    try {
      got = fs.readSync(0, chunk, 0, chunk.length, null);
    } catch (fault) {
      if (fault.code === 'EAGAIN') continue;
      throw fault;
    }
    if (got === 0) return null;
    input = Buffer.concat([input, chunk.subarray(0, got)]);
  }
  const bytes = input.subarray(0, count);
  input = input.subarray(count);
  return bytes;
}

// The next field as [name, bytes]; null at the end of the input.
function ReadField() {
  let header = '';
  for (let byte = ReadBytes(1); byte && byte[0] !== 0x0a; byte = ReadBytes(1))
    header += byte.toString('latin1');
  if (!header) return null;
  const [name, length] = header.split(' ');
  const bytes = ReadBytes(Number(length) + 1);
  return [name, bytes.subarray(0, Number(length))];
}

function WriteField(name, value = '') {
  const bytes = Buffer.from(typeof value === 'number' ? String(value) : value);
  const field = Buffer.concat([Buffer.from(`${name} ${bytes.length}\n`), bytes, Buffer.from('\n')]);
  for (let at = 0; at < field.length;) {
    try {
      at += fs.writeSync(1, field, at);
    } catch (fault) {
      if (fault.code !== 'EAGAIN') throw fault;
    }
  }
}

// Asks the test and returns its answer.
function Ask(name, value) {
  WriteField(name, value);
  const [answer, bytes] = ReadField();
  if (answer !== 'answer') throw new Error(`the test answered ${answer}`);
  return Number(bytes.toString('latin1'));
}

// ---- One scenario ------------------------------------------------------------------

async function Replay(module, scenario) {
  const text = (name) => scenario[name].toString('latin1');
  const keys = scenario.keys;
  let next = 0;
  let machine = null;
  const outcome = await RunViewer(module, {head: scenario.head, text: scenario.text}, {
    adapter: Number(text('adapter')),
    tail: scenario.tail,
    stdoutRedirected: text('redirected') === '1',
    started: (started) => {
      machine = started;
    },
    keyWait: (waiting) => {
      if (next < keys.length) {
        return new Promise((resolve) => setImmediate(() => {
                             waiting.pushKeys([keys[next++]]);
                             resolve(true);
                           }));
      }
      if (text('stop') === '1') throw new ProgramEnd(-1, false, true);
      return false;
    },
    printerWrite: (bytes) => Ask('printer', bytes),
    printJobEnd: () => Ask('print_job_end') !== 0,
    beep: () => {},
    pageShown: (topLine) => Ask('page_shown', topLine),
    fileCreate: (name) => Ask('create', name),
    fileWrite: (handle, bytes) =>
        Ask('write', Buffer.concat([Buffer.of(handle, handle >> 8), bytes])),
    fileClose: (handle) => Ask('close', handle) !== 0,
  });
  if (outcome.refused) {
    WriteField('refused', outcome.refused);
  } else {
    const x = machine.exports;
    WriteField('colour', machine.bytes(x.ColourMemory(), kVideoBytes));
    WriteField('mono', machine.bytes(x.MonoMemory(), kVideoBytes));
    WriteField('cursor_row', x.CursorRow());
    WriteField('cursor_column', x.CursorColumn());
    WriteField('cursor_shape', x.CursorShape());
    WriteField('border', x.Border());
    WriteField('mode_control', x.ModeControl());
    WriteField('blink', x.Blink());
    WriteField('stdout', machine.bytes(x.StdoutBytes(), x.StdoutSize()));
    WriteField('exit_code', outcome.exitCode);
    WriteField('by_break', outcome.byBreak ? 1 : 0);
    WriteField('stopped', outcome.stopped ? 1 : 0);
    WriteField('beeps', x.Beeps());
    WriteField('retrace_waits', x.RetraceWaits());
  }
  WriteField('done');
}

async function Main() {
  const module = await WebAssembly.compile(fs.readFileSync(moduleFile));
  let scenario = {};
  for (let field = ReadField(); field; field = ReadField()) {
    const [name, bytes] = field;
    if (name !== 'run') {
      scenario[name] = bytes;
      continue;
    }
    await Replay(module, scenario);
    scenario = {};
  }
}

Main().catch((fault) => {
  console.error(fault);
  process.exit(1);
});
