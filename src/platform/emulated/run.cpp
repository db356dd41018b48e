// Running the viewer on an emulated PC in this process: the program's ends
// unwind to Run with a long jump.
#include "platform/emulated/run.h"

#include <setjmp.h>

namespace {

jmp_buf* unwind = nullptr;  // where End returns to
emu::Outcome outcome;

}  // namespace

namespace emu {

Outcome Run(Pc& pc, void (*entry)()) {
  jmp_buf here;
  Pc* const outer_pc = running;
  jmp_buf* const outer_unwind = unwind;
  running = &pc;
  unwind = &here;
  if (setjmp(here) == 0) {
    entry();
    outcome = {0, false, false};  // the entry point returned: not a way the viewer ends
  }
  running = outer_pc;
  unwind = outer_unwind;
  return outcome;
}

void End(const Outcome& how) {
  outcome = how;
  longjmp(*unwind, 1);
}

void Stop() {
  End({-1, false, true});
}

}  // namespace emu
