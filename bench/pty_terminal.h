// A program in a pseudo-terminal whose other side is a terminal emulator
// (libvterm), watched as a benchmark needs it: the bytes it sends, the
// screen they make, the moment a screen appears, and its peak memory.
#ifndef VADAZUD_BENCH_PTY_TERMINAL_H
#define VADAZUD_BENCH_PTY_TERMINAL_H

#include <sys/types.h>
#include <vterm.h>

#include <functional>
#include <string>
#include <vector>

namespace bench {

// One cell as a renderer would have to produce it.
struct Cell {
  std::string text;  // UTF-8; a blank for an empty cell
  VTermColor foreground, background;
  bool bold, underline, reverse;

  bool SameLook(const Cell& other) const;  // colours and attributes
  bool operator==(const Cell& other) const { return text == other.text && SameLook(other); }
};

using Screen = std::vector<Cell>;  // row after row

class PtyTerminal {
 public:
  PtyTerminal(int rows, int columns);
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // Starts `argv` on the terminal with exactly `environment`.
  void Start(const std::vector<std::string>& argv, const std::vector<std::string>& environment);
  void Type(const std::string& bytes);
  // Reads output until `condition` holds; false after `timeout_ms`.
  bool WaitUntil(const std::function<bool()>& condition, int timeout_ms);
  // Reads output until none has come for `quiet_ms`.
  void WaitForQuiet(int quiet_ms);
  // Reads output until the program ends; false after `timeout_ms`.
  bool WaitForExit(int timeout_ms);

  std::string Row(int row) const;
  Screen Snapshot() const;
  long bytes_received() const { return bytes_received_; }
  long peak_memory_kb() const { return peak_memory_kb_; }  // once it has ended

 private:
  // Feeds what the program wrote into the emulator; false at its end.
  bool Pump(int timeout_ms);
  static void Answer(const char* bytes, size_t length, void* self);

  int rows_, columns_;
  VTerm* vterm_;
  VTermScreen* screen_;
  int master_ = -1;
  pid_t child_ = -1;
  long bytes_received_ = 0;
  long peak_memory_kb_ = 0;
};

}  // namespace bench

#endif
