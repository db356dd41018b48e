/*
 * Runs a program on a pseudo-terminal and keeps the screen it draws in libvterm, so a benchmark
 * can type keys and look at the result. Start forks the program, and Pump, the one place that
 * reads its output, feeds each chunk to the emulator and counts its bytes. The three waits are
 * loops around Pump, so Row and Snapshot show only what a wait has already read. Start must come
 * before typing or waiting, as it opens master_.
 */
#include "pty_terminal.h"

#include <errno.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <stdexcept>

namespace bench {

namespace {

// Monotonic, so setting the system clock cannot stretch or cut a deadline.
long NowMs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

// The lead byte carries the top bits and each later byte six more: U+2013 gives 0xE0 | 2, 0x80 | 0
// and 0x80 | 0x13, which is E2 80 93.
void AppendUtf8(std::string* text, uint32_t code_point) {
  if (code_point < 0x80) {
    *text += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    *text += static_cast<char>(0xC0 | code_point >> 6);
    *text += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    *text += static_cast<char>(0xE0 | code_point >> 12);
    *text += static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
    *text += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    *text += static_cast<char>(0xF0 | code_point >> 18);
    *text += static_cast<char>(0x80 | (code_point >> 12 & 0x3F));
    *text += static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
    *text += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

}  // namespace

bool Cell::SameLook(const Cell& other) const {
  return vterm_color_is_equal(&foreground, &other.foreground) &&
         vterm_color_is_equal(&background, &other.background) && bold == other.bold &&
         underline == other.underline && reverse == other.reverse;
}

PtyTerminal::PtyTerminal(int rows, int columns)
    : rows_(rows), columns_(columns), vterm_(vterm_new(rows, columns)) {
  vterm_set_utf8(vterm_, 1);
  screen_ = vterm_obtain_screen(vterm_);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
  // The emulator keeps this pointer for Answer, so the object must stay at its address while
  // vterm_ lives.
  vterm_output_set_callback(vterm_, Answer, this);
}

PtyTerminal::~PtyTerminal() {
  // WaitForExit sets child_ to -1 once it has reaped the program, which keeps this from signalling
  // a process id the system may have reused.
  if (child_ > 0) {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  vterm_free(vterm_);
}

void PtyTerminal::Start(const std::vector<std::string>& argv,
                        const std::vector<std::string>& environment) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(columns_);
  // The size is set before the program runs, so its first query already gets the right rows and
  // columns.
  child_ = forkpty(&master_, nullptr, nullptr, &size);
  if (child_ < 0) throw std::runtime_error("forkpty failed");
  if (child_ == 0) {
    std::vector<char*> args, env;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    for (const std::string& entry : environment) env.push_back(const_cast<char*>(entry.c_str()));
    args.push_back(nullptr);
    env.push_back(nullptr);
    // The program gets only the given environment, but its name is looked up on this process's own
    // PATH.
    execvpe(args[0], args.data(), env.data());
    perror(args[0]);
    // Leaves without running the exit handlers or flushing the stdio buffers copied from the
    // parent.
    _exit(127);
  }
}

void PtyTerminal::Type(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("cannot type into the terminal");
    done += static_cast<size_t>(n);
  }
}

// Terminal answers (cursor reports, device attributes) go back as input.
void PtyTerminal::Answer(const char* bytes, size_t length, void* self) {
  static_cast<PtyTerminal*>(self)->Type(std::string(bytes, length));
}

// False means the other side is closed. A timeout returns true, so callers must check the clock or
// bytes_received_ themselves.
bool PtyTerminal::Pump(int timeout_ms) {
  pollfd watch{master_, POLLIN, 0};
  const int ready = poll(&watch, 1, timeout_ms);
  if (ready <= 0) return true;
  char buffer[65536];
  const ssize_t n = read(master_, buffer, sizeof buffer);
  if (n < 0 && errno == EINTR) return true;
  if (n <= 0) return false;  // EIO: every holder of the other side has closed it
  bytes_received_ += n;
  vterm_input_write(vterm_, buffer, static_cast<size_t>(n));
  return true;
}

bool PtyTerminal::WaitUntil(const std::function<bool()>& condition, int timeout_ms) {
  const long deadline = NowMs() + timeout_ms;
  while (!condition()) {
    const long left = deadline - NowMs();
    if (left <= 0 || !Pump(static_cast<int>(left))) return condition();
  }
  return true;
}

// Each chunk starts quiet_ms afresh, so the total wait has no upper limit.
void PtyTerminal::WaitForQuiet(int quiet_ms) {
  for (;;) {
    const long before = bytes_received_;
    if (!Pump(quiet_ms) || bytes_received_ == before) return;
  }
}

// Keeps reading while it waits, since a program blocked on a full terminal buffer could not end. A
// signal, a nonzero status or a timeout gives false.
bool PtyTerminal::WaitForExit(int timeout_ms) {
  const long deadline = NowMs() + timeout_ms;
  while (NowMs() < deadline && Pump(static_cast<int>(deadline - NowMs()))) {
  }
  // The other side closes with the program; it still has to be reaped.
  for (;;) {
    int status;
    rusage usage;
    const pid_t ended = wait4(child_, &status, WNOHANG, &usage);
    if (ended == child_) {
      child_ = -1;
      peak_memory_kb_ = usage.ru_maxrss;
      return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    if (NowMs() >= deadline) return false;
    usleep(1000);
  }
}

// One character per column, so an index into the text is a column; empty and non-ASCII cells
// become spaces.
std::string PtyTerminal::Row(int row) const {
  std::string text;
  for (int column = 0; column < columns_; ++column) {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
    text += cell.chars[0] && cell.chars[0] < 0x80 ? static_cast<char>(cell.chars[0]) : ' ';
  }
  return text;
}

// Cells run row by row: with 80 columns, row 2, column 5 is at index 165.
Screen PtyTerminal::Snapshot() const {
  Screen screen;
  for (int row = 0; row < rows_; ++row)
    for (int column = 0; column < columns_; ++column) {
      VTermScreenCell cell;
      vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
      Cell copy{"",
                cell.fg,
                cell.bg,
                cell.attrs.bold != 0,
                cell.attrs.underline != 0,
                cell.attrs.reverse != 0};
      // A cell never written then has the same text as one holding a space.
      if (!cell.chars[0]) copy.text = " ";
      for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i)
        AppendUtf8(&copy.text, cell.chars[i]);
      screen.push_back(copy);
    }
  return screen;
}

}  // namespace bench
