// The printer: the stream of DOS handle 4, sent to the sink VADAZUD_PRINTER
// names. A value starting with "|" is a command that gets the stream on its
// standard input (run by /bin/sh); any other value is a file the stream is
// appended to. Unset, the stream goes to `lp` when it is on PATH. A sink
// that cannot be opened or written makes the write fail. SIGPIPE is to be
// ignored, so that a command that ends early fails the write.
#ifndef VADAZUD_PLATFORM_NATIVE_PRINTER_H
#define VADAZUD_PLATFORM_NATIVE_PRINTER_H

#include <stdint.h>
#include <sys/types.h>

#include <string>

namespace native {

class Printer {
 public:
  // `setting` is VADAZUD_PRINTER's value, null when it is unset.
  explicit Printer(const char* setting);
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // The emulated PC's printer hook: `count`, or -1 when the sink fails.
  long Write(const uint8_t* bytes, uint32_t count);
  // The print is over (the program waits for a key, or ends): the command
  // gets the end of its input and is waited for, the file is closed.
  void EndJob();
  // Why printing failed, and what printer commands wrote; for the user once
  // the screen is gone.
  const std::string& messages() const { return messages_; }

 private:
  bool Open();
  bool StartCommand(const std::string& command);
  void Fail(const std::string& reason);

  std::string setting_;
  bool unset_;
  std::string command_;  // the command running for this job, if any
  int fd_ = -1;          // the file, or the command's standard input
  pid_t command_pid_ = -1;
  FILE* command_output_ = nullptr;  // what the command writes, kept for later
  bool failed_ = false;             // this job's sink failed; its further writes fail too
  std::string messages_;
};

}  // namespace native

#endif
