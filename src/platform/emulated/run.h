// Running the viewer's entry point on an emulated PC. The program ends only
// through DosExit or the break handling, both of which unwind to here, or
// when a front end stops it from one of the PC's hooks.
#ifndef VADAZUD_PLATFORM_EMULATED_RUN_H
#define VADAZUD_PLATFORM_EMULATED_RUN_H

#include "platform/emulated/pc.h"

namespace emu {

struct Outcome {
  int exit_code;  // the code passed to DosExit, kBreakExitCode, or -1 when stopped
  bool by_break;  // ended by Ctrl-C at a break-checking key read
  bool stopped;   // ended from outside by Stop, before the program ended itself
};

// Exit status of a program ended by the break handling, as a shell reports
// a program stopped by an interrupt.
constexpr int kBreakExitCode = 130;

Outcome Run(Pc& pc, void (*entry)());

// Ends the running program where it stands, as switching the machine off
// would: none of the program's own exit runs, so the PC keeps the screen,
// cursor and files the program had made so far. Called from a hook.
[[noreturn]] void Stop();

}  // namespace emu

#endif
