// The programs install their handler of the ending signals once, the first
// time a part needs it (a clone or an output file being written), over any
// handler there was: in a fuzzer that would take libFuzzer's timer
// (SIGALRM) and the sanitizers' crash reports from them. Installed here
// first and every signal's handler put back as it was, the programs' later
// calls change nothing, and libFuzzer then installs its own.
#include <signal.h>

#include "platform/posix/ending_signals.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  struct sigaction before[NSIG];
  for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, nullptr, &before[sig]);
  posix::CatchEndingSignals();
  for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &before[sig], nullptr);
  return 0;
}
