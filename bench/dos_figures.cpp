// The DOS program's figures: the size of the viewer and the instructions it
// executes to draw one page and to make one find of the built-in manual,
// counted exactly under the CPU emulator (Unicorn). Prints them as Markdown lines for
// README's figures section.
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "support/dos_scenario.h"

namespace {

using scenario::DosRun;
using scenario::Scenario;

std::string Thousands(uint64_t n) {
  std::string groups;
  for (; n >= 1000; n /= 1000) {
    char group[8];
    snprintf(group, sizeof group, ",%03u", static_cast<unsigned>(n % 1000));
    groups = group + groups;
  }
  return std::to_string(n) + groups;
}

// The index of the first call to `interrupt` with AH = `function`, from `start` on.
size_t NextCall(const dos::Execution& run, size_t start, uint8_t interrupt, uint8_t function) {
  for (size_t i = start; i < run.calls.size(); ++i)
    if (run.calls[i].interrupt == interrupt && run.calls[i].function == function) return i;
  fprintf(stderr, "vadazud-dos-figures: the run made no call INT %02Xh AH=%02Xh\n", interrupt,
          function);
  exit(1);
}

DosRun RunManual(const std::string& keys) {
  Scenario run;
  run.keys = keys;
  run.stop_when_keys_run_out = true;
  const DosRun dos = scenario::RunDos(run);
  if (!dos.fault.empty()) {
    fprintf(stderr, "vadazud-dos-figures: %s\n", dos.fault.c_str());
    exit(1);
  }
  return dos;
}

// PgDn from the first page: from the read of its scan code to the next key
// read, which is the dispatch, the page drawn into video memory (lines
// 24-47) and the way back to the key read.
uint64_t PageInstructions() {
  const DosRun run = RunManual(scenario::key::kPgDn);
  const size_t scan_code =
      NextCall(run.execution, NextCall(run.execution, 0, 0x21, 0x07) + 1, 0x21, 0x07);
  const size_t next_key = NextCall(run.execution, scan_code + 1, 0x21, 0x07);
  return run.execution.calls[next_key].instructions - run.execution.calls[scan_code].instructions;
}

// A find from the first page of a text that stands on no line: from the
// cursor hidden after the prompt to the beep, which is the whole search from
// line 1 to the last.
uint64_t FindInstructions() {
  const DosRun run = RunManual("Fzqxj" + scenario::key::kEnter);
  if (run.result.beeps != 1) {
    fprintf(stderr, "vadazud-dos-figures: the find text is in the manual\n");
    exit(1);
  }
  size_t hidden = 0;
  for (size_t i = 0; i < run.execution.calls.size(); ++i)
    if (run.execution.calls[i].interrupt == 0x10 && run.execution.calls[i].function == 0x01)
      hidden = i;
  const size_t beep = NextCall(run.execution, hidden, 0x21, 0x02);
  return run.execution.calls[beep].instructions - run.execution.calls[hidden].instructions;
}

}  // namespace

int main() {
  const std::string& exe = scenario::DosManual();
  const size_t image = scenario::DosViewer().size();
  const size_t mz_header = 64;
  const size_t lines = scenario::Manual().lines.size();
  printf(
      "- DOS viewer (`build/VADAZUD.EXE`, %s bytes, less its %s records of %s bytes): %s bytes, "
      "the %s-byte MZ header and %s bytes of routines, messages, state and help text\n",
      Thousands(exe.size()).c_str(), Thousands(lines).c_str(),
      Thousands(exe.size() - mz_header - image).c_str(), Thousands(mz_header + image).c_str(),
      Thousands(mz_header).c_str(), Thousands(image).c_str());
  printf(
      "- DOS build, one full page of the manual drawn into video memory (PgDn from the first "
      "page, from the key to the next key read): %s instructions\n",
      Thousands(PageInstructions()).c_str());
  printf(
      "- DOS build, one find across the whole manual (a text on no line: lines 1 to %s): %s "
      "instructions\n",
      Thousands(lines - 1).c_str(), Thousands(FindInstructions()).c_str());
  return 0;
}
