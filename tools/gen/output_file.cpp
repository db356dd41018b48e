#include "output_file.h"

#include <errno.h>
#include <fcntl.h>
#include <libgen.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/write_all.h"

namespace gen {

namespace {

constexpr int kMostLinks = 40;  // as the kernel follows at most

std::string FolderOf(const std::string& path) {
  std::string copy = path;
  return dirname(copy.data());
}

mode_t LessUmask(mode_t mode) {
  const mode_t mask = umask(0);
  umask(mask);
  return mode & ~mask;
}

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "of a kind that cannot be written";
}

// The file `path` leads to through its symbolic links, which need not
// exist yet.
bool FollowLinks(std::string path, std::string* target) {
  for (int hops = 0; hops < kMostLinks; ++hops) {
    struct stat status;
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
      *target = path;
      return true;
    }
    char link[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), link, sizeof link - 1);
    if (length < 0) return false;
    const std::string next(link, static_cast<size_t>(length));
    path = next[0] == '/' ? next : FolderOf(path) + "/" + next;
  }
  errno = ELOOP;
  return false;
}

// ---- The temporary file against ending signals ----------------------------

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The temporary file while it is being written, for the handler to remove.
char pending_temporary[PATH_MAX];
struct sigaction saved_actions[sizeof kEndingSignals / sizeof kEndingSignals[0]];

void RemovePendingAndEnd(int sig) {
  unlink(pending_temporary);
  signal(sig, SIG_DFL);
  raise(sig);
}

// Makes the temporary file with the ending signals held back, so that from
// its first moment a signal removes it. Signals ignored at start stay so.
int MakePendingTemporary(std::string* temporary) {
  sigset_t ending, previous;
  sigemptyset(&ending);
  for (const int sig : kEndingSignals) sigaddset(&ending, sig);
  sigprocmask(SIG_BLOCK, &ending, &previous);
  const int fd = temporary->size() < sizeof pending_temporary ? mkstemp(temporary->data()) : -1;
  if (fd >= 0) {
    memcpy(pending_temporary, temporary->c_str(), temporary->size() + 1);
    for (size_t i = 0; i < sizeof kEndingSignals / sizeof kEndingSignals[0]; ++i) {
      sigaction(kEndingSignals[i], nullptr, &saved_actions[i]);
      if (saved_actions[i].sa_handler != SIG_IGN) signal(kEndingSignals[i], RemovePendingAndEnd);
    }
  } else if (temporary->size() >= sizeof pending_temporary) {
    errno = ENAMETOOLONG;
  }
  const int fault = errno;
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  errno = fault;
  return fd;
}

// The temporary file is renamed or removed: signals act as before.
void ForgetPendingTemporary() {
  for (size_t i = 0; i < sizeof kEndingSignals / sizeof kEndingSignals[0]; ++i)
    sigaction(kEndingSignals[i], &saved_actions[i], nullptr);
  pending_temporary[0] = '\0';
}

// ---- Writing ----------------------------------------------------------------

bool Replace(const std::string& path, std::string_view bytes, mode_t mode, int* fault) {
  std::string temporary = FolderOf(path) + "/.vadazud-gen-XXXXXX";
  const int fd = MakePendingTemporary(&temporary);
  if (fd < 0) {
    *fault = errno;
    return false;
  }
  bool written = fchmod(fd, LessUmask(mode)) == 0 && posix::WriteAll(fd, bytes) && fsync(fd) == 0;
  *fault = errno;
  if (close(fd) != 0 && written) {
    written = false;
    *fault = errno;
  }
  if (written && rename(temporary.c_str(), path.c_str()) == 0) {
    ForgetPendingTemporary();
    return true;
  }
  if (written) *fault = errno;
  unlink(temporary.c_str());
  ForgetPendingTemporary();
  return false;
}

bool WriteThrough(const std::string& path, std::string_view bytes, int* fault) {
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  bool written = fd >= 0 && posix::WriteAll(fd, bytes);
  *fault = errno;
  if (fd >= 0 && close(fd) != 0 && written) {
    written = false;
    *fault = errno;
  }
  return written;
}

}  // namespace

bool PlanOutput(const std::string& path, OutputPlan* plan, std::string* error) {
  struct stat status;
  // stat follows every link, /dev/stdout's to a pipe too.
  if (stat(path.c_str(), &status) == 0 && (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode))) {
    *plan = {OutputPlan::kWriteThrough, path};
    return true;
  }
  if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    *error = "cannot write " + path + ": it is " + KindOf(status.st_mode);
    return false;
  }
  plan->how = OutputPlan::kReplace;
  if (FollowLinks(path, &plan->path)) return true;
  *error = "cannot write " + path + ": " + strerror(errno);
  return false;
}

bool WriteOutput(const std::string& path, const OutputPlan& plan, std::string_view bytes,
                 mode_t mode, std::string* error) {
  int fault = 0;
  const bool written = plan.how == OutputPlan::kReplace ? Replace(plan.path, bytes, mode, &fault)
                                                        : WriteThrough(plan.path, bytes, &fault);
  if (!written) *error = "cannot write " + path + ": " + strerror(fault);
  return written;
}

}  // namespace gen
