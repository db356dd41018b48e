// The core's costly steps, run on the emulated PC over a large document:
// 6,144 lines of 80 characters, 256 pages, as the figures have measured
// from the first.
#include <benchmark/benchmark.h>
#include <stdint.h>
#include <stdio.h>

#include <functional>
#include <string>
#include <vector>

#include "find/find.h"
#include "frame/command.h"
#include "image/image_block.h"
#include "image/state.h"
#include "platform/emulated/run.h"
#include "screen/display.h"
#include "screen/page.h"

namespace {

constexpr int kLines = 6144;
constexpr int kPages = kLines / kPageLines;

// Full rows of text, each line told apart by its number.
std::vector<uint8_t> MakeRecords() {
  const std::string words = "the quick brown fox jumps over the lazy dog and reads on ";
  std::vector<uint8_t> records;
  for (int i = 0; i < kLines; ++i) {
    char number[8];
    snprintf(number, sizeof number, "%05d ", i);
    std::string line = number + words + words;
    line.resize(80);
    records.push_back(static_cast<uint8_t>(line.size()));
    records.insert(records.end(), line.begin(), line.end());
  }
  return records;
}

void InstallDocument(const std::vector<uint8_t>& records) {
  ResetViewerState();
  Header.LineCount = kLines;
  Header.ColourTextAttr = 0x1F;
  Header.HighlightAttr = 0xF1;
  RecordBase = records.data();
}

// The viewer as start-up leaves it, on a colour adapter. Runs on the PC.
void StartViewer(const std::vector<uint8_t>& records) {
  InstallDocument(records);
  DetectAdapter();
  State.Display.TextAttr = Header.ColourTextAttr;
  ClearScreenDirect();
  DrawStartupStatusBar();
}

const std::vector<uint8_t>& Records() {
  static const std::vector<uint8_t> records = MakeRecords();
  return records;
}

// The platform services reach the PC only while emu::Run runs the program;
// the viewer's start-up and then the benchmark's loop are that program.
std::function<void()> program;
void RunProgram() {
  StartViewer(Records());
  program();
}

void OnStartedViewer(emu::Pc& pc, std::function<void()> body) {
  program = std::move(body);
  emu::Run(pc, RunProgram);
}

void BM_DrawPageFull(benchmark::State& state) {
  emu::Pc pc;
  OnStartedViewer(pc, [&] {
    for (auto _ : state) {
      State.View.NextLine = State.View.TopLine;
      DrawPage();
    }
  });
}
BENCHMARK(BM_DrawPageFull);

void BM_LocateLastLine(benchmark::State& state) {
  InstallDocument(Records());
  for (auto _ : state) benchmark::DoNotOptimize(LocateLine(kLines - 1));
}
BENCHMARK(BM_LocateLastLine);

// From the top, so that one pass covers every line but the first.
void BM_FailingFind(benchmark::State& state) {
  emu::Pc pc;
  OnStartedViewer(pc, [&] {
    for (auto _ : state) {
      pc.PushKeys("zzqx\r");
      benchmark::DoNotOptimize(NewFind());
    }
  });
}
BENCHMARK(BM_FailingFind);

// Every PgDn from the first page to the last, as the main loop runs it.
void BM_PageDownThrough(benchmark::State& state) {
  emu::Pc pc;
  OnStartedViewer(pc, [&] {
    for (auto _ : state) {
      State.View.TopLine = State.View.NextLine = 0;
      DrawPage();
      for (int page = 1; page < kPages; ++page) {
        pc.PushKeys(std::string("\0Q", 2));
        GetCommand();
        if (State.View.RedrawPending) {
          State.View.TopLine = State.View.NextLine;
          DrawPage();
        }
        PaintMatch(State.Find.MatchShown);
      }
      if (State.View.TopLine != kLines - kPageLines)
        state.SkipWithError("did not reach the last page");
    }
    state.SetItemsProcessed(state.iterations() * (kPages - 1));
  });
}
BENCHMARK(BM_PageDownThrough)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
