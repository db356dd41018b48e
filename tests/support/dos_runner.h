// Running a DOS image on the Unicorn CPU emulator. The image is loaded as
// DOS loads an MZ file, and every interrupt and port it uses is answered by
// an emulated PC, the same that runs the native build.
#ifndef VADAZUD_TESTS_SUPPORT_DOS_RUNNER_H
#define VADAZUD_TESTS_SUPPORT_DOS_RUNNER_H

#include <stdint.h>

#include <string>
#include <vector>

#include "platform/emulated/pc.h"
#include "platform/emulated/run.h"

namespace dos {

// Where the program segment prefix goes: the program owns the 64 KB from here.
constexpr uint16_t kProgramSegment = 0x1000;
// The stack the generator leaves below the top of the segment at least.
constexpr uint32_t kStackBytes = 1024;

// One interrupt the program raised.
struct ServiceCall {
  uint64_t instructions;  // instructions executed before it
  uint8_t interrupt;
  uint8_t function;  // AH on entry
};

struct Execution {
  emu::Outcome outcome = {-1, false, false};
  uint64_t instructions = 0;
  std::vector<ServiceCall> calls;
  // Why the run broke the rules: a bad MZ header, a memory access outside the
  // program's segment, video memory and the BIOS data area, a store between
  // the image and the stack's kilobyte, a service or port the PC does not
  // offer, no end within the limits. Empty when none.
  std::string fault;
};

// The processor the program runs on. Unicorn is a later one; for the lesser
// ones the runner makes PUSHF store the FLAGS bits 12-15 as they would:
// always set on an 8086 or 80186, always clear on an 80286 in real mode.
enum class Cpu { k8086, k80286, k80386 };

struct Limits {
  uint64_t instructions = 200'000'000;  // the longest scenario takes a few million
  uint64_t microseconds = 30'000'000;
};

// Runs the MZ file `exe` on `pc`, with `pc.command_tail` in the program
// segment prefix, until the program ends. When `stop_when_keys_run_out` is
// set, the run stops where it stands at the first key read past the stream.
// Every interrupt the PC answers leaves junk in the upper halves of the
// general registers but ESP, which neither DOS nor the BIOS promises to keep.
Execution Execute(const std::string& exe, emu::Pc& pc, bool stop_when_keys_run_out,
                  const Limits& limits = {}, Cpu cpu = Cpu::k80386);

}  // namespace dos

#endif
