// The handler of the ending signals and the little state it touches, all of
// it written before the handler may read it.
#include "platform/posix/ending_signals.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <string.h>
#include <unistd.h>

namespace posix {

namespace {

// Every signal whose default action ends the process, but the real-time
// ones, which are added by number.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT,
                                  SIGBUS,  SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGPIPE,
                                  SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM,
                                  SIGPROF, SIGIO,   SIGPWR,    SIGSYS};
// Those raised by the program's own fault, which cannot wait: after the
// handler returns the faulting instruction would only run again, and
// abort() ends the process whatever the handler does.
constexpr int kFaults[] = {SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSYS};
constexpr int kMostTemporaryFiles = 8;

struct TemporaryFile {
  volatile sig_atomic_t listed;
  int folder_fd;
  char name[NAME_MAX + 1];
};

bool installed = false;
bool deferred = false;  // the requests to end are blocked until installed
sigset_t mask_before_deferral;
volatile sig_atomic_t holding = 0;
volatile sig_atomic_t noted_signal = 0;
volatile sig_atomic_t job_group = 0;
int noted_pipe[2] = {-1, -1};  // a byte for each noted signal
TemporaryFile temporary_files[kMostTemporaryFiles];
void (*terminal_restore)() = nullptr;

sigset_t EndingSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int sig : kEndingSignals) sigaddset(&set, sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(&set, sig);
  return set;
}

bool IsFault(int sig) {
  for (const int fault : kFaults)
    if (sig == fault) return true;
  return false;
}

// The other ending signals are blocked while it runs (the handler's mask).
void OnEndingSignal(int sig) {
  const int saved_errno = errno;
  if (holding && !IsFault(sig)) {
    noted_signal = sig;
    const ssize_t ignored = write(noted_pipe[1], "", 1);  // a full pipe is awake already
    (void)ignored;
    errno = saved_errno;
    return;
  }
  if (job_group > 0) kill(-job_group, SIGKILL);
  for (const TemporaryFile& file : temporary_files)
    if (file.listed) unlinkat(file.folder_fd, file.name, 0);
  if (terminal_restore) terminal_restore();
  signal(sig, SIG_DFL);
  sigset_t this_one;
  sigemptyset(&this_one);
  sigaddset(&this_one, sig);
  sigprocmask(SIG_UNBLOCK, &this_one, nullptr);
  raise(sig);
}

struct sigaction HandlerAction() {
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = OnEndingSignal;
  action.sa_mask = EndingSet();
  // No SA_RESTART: a noted signal must interrupt the wait it wakes.
  return action;
}

// One call, which also tells what it replaced: a signal ignored at start is
// ignored again at once. Call it with the signal blocked, so that one sent
// in between stays ignored (SIG_IGN drops it).
void Install(int sig, const struct sigaction& action) {
  struct sigaction before;
  if (sigaction(sig, &action, &before) == 0 && before.sa_handler == SIG_IGN)
    sigaction(sig, &before, nullptr);
}

}  // namespace

void DeferEndingSignals() {
  if (installed || deferred) return;
  deferred = true;
  const struct sigaction action = HandlerAction();
  sigprocmask(SIG_BLOCK, &action.sa_mask, &mask_before_deferral);
  sigset_t faults;
  sigemptyset(&faults);
  for (const int fault : kFaults) {
    Install(fault, action);
    sigaddset(&faults, fault);
  }
  sigprocmask(SIG_UNBLOCK, &faults, nullptr);
}

void CatchEndingSignals() {
  if (installed) return;
  installed = true;
  if (pipe2(noted_pipe, O_CLOEXEC | O_NONBLOCK) != 0) noted_pipe[0] = noted_pipe[1] = -1;
  const struct sigaction action = HandlerAction();
  sigset_t mask;
  sigprocmask(SIG_BLOCK, &action.sa_mask, &mask);
  for (int sig = 1; sig < NSIG; ++sig)
    if (sigismember(&action.sa_mask, sig) && !(deferred && IsFault(sig))) Install(sig, action);
  sigprocmask(SIG_SETMASK, deferred ? &mask_before_deferral : &mask, nullptr);
}

void HoldEndingRequests(bool hold) {
  holding = hold;
}

int NotedSignal() {
  return noted_signal;
}

int NotedSignalFd() {
  return noted_pipe[0];
}

void SetJobGroup(pid_t group) {
  job_group = group;
}

int ListTemporaryFile(int folder_fd, const char* name) {
  if (strlen(name) > NAME_MAX) return -1;
  for (int place = 0; place < kMostTemporaryFiles; ++place) {
    TemporaryFile& file = temporary_files[place];
    if (file.listed) continue;
    file.folder_fd = folder_fd;
    strcpy(file.name, name);
    file.listed = 1;
    return place;
  }
  return -1;
}

void ForgetTemporaryFile(int place) {
  if (place >= 0 && place < kMostTemporaryFiles) temporary_files[place].listed = 0;
}

void SetTerminalRestore(void (*restore)()) {
  terminal_restore = restore;
}

EndingSignalsBlocked::EndingSignalsBlocked() {
  const sigset_t ending = EndingSet();
  sigprocmask(SIG_BLOCK, &ending, &before_);
}

EndingSignalsBlocked::~EndingSignalsBlocked() {
  const int saved_errno = errno;
  sigprocmask(SIG_SETMASK, &before_, nullptr);
  errno = saved_errno;
}

}  // namespace posix
