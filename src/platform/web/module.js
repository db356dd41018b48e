// Running the viewer's WebAssembly module on a Pc. A service that answers
// with a promise (a key read while the queue is empty) suspends the module:
// the build ran wasm-opt --asyncify over the imports that may do so, which
// lets the module's stack be saved, the page's event loop run, and the stack
// be rebuilt when the promise settles, with the service's call answered.

const kAsyncifyStackBytes = 16384;  // the module's call stack while it waits
const kPageBytes = 65536;

// Runs the viewer of the image block `block` (a Uint8Array) on `pc`, with
// `module` the compiled WebAssembly.Module.
// Resolves to the ProgramEnd of the run, or to {refused} (the block's check,
// 1 missing, 2 damaged) when the block holds no document.
async function RunViewer(module, block, pc) {
  const machine = {memory: null, commandTail: 0};
  const services = PcServices(pc, machine);
  let exports = null;
  let stackRecord = 0;  // the asyncify record: stack position and end, then the stack
  let pending = null;   // the promise a service answered with
  let rewinding = false;
  let resumed;  // what it settled to: the service's answer when the stack is rebuilt

  const imports = {};
  for (const [name, service] of Object.entries(services)) {
    imports[name] = (...args) => {
      if (rewinding) {
        rewinding = false;
        exports.asyncify_stop_rewind();
        return resumed;
      }
      const answer = service(...args);
      if (!(answer instanceof Promise)) return answer;
      pending = answer;
      const record = new Uint32Array(machine.memory.buffer, stackRecord, 2);
      record[0] = stackRecord + 8;
      record[1] = stackRecord + 8 + kAsyncifyStackBytes;
      exports.asyncify_start_unwind(stackRecord);
      return 0;
    };
  }
  const instance = await WebAssembly.instantiate(module, {pc: imports});
  exports = instance.exports;
  machine.memory = exports.memory;

  // Behind the module's own data and stack: the block, the command tail and
  // the asyncify record.
  const blockAt = align(exports.__heap_base.value);
  machine.commandTail = align(blockAt + block.length);
  stackRecord = align(machine.commandTail + pc.commandTail.length);
  const end = stackRecord + 8 + kAsyncifyStackBytes;
  const memory = exports.memory;
  if (end > memory.buffer.byteLength) {
    memory.grow(Math.ceil((end - memory.buffer.byteLength) / kPageBytes));
  }
  new Uint8Array(memory.buffer).set(block, blockAt);
  new Uint8Array(memory.buffer).set(pc.commandTail, machine.commandTail);

  try {
    let refused = exports.WebStart(blockAt, block.length);
    while (pending) {
      exports.asyncify_stop_unwind();
      const waited = pending;
      pending = null;
      resumed = await waited;
      rewinding = true;
      exports.asyncify_start_rewind(stackRecord);
      refused = exports.WebStart(blockAt, block.length);
    }
    return {refused};
  } catch (thrown) {
    if (thrown instanceof ProgramEnd) return thrown;
    throw thrown;
  } finally {
    pc.dropOpenFiles();
  }
}

function align(address) { return (address + 15) & ~15; }
