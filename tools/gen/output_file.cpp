#include "output_file.h"

#include <errno.h>
#include <fcntl.h>
#include <libgen.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gen {

namespace {

std::string FolderOf(const std::string& path) {
  std::string copy = path;
  return dirname(copy.data());
}

mode_t LessUmask(mode_t mode) {
  const mode_t mask = umask(0);
  umask(mask);
  return mode & ~mask;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool WriteWithMode(const std::string& path, std::string_view bytes, mode_t mode,
                   std::string* error) {
  std::string temporary = FolderOf(path) + "/.vadazud-gen-XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) {
    *error = "cannot write " + path + ": " + strerror(errno);
    return false;
  }
  const bool written = fchmod(fd, LessUmask(mode)) == 0 && WriteAll(fd, bytes) && fsync(fd) == 0;
  int fault = errno;
  const bool closed = close(fd) == 0;
  if (written && !closed) fault = errno;
  if (written && closed) {
    if (rename(temporary.c_str(), path.c_str()) == 0) return true;
    fault = errno;
  }
  *error = "cannot write " + path + ": " + strerror(fault);
  unlink(temporary.c_str());
  return false;
}

}  // namespace

bool WriteExecutable(const std::string& path, std::string_view bytes, std::string* error) {
  return WriteWithMode(path, bytes, 0755, error);
}

bool WriteFile(const std::string& path, std::string_view bytes, std::string* error) {
  return WriteWithMode(path, bytes, 0666, error);
}

}  // namespace gen
