// Signal handlers and the little state they may touch.
#include "platform/terminal/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include "platform/posix/ending_signals.h"

namespace terminal {

namespace {

int terminal_fd = -1;
termios terminal_modes;
char leave_bytes[256];
volatile sig_atomic_t leave_length = 0;
volatile sig_atomic_t stop_requested = 0;
volatile sig_atomic_t continued = 0;
volatile sig_atomic_t resized = 0;
int wake_pipe[2] = {-1, -1};  // a byte in it for every noted signal
bool can_suspend = false;

// The ending signals' handler calls it, with async-signal-safe calls only.
void PutTerminalBack() {
  if (leave_length > 0) {
    const ssize_t ignored = write(terminal_fd, leave_bytes, static_cast<size_t>(leave_length));
    (void)ignored;
  }
  tcsetattr(terminal_fd, TCSANOW, &terminal_modes);
}

void Wake() {
  const char byte = 0;
  const ssize_t ignored = write(wake_pipe[1], &byte, 1);  // a full pipe is awake already
  (void)ignored;
}

void NoteStop(int) {
  stop_requested = 1;
  Wake();
}
void NoteContinue(int) {
  continued = 1;
  Wake();
}
void NoteResize(int) {
  resized = 1;
  Wake();
}

// Installs `handler` unless the signal was ignored at start. Returns whether
// it was installed.
bool Catch(int sig, void (*handler)(int)) {
  struct sigaction action;
  sigaction(sig, nullptr, &action);
  if (action.sa_handler == SIG_IGN) return false;
  memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: the signal must interrupt the key wait.
  sigaction(sig, &action, nullptr);
  return true;
}

bool Take(volatile sig_atomic_t& note) {
  char bytes[64];
  while (wake_pipe[0] >= 0 && read(wake_pipe[0], bytes, sizeof bytes) > 0) {
  }
  // Taken and cleared in one step: a signal that comes now is either taken
  // here or left noted, with its byte in the pipe to wake the next wait.
  return __atomic_exchange_n(&note, 0, __ATOMIC_SEQ_CST) != 0;
}

}  // namespace

void InstallSignalHandlers(int fd, const termios& modes) {
  terminal_fd = fd;
  terminal_modes = modes;
  if (pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) wake_pipe[0] = wake_pipe[1] = -1;
  posix::SetTerminalRestore(PutTerminalBack);
  // Their handler's many calls come after the first screen (the session
  // installs it then).
  posix::DeferEndingSignals();
  can_suspend = Catch(SIGTSTP, NoteStop);
  Catch(SIGCONT, NoteContinue);
  Catch(SIGWINCH, NoteResize);
}

void SetLeaveSequence(const std::string& bytes) {
  leave_length = 0;
  const size_t length = bytes.size() < sizeof leave_bytes ? bytes.size() : sizeof leave_bytes;
  memcpy(leave_bytes, bytes.data(), length);
  leave_length = static_cast<sig_atomic_t>(length);
}

bool CanSuspend() {
  return can_suspend;
}

void StopNow() {
  signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  Catch(SIGTSTP, NoteStop);
}

int WakeFd() {
  return wake_pipe[0];
}

bool TakeStopRequest() {
  return Take(stop_requested);
}

bool TakeContinued() {
  return Take(continued);
}

bool TakeResized() {
  return Take(resized);
}

}  // namespace terminal
