// The session's state record and its moves: finding the terminal, line
// mode, full screen, suspending and putting everything back.
#include "platform/terminal/session.h"

#include <curses.h>
#include <errno.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "platform/terminal/cp437.h"
#include "platform/terminal/display.h"
#include "platform/terminal/keys.h"
#include "platform/terminal/palette.h"
#include "platform/terminal/signals.h"
// Last: it defines a macro for every terminfo capability.
#include <term.h>

namespace terminal {

namespace {

constexpr int kEscapeDelayMs = 50;          // a lone ESC reaches the program this soon
constexpr size_t kLastMessageBytes = 2000;  // a screenful
constexpr size_t kConsoleFlushBytes = 4096;
constexpr wint_t kCtrlZ = 0x1A;

enum class Mode {
  kHeadless,          // no terminal
  kLine,              // a command-line program
  kFullScreenWanted,  // the program has drawn; full screen from the next key wait
  kFullScreen,
};

struct Session {
  Mode mode = Mode::kHeadless;
  int fd = -1;                      // the terminal
  bool own_fd = false;              // opened here (the controlling terminal)
  bool can_draw = false;            // its type can place the cursor
  bool keys_from_terminal = false;  // standard input is that terminal
  bool monochrome = false;
  termios modes;  // the terminal's modes as found
  // Line mode: a curses screen that only decodes keys; it writes to
  // /dev/null, so the shell's screen stays as it is.
  SCREEN* key_screen = nullptr;
  FILE* key_screen_in = nullptr;
  FILE* key_screen_out = nullptr;
  WINDOW* key_pad = nullptr;
  // Full screen.
  SCREEN* screen = nullptr;
  FILE* screen_in = nullptr;
  FILE* screen_out = nullptr;
  std::string console_text;  // line mode: console text not yet written
  bool line_open = false;    // line mode's last text did not end its line
  std::string last_message;  // console text since the last key wait
};

Session session;

// ---- Text for the terminal -----------------------------------------------------

void WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// Console characters as UTF-8; the controls the teletype acts on stay
// controls, every other byte shows its glyph.
std::string TerminalText(const std::string& console) {
  std::string text;
  for (const char ch : console) {
    if (ch == '\r' || ch == '\n' || ch == '\b' || ch == '\a')
      text += ch;
    else
      text += Utf8Glyph(static_cast<uint8_t>(ch));
  }
  return text;
}

void FlushConsole() {
  if (session.console_text.empty()) return;
  WriteAll(session.fd, TerminalText(session.console_text));
  const size_t last = session.console_text.find_last_not_of('\a');
  if (last != std::string::npos) session.line_open = session.console_text[last] != '\n';
  session.console_text.clear();
}

// ---- Terminal modes ------------------------------------------------------------

// Every key as a byte: no echo, no line editing, Ctrl-C, Ctrl-Z and Ctrl-S
// as keys. Output is left as the shell had it.
termios RawModes(termios modes) {
  modes.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  modes.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

void RestoreModes() {
  tcsetattr(session.fd, TCSADRAIN, &session.modes);
}

void SetEscapeDelay() {
  if (!getenv("ESCDELAY")) set_escdelay(kEscapeDelayMs);
}

// The bytes that leave full screen, for a signal that ends the program
// while curses cannot be called; the padding marks of terminfo are dropped.
std::string LeaveSequence() {
  std::string bytes;
  for (const char* name : {"sgr0", "op", "cnorm", "rmkx", "rmcup"}) {
    const char* value = tigetstr(name);
    if (!value || value == reinterpret_cast<char*>(-1)) continue;
    for (const char* at = value; *at; ++at) {
      if (at[0] == '$' && at[1] == '<' && strchr(at, '>')) {
        at = strchr(at, '>');
        continue;
      }
      bytes += *at;
    }
  }
  return bytes;
}

bool SameTerminal(int fd, int other) {
  struct stat one, two;
  return isatty(fd) && fstat(fd, &one) == 0 && fstat(other, &two) == 0 &&
         one.st_rdev == two.st_rdev;
}

// ---- Line mode -------------------------------------------------------------------

void ApplyKeyModes() {
  if (!session.key_screen) return;
  const termios raw = RawModes(session.modes);
  tcsetattr(session.fd, TCSADRAIN, &raw);
}

void StartKeyScreen() {
  session.key_screen_out = fopen("/dev/null", "w");
  session.key_screen_in = fdopen(dup(session.fd), "r");
  if (!session.key_screen_out || !session.key_screen_in) return;
  session.key_screen = newterm(nullptr, session.key_screen_out, session.key_screen_in);
  if (!session.key_screen) return;
  set_term(session.key_screen);
  nonl();
  noecho();
  SetEscapeDelay();
  DefineKeys();
  // Keys are read through a pad: reading from it draws nothing.
  session.key_pad = newpad(1, 1);
  keypad(session.key_pad, TRUE);
  ApplyKeyModes();
}

void StopKeyScreen() {
  if (session.key_screen) {
    set_term(session.key_screen);
    delwin(session.key_pad);
    endwin();
    delscreen(session.key_screen);
    session.key_screen = nullptr;
    session.key_pad = nullptr;
    RestoreModes();
  }
  if (session.key_screen_in) fclose(session.key_screen_in);
  if (session.key_screen_out) fclose(session.key_screen_out);
  session.key_screen_in = session.key_screen_out = nullptr;
}

// ---- Full screen -----------------------------------------------------------------

// The terminal cannot show the screen: the program goes on unseen, reading
// standard input's bytes as keys.
void GiveUpScreen() {
  const char* type = getenv("TERM");
  fprintf(stderr, "vadazud: terminal type \"%s\" cannot show the screen\n", type ? type : "");
  session.mode = Mode::kHeadless;
  session.keys_from_terminal = false;
}

void EnterFullScreen() {
  FlushConsole();
  StopKeyScreen();
  session.screen_out = fdopen(dup(session.fd), "w");
  session.screen_in = fdopen(dup(session.fd), "r");
  if (session.screen_out && session.screen_in)
    session.screen = newterm(nullptr, session.screen_out, session.screen_in);
  if (!session.screen) {
    GiveUpScreen();
    return;
  }
  set_term(session.screen);
  // When the keys come from elsewhere the terminal keeps its signal keys, so
  // that Ctrl-C still ends the program.
  if (session.keys_from_terminal) raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  SetEscapeDelay();
  DefineKeys();
  InitPalette(session.monochrome);
  SetLeaveSequence(LeaveSequence());
  session.mode = Mode::kFullScreen;
}

void Repaint(const emu::Pc& pc) {
  reset_prog_mode();
  clearok(curscr, TRUE);
  ShowScreen(pc);
}

// Ctrl-Z or SIGTSTP: the terminal as the shell had it while stopped, the
// screen painted anew on return.
void Suspend(const emu::Pc& pc) {
  if (session.mode == Mode::kFullScreen)
    endwin();
  else
    RestoreModes();
  StopNow();
  TakeContinued();
  if (session.mode == Mode::kFullScreen)
    Repaint(pc);
  else
    ApplyKeyModes();
}

// Acts on the signals that interrupted a key wait.
void HandleInterruption(const emu::Pc& pc) {
  if (TakeStopRequest()) Suspend(pc);
  if (TakeContinued()) {
    if (session.mode == Mode::kFullScreen)
      Repaint(pc);
    else
      ApplyKeyModes();
  }
}

// ---- Keys --------------------------------------------------------------------------

// Keys from a standard input that is no terminal: its bytes as they come.
bool ReadKeyBytes(emu::Pc& pc) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n > 0) {
      pc.PushKeys(std::string(buffer, static_cast<size_t>(n)));
      return true;
    }
    if (n == 0 || errno != EINTR) return false;
    HandleInterruption(pc);
  }
}

bool TerminalGone() {
  pollfd terminal = {session.fd, POLLIN, 0};
  return poll(&terminal, 1, 0) < 0 || (terminal.revents & (POLLHUP | POLLERR | POLLNVAL));
}

// The keys the session acts on itself, a resize and Ctrl-Z; true when `key`
// was one of them.
bool TakeSessionKey(const emu::Pc& pc, int result, wint_t key) {
  if (result == KEY_CODE_YES && key == KEY_RESIZE) {
    if (session.mode == Mode::kFullScreen) ShowScreen(pc);
    return true;
  }
  if (result == OK && key == kCtrlZ && CanSuspend()) {
    Suspend(pc);
    return true;
  }
  return false;
}

bool ReadTerminalKeys(emu::Pc& pc) {
  if (session.mode != Mode::kFullScreen && !session.key_screen) StartKeyScreen();
  WINDOW* const window = session.mode == Mode::kFullScreen ? stdscr : session.key_pad;
  if (!window) return ReadKeyBytes(pc);
  for (;;) {
    wint_t key;
    errno = 0;
    const int result = wget_wch(window, &key);
    if (result == ERR) {
      // A signal broke the wait (curses may then report it more than once),
      // or the terminal is gone.
      if (TerminalGone()) return false;
      HandleInterruption(pc);
      continue;
    }
    if (TakeSessionKey(pc, result, key)) continue;
    const std::string bytes = DosKeyBytes(result, key);
    if (bytes.empty()) continue;
    pc.PushKeys(bytes);
    return true;
  }
}

}  // namespace

// ---- The session's verbs ---------------------------------------------------------

void Open() {
  const char* no_colour = getenv("NO_COLOR");
  session.monochrome = no_colour && *no_colour;
  if (isatty(STDOUT_FILENO)) {
    session.fd = STDOUT_FILENO;
  } else {
    session.fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    session.own_fd = session.fd >= 0;
  }
  if (session.fd < 0 || tcgetattr(session.fd, &session.modes) != 0) {
    session.fd = -1;
    return;
  }
  session.mode = Mode::kLine;
  // Glyphs need a UTF-8 locale; a plain C one gets its UTF-8 form.
  if (strcmp(nl_langinfo(CODESET), "UTF-8") != 0) setlocale(LC_CTYPE, "C.UTF-8");
  int error;
  if (setupterm(nullptr, session.fd, &error) == OK) {
    const char* cursor_move = tigetstr("cup");
    session.can_draw = cursor_move && cursor_move != reinterpret_cast<char*>(-1);
    if (tigetnum("colors") < 8) session.monochrome = true;
    del_curterm(cur_term);
  }
  session.keys_from_terminal = session.can_draw && SameTerminal(STDIN_FILENO, session.fd);
  InstallSignalHandlers(session.fd, session.modes);
}

bool WantsMonochrome() {
  return session.monochrome;
}

void UseScreen() {
  if (session.mode != Mode::kLine) return;
  FlushConsole();
  if (!session.can_draw) {
    GiveUpScreen();
    return;
  }
  session.last_message.clear();
  session.mode = Mode::kFullScreenWanted;
}

void ShowConsole(uint8_t ch) {
  if (session.mode == Mode::kHeadless || ch == 0x07) return;  // BEL: Beep
  if (session.mode == Mode::kLine) {
    session.console_text += static_cast<char>(ch);
    if (session.console_text.size() >= kConsoleFlushBytes) FlushConsole();
    return;
  }
  session.last_message += static_cast<char>(ch);
  if (session.last_message.size() > kLastMessageBytes)
    session.last_message.erase(0, session.last_message.size() - kLastMessageBytes);
}

void Beep() {
  if (session.mode == Mode::kFullScreen)
    beep();
  else if (session.mode != Mode::kHeadless)
    session.console_text += '\a';
}

bool WaitForKeys(emu::Pc& pc) {
  session.last_message.clear();
  if (session.mode == Mode::kFullScreenWanted) EnterFullScreen();
  if (session.mode == Mode::kFullScreen)
    ShowScreen(pc);
  else
    FlushConsole();
  return session.keys_from_terminal ? ReadTerminalKeys(pc) : ReadKeyBytes(pc);
}

int PendingKeysFd() {
  return session.keys_from_terminal && session.mode != Mode::kHeadless ? session.fd : -1;
}

bool TakeCancelKey(emu::Pc& pc) {
  HandleInterruption(pc);
  WINDOW* const window = session.mode == Mode::kFullScreen ? stdscr : session.key_pad;
  if (!session.keys_from_terminal || !window) return false;
  nodelay(window, TRUE);
  bool cancel = false;
  for (;;) {
    wint_t key;
    const int result = wget_wch(window, &key);
    if (result == ERR) break;
    if (TakeSessionKey(pc, result, key)) continue;
    const std::string bytes = DosKeyBytes(result, key);
    if (bytes == "\x1b" || bytes == "\x03") {
      cancel = true;
      break;
    }
    pc.PushKeys(bytes);
  }
  nodelay(window, FALSE);
  return cancel;
}

void Close() {
  if (session.mode == Mode::kHeadless) return;
  FlushConsole();
  const bool after_full_screen =
      session.mode == Mode::kFullScreen || session.mode == Mode::kFullScreenWanted;
  if (session.screen) {
    set_term(session.screen);
    endwin();
    delscreen(session.screen);
    session.screen = nullptr;
    fclose(session.screen_in);
    fclose(session.screen_out);
  }
  StopKeyScreen();
  SetLeaveSequence("");
  RestoreModes();
  if (after_full_screen && !session.last_message.empty()) {
    std::string text = TerminalText(session.last_message);
    if (text.back() != '\n') text += "\r\n";
    WriteAll(session.fd, text);
  } else if (!after_full_screen && session.line_open) {
    // The shell's prompt starts a line of its own.
    WriteAll(session.fd, "\r\n");
  }
  if (session.own_fd) close(session.fd);
  session.mode = Mode::kHeadless;
}

}  // namespace terminal
