// The DOS program's figures: the processor it needs, the size of the viewer
// and the instructions it executes to draw one page and to make one find of
// the built-in manual, counted exactly under the CPU emulator (Unicorn).
// Prints them as Markdown lines for README's figures section.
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

// The characters a page from `top` draws.
uint64_t CharactersOnPage(int top) {
  const auto& lines = scenario::Manual().Records;
  uint64_t characters = 0;
  for (int line = top; line < top + 24 && line < static_cast<int>(lines.size()); ++line)
    characters += lines[line].size();
  return characters;
}

// A find from the first page of a text that stands on no line: from the
// cursor hidden after the prompt to the beep, which is the whole search from
// line 0 to the last.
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

// The manual on an 80286: the instructions up to the refusal's exit, which
// must come right after its message and before anything else.
uint64_t RefusalInstructions() {
  emu::Pc pc;
  pc.stdout_redirected = true;
  const dos::Execution run = dos::Execute(scenario::DosManual(), pc, false, {}, dos::Cpu::k80286);
  if (!run.fault.empty() || run.outcome.exit_code != 1 || run.calls.size() != 2) {
    fprintf(stderr, "vadazud-dos-figures: the program does not refuse an 80286\n");
    exit(1);
  }
  return run.instructions;
}

}  // namespace

int main() {
  const std::string& exe = scenario::DosManual();
  const size_t image = scenario::DosViewer().size();
  const size_t mz_header = 64;
  const size_t lines = scenario::Manual().Records.size();
  printf(
      "- DOS viewer (`build/VADAZUD.EXE`, %s bytes, less its %s records of %s bytes): %s bytes, "
      "the %s-byte MZ header and %s bytes of routines, messages, state and help text\n",
      Thousands(exe.size()).c_str(), Thousands(lines).c_str(),
      Thousands(exe.size() - mz_header - image).c_str(), Thousands(mz_header + image).c_str(),
      Thousands(mz_header).c_str(), Thousands(image).c_str());
  printf(
      "- DOS build, processor: an 80386 or later; on an 8086, 80186 or 80286 it writes \"This "
      "program needs an 80386 or later.\" and ends with status 1, after %s instructions\n",
      Thousands(RefusalInstructions()).c_str());
  const uint64_t page = PageInstructions(), characters = CharactersOnPage(24);
  printf(
      "- DOS build, one full page of the manual drawn into video memory (PgDn from the first "
      "page, from the key to the next key read): %s instructions, %.1f for each of its %s "
      "characters\n",
      Thousands(page).c_str(), static_cast<double>(page) / characters,
      Thousands(characters).c_str());
  const uint64_t find = FindInstructions();
  printf(
      "- DOS build, one find across the whole manual (a text on no line: lines 0 to %s): %s "
      "instructions, %s a line\n",
      Thousands(lines - 1).c_str(), Thousands(find).c_str(), Thousands(find / lines).c_str());
  return 0;
}
