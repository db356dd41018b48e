// The printer: the stream of DOS handle 4, sent to the sink VADAZUD_PRINTER
// names. A value starting with "|" is a command that gets the stream on its
// standard input (run by /bin/sh in a process group of its own); any other
// value is a file the stream is appended to. Unset, the stream goes to `lp`
// when it is on PATH. Every print is one job: it ends when the sink has
// taken the whole stream and, for a command, when the command has exited.
// A sink that cannot be opened or written, a command that fails or is
// killed or leaves part of the stream unread, and a job the user cancels
// are failed writes.
//
// A command runs in a session of its own, without the controlling terminal
// (a command that asks there fails at once, and says why), with nothing
// open but its standard input, output and error. The job is over once the
// command's shell has exited: whatever it left running (its whole process
// group) is killed then, so nothing the job started outlives it or prints
// later. What the command writes to its standard output and error is kept,
// its last 64 KB, for the user once the screen is gone.
//
// While a job waits for its command, the printer watches the keys for a
// cancel, and the signals that end the program: such a signal ends the job
// and is noted, for the program to end by it once it has put the terminal
// back (src/platform/posix/ending_signals.h).
#ifndef VADAZUD_PLATFORM_NATIVE_PRINTER_H
#define VADAZUD_PLATFORM_NATIVE_PRINTER_H

#include <stdint.h>
#include <sys/types.h>

#include <functional>
#include <string>

namespace native {

class Printer {
 public:
  // `setting` is VADAZUD_PRINTER's value, null when it is unset.
  explicit Printer(const char* setting);
  // A job still running is ended with the printer.
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // While a job waits: keys arrive on the descriptor `keys_fd` gives (-1:
  // none to watch), and `cancel_pressed` takes them without waiting and
  // says whether one asks to cancel the job.
  void WatchKeys(std::function<int()> keys_fd, std::function<bool()> cancel_pressed);

  // The emulated PC's printer hook: `count`, or -1 when the job failed (the
  // job is then over). Waits while the command does not take the bytes.
  long Write(const uint8_t* bytes, uint32_t count);
  // The end of the job: the command gets the end of its input and is waited
  // for, the file is closed. Returns whether the job printed.
  bool EndJob();
  // Ends a job that is still running at once, its whole process group, and
  // says why.
  void KillJob(const std::string& why);
  // Waits as a job does, for another writer of the program: until `fd`
  // takes bytes; false when the user cancels or a signal ends the program.
  bool WaitForRoom(int fd);
  // A signal that asked the program to end while a job waited (the job is
  // then killed), or 0.
  int ending_signal() const;
  // Why printing failed, and what printer commands wrote; for the user once
  // the screen is gone.
  const std::string& messages() const { return messages_; }

 private:
  // How a wait for the job ended: what it waited for is there, the command
  // exited first, the user cancelled, a signal ends the program.
  enum class Wake { kReady, kExited, kCancelled, kEnding };
  bool Open();
  bool StartCommand(const std::string& command);
  Wake WaitFor(int fd, short events);
  bool FinishJob(bool printed, Wake wake);
  void EndCommand(int* status);
  void TakeOutput(size_t most);
  void Note(const std::string& reason);

  // What a job's command wrote, at most, that the user is shown.
  static constexpr size_t kKeptOutputBytes = 65536;

  std::string setting_;
  bool unset_;
  std::function<int()> keys_fd_;
  std::function<bool()> cancel_pressed_;
  // The job.
  std::string sink_;  // how messages name it: the command or the file, quoted
  int fd_ = -1;       // the file, or the command's standard input
  pid_t command_pid_ = -1;
  int command_input_ = -1;   // the other end of that pipe
  int command_pidfd_ = -1;   // readable once the command has exited
  int command_output_ = -1;  // what the command writes, read as it comes
  std::string output_tail_;  // the last of it, kept for later
  uint64_t output_bytes_ = 0;
  std::string messages_;
};

}  // namespace native

#endif
