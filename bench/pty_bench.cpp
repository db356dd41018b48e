// The viewer and less side by side in an 80x25 pseudo-terminal, on the same
// text, whose lines each begin with their 5-digit number:
//
//   pty_bench TEXT RUNS VIEWER
//
// VIEWER is the viewer made of TEXT. Prints the figures as Markdown: the
// medians over RUNS alternating runs of the time to the first full screen, of
// the time to open, page to the end with PgDn and quit, and of the peak
// memory; then the bytes each sent for the first screen and for one PgDn,
// beside the least any renderer could send for the same change.
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "pty_terminal.h"

namespace {

using bench::PtyTerminal;
using bench::Screen;

constexpr int kRows = 25, kColumns = 80, kTextRows = 24;
constexpr int kTimeoutMs = 20000;
constexpr int kQuietMs = 300;  // no output for this long: the program waits for a key
const std::string kPgDn = "\x1b[6~";

struct Program {
  std::string name;
  std::vector<std::string> argv;
  std::string quit;  // the key that ends it
};

std::vector<std::string> Environment() {
  std::vector<std::string> environment = {"TERM=xterm-256color", "LANG=C.UTF-8", "LC_ALL=C.UTF-8",
                                          "LESSHISTFILE=-"};
  for (const char* name : {"PATH", "HOME"})
    if (const char* value = getenv(name)) environment.push_back(std::string(name) + "=" + value);
  return environment;
}

double NowMs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

[[noreturn]] void Fail(const Program& program, const std::string& what) {
  fprintf(stderr, "pty_bench: %s: %s\n", program.name.c_str(), what.c_str());
  exit(1);
}

/*** Reading the screen ***/

// The text line a row shows, by the number it begins with; -1 for none.
int LineOnRow(const PtyTerminal& terminal, int row) {
  const std::string text = terminal.Row(row);
  int number = 0;
  for (int i = 0; i < 5; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    number = number * 10 + (text[i] - '0');
  }
  return text[5] == ' ' ? number : -1;
}

bool FirstScreenShown(const PtyTerminal& terminal) {
  return LineOnRow(terminal, 0) == 0 && LineOnRow(terminal, kTextRows - 1) == kTextRows - 1 &&
         terminal.Row(kRows - 1).find_first_not_of(' ') != std::string::npos;
}

// The page that starts at `top` is drawn down to its last row, or to the
// text's last line, where less stops short of a full page.
bool PageShown(const PtyTerminal& terminal, int top, int lines) {
  const int last = std::min(top + kTextRows - 1, lines - 1);
  for (int row = kTextRows - 1; row >= 0; --row)
    if (LineOnRow(terminal, row) == last) return true;
  return false;
}

/*** The least a renderer could send ***/

// Every changed cell's character once, but nothing for blanks, which an
// erase may make; and one SGR sequence of 3 bytes (the shortest there is,
// ESC [ m) wherever the colours change along the changed cells.
long LeastBytes(const Screen& before, const Screen& after) {
  long bytes = 0;
  const bench::Cell* look = nullptr;
  for (size_t i = 0; i < after.size(); ++i) {
    if (before[i] == after[i]) continue;
    if (after[i].text != " ") bytes += static_cast<long>(after[i].text.size());
    const bool same_look = look ? look->SameLook(after[i]) : after[i].SameLook(before[i]);
    if (!same_look) bytes += 3;
    look = &after[i];
  }
  return bytes;
}

/*** Runs ***/

struct TimedRun {
  double first_screen_ms, to_the_end_ms;
  long peak_memory_kb;
};

// Opens the text, pages to its end one PgDn at a time and quits.
TimedRun Time(const Program& program, int lines) {
  PtyTerminal terminal(kRows, kColumns);
  const double start = NowMs();
  terminal.Start(program.argv, Environment());
  if (!terminal.WaitUntil([&] { return FirstScreenShown(terminal); }, kTimeoutMs))
    Fail(program, "no first screen");
  TimedRun run;
  run.first_screen_ms = NowMs() - start;
  for (int top = kTextRows; top < lines; top += kTextRows) {
    terminal.Type(kPgDn);
    if (!terminal.WaitUntil([&] { return PageShown(terminal, top, lines); }, kTimeoutMs))
      Fail(program, "no page at line " + std::to_string(top));
  }
  terminal.Type(program.quit);
  if (!terminal.WaitForExit(kTimeoutMs)) Fail(program, "did not quit");
  run.to_the_end_ms = NowMs() - start;
  run.peak_memory_kb = terminal.peak_memory_kb();
  return run;
}

struct BytesRun {
  long first_screen, first_screen_least;
  long page_down, page_down_least;
};

BytesRun CountBytes(const Program& program, int lines) {
  PtyTerminal terminal(kRows, kColumns);
  const Screen blank = terminal.Snapshot();
  terminal.Start(program.argv, Environment());
  if (!terminal.WaitUntil([&] { return FirstScreenShown(terminal); }, kTimeoutMs))
    Fail(program, "no first screen");
  terminal.WaitForQuiet(kQuietMs);
  BytesRun run;
  run.first_screen = terminal.bytes_received();
  const Screen first = terminal.Snapshot();
  run.first_screen_least = LeastBytes(blank, first);

  terminal.Type(kPgDn);
  if (!terminal.WaitUntil([&] { return PageShown(terminal, kTextRows, lines); }, kTimeoutMs))
    Fail(program, "no second page");
  terminal.WaitForQuiet(kQuietMs);
  run.page_down = terminal.bytes_received() - run.first_screen;
  run.page_down_least = LeastBytes(first, terminal.Snapshot());
  terminal.Type(program.quit);
  if (!terminal.WaitForExit(kTimeoutMs)) Fail(program, "did not quit");
  return run;
}

/*** Report ***/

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
  char text[32];
  snprintf(text, sizeof text, "%.2f", a / b);
  return text;
}

std::string MiB(long kb) {
  char text[32];
  snprintf(text, sizeof text, "%.1f MiB", kb / 1024.0);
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

std::string Bytes(long count, long least) {
  return Thousands(count) + " (least " + Thousands(least) + ")";
}

int CountLines(const std::string& path) {
  std::ifstream text(path);
  int lines = 0;
  for (std::string line; std::getline(text, line);) ++lines;
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: pty_bench TEXT RUNS VIEWER\n");
    return 2;
  }
  const std::string text = argv[1];
  const int runs = atoi(argv[2]);
  const int lines = CountLines(text);
  if (runs < 1 || lines < kTextRows * 2) {
    fprintf(stderr, "pty_bench: give at least one run and a text of two pages or more\n");
    return 2;
  }
  const Program viewer{"vadazud", {argv[3]}, "\x1b"};
  const Program less{"less", {"less", text}, "q"};

  std::vector<double> first[2], to_the_end[2];
  std::vector<long> memory[2];
  for (int run = 0; run < runs; ++run) {
    for (int which = 0; which < 2; ++which) {
      const TimedRun timed = Time(which == 0 ? viewer : less, lines);
      first[which].push_back(timed.first_screen_ms);
      to_the_end[which].push_back(timed.to_the_end_ms);
      memory[which].push_back(timed.peak_memory_kb);
    }
  }
  const BytesRun bytes[2] = {CountBytes(viewer, lines), CountBytes(less, lines)};

  const double first_ms[2] = {Median(first[0]), Median(first[1])};
  const double end_ms[2] = {Median(to_the_end[0]), Median(to_the_end[1])};
  const long memory_kb[2] = {Median(memory[0]), Median(memory[1])};
  const int pages = (lines + kTextRows - 1) / kTextRows;
  printf(
      "| In an 80×25 pseudo-terminal, a text of %s numbered lines | vadazud | less | "
      "vadazud/less |\n",
      Thousands(lines).c_str());
  printf("|---|---|---|---|\n");
  printf("| Start to the first full screen | %s | %s | %s |\n", Ms(first_ms[0]).c_str(),
         Ms(first_ms[1]).c_str(), Ratio(first_ms[0], first_ms[1]).c_str());
  printf("| Open, %d × PgDn to the end, quit | %s | %s | %s |\n", pages - 1, Ms(end_ms[0]).c_str(),
         Ms(end_ms[1]).c_str(), Ratio(end_ms[0], end_ms[1]).c_str());
  printf("| Peak memory (max RSS) | %s | %s | %s |\n", MiB(memory_kb[0]).c_str(),
         MiB(memory_kb[1]).c_str(), Ratio(memory_kb[0], memory_kb[1]).c_str());
  printf("| Bytes sent for the first screen | %s | %s | %s |\n",
         Bytes(bytes[0].first_screen, bytes[0].first_screen_least).c_str(),
         Bytes(bytes[1].first_screen, bytes[1].first_screen_least).c_str(),
         Ratio(bytes[0].first_screen, bytes[1].first_screen).c_str());
  printf("| Bytes sent for one PgDn | %s | %s | %s |\n",
         Bytes(bytes[0].page_down, bytes[0].page_down_least).c_str(),
         Bytes(bytes[1].page_down, bytes[1].page_down_least).c_str(),
         Ratio(bytes[0].page_down, bytes[1].page_down).c_str());
  printf(
      "\nTimes and memory are medians of %d runs of each, taken in turn. \"Least\" is what any "
      "renderer must send for the same change of that program's screen: each changed cell's "
      "character once (blanks free, as an erase may make them), and 3 bytes (the shortest "
      "colour sequence) wherever the colours change along the changed cells.\n",
      runs);
  return 0;
}
