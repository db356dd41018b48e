// A terminal emulator (libvterm), and a program running in a
// pseudo-terminal whose other side it is: what a user would see, cell by
// cell, and the modes the program leaves the terminal in.
#ifndef VADAZUD_TESTS_SUPPORT_VIRTUAL_TERMINAL_H
#define VADAZUD_TESTS_SUPPORT_VIRTUAL_TERMINAL_H

#include <sys/types.h>
#include <termios.h>
#include <vterm.h>

#include <functional>
#include <string>
#include <vector>

namespace vt {

struct Cell {
  std::string text;  // UTF-8, a blank for an empty cell
  int foreground;    // palette index, -1 for the default colour
  int background;
  bool bold, underline, reverse;
};

// Where the program's standard input and output go when not to the terminal.
struct Redirection {
  std::string stdin_path;   // empty: the terminal
  std::string stdout_path;  // empty: the terminal
  std::vector<int> closed;  // standard descriptors closed at the start
};

// A terminal emulator (libvterm) fed bytes: what a user would see, cell by
// cell, and the modes the bytes have set.
class Emulator {
 public:
  // `utf8`: the emulator takes UTF-8; else one byte is one character.
  Emulator(int rows, int columns, bool utf8 = true);
  virtual ~Emulator();
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  // Bytes for the terminal to act on, as a program sends them.
  void Write(const char* bytes, size_t count);
  // What the terminal has to send since the last call: its answers to
  // queries, and keys.
  std::string TakeAnswers();

  std::string Row(int row) const;
  std::string Text() const;  // every row, each ended by a line feed
  Cell At(int row, int column) const;
  bool alternate_screen() const { return alternate_screen_; }
  bool alternate_screen_seen() const { return alternate_screen_seen_; }  // at any time
  bool cursor_visible() const { return cursor_visible_; }
  const std::string& title() const { return title_; }  // the window's, as last set
  int bells() const { return bells_; }
  VTermPos cursor() const;
  // What the terminal sends for `key` in its current keyboard modes.
  std::string KeyBytes(VTermKey key);

 protected:
  void SetSize(int rows, int columns);

 private:
  static int SetTermProp(VTermProp prop, VTermValue* value, void* self);
  static int Bell(void* self);

  VTerm* vterm_;
  VTermScreen* screen_;
  VTermScreenCallbacks callbacks_{};
  bool alternate_screen_ = false;
  bool alternate_screen_seen_ = false;
  bool cursor_visible_ = true;
  std::string title_;
  int bells_ = 0;
};

// A program running in a pseudo-terminal whose other side is the emulator.
class VirtualTerminal : public Emulator {
 public:
  VirtualTerminal(int rows, int columns, bool utf8 = true);
  ~VirtualTerminal() override;

  // Starts `argv` with this terminal as its controlling terminal, TERM
  // xterm-256color and a UTF-8 locale, and `environment` on top ("NAME=value"
  // sets a variable, "NAME" alone removes it).
  void Start(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {},
             const Redirection& redirection = {});
  // Types bytes on the keyboard.
  void Type(const std::string& bytes);
  // Reads the program's output until `condition` holds; false on timeout.
  bool WaitUntil(const std::function<bool()>& condition, int timeout_ms = 5000);
  bool WaitForText(const std::string& text, int timeout_ms = 5000);
  // Reads output until none has come for `quiet_ms`.
  void WaitForQuiet(int quiet_ms = 100);
  // Reads output until the program ends; its status (128 + signal when one
  // ended it), or -1 on timeout.
  int WaitForExit(int timeout_ms = 5000);
  void Signal(int sig);
  void Resize(int rows, int columns);

  const std::string& output() const { return output_; }  // every byte the program sent
  pid_t pid() const { return child_; }
  // The terminal's line discipline: as before the start, and now.
  const termios& modes_at_start() const { return modes_at_start_; }
  termios modes() const;

 private:
  void Pump(int timeout_ms);

  int master_ = -1;
  int slave_ = -1;  // held open so that the modes outlive the program
  pid_t child_ = -1;
  int status_ = -1;
  termios modes_at_start_{};
  std::string output_;
};

// termios fields a program could leave changed.
bool SameModes(const termios& a, const termios& b);

// Checks (gtest) that the terminal is as before the program ran: the
// shell's screen, the cursor shown, cursor keys in their normal mode, the
// line discipline as found, and where the program changed them the title
// and xterm's Alt key and wheel settings put back.
void ExpectRestored(VirtualTerminal& terminal);

}  // namespace vt

#endif
