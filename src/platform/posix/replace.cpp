#include "platform/posix/replace.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include "platform/posix/ending_signals.h"

namespace posix {

namespace {

constexpr int kMostLinks = 40;  // as the kernel follows them

// Opens the folder of `path`, relative to `folder`, for looking up names in
// it (-1 with errno set when it cannot), and puts the last name of `path`
// into `name`: "." for a path that ends in a slash, which names a folder.
int OpenFolderOf(int folder, const std::string& path, std::string* name) {
  const size_t slash = path.rfind('/');
  *name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name->empty()) *name = ".";
  const std::string folder_path = slash == std::string::npos ? "."
                                  : slash == 0               ? "/"
                                                             : path.substr(0, slash);
  return openat(folder, folder_path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

Target::~Target() {
  if (folder_fd >= 0) close(folder_fd);
}

bool Resolve(int directory_fd, const std::string& path, Target* target) {
  std::string name;
  int folder = OpenFolderOf(directory_fd, path, &name);
  for (int links = 0; folder >= 0; ++links) {
    struct stat status = {};
    const bool exists = fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists || !S_ISLNK(status.st_mode)) {
      if (target->folder_fd >= 0) close(target->folder_fd);
      target->folder_fd = folder;
      target->name = name;
      target->exists = exists;
      target->status = status;
      return true;
    }
    char link[PATH_MAX];
    const ssize_t length = readlinkat(folder, name.c_str(), link, sizeof link);
    if (links == kMostLinks || length <= 0 || length == sizeof link) {
      const int error = links == kMostLinks ? ELOOP : length < 0 ? errno : ENAMETOOLONG;
      close(folder);
      errno = error;
      return false;
    }
    const int next = OpenFolderOf(folder, std::string(link, static_cast<size_t>(length)), &name);
    const int error = errno;
    close(folder);
    folder = next;
    errno = error;
  }
  return false;
}

bool CanWriteFolder(const Target& target) {
  return faccessat(target.folder_fd, ".", W_OK | X_OK, AT_EACCESS) == 0;
}

bool Replacement::Begin(const Target& target, mode_t mode) {
  Abandon();
  folder_fd_ = fcntl(target.folder_fd, F_DUPFD_CLOEXEC, 0);
  if (folder_fd_ < 0) return false;
  target_ = target.name;
  CatchEndingSignals();
  {
    // A short name, whatever the target's length.
    const EndingSignalsBlocked blocked;
    for (int attempt = 0; fd_ < 0 && attempt < 100; ++attempt) {
      temporary_ = ".vadazud-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
      fd_ = openat(folder_fd_, temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
      if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ >= 0) listed_ = ListTemporaryFile(folder_fd_, temporary_.c_str());
  }
  if (fd_ < 0) {
    const int error = errno;
    temporary_.clear();
    Abandon();
    errno = error;
    return false;
  }
  if (target.exists) {
    // The owner first: a change of owner clears the set-user-ID and
    // set-group-ID bits, which the permissions then give back.
    const int owned = fchown(fd_, target.status.st_uid, target.status.st_gid);
    (void)owned;  // only root may give a file away
    fchmod(fd_, target.status.st_mode & 07777);
  }
  return true;
}

bool Replacement::Commit() {
  bool done = fsync(fd_) == 0;
  int error = errno;
  if (close(fd_) != 0 && done) {
    done = false;
    error = errno;
  }
  fd_ = -1;
  {
    // Renamed and struck off the list at once: a signal in between would
    // remove a name that is no longer ours.
    const EndingSignalsBlocked blocked;
    if (done && renameat(folder_fd_, temporary_.c_str(), folder_fd_, target_.c_str()) == 0) {
      temporary_.clear();
    } else if (done) {
      done = false;
      error = errno;
    }
    Abandon();
  }
  errno = error;
  return done;
}

void Replacement::Abandon() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  {
    const EndingSignalsBlocked blocked;
    if (!temporary_.empty()) unlinkat(folder_fd_, temporary_.c_str(), 0);
    ForgetTemporaryFile(listed_);
  }
  listed_ = -1;
  temporary_.clear();
  if (folder_fd_ >= 0) close(folder_fd_);
  folder_fd_ = -1;
}

}  // namespace posix
