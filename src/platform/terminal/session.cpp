// The session's state record and its moves: finding the terminal, line
// mode, full screen, reading keys, suspending and putting everything back.
#include "platform/terminal/session.h"

#include <errno.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "platform/position.h"
#include "platform/posix/ending_signals.h"
#include "platform/posix/write_all.h"
#include "platform/terminal/display.h"
#include "platform/terminal/glyphs.h"
#include "platform/terminal/keys.h"
#include "platform/terminal/palette.h"
#include "platform/terminal/signals.h"
#include "platform/terminal/terminfo.h"

namespace terminal {

namespace {

constexpr int kEscapeDelayMs = 50;  // a lone ESC reaches the program this soon
constexpr int kLongestEscapeDelayMs = 10000;
constexpr size_t kLastMessageBytes = 2000;  // a screenful
constexpr size_t kConsoleFlushBytes = 4096;
constexpr int kUsualRows = 24, kUsualColumns = 80;  // a terminal that tells no size
constexpr char kCtrlC[] = "\x03";
constexpr char kCtrlZ[] = "\x1a";
constexpr char kEsc[] = "\x1b";
// While the viewer runs, xterm sends Alt+key as ESC and the key
// (metaSendsEscape, DECSET 1036) and the mouse wheel as the cursor keys on
// the alternate screen (alternateScroll, DECSET 1007); its own settings
// are saved first and restored after.
constexpr char kSaveAndSetXtermModes[] = "\033[?1036s\033[?1036h\033[?1007s\033[?1007h";
constexpr char kSetXtermModes[] = "\033[?1036h\033[?1007h";
constexpr char kRestoreXtermModes[] = "\033[?1036r\033[?1007r";
// The title the terminal had, kept on its title stack (XTWINOPS 22 and
// 23) while the viewer sets its own; xterm's own way to set a title.
constexpr char kSaveTitle[] = "\033[22;0t";
constexpr char kRestoreTitle[] = "\033[23;0t";
constexpr char kXtermTitleStart[] = "\033]2;";
constexpr char kXtermTitleEnd[] = "\a";

enum class Mode {
  kHeadless,  // no terminal
  kLine,      // a command-line program
  kFullScreen,
};

struct Session {
  Mode mode = Mode::kHeadless;
  int fd = -1;                      // the terminal
  bool own_fd = false;              // opened here (the controlling terminal)
  unibi_term* entry = nullptr;      // its type's terminfo entry, until its keys are taken
  Capabilities caps;                // read from it
  bool can_draw = false;            // its type can place the cursor: else it reads lines
  bool keys_from_terminal = false;  // standard input is that terminal
  bool shows_stdout = false;        // and so is standard output
  bool monochrome = false;
  bool utf8 = true;                // the locale's character set is UTF-8
  bool xterm_modes = false;        // the terminal is asked for xterm's Alt and wheel modes
  bool raw = false;                // line mode: the terminal gives every key as bytes
  termios modes;                   // the terminal's modes as found
  std::optional<KeyDecoder> keys;  // made at the first key read
  int escape_delay_ms = kEscapeDelayMs;
  // Full screen.
  std::string enter;        // what puts the terminal into full screen, saving its settings
  std::string reassert;     // the same for a terminal still in it, without saving again
  std::string leave;        // what gives the terminal back its screen and settings
  std::string pending;      // of those, what goes out with the next frame
  bool entered = false;     // `enter` has gone out: `leave` is due
  std::string clear_after;  // no alternate screen: clears the screen after full screen
  // Where the reader is.
  std::string document_name;
  int document_lines = 0;
  int top_line = -1;        // the top of the page shown last, -1 before the first
  std::string title_start;  // how the terminal takes a title; empty where it takes none
  std::string title_end;
  std::string title_sent;    // the title last sent since the screen was taken up
  std::string console_text;  // line mode: console text not yet written
  bool line_open = false;    // line mode's last text did not end its line
  std::string last_message;  // console text since the last key wait
};

Session session;

// ---- Text for the terminal -----------------------------------------------------

// Console characters in the locale's form, for the terminal in the modes
// the shell had: the controls the teletype acts on stay controls, every
// other byte shows its glyph. Where the terminal makes LF into CR LF
// itself, a CR before LF would come twice.
std::string TerminalText(const std::string& console) {
  const bool adds_cr = (session.modes.c_oflag & OPOST) && (session.modes.c_oflag & ONLCR);
  std::string text;
  for (size_t at = 0; at < console.size(); ++at) {
    const char ch = console[at];
    if (ch == '\r' && adds_cr && at + 1 < console.size() && console[at + 1] == '\n') continue;
    if (ch == '\r' || ch == '\n' || ch == '\b' || ch == '\a')
      text += ch;
    else
      text += TextGlyph(static_cast<uint8_t>(ch));
  }
  return text;
}

void FlushConsole() {
  if (session.console_text.empty()) return;
  // The ending signals wait for their handler until the first output,
  // which may be long (InstallSignalHandlers); then nothing waits for it.
  posix::CatchEndingSignals();
  posix::WriteAll(session.fd, TerminalText(session.console_text));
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

void ApplyKeyModes() {
  if (!session.raw) return;
  const termios raw = RawModes(session.modes);
  tcsetattr(session.fd, TCSADRAIN, &raw);
}

// Full screen: no echo, and every byte of a frame reaches the terminal as
// sent. When the keys come from elsewhere the terminal keeps its line
// editing and signal keys, so that Ctrl-C still ends the program.
void ApplyFullScreenModes() {
  termios modes = session.keys_from_terminal ? RawModes(session.modes) : session.modes;
  modes.c_lflag &= ~(ECHO | ECHONL);
  modes.c_oflag &= ~OPOST;
  tcsetattr(session.fd, TCSADRAIN, &modes);
}

// ---- The terminal type -----------------------------------------------------------

// xterm and the terminals that take its type.
bool IsXterm() {
  const char* type = getenv("TERM");
  return type && strncmp(type, "xterm", 5) == 0;
}

// Reads the terminal type's entry once: it tells whether the screen can be
// shown, and how, the colours, the title and the keys. Without a type, or
// one without an entry or a way to place the cursor, the terminal reads
// lines.
void LearnTerminalType() {
  const char* type = getenv("TERM");
  if (!type || !*type) return;
  session.entry = unibi_from_term(type);
  if (!session.entry) return;
  const Capabilities& caps = session.caps = CapabilitiesOf(session.entry);
  session.can_draw = !caps.cup.empty();
  if (!session.can_draw) return;
  if (caps.colours < 8 || caps.setaf.empty() || caps.setab.empty()) session.monochrome = true;
  const char* tsl = unibi_get_str(session.entry, unibi_to_status_line);
  const char* fsl = unibi_get_str(session.entry, unibi_from_status_line);
  if (tsl && fsl && *tsl) {
    session.title_start = Format(tsl, 0);
    session.title_end = Format(fsl, 0);
  } else if (IsXterm()) {
    session.title_start = kXtermTitleStart;
    session.title_end = kXtermTitleEnd;
  }
}

// The document's name as a title may carry it: in the locale's characters,
// without control characters.
std::string TitleName(const std::string& name) {
  std::string text;
  for (const char ch : name) {
    const uint8_t byte = static_cast<uint8_t>(ch);
    if (byte >= 0x20 && byte != 0x7F) text += TextGlyph(byte);
  }
  return text;
}

// The key decoder, made when the first key is read rather than before
// the first screen.
void PrepareKeys() {
  if (session.keys) return;
  session.keys.emplace(session.utf8);
  if (session.entry) {
    session.keys->AddTerminfoKeys(session.entry);
    unibi_destroy(session.entry);
    session.entry = nullptr;
  }
}

// The glyphs and the keys follow the locale's character set; nothing the
// viewer writes depends on its other categories, which it need not load. A
// locale whose name says UTF-8 needs none of the C library's data either,
// as the viewer reads and writes UTF-8 itself: only another is loaded.
// Whether the character set is UTF-8.
bool ChooseLocale() {
  const char* name = nullptr;
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    name = getenv(variable);
    if (name && *name) break;
  }
  const char* codeset = name ? strchr(name, '.') : nullptr;
  if (codeset) {
    const std::string named(codeset + 1, strcspn(codeset + 1, "@"));
    if (strcasecmp(named.c_str(), "UTF-8") == 0 || strcasecmp(named.c_str(), "utf8") == 0)
      return true;
  }
  setlocale(LC_CTYPE, "");
  return strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

int EscapeDelayMs() {
  const char* setting = getenv("ESCDELAY");  // as curses reads it
  if (!setting) return kEscapeDelayMs;
  char* end;
  const long delay = strtol(setting, &end, 10);
  return *setting && !*end && delay >= 0 && delay <= kLongestEscapeDelayMs ? static_cast<int>(delay)
                                                                           : kEscapeDelayMs;
}

// Whether `fd` is the terminal the session uses. A descriptor opened from
// /dev/tty does not show which device it is, but only the controlling
// terminal has a foreground process group to tell.
bool IsTheTerminal(int fd) {
  if (!isatty(fd)) return false;
  if (session.own_fd) return tcgetpgrp(fd) >= 0;
  struct stat one, two;
  return fstat(fd, &one) == 0 && fstat(session.fd, &two) == 0 && one.st_rdev == two.st_rdev;
}

// The terminal's size: as it tells it, else as its entry says.
void TerminalSize(int* rows, int* columns) {
  winsize size;
  if (ioctl(session.fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    *rows = size.ws_row;
    *columns = size.ws_col;
    return;
  }
  *rows = session.caps.lines > 0 ? session.caps.lines : kUsualRows;
  *columns = session.caps.columns > 0 ? session.caps.columns : kUsualColumns;
}

// ---- Full screen -----------------------------------------------------------------

// Sends the pending requests, the title and what changed on the screen, in
// one write.
void Show(const emu::Pc& pc) {
  std::string bytes;
  bytes.swap(session.pending);
  std::string position;
  if (session.top_line >= 0) {
    const auto top = static_cast<uint16_t>(session.top_line);
    const auto lines = static_cast<uint16_t>(session.document_lines);
    char where[kPositionBytes], page[kPositionBytes];
    WritePosition(top, lines, true, where);
    WritePosition(top, lines, false, page);
    position = where;
    const std::string title = session.document_name + " - " + page;
    if (!session.title_start.empty() && title != session.title_sent) {
      bytes += session.title_start + TitleName(title) + session.title_end;
      session.title_sent = title;
    }
  }
  AppendScreen(pc, position, &bytes);
  if (bytes.empty()) return;
  if (!session.entered) {
    session.entered = true;
    SetLeaveSequence(session.leave);
  }
  posix::WriteAll(session.fd, bytes);
  posix::CatchEndingSignals();
}

// The alternate screen, the cursor keys in keypad mode, the title and
// xterm's Alt and wheel modes: asked for with the first frame, given back
// at every way out.
// Without an alternate screen the shell gets a cleared screen back, in the
// terminal's own colours, with the cursor top left.
void EnterFullScreen() {
  const Capabilities& caps = session.caps;
  ApplyFullScreenModes();
  int rows, columns;
  TerminalSize(&rows, &columns);
  InitPalette(session.monochrome, caps.colours);
  ChooseScreenGlyphs(caps.smacs.empty() ? "" : caps.acsc);
  StartDisplay(caps, rows, columns);
  const std::string reset = caps.sgr0 + caps.op;
  session.clear_after = caps.smcup.empty() ? reset + caps.clear : std::string();
  const bool xterm = session.xterm_modes, title = !session.title_start.empty();
  session.reassert = caps.smcup + (xterm ? kSetXtermModes : "") + caps.smkx;
  session.enter =
      caps.smcup + (title ? kSaveTitle : "") + (xterm ? kSaveAndSetXtermModes : "") + caps.smkx;
  session.leave = reset + caps.cnorm + caps.rmkx + (title ? kRestoreTitle : "") +
                  (session.clear_after.empty() ? caps.rmcup : session.clear_after) +
                  (xterm ? kRestoreXtermModes : "");
  session.pending = session.enter;
  session.mode = Mode::kFullScreen;
}

// Gives the terminal back its screen and settings, if it had been asked
// for them, and its modes.
void LeaveFullScreen() {
  if (session.entered) posix::WriteAll(session.fd, session.leave);
  session.entered = false;
  session.pending.clear();
  SetLeaveSequence("");
  RestoreModes();
}

// The screen and the title painted anew, after `requests`.
void Repaint(const emu::Pc& pc, const std::string& requests) {
  ApplyFullScreenModes();
  session.pending = requests;
  session.title_sent.clear();
  ForgetDisplay();
  Show(pc);
}

void Resize(const emu::Pc& pc) {
  int rows, columns;
  TerminalSize(&rows, &columns);
  ResizeDisplay(rows, columns);
  Show(pc);
}

// Ctrl-Z or SIGTSTP: the terminal as the shell had it while stopped, the
// screen painted anew on return.
void Suspend(const emu::Pc& pc) {
  if (session.mode == Mode::kFullScreen)
    LeaveFullScreen();
  else
    RestoreModes();
  StopNow();
  TakeContinued();
  if (session.mode == Mode::kFullScreen)
    Repaint(pc, session.enter);
  else
    ApplyKeyModes();
}

// Acts on the signals noted since the last look.
void HandleSignals(const emu::Pc& pc) {
  if (TakeStopRequest()) Suspend(pc);
  if (TakeContinued()) {
    // Stopped without a word (SIGSTOP): the settings were never given back.
    if (session.mode == Mode::kFullScreen)
      Repaint(pc, session.reassert);
    else
      ApplyKeyModes();
  }
  if (TakeResized() && session.mode == Mode::kFullScreen) Resize(pc);
}

// ---- Keys --------------------------------------------------------------------------

// What ended a wait for input.
enum class Woken { kInput, kSignal, kTimeout, kFailure };

// Waits until `fd` has bytes or a signal is noted, or `timeout_ms` (-1: no
// limit) has passed.
Woken WaitForInput(int fd, int timeout_ms) {
  pollfd fds[2] = {{fd, POLLIN, 0}, {WakeFd(), POLLIN, 0}};
  const int ready = poll(fds, 2, timeout_ms);
  if (ready < 0) return errno == EINTR ? Woken::kSignal : Woken::kFailure;
  if (ready == 0) return Woken::kTimeout;
  return fds[0].revents ? Woken::kInput : Woken::kSignal;
}

// Keys from a standard input that is no terminal: its bytes as they come.
bool ReadKeyBytes(emu::Pc& pc) {
  char buffer[4096];
  for (;;) {
    const Woken woken = WaitForInput(STDIN_FILENO, -1);
    if (woken == Woken::kFailure) return false;
    HandleSignals(pc);
    if (woken != Woken::kInput) continue;
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n > 0) {
      pc.PushKeys(std::string(buffer, static_cast<size_t>(n)));
      return true;
    }
    if (n == 0 || (errno != EINTR && errno != EAGAIN)) return false;
  }
}

// Hands a decoded key to the PC, or acts on it here; true when it went to
// the PC.
bool Deliver(emu::Pc& pc, const std::string& key) {
  if (key.empty()) return false;
  if (key == kCtrlZ && CanSuspend()) {
    Suspend(pc);
    return false;
  }
  // While the notice asks for a larger terminal, keys wait unseen: only
  // ESC and Ctrl-C act.
  if (session.mode == Mode::kFullScreen && !ScreenFits() && key != kEsc && key != kCtrlC)
    return false;
  pc.PushKeys(key);
  return true;
}

bool ReadTerminalKeys(emu::Pc& pc) {
  for (;;) {
    const Woken woken =
        WaitForInput(session.fd, session.keys->Pending() ? session.escape_delay_ms : -1);
    if (woken == Woken::kFailure) return false;
    HandleSignals(pc);
    if (woken == Woken::kTimeout && Deliver(pc, session.keys->Expire())) return true;
    if (woken != Woken::kInput) continue;
    uint8_t buffer[256];
    const ssize_t n = read(session.fd, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return false;  // the terminal is gone
    bool delivered = false;
    for (ssize_t i = 0; i < n; ++i) delivered |= Deliver(pc, session.keys->Feed(buffer[i]));
    if (delivered) return true;
  }
}

}  // namespace

// ---- The session's verbs ---------------------------------------------------------

void Open(const std::string& document_name, int document_lines) {
  session.document_name = document_name;
  session.document_lines = document_lines;
  const char* no_colour = getenv("NO_COLOR");
  session.monochrome = no_colour && *no_colour;
  session.fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  session.own_fd = session.fd >= 0;
  // Without a controlling terminal, an output that is a terminal will do.
  if (session.fd < 0 && isatty(STDOUT_FILENO)) session.fd = STDOUT_FILENO;
  if (session.fd < 0 || tcgetattr(session.fd, &session.modes) != 0) {
    if (session.own_fd) close(session.fd);
    session.fd = -1;
    session.own_fd = false;
    return;
  }
  session.mode = Mode::kLine;
  session.utf8 = ChooseLocale();
  ChooseGlyphs(session.utf8);
  session.escape_delay_ms = EscapeDelayMs();
  InstallSignalHandlers(session.fd, session.modes);
  LearnTerminalType();
  session.keys_from_terminal = IsTheTerminal(STDIN_FILENO);
  session.shows_stdout = IsTheTerminal(STDOUT_FILENO);
  session.xterm_modes = session.keys_from_terminal && session.can_draw && IsXterm();
}

bool ReadsLines() {
  return session.mode != Mode::kHeadless && !session.can_draw;
}

bool WantsMonochrome() {
  return session.monochrome;
}

bool ShowsStandardOutput() {
  return session.shows_stdout;
}

void UseScreen() {
  if (session.mode != Mode::kLine || !session.can_draw) return;
  FlushConsole();
  EnterFullScreen();
  session.last_message.clear();
}

void PageShown(uint16_t top_line) {
  session.top_line = top_line;
}

void ShowText(const uint8_t* bytes, uint32_t count) {
  session.console_text.append(reinterpret_cast<const char*>(bytes), count);
  if (session.console_text.size() >= kConsoleFlushBytes) FlushConsole();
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
    posix::WriteAll(session.fd, session.caps.bel.empty() ? "\a" : session.caps.bel);
  else if (session.mode != Mode::kHeadless)
    session.console_text += '\a';
}

void ShowOutput(const emu::Pc& pc) {
  session.last_message.clear();
  if (session.mode == Mode::kFullScreen)
    Show(pc);
  else
    FlushConsole();
}

bool WaitForKeys(emu::Pc& pc) {
  posix::CatchEndingSignals();
  if (!session.keys_from_terminal) return ReadKeyBytes(pc);
  PrepareKeys();
  if (session.mode == Mode::kLine && !session.raw) {
    session.raw = true;
    ApplyKeyModes();
  }
  return ReadTerminalKeys(pc);
}

int PendingKeysFd() {
  return session.keys_from_terminal && session.mode != Mode::kHeadless ? session.fd : -1;
}

bool TakeCancelKey(emu::Pc& pc) {
  HandleSignals(pc);
  if (PendingKeysFd() < 0) return false;
  PrepareKeys();
  if (session.mode == Mode::kLine && !session.raw) {
    session.raw = true;
    ApplyKeyModes();
  }
  for (;;) {
    // The bytes already there; an unfinished key waits out the escape delay.
    const bool pending = session.keys->Pending();
    const Woken woken = WaitForInput(session.fd, pending ? session.escape_delay_ms : 0);
    if (woken == Woken::kFailure) return false;
    HandleSignals(pc);
    if (woken == Woken::kTimeout) {
      if (!pending) return false;
      const std::string key = session.keys->Expire();
      if (key == kEsc || key == kCtrlC) return true;
      Deliver(pc, key);
      return false;
    }
    if (woken != Woken::kInput) continue;
    uint8_t buffer[256];
    const ssize_t n = read(session.fd, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return false;
    for (ssize_t i = 0; i < n; ++i) {
      const std::string key = session.keys->Feed(buffer[i]);
      if (key == kEsc || key == kCtrlC) return true;
      Deliver(pc, key);
    }
  }
}

void Close() {
  if (session.mode == Mode::kHeadless) return;
  posix::CatchEndingSignals();
  FlushConsole();
  const bool after_full_screen = session.mode == Mode::kFullScreen;
  if (after_full_screen)
    LeaveFullScreen();
  else
    RestoreModes();
  if (session.entry) unibi_destroy(session.entry);
  session.entry = nullptr;
  if (after_full_screen && !session.last_message.empty()) {
    std::string text = TerminalText(session.last_message);
    if (text.back() != '\n') text += "\r\n";
    posix::WriteAll(session.fd, text);
  } else if (!after_full_screen && session.line_open) {
    // The shell's prompt starts a line of its own.
    posix::WriteAll(session.fd, "\r\n");
  }
  if (session.own_fd) close(session.fd);
  session.mode = Mode::kHeadless;
}

}  // namespace terminal
