// Running the viewer's entry point on an emulated PC. The program ends only
// through DosExit or the break handling, both of which unwind to here.
#ifndef VADAZUD_PLATFORM_EMULATED_RUN_H
#define VADAZUD_PLATFORM_EMULATED_RUN_H

#include "platform/emulated/pc.h"

namespace emu {

struct Outcome {
  int exit_code;  // the code passed to DosExit, or kBreakExitCode
  bool by_break;  // ended by Ctrl-C at a break-checking key read
};

// Exit status of a program ended by the break handling, as a shell reports
// a program stopped by an interrupt.
constexpr int kBreakExitCode = 130;

Outcome Run(Pc& pc, void (*entry)());

}  // namespace emu

#endif
