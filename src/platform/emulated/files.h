// The DOS files of the emulated PC: files in one host directory, by handle,
// refused and written as DOS would have them where the host allows it. A
// file that replaces a regular file, or makes a new one, is written to a
// temporary file beside it and put in its place when it is closed, only if
// every write, the flush and the rename succeeded; until then, and for ever
// after a failure, the file of that name stays as it was. A symbolic link
// is followed. An existing file without write permission is refused, as
// DOS refuses a read-only file; one in a folder where no file can be made
// is written in place. A character device or a FIFO is written straight
// through, without ever blocking: a write that would block waits in a hook
// of the caller's, which may cancel it.
#ifndef VADAZUD_PLATFORM_EMULATED_FILES_H
#define VADAZUD_PLATFORM_EMULATED_FILES_H

#include <stdint.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/posix/replace.h"

namespace emu {

// Waits until the descriptor takes bytes again; false when the wait was
// cancelled.
using WaitForRoom = std::function<bool(int fd)>;

class Files {
 public:
  Files() = default;
  // Files never closed are dropped: their temporary copies go.
  ~Files() = default;
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  // Creates or truncates `name` in `directory_fd`; false on failure.
  bool Create(int directory_fd, const char* name, uint16_t* handle);
  // The count written, less when the file cannot take more, -1 when the
  // handle is no open file. A write that would block waits in `wait`;
  // unset, until the file takes the bytes.
  long Write(uint16_t handle, const uint8_t* bytes, uint16_t count, const WaitForRoom& wait);
  // Closes the file: false when it was never written whole, the flush, the
  // close or the rename failed, or the handle is no open file.
  bool Close(uint16_t handle);
  bool IsOpen(uint16_t handle) const { return open_.count(handle) > 0; }
  // Why files could not be written, a line each ("cannot write NAME: ...").
  const std::vector<std::string>& errors() const { return errors_; }

 private:
  struct File {
    std::string name;  // as the program gave it
    // The file written in place or straight through; -1 while a
    // replacement holds the bytes.
    int fd = -1;
    bool flush = false;  // a regular file written in place: flushed when closed
    posix::Replacement replacement;
    bool failed = false;  // a write failed: the copy is gone
    ~File();
    int Fd() const { return fd >= 0 ? fd : replacement.fd(); }
  };
  void Fail(File& file, const char* doing, int error);

  std::map<uint16_t, File> open_;
  uint16_t next_handle_ = 5;
  std::vector<std::string> errors_;
};

}  // namespace emu

#endif
