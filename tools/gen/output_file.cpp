/*
 * Writing takes two steps: PlanOutput looks at what the path leads to and picks a way, and
 * WriteOutput carries it out without checking the kind of file again. Both ways hand errno back
 * through `fault`, which WriteOutput puts into words on failure.
 */
#include "output_file.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/replace.h"
#include "platform/posix/write_all.h"

namespace gen {

namespace {

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "of a kind that cannot be written";
}

// The file `path` leads to, its symbolic links followed, replaced whole.
bool Replace(const std::string& path, std::string_view bytes, mode_t mode, int* fault) {
  posix::Target target;
  posix::Replacement replacement;
  // Each step runs only if the one before it succeeded, so Commit is not reached after a failed
  // write.
  const bool written = posix::Resolve(AT_FDCWD, path, &target) && replacement.Begin(target, mode) &&
                       posix::WriteAll(replacement.fd(), bytes) && replacement.Commit();
  *fault = errno;
  return written;
}

bool WriteThrough(const std::string& path, std::string_view bytes, int* fault) {
  // There is no O_CREAT, so a path that vanished since the planning fails here instead of becoming
  // a regular file.
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  bool written = fd >= 0 && posix::WriteAll(fd, bytes);
  *fault = errno;
  // A failed close makes the write a failure, but an earlier error keeps its own errno.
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
    plan->how = OutputPlan::kWriteThrough;
    return true;
  }
  if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    *error = "cannot write " + path + ": it is " + KindOf(status.st_mode);
    return false;
  }
  // A failed stat ends here too, as it must for a name that does not exist yet.
  plan->how = OutputPlan::kReplace;
  return true;
}

bool WriteOutput(const std::string& path, const OutputPlan& plan, std::string_view bytes,
                 mode_t mode, std::string* error) {
  int fault = 0;
  const bool written = plan.how == OutputPlan::kReplace ? Replace(path, bytes, mode, &fault)
                                                        : WriteThrough(path, bytes, &fault);
  if (!written) *error = "cannot write " + path + ": " + strerror(fault);
  return written;
}

}  // namespace gen
