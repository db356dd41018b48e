// Host files behind DOS handles: refused, written in place, straight
// through or beside their names, as the file and its folder allow.
#include "platform/emulated/files.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/write_all.h"

namespace emu {

namespace {

// Whether DOS would call the file read-only: no write permission for this
// program, or for anyone (which root could otherwise write over).
bool IsReadOnly(const posix::Target& target) {
  return (target.status.st_mode & 0222) == 0 ||
         faccessat(target.folder_fd, target.name.c_str(), W_OK, AT_EACCESS) != 0;
}

bool WaitUntilWritable(int fd) {
  pollfd writable = {fd, POLLOUT, 0};
  while (poll(&writable, 1, -1) < 0)
    if (errno != EINTR) return false;
  return true;
}

}  // namespace

Files::File::~File() {
  if (fd >= 0) close(fd);
}

void Files::Fail(File& file, const char* doing, int error) {
  errors_.push_back(std::string("cannot ") + doing + " " + file.name + ": " + strerror(error));
  file.failed = true;
  file.replacement.Abandon();
}

bool Files::Create(const char* name, uint16_t* handle) {
  File& file = open_[next_handle_];
  file.name = name;
  posix::Target target;
  int error = 0;
  const char* refusal = nullptr;
  if (!posix::Resolve(directory_fd_, name, &target)) {
    error = errno;
  } else if (!target.exists) {
    if (!file.replacement.Begin(target, 0666)) error = errno;
  } else if (S_ISCHR(target.status.st_mode) || S_ISFIFO(target.status.st_mode)) {
    file.fd = openat(target.folder_fd, target.name.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (file.fd < 0) error = errno;  // a FIFO without a reader: ENXIO
  } else if (S_ISDIR(target.status.st_mode)) {
    error = EISDIR;
  } else if (!S_ISREG(target.status.st_mode)) {
    refusal = "not a regular file";
  } else if (IsReadOnly(target)) {
    error = EACCES;
  } else if (!posix::CanWriteFolder(target)) {
    // No temporary file can go beside it: DOS writes it in place too.
    file.fd = openat(target.folder_fd, target.name.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    file.flush = true;
    if (file.fd < 0) error = errno;
  } else if (!file.replacement.Begin(target, 0666)) {
    error = errno;
  }
  if (error != 0 || refusal) {
    errors_.push_back("cannot create " + file.name + ": " + (refusal ? refusal : strerror(error)));
    open_.erase(next_handle_);
    return false;
  }
  *handle = next_handle_++;
  return true;
}

long Files::Write(uint16_t handle, const uint8_t* bytes, uint16_t count) {
  const auto found = open_.find(handle);
  if (found == open_.end()) return -1;
  File& file = found->second;
  if (file.failed) return 0;
  const int fd = file.Fd();
  size_t done = 0;
  while ((done += posix::WriteAll(fd, bytes + done, count - done)) < count) {
    if (errno != EAGAIN) {
      Fail(file, "write", errno);
      break;
    }
    if (!(wait_for_room ? wait_for_room(fd) : WaitUntilWritable(fd))) {
      Fail(file, "write", ECANCELED);
      break;
    }
  }
  return static_cast<long>(done);
}

bool Files::Close(uint16_t handle) {
  const auto found = open_.find(handle);
  if (found == open_.end()) return false;
  File& file = found->second;
  if (file.fd >= 0) {
    if (!file.failed && file.flush && fsync(file.fd) != 0) Fail(file, "write", errno);
    if (close(file.fd) != 0 && !file.failed) Fail(file, "write", errno);
    file.fd = -1;
  } else if (!file.failed && !file.replacement.Commit()) {
    Fail(file, "write", errno);
  }
  const bool written = !file.failed;
  open_.erase(found);
  return written;
}

}  // namespace emu
