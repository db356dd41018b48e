// The viewer beside less in an 80x25 pseudo-terminal under a terminal
// emulator, on two texts: the built-in manual and a text of 6,144 lines,
// each beginning with its 5-digit number.
//
//   pty_bench RUNS FLOOR MANUAL-TEXT MANUAL-VIEWER TEXT TEXT-VIEWER
//
// Each VIEWER is the viewer made of its TEXT; less reads the TEXT itself.
// FLOOR is bench/floor, which writes the viewer's first screen, rendered
// beforehand, in one write: the least any program can take to show it.
// Prints Markdown tables: medians over RUNS interleaved runs of the time to
// the first complete screen, of 255 PgDn through the numbered text and of
// quitting, the peak memory while the program waits for a key; then the
// bytes each program sent for a screen beside the least any renderer could
// send for the same change.
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/virtual_terminal.h"

namespace {

using vt::VirtualTerminal;

constexpr int kRows = 25, kColumns = 80, kTextRows = 24;
constexpr int kTimeoutMs = 20000;
constexpr int kQuietMs = 300;  // no output for this long: the program waits for a key

// The environment on top of the terminal's (TERM=xterm-256color, a UTF-8
// locale): no settings of the user's that change what less does.
const std::vector<std::string> kEnvironment = {"LESS", "LESSOPEN", "LESSCLOSE", "LESSKEY",
                                               "LESSHISTFILE=-"};

double NowMs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct Program {
  std::string name;
  std::vector<std::string> argv;
  std::string quit;  // the key that ends it; empty: a signal ends it
};

[[noreturn]] void Fail(const Program& program, const std::string& what) {
  fprintf(stderr, "pty_bench: %s: %s\n", program.name.c_str(), what.c_str());
  exit(1);
}

// ---- Reading the screen ------------------------------------------------------------

using Rows = std::vector<std::string>;
using Cells = std::vector<vt::Cell>;

Rows RowsOf(const VirtualTerminal& terminal) {
  Rows rows;
  for (int row = 0; row < kRows; ++row) rows.push_back(terminal.Row(row));
  return rows;
}

Cells CellsOf(const VirtualTerminal& terminal) {
  Cells cells;
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column) cells.push_back(terminal.At(row, column));
  return cells;
}

// The screen shows `rows`. The bottom row is drawn last by all of them, so
// the look starts there.
bool Shows(const VirtualTerminal& terminal, const Rows& rows) {
  for (int row = kRows - 1; row >= 0; --row)
    if (terminal.Row(row) != rows[static_cast<size_t>(row)]) return false;
  return true;
}

// The text line a row shows, by the number it begins with; -1 for none.
int LineOnRow(const VirtualTerminal& terminal, int row) {
  const std::string text = terminal.Row(row);
  int number = 0;
  for (int i = 0; i < 5; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    number = number * 10 + (text[i] - '0');
  }
  return text[5] == ' ' ? number : -1;
}

// The page that starts at `top` is drawn down to its last row, or to the
// text's last line, where less stops short of a full page.
bool PageShown(const VirtualTerminal& terminal, int top, int lines) {
  const int last = std::min(top + kTextRows - 1, lines - 1);
  for (int row = kTextRows - 1; row >= 0; --row)
    if (LineOnRow(terminal, row) == last) return true;
  return false;
}

// Reads output until `condition` holds; the time of the read that made it
// hold, which the look at the screen does not delay.
double TimeUntil(VirtualTerminal& terminal, const Program& program,
                 const std::function<bool()>& condition, const std::string& what) {
  double held_at = 0;
  const bool held = terminal.WaitUntil(
      [&] {
        held_at = NowMs();
        return condition();
      },
      kTimeoutMs);
  if (!held) Fail(program, "no " + what);
  return held_at;
}

// The peak resident memory of `pid` so far, from the kernel's own count.
long PeakMemoryKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return atol(line.c_str() + 6);
  return 0;
}

// ---- The least a renderer could send -------------------------------------------------

bool SameLook(const vt::Cell& a, const vt::Cell& b) {
  return a.foreground == b.foreground && a.background == b.background && a.bold == b.bold &&
         a.underline == b.underline && a.reverse == b.reverse;
}

// Every changed cell's character once, but nothing for blanks, which an
// erase may make; and one SGR sequence of 3 bytes (the shortest there is,
// ESC [ m) wherever the colours change along the changed cells.
long LeastBytes(const Cells& before, const Cells& after) {
  long bytes = 0;
  const vt::Cell* look = nullptr;
  for (size_t i = 0; i < after.size(); ++i) {
    if (before[i].text == after[i].text && SameLook(before[i], after[i])) continue;
    if (after[i].text != " ") bytes += static_cast<long>(after[i].text.size());
    if (!SameLook(after[i], look ? *look : before[i])) bytes += 3;
    look = &after[i];
  }
  return bytes;
}

// ---- What each program sends -----------------------------------------------------------

// A program's screens, from one run that lets each settle.
struct Screens {
  Rows first;
  long first_bytes = 0, first_least = 0;
  std::string first_output;  // the bytes of the first screen
  long page_down_bytes = 0, page_down_least = 0;
  // Up on the first line, which moves nothing (less changes its prompt).
  long up_bytes = 0, up_least = 0;
};

void WaitToSettle(VirtualTerminal& terminal, const Program& program, size_t before) {
  if (!terminal.WaitUntil([&] { return terminal.output().size() > before; }, kTimeoutMs))
    Fail(program, "nothing sent");
  terminal.WaitForQuiet(kQuietMs);
}

// Starts the program, lets its first screen settle, presses Up on the first
// line, then PgDn.
Screens Settle(const Program& program) {
  VirtualTerminal terminal(kRows, kColumns);
  const Cells blank = CellsOf(terminal);
  terminal.Start(program.argv, kEnvironment);
  WaitToSettle(terminal, program, 0);
  Screens screens;
  screens.first = RowsOf(terminal);
  screens.first_output = terminal.output();
  screens.first_bytes = static_cast<long>(terminal.output().size());
  const Cells first = CellsOf(terminal);
  screens.first_least = LeastBytes(blank, first);
  if (program.quit.empty()) return screens;

  size_t sent = terminal.output().size();
  terminal.Type(terminal.KeyBytes(VTERM_KEY_UP));
  terminal.WaitForQuiet(kQuietMs);
  screens.up_bytes = static_cast<long>(terminal.output().size() - sent);
  const Cells after_up = CellsOf(terminal);
  screens.up_least = LeastBytes(first, after_up);

  sent = terminal.output().size();
  terminal.Type(terminal.KeyBytes(VTERM_KEY_PAGEDOWN));
  WaitToSettle(terminal, program, sent);
  screens.page_down_bytes = static_cast<long>(terminal.output().size() - sent);
  screens.page_down_least = LeastBytes(after_up, CellsOf(terminal));
  terminal.Type(program.quit);
  if (terminal.WaitForExit(kTimeoutMs) < 0) Fail(program, "did not quit");
  return screens;
}

// ---- Timed runs ----------------------------------------------------------------------

struct TimedRun {
  double first_screen_ms = 0;
  double paging_ms = 0;      // 255 PgDn, each once the page before is shown
  double quit_ms = 0;        // from the key to the terminal put back
  long first_memory_kb = 0;  // peak memory at the first screen
  long peak_memory_kb = 0;   // and after the paging
};

// Opens the text, pages to its end one PgDn at a time when `lines` says how
// many it has (0: not at all), and quits.
TimedRun Time(const Program& program, const Rows& first, int lines) {
  VirtualTerminal terminal(kRows, kColumns);
  TimedRun run;
  const double start = NowMs();
  terminal.Start(program.argv, kEnvironment);
  run.first_screen_ms =
      TimeUntil(
          terminal, program, [&] { return Shows(terminal, first); }, "first screen") -
      start;
  if (program.quit.empty()) {
    terminal.Signal(SIGTERM);
    terminal.WaitForExit(kTimeoutMs);
    return run;
  }
  run.first_memory_kb = PeakMemoryKb(terminal.pid());
  const double paging = NowMs();
  for (int top = kTextRows; top < lines; top += kTextRows) {
    terminal.Type(terminal.KeyBytes(VTERM_KEY_PAGEDOWN));
    TimeUntil(
        terminal, program, [&] { return PageShown(terminal, top, lines); },
        "page at line " + std::to_string(top));
  }
  if (lines > 0) run.paging_ms = NowMs() - paging;
  run.peak_memory_kb = PeakMemoryKb(terminal.pid());
  const double quit = NowMs();
  terminal.Type(program.quit);
  run.quit_ms = TimeUntil(
                    terminal, program, [&] { return !terminal.alternate_screen(); },
                    "end of the alternate screen") -
                quit;
  if (terminal.WaitForExit(kTimeoutMs) != 0) Fail(program, "did not end with status 0");
  return run;
}

// ---- Report ----------------------------------------------------------------------------

template <typename T>
T Median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::string Ms(double ms) {
  char text[32];
  snprintf(text, sizeof text, ms < 10 ? "%.2f ms" : "%.0f ms", ms);
  return text;
}

std::string Ratio(double a, double b) {
  if (b <= 0) return "–";
  char text[32];
  snprintf(text, sizeof text, "%.2f", a / b);
  return text;
}

std::string MiB(long kb) {
  char text[32];
  snprintf(text, sizeof text, "%.2f MiB", kb / 1024.0);
  return text;
}

std::string Thousands(long count) {
  const std::string digits = std::to_string(count);
  std::string text;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

// `name` as the shell would find it on PATH.
std::string OnPath(const std::string& name) {
  const char* path = getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  for (size_t start = 0; start <= folders.size();) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string candidate = folders.substr(start, end - start) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return name;
}

int CountLines(const std::string& path) {
  std::ifstream text(path);
  int lines = 0;
  for (std::string line; std::getline(text, line);) ++lines;
  return lines;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary);
  file << bytes;
}

// The three programs on one text: the viewer, less and the floor.
enum { kViewer, kLess, kFloor, kPrograms };

struct Text {
  std::string label;
  int lines;
  int paged_lines;  // lines paged through in the timed runs; 0: none
  Program programs[kPrograms];
  Screens screens[kPrograms];
  std::vector<TimedRun> runs[kPrograms];

  double MedianOf(int program, double TimedRun::*field) const {
    std::vector<double> values;
    for (const TimedRun& run : runs[program]) values.push_back(run.*field);
    return Median(values);
  }
  long MedianMemory(int program, long TimedRun::*field) const {
    std::vector<long> values;
    for (const TimedRun& run : runs[program]) values.push_back(run.*field);
    return Median(values);
  }
};

// `with_ratio` false: the two take different keys, which a ratio would hide.
void PrintTimeRow(const std::string& what, const Text& text, double TimedRun::*field,
                  bool with_floor, bool with_ratio = true) {
  const double viewer = text.MedianOf(kViewer, field), less = text.MedianOf(kLess, field);
  printf("| %s | %s | %s | %s |", what.c_str(), Ms(viewer).c_str(), Ms(less).c_str(),
         with_ratio ? Ratio(viewer, less).c_str() : "");
  if (with_floor) {
    const double floor = text.MedianOf(kFloor, field);
    printf(" %s | %s |\n", Ms(floor).c_str(), Ratio(floor, less).c_str());
  } else {
    printf(" | |\n");
  }
}

void PrintBytesRow(const std::string& what, long viewer, long viewer_least, long less,
                   long less_least) {
  printf("| %s | %s | %s | %s | %s | %s | %s |\n", what.c_str(), Thousands(viewer).c_str(),
         Thousands(viewer_least).c_str(), Ratio(viewer, viewer_least).c_str(),
         Thousands(less).c_str(), Thousands(less_least).c_str(), Ratio(less, less_least).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    fprintf(stderr, "usage: pty_bench RUNS FLOOR MANUAL-TEXT MANUAL-VIEWER TEXT TEXT-VIEWER\n");
    return 2;
  }
  const int runs = atoi(argv[1]);
  const std::string floor = argv[2];
  Text texts[2];
  for (int i = 0; i < 2; ++i) {
    Text& text = texts[i];
    const std::string path = argv[3 + 2 * i];
    text.lines = CountLines(path);
    text.paged_lines = i == 1 ? text.lines : 0;
    text.label = i == 0 ? "the manual" : "the " + Thousands(text.lines) + " numbered lines";
    text.programs[kViewer] = {"vadazud", {argv[4 + 2 * i]}, "\x1b"};
    text.programs[kLess] = {"less", {OnPath("less"), path}, "q"};
  }
  if (runs < 1 || texts[1].lines < kTextRows * 2) {
    fprintf(stderr, "pty_bench: give at least one run and a numbered text of two pages or more\n");
    return 2;
  }

  // The screens each program settles on; the floor writes the viewer's.
  char screens_pattern[] = "/tmp/pty_bench-XXXXXX";
  const std::string screens_dir = mkdtemp(screens_pattern) ? screens_pattern : ".";
  for (int i = 0; i < 2; ++i) {
    Text& text = texts[i];
    text.screens[kViewer] = Settle(text.programs[kViewer]);
    text.screens[kLess] = Settle(text.programs[kLess]);
    const std::string screen_file = screens_dir + "/screen-" + std::to_string(i);
    WriteFile(screen_file, text.screens[kViewer].first_output);
    text.programs[kFloor] = {"floor", {floor, screen_file}, ""};
    text.screens[kFloor] = Settle(text.programs[kFloor]);
    if (text.screens[kFloor].first != text.screens[kViewer].first)
      Fail(text.programs[kFloor], "its screen is not the viewer's");
  }

  for (int run = 0; run < runs; ++run)
    for (Text& text : texts)
      for (int program = 0; program < kPrograms; ++program)
        text.runs[program].push_back(Time(text.programs[program], text.screens[program].first,
                                          program == kFloor ? 0 : text.paged_lines));

  for (int i = 0; i < 2; ++i) remove((screens_dir + "/screen-" + std::to_string(i)).c_str());
  rmdir(screens_dir.c_str());

  const Text &manual = texts[0], &numbered = texts[1];
  const int page_downs = (numbered.lines + kTextRows - 1) / kTextRows - 1;
  printf(
      "| In an 80×25 pseudo-terminal (xterm-256color) | vadazud | less | vadazud/less | "
      "floor | floor/less |\n");
  printf("|---|---|---|---|---|---|\n");
  for (const Text* text : {&manual, &numbered})
    PrintTimeRow("First complete screen, " + text->label, *text, &TimedRun::first_screen_ms, true);
  PrintTimeRow(std::to_string(page_downs) + " × PgDn through " + numbered.label, numbered,
               &TimedRun::paging_ms, false);
  PrintTimeRow(
      "Quit, until the terminal is put back (ESC, which waits out its 50 ms escape "
      "delay; less: q)",
      numbered, &TimedRun::quit_ms, false, false);
  for (const Text* text : {&manual, &numbered}) {
    const long viewer = text->MedianMemory(kViewer, &TimedRun::first_memory_kb);
    const long less = text->MedianMemory(kLess, &TimedRun::first_memory_kb);
    printf("| Peak memory (VmHWM) waiting for a key at the first screen, %s | %s | %s | %s | | |\n",
           text->label.c_str(), MiB(viewer).c_str(), MiB(less).c_str(),
           Ratio(viewer, less).c_str());
  }
  const long paged = numbered.MedianMemory(kViewer, &TimedRun::peak_memory_kb);
  const long less_paged = numbered.MedianMemory(kLess, &TimedRun::peak_memory_kb);
  printf("| Peak memory (VmHWM) waiting for a key, %s paged to the end | %s | %s | %s | | |\n",
         numbered.label.c_str(), MiB(paged).c_str(), MiB(less_paged).c_str(),
         Ratio(paged, less_paged).c_str());

  printf(
      "\n| Bytes sent to the terminal | vadazud | least | vadazud/least | less | least | "
      "less/least |\n");
  printf("|---|---|---|---|---|---|---|\n");
  for (const Text* text : {&manual, &numbered}) {
    const Screens &viewer = text->screens[kViewer], &less = text->screens[kLess];
    PrintBytesRow("First screen, " + text->label, viewer.first_bytes, viewer.first_least,
                  less.first_bytes, less.first_least);
    PrintBytesRow("One PgDn, " + text->label, viewer.page_down_bytes, viewer.page_down_least,
                  less.page_down_bytes, less.page_down_least);
  }
  const Screens &viewer = manual.screens[kViewer], &less = manual.screens[kLess];
  PrintBytesRow("Up on the first line of the manual, which moves nothing", viewer.up_bytes,
                viewer.up_least, less.up_bytes, less.up_least);
  printf(
      "\nTimes and memory are medians of %d runs of each, taken in turn. The floor is a static "
      "program that writes the viewer's first screen, rendered beforehand, in one write: what "
      "starting a program and showing that screen cost at the least. Peak memory is the "
      "kernel's high-water mark of the program's resident pages (VmHWM), read while it waits "
      "for a key. \"Least\" is what any renderer must send for the same change of that "
      "program's screen: each changed cell's character once (blanks free, as an erase may make "
      "them), and 3 bytes (the shortest colour sequence) wherever the colours change along the "
      "changed cells.\n",
      runs);
  return 0;
}
