// The DOS files of the emulated PC on Linux: files in one host directory,
// by handle, refused and written as DOS would have them where the host
// allows it. A file that replaces a regular file, or makes a new one, is
// written to a temporary file beside it and put in its place when it is
// closed, only if every write, the flush and the rename succeeded; until
// then, and for ever after a failure, the file of that name stays as it
// was. A symbolic link is followed. An existing file without write
// permission is refused, as DOS refuses a read-only file; one in a folder
// where no file can be made is written in place. A character device or a
// FIFO is written straight through, without ever blocking: a write that
// would block waits in the caller's `wait_for_room`, which may cancel it.
#ifndef VADAZUD_PLATFORM_EMULATED_FILES_H
#define VADAZUD_PLATFORM_EMULATED_FILES_H

#include <fcntl.h>
#include <stdint.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/emulated/pc.h"
#include "platform/posix/replace.h"

namespace emu {

class Files : public Disk {
 public:
  // The files are made in `directory_fd`, which stays the caller's.
  explicit Files(int directory_fd = AT_FDCWD) : directory_fd_(directory_fd) {}
  // Files never closed are dropped: their temporary copies go.
  ~Files() = default;
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  bool Create(const char* name, uint16_t* handle) override;
  long Write(uint16_t handle, const uint8_t* bytes, uint16_t count) override;
  // Puts the file in its place; false when it did not get there (a write,
  // the flush, the close or the rename failed) or the handle is no open file.
  bool Close(uint16_t handle) override;
  bool IsOpen(uint16_t handle) const override { return open_.count(handle) > 0; }
  // Why files could not be written, a line each ("cannot write NAME: ...").
  const std::vector<std::string>& errors() const { return errors_; }

  // Called when a file written straight through (a FIFO whose reader lags)
  // cannot take more yet: returns once `fd` takes bytes, or false when the
  // wait is cancelled, which fails the write. Unset, the write waits.
  std::function<bool(int fd)> wait_for_room;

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

  const int directory_fd_;
  std::map<uint16_t, File> open_;
  uint16_t next_handle_ = 5;
  std::vector<std::string> errors_;
};

}  // namespace emu

#endif
