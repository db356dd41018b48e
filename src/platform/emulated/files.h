// The DOS files of the emulated PC on Linux: files in one host directory, by
// handle.
// A file that replaces a regular file, or makes a new one, is written to a
// temporary file beside it and put in its place when it is closed, only if
// every write succeeded; until then, and for ever after a failed write, the
// file of that name stays as it was. A symbolic link is followed; a character
// device or a FIFO is written straight through.
#ifndef VADAZUD_PLATFORM_EMULATED_FILES_H
#define VADAZUD_PLATFORM_EMULATED_FILES_H

#include <fcntl.h>
#include <stdint.h>

#include <map>
#include <string>
#include <vector>

#include "platform/emulated/pc.h"

namespace emu {

class Files : public Disk {
 public:
  // The files are made in `directory_fd`, which stays the caller's.
  explicit Files(int directory_fd = AT_FDCWD) : directory_fd_(directory_fd) {}
  // Files never closed are dropped: their temporary copies go.
  ~Files();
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

 private:
  struct File {
    std::string name;       // as the program gave it
    int fd = -1;            // the temporary copy, or the device
    int directory_fd = -1;  // the folder of the file the name stands for
    std::string target;     // that file's name in it
    std::string temporary;  // the copy's name in it; empty: written straight through
    bool failed = false;    // a write failed: the copy is gone
  };
  void Fail(File& file, const char* doing, const char* reason);
  static void Drop(File& file);

  const int directory_fd_;
  std::map<uint16_t, File> open_;
  uint16_t next_handle_ = 5;
  std::vector<std::string> errors_;
};

}  // namespace emu

#endif
