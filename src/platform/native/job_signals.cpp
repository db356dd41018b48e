// The handlers held while a print job runs, and the little state they touch.
#include "platform/native/job_signals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

namespace native {

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kMostSignals = 65;

volatile sig_atomic_t noted_signal = 0;
volatile sig_atomic_t job_group = 0;
int noted_pipe[2] = {-1, -1};  // a byte for each noted signal
struct sigaction before[kMostSignals];
bool held[kMostSignals];

void NoteEnding(int sig) {
  const int saved_errno = errno;
  noted_signal = sig;
  const ssize_t ignored = write(noted_pipe[1], "", 1);
  (void)ignored;
  errno = saved_errno;
}

// The job goes first, then the handler from before gets the signal: it is
// raised again and arrives once this handler returns.
void EndJobOnCrash(int sig) {
  if (job_group > 0) kill(-job_group, SIGKILL);
  sigaction(sig, &before[sig], nullptr);
  raise(sig);
}

void Hold(int sig, void (*handler)(int)) {
  sigaction(sig, nullptr, &before[sig]);
  held[sig] = before[sig].sa_handler != SIG_IGN;
  if (!held[sig]) return;
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: the signal must interrupt the wait.
  sigaction(sig, &action, nullptr);
}

}  // namespace

void HoldSignals() {
  if (noted_pipe[0] < 0 && pipe2(noted_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
    noted_pipe[0] = noted_pipe[1] = -1;
  for (const int sig : kEndingSignals) Hold(sig, NoteEnding);
  for (const int sig : kCrashSignals) Hold(sig, EndJobOnCrash);
}

void SetJobGroup(pid_t group) {
  job_group = group;
}

void ReleaseSignals() {
  for (const int sig : kEndingSignals)
    if (held[sig]) sigaction(sig, &before[sig], nullptr);
  for (const int sig : kCrashSignals)
    if (held[sig]) sigaction(sig, &before[sig], nullptr);
  memset(held, 0, sizeof held);
  job_group = 0;
}

int NotedSignal() {
  return noted_signal;
}

int NotedSignalFd() {
  return noted_pipe[0];
}

}  // namespace native
