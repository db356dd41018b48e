// Running the viewer's entry point on an emulated PC. The program ends only
// through DosExit or the break handling, both of which unwind to here, or
// when a front end stops it from one of the PC's hooks.
#ifndef VADAZUD_PLATFORM_EMULATED_RUN_H
#define VADAZUD_PLATFORM_EMULATED_RUN_H

#include "platform/emulated/pc.h"

namespace emu {

// Runs `entry` with `pc` as the running PC.
Outcome Run(Pc& pc, void (*entry)());

// Ends the running program where it stands, as switching the machine off
// would: none of the program's own exit runs, so the PC keeps the screen,
// cursor and files the program had made so far. Called from a hook.
[[noreturn]] void Stop();

}  // namespace emu

#endif
