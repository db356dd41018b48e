// Signals while the terminal is ours. Those that end the program put the
// terminal back, the last thing before the program ends
// (src/platform/posix/ending_signals.h says what comes first). A stop
// request (SIGTSTP), a continue (SIGCONT) and a change of the terminal's
// size (SIGWINCH) are only noted, and wake the key wait, which acts on
// them.
#ifndef VADAZUD_PLATFORM_TERMINAL_SIGNALS_H
#define VADAZUD_PLATFORM_TERMINAL_SIGNALS_H

#include <termios.h>

#include <string>

namespace terminal {

// `fd` is the terminal, `modes` its modes as found. Signals the program was
// started with ignored stay ignored. The ending signals' handler waits for
// posix::CatchEndingSignals, which the session calls at its first output
// or key wait; until then those signals wait blocked.
void InstallSignalHandlers(int fd, const termios& modes);

// The bytes that put the terminal's screen and keyboard back (sent before
// the modes are restored).
void SetLeaveSequence(const std::string& bytes);

// Whether a stop may suspend the program: false when the shell that started
// it ignores SIGTSTP (no job control).
bool CanSuspend();

// Stops the program as SIGTSTP's default action does; returns once it is
// continued.
void StopNow();

// Readable once a noted signal has come: for the key wait's poll. Take the
// notes to empty it.
int WakeFd();

// Each returns true once per signal noted since the last call.
bool TakeStopRequest();
bool TakeContinued();
bool TakeResized();

}  // namespace terminal

#endif
