/*
 * Runs a program in a pseudo-terminal and feeds its output through libvterm, so that a test can
 * read the resulting screen, cursor, title and line discipline. Program output enters through
 * Pump, which reads the master side, logs the bytes, passes them to the emulator and types the
 * emulator's answers back. The Wait methods drive Pump, so the screen a test sees moves on only
 * while one of them runs. Start has to come before any wait for the exit or any signal, as both
 * use the child's process id.
 */
#include "support/virtual_terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <utmp.h>

#include <stdexcept>

#include "platform/terminal/cp437.h"

extern char** environ;

namespace vt {

namespace {

// Monotonic, so a change of the system's clock neither stretches nor cuts a timeout.
long NowMs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

int PaletteIndex(const VTermColor& colour, bool foreground) {
  // Has to come first: libvterm marks a default colour with a flag beside its kind, so one stored
  // as RGB would otherwise give -2.
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour))
    return -1;
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
  return -2;  // an RGB colour: the program sent none
}

}  // namespace

Emulator::Emulator(int rows, int columns, bool utf8) {
  vterm_ = vterm_new(rows, columns);
  vterm_set_utf8(vterm_, utf8);
  screen_ = vterm_obtain_screen(vterm_);
  // Without this libvterm has no second buffer and does not report the switch to the alternate
  // screen.
  vterm_screen_enable_altscreen(screen_, 1);
  callbacks_.settermprop = SetTermProp;
  callbacks_.bell = Bell;
  // libvterm keeps the pointer to the callbacks, which is why they are a member. They are set
  // before the reset so that the properties it initialises are reported too.
  vterm_screen_set_callbacks(screen_, &callbacks_, this);
  vterm_screen_reset(screen_, 1);
}

Emulator::~Emulator() {
  vterm_free(vterm_);
}

int Emulator::SetTermProp(VTermProp prop, VTermValue* value, void* self) {
  auto* terminal = static_cast<Emulator*>(self);
  if (prop == VTERM_PROP_ALTSCREEN) {
    terminal->alternate_screen_ = value->boolean;
    // Latches: going back to the main screen clears the flag above but not this one.
    terminal->alternate_screen_seen_ |= value->boolean;
  }
  if (prop == VTERM_PROP_CURSORVISIBLE) terminal->cursor_visible_ = value->boolean;
  if (prop == VTERM_PROP_TITLE) terminal->title_ = value->string;
  return 1;
}

int Emulator::Bell(void* self) {
  ++static_cast<Emulator*>(self)->bells_;
  return 1;
}

void Emulator::Write(const char* bytes, size_t count) {
  vterm_input_write(vterm_, bytes, count);
}

std::string Emulator::TakeAnswers() {
  std::string answers;
  char bytes[256];
  size_t length;
  // Drains the queue in pieces: 600 waiting bytes come as 256, 256 and 88, and the next read of 0
  // ends the loop.
  while ((length = vterm_output_read(vterm_, bytes, sizeof bytes)) > 0)
    answers.append(bytes, length);
  return answers;
}

void Emulator::SetSize(int rows, int columns) {
  vterm_set_size(vterm_, rows, columns);
}

VirtualTerminal::VirtualTerminal(int rows, int columns, bool utf8) : Emulator(rows, columns, utf8) {
  winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty");
  // The program gets its own descriptor for the slave side in Start; neither of these two may leak
  // into it through exec.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  tcgetattr(slave_, &modes_at_start_);
}

VirtualTerminal::~VirtualTerminal() {
  // A status of 0 or more means WaitForExit has already reaped the child, and its number may by
  // then belong to another process.
  if (child_ > 0 && status_ < 0) {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  close(slave_);
  close(master_);
}

void VirtualTerminal::Start(const std::vector<std::string>& argv,
                            const std::vector<std::string>& environment,
                            const Redirection& redirection) {
  const std::string slave_name = ptsname(master_);
  child_ = fork();
  if (child_ < 0) throw std::runtime_error("fork");
  if (child_ == 0) {
    const int slave = open(slave_name.c_str(), O_RDWR);
    // login_tty starts a new session with the slave as controlling terminal and as descriptors 0
    // to 2. Failures here show up as exit status 126, a failed exec as 127.
    if (slave < 0 || login_tty(slave) != 0) _exit(126);
    if (!redirection.stdin_path.empty()) {
      const int in = open(redirection.stdin_path.c_str(), O_RDONLY);
      dup2(in, STDIN_FILENO);
    }
    if (!redirection.stdout_path.empty()) {
      const int out = open(redirection.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out, STDOUT_FILENO);
    }
    // Comes after the redirections, since an open would take the lowest free number and fill the
    // gap again.
    for (const int fd : redirection.closed) close(fd);
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    unsetenv("LC_ALL");
    unsetenv("NO_COLOR");
    unsetenv("ESCDELAY");
    unsetenv("LINES");
    unsetenv("COLUMNS");
    // Applied after the defaults so that a test can override them: "TERM=dumb" replaces the type
    // set above, "TERM" alone removes it. putenv keeps the pointer, and the strings live until the
    // exec.
    for (const std::string& setting : environment) {
      if (setting.find('=') == std::string::npos)
        unsetenv(setting.c_str());
      else
        putenv(const_cast<char*>(setting.c_str()));
    }
    // An ignored signal stays ignored across exec, so the test runner's setting must not reach the
    // program.
    signal(SIGPIPE, SIG_DFL);
    const rlimit no_core = {0, 0};  // a crash signal in a test leaves no core file
    setrlimit(RLIMIT_CORE, &no_core);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execve(args[0], args.data(), environ);
    _exit(127);
  }
}

void VirtualTerminal::Type(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
    if (n <= 0) throw std::runtime_error("write to the terminal");
    done += static_cast<size_t>(n);
  }
}

// Does at most one read, of up to 8192 bytes, and returns quietly if nothing comes in time.
void VirtualTerminal::Pump(int timeout_ms) {
  pollfd fds = {master_, POLLIN, 0};
  if (poll(&fds, 1, timeout_ms) <= 0) return;
  char buffer[8192];
  const ssize_t n = read(master_, buffer, sizeof buffer);
  if (n <= 0) return;
  output_.append(buffer, static_cast<size_t>(n));
  Write(buffer, static_cast<size_t>(n));
  // Answers to the program's queries go back to it.
  const std::string answers = TakeAnswers();
  if (!answers.empty()) Type(answers);
}

// Tests the condition before the first read and again after each slice of at most 20 ms, so one
// that depends on a file rather than on output is noticed too. A timeout of 50 with no output
// waits about 20, 20 and 10 ms.
bool VirtualTerminal::WaitUntil(const std::function<bool()>& condition, int timeout_ms) {
  const long end = NowMs() + timeout_ms;
  while (!condition()) {
    const long left = end - NowMs();
    if (left <= 0) return false;
    Pump(static_cast<int>(left < 20 ? left : 20));
  }
  return true;
}

bool VirtualTerminal::WaitForText(const std::string& text, int timeout_ms) {
  return WaitUntil([&] { return Text().find(text) != std::string::npos; }, timeout_ms);
}

// Each arrival starts the quiet period over, so the total wait has no upper bound.
void VirtualTerminal::WaitForQuiet(int quiet_ms) {
  for (;;) {
    pollfd fds = {master_, POLLIN, 0};
    if (poll(&fds, 1, quiet_ms) <= 0) return;
    Pump(0);
  }
}

// Keeps reading while it waits, or a program with much to write could block on a full terminal
// buffer and never end. The status is kept, so a later call does not wait for the child again.
int VirtualTerminal::WaitForExit(int timeout_ms) {
  const long end = NowMs() + timeout_ms;
  while (status_ < 0) {
    int status;
    if (waitpid(child_, &status, WNOHANG) == child_) {
      // SIGTERM, number 15, gives 143.
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    if (NowMs() > end) return -1;
    Pump(10);
  }
  // What the program wrote last is still in the pipe.
  for (int i = 0; i < 20; ++i) Pump(5);
  return status_;
}

// Call only after Start: until then child_ is -1, which kill takes as every process it may signal.
void VirtualTerminal::Signal(int sig) {
  kill(child_, sig);
}

void VirtualTerminal::Resize(int rows, int columns) {
  // The emulator's grid and the kernel's window size are separate records; both must change or the
  // program draws for another size than the one shown.
  SetSize(rows, columns);
  winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
  // The kernel tells the terminal's foreground process with SIGWINCH.
  ioctl(master_, TIOCSWINSZ, &size);
}

Cell Emulator::At(int row, int column) const {
  VTermScreenCell cell;
  vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
  Cell result;
  // A cell may hold a base character and combining ones; a zero ends the list unless it is full.
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i)
    result.text += terminal::Utf8(cell.chars[i]);
  if (result.text.empty()) result.text.push_back(' ');
  result.foreground = PaletteIndex(cell.fg, true);
  result.background = PaletteIndex(cell.bg, false);
  result.bold = cell.attrs.bold;
  result.underline = cell.attrs.underline != 0;
  result.reverse = cell.attrs.reverse;
  return result;
}

// Positions in the result count bytes, not columns: a box-drawing character takes three bytes in
// UTF-8.
std::string Emulator::Row(int row) const {
  int rows, columns;
  vterm_get_size(vterm_, &rows, &columns);
  std::string text;
  for (int column = 0; column < columns; ++column) text += At(row, column).text;
  return text;
}

std::string Emulator::Text() const {
  int rows, columns;
  vterm_get_size(vterm_, &rows, &columns);
  std::string text;
  // The line feed keeps a search from matching across two rows, so WaitForText finds only text
  // that lies within one.
  for (int row = 0; row < rows; ++row) text += Row(row) + "\n";
  return text;
}

VTermPos Emulator::cursor() const {
  VTermPos position;
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return position;
}

std::string Emulator::KeyBytes(VTermKey key) {
  // Discards answers still queued, so that the result holds this key's bytes alone.
  TakeAnswers();
  vterm_keyboard_key(vterm_, key, VTERM_MOD_NONE);
  return TakeAnswers();
}

termios VirtualTerminal::modes() const {
  termios now;
  tcgetattr(slave_, &now);
  return now;
}

// Leaves line speeds out of the comparison.
bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

void ExpectRestored(VirtualTerminal& terminal) {
  EXPECT_FALSE(terminal.alternate_screen());
  EXPECT_TRUE(terminal.cursor_visible());
  // In application mode the key would send ESC O A instead.
  EXPECT_EQ(terminal.KeyBytes(VTERM_KEY_UP), "\033[A") << "cursor keys left in application mode";
  EXPECT_TRUE(SameModes(terminal.modes(), terminal.modes_at_start()));
  EXPECT_EQ(terminal.Text().find("ESC:Exit"), std::string::npos);
  // Each setting asked for is given back after the last time it was.
  struct Setting {
    const char* asked;
    const char* given_back;
  };
  for (const Setting& setting :
       {Setting{"\033[?1036h", "\033[?1036r"}, Setting{"\033[?1007h", "\033[?1007r"},
        Setting{"\033[22;0t", "\033[23;0t"}}) {
    // Searches from the last request on: after a suspend and resume, the restore sent at the
    // suspend lies before it and does not count. A setting never asked for is not checked.
    const size_t asked = terminal.output().rfind(setting.asked);
    if (asked != std::string::npos) {
      EXPECT_NE(terminal.output().find(setting.given_back, asked), std::string::npos)
          << testing::PrintToString(setting.asked) << " not given back";
    }
  }
}

}  // namespace vt
