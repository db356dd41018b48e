// The signals that end the program, and the one handler they all share.
//
// Several parts of the Linux programs must act before such a signal ends
// the process: a print job must end with it, temporary files must go, the
// terminal must be put back. Each tells this handler what it needs, and the
// handler does it in one order, whoever installed it first:
//   1. While a print job runs (HoldEndingRequests, from its command's start
//      to its end), a signal that asks the program to end (any but a fault)
//      is only noted and wakes any wait, which ends the job; the program
//      then ends by the signal itself, once its terminal is back and the
//      job's messages are shown.
//   2. Otherwise the print job's process group is killed, so that nothing
//      the job started outlives the program,
//   3. the temporary files are removed,
//   4. the terminal is put back,
//   5. and the process ends as the signal's default action ends it.
//
// The handler is installed once, by the first part that needs it: the
// terminal at its first output or key wait (from the moment it is found
// until then the signals that ask to end wait blocked, and the faults have
// the handler already: DeferEndingSignals); a print job before it starts;
// a temporary file before it is made. A signal ignored when the handler is
// installed stays ignored: the viewer ignores SIGPIPE and the generator
// SIGXFSZ first thing in main, so that those come back as failed writes
// instead.
#ifndef VADAZUD_PLATFORM_POSIX_ENDING_SIGNALS_H
#define VADAZUD_PLATFORM_POSIX_ENDING_SIGNALS_H

#include <signal.h>
#include <sys/types.h>

namespace posix {

// Installs the handler for every signal whose default action ends the
// process (SIGKILL and SIGSTOP cannot be caught); once.
void CatchEndingSignals();
// Until CatchEndingSignals, which lets them through, blocks the signals
// that ask the program to end: one sent meanwhile waits for the handler
// rather than ending the program without it. For a start that the
// handler's many calls would slow; the faults, which cannot wait, get it
// at once.
void DeferEndingSignals();

// Step 1: while `hold` is on, signals that ask the program to end are noted.
void HoldEndingRequests(bool hold);
// The signal noted, or 0; a noted signal stays noted.
int NotedSignal();
// Becomes readable when a signal is noted, for a wait's poll.
int NotedSignalFd();

// Step 2: the print job's process group, 0 for none.
void SetJobGroup(pid_t group);

// Step 3: a temporary file, `name` in the folder `folder_fd` (which must
// stay open until it is forgotten). Returns its place in the list, or -1
// when the list is full. Call both with the ending signals blocked, so
// that no signal finds the file made but not yet listed, or listed when
// already gone.
int ListTemporaryFile(int folder_fd, const char* name);
void ForgetTemporaryFile(int place);

// Step 4: what puts the terminal back; async-signal-safe.
void SetTerminalRestore(void (*restore)());

// The ending signals blocked for as long as the object lives.
class EndingSignalsBlocked {
 public:
  EndingSignalsBlocked();
  ~EndingSignalsBlocked();
  EndingSignalsBlocked(const EndingSignalsBlocked&) = delete;
  EndingSignalsBlocked& operator=(const EndingSignalsBlocked&) = delete;

 private:
  sigset_t before_;
};

}  // namespace posix

#endif
