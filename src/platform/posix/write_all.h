// Writing the whole of a buffer to a descriptor, the one way every part of
// the Linux programs does it.
#ifndef VADAZUD_PLATFORM_POSIX_WRITE_ALL_H
#define VADAZUD_PLATFORM_POSIX_WRITE_ALL_H

#include <errno.h>
#include <stddef.h>
#include <unistd.h>

#include <string_view>

namespace posix {

// Writes the `count` bytes at `bytes` to `fd`, as many writes as it takes
// and again after a signal interrupts one, and returns how many it wrote:
// all of them, or fewer with errno saying why the write that stopped it
// failed (EIO for one that took nothing). A non-blocking descriptor that is
// full stops it with EAGAIN, for the caller to wait and go on.
inline size_t WriteAll(int fd, const void* bytes, size_t count) {
  const char* const at = static_cast<const char*>(bytes);
  size_t done = 0;
  while (done < count) {
    const ssize_t n = write(fd, at + done, count - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n == 0) {
      errno = EIO;
      break;
    } else if (errno != EINTR) {
      break;
    }
  }
  return done;
}

// The same for the bytes of a string: whether all of them were written.
inline bool WriteAll(int fd, std::string_view bytes) {
  return WriteAll(fd, bytes.data(), bytes.size()) == bytes.size();
}

}  // namespace posix

#endif
