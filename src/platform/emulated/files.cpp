// Host files behind DOS handles, written beside their names and put in
// place when closed.
#include "platform/emulated/files.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/native/write_all.h"

namespace emu {

namespace {

constexpr int kMostLinks = 40;  // as the kernel follows them

// Follows the symbolic links that `name` in `directory_fd` leads through to
// the file it stands for, which need not exist: its folder (a descriptor the
// caller closes) and its name there. On failure returns -1 with errno set.
int Resolve(int directory_fd, std::string name, std::string* target) {
  int folder = openat(directory_fd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  for (int links = 0; folder >= 0; ++links) {
    struct stat status;
    if (fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISLNK(status.st_mode)) {
      *target = name;
      return folder;
    }
    char link[PATH_MAX];
    const ssize_t length = readlinkat(folder, name.c_str(), link, sizeof link);
    if (links == kMostLinks || length <= 0 || length == sizeof link) {
      close(folder);
      errno = links == kMostLinks ? ELOOP : ENAMETOOLONG;
      return -1;
    }
    const std::string path(link, static_cast<size_t>(length));
    const size_t slash = path.rfind('/');
    name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (slash == std::string::npos) continue;
    const int next = openat(folder, slash == 0 ? "/" : path.substr(0, slash).c_str(),
                            O_PATH | O_DIRECTORY | O_CLOEXEC);
    close(folder);
    folder = next;
  }
  return -1;
}

}  // namespace

Files::~Files() {
  for (auto& [handle, file] : open_) Drop(file);
}

void Files::Drop(File& file) {
  if (file.fd >= 0) close(file.fd);
  if (!file.temporary.empty()) unlinkat(file.directory_fd, file.temporary.c_str(), 0);
  if (file.directory_fd >= 0) close(file.directory_fd);
}

void Files::Fail(File& file, const char* doing, const char* reason) {
  errors_.push_back(std::string("cannot ") + doing + " " + file.name + ": " + reason);
  file.failed = true;
  if (!file.temporary.empty()) unlinkat(file.directory_fd, file.temporary.c_str(), 0);
  file.temporary.clear();
}

bool Files::Create(const char* name, uint16_t* handle) {
  File file;
  file.name = name;
  file.directory_fd = Resolve(directory_fd_, name, &file.target);
  struct stat status;
  const bool exists =
      file.directory_fd >= 0 && fstatat(file.directory_fd, file.target.c_str(), &status, 0) == 0;
  int error = errno;
  if (file.directory_fd < 0) {
    // errno says why the name leads nowhere.
  } else if (exists && (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode))) {
    file.fd = openat(file.directory_fd, file.target.c_str(), O_WRONLY | O_CLOEXEC);
    error = errno;
  } else if (exists && !S_ISREG(status.st_mode)) {
    Fail(file, "create", S_ISDIR(status.st_mode) ? strerror(EISDIR) : "not a regular file");
    close(file.directory_fd);
    return false;
  } else {
    for (int attempt = 0; file.fd < 0 && attempt < 100; ++attempt) {
      file.temporary =
          "." + file.target + "-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
      file.fd = openat(file.directory_fd, file.temporary.c_str(),
                       O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      error = errno;
      if (file.fd < 0 && error != EEXIST) break;
    }
    if (file.fd < 0) {
      file.temporary.clear();
    } else if (exists) {
      // The new file takes the old one's place with its permissions and
      // owner, as rewriting it in place would have kept them.
      fchmod(file.fd, status.st_mode & 07777);
      const int owned = fchown(file.fd, status.st_uid, status.st_gid);  // root only
      (void)owned;
    }
  }
  if (file.fd < 0) {
    Fail(file, "create", strerror(error));
    if (file.directory_fd >= 0) close(file.directory_fd);
    return false;
  }
  *handle = next_handle_++;
  open_[*handle] = file;
  return true;
}

long Files::Write(uint16_t handle, const uint8_t* bytes, uint16_t count) {
  const auto found = open_.find(handle);
  if (found == open_.end()) return -1;
  File& file = found->second;
  if (file.failed) return 0;
  const size_t done = native::WriteAll(file.fd, bytes, count);
  if (done < count) Fail(file, "write", strerror(errno));
  return static_cast<long>(done);
}

bool Files::Close(uint16_t handle) {
  const auto found = open_.find(handle);
  if (found == open_.end()) return false;
  File& file = found->second;
  if (!file.failed && !file.temporary.empty() && fsync(file.fd) != 0)
    Fail(file, "write", strerror(errno));
  const int closed = close(file.fd);
  file.fd = -1;
  if (!file.failed && closed != 0) Fail(file, "write", strerror(errno));
  if (!file.failed && !file.temporary.empty() &&
      renameat(file.directory_fd, file.temporary.c_str(), file.directory_fd, file.target.c_str()) !=
          0)
    Fail(file, "write", strerror(errno));
  file.temporary.clear();
  const bool placed = !file.failed;
  Drop(file);
  open_.erase(found);
  return placed;
}

}  // namespace emu
