// Signals while a print job runs. The signals that end the program (SIGINT,
// SIGTERM, SIGHUP, SIGQUIT) are then only noted, so that the wait for the job
// can end the job first and the program can end by the signal afterwards, its
// terminal put back and the job's output shown. A crash (SIGSEGV and the
// like) cannot wait: it ends the job's process group at once and goes on to
// the handler that was there before. Signals ignored at start stay ignored.
#ifndef VADAZUD_PLATFORM_NATIVE_JOB_SIGNALS_H
#define VADAZUD_PLATFORM_NATIVE_JOB_SIGNALS_H

#include <sys/types.h>

namespace native {

// From now on a job runs (or is about to start).
void HoldSignals();
// The job's process group, which a crash ends.
void SetJobGroup(pid_t group);
// The job is over: the handlers from before come back. A signal noted stays
// noted.
void ReleaseSignals();
// The signal noted while a job ran, or 0.
int NotedSignal();
// Becomes readable when a signal is noted.
int NotedSignalFd();

}  // namespace native

#endif
