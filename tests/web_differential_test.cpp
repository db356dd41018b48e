// The WebAssembly build against the native one: every replayable scenario of
// the core's tests, run under Node through the page's own script
// (web/replay.js), must leave the same machine behind as on the native
// build. One Node process replays them all; the printer, the disk and the
// page hook it reaches are this test's, the very ones a native run has.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/resource.h>

#include <fstream>
#include <map>
#include <stdexcept>

#include "gen/native_image.h"
#include "platform/web/page_text.h"
#include "support/process.h"
#include "support/same_machine.h"

namespace {

using scenario::Result;
using scenario::Scenario;

std::string Field(const std::string& name, const std::string& bytes = "") {
  return name + " " + std::to_string(bytes.size()) + "\n" + bytes + "\n";
}

// The Node process, started at the first replay.
process::Conversation& Node() {
  static process::Conversation node({VADAZUD_NODE, VADAZUD_SOURCE_DIR "/tests/web/replay.js",
                                     VADAZUD_BUILD_DIR "/vadazud.wasm",
                                     VADAZUD_BUILD_DIR "/src/platform/web/constants.js"});
  return node;
}

// The next field from Node: its name and bytes.
std::pair<std::string, std::string> ReadField() {
  std::string header, bytes;
  if (!Node().ReadLine(&header)) throw std::runtime_error("replay.js ended");
  const size_t blank = header.find(' ');
  if (blank == std::string::npos) throw std::runtime_error("malformed field from replay.js");
  if (!Node().Read(std::stoul(header.substr(blank + 1)) + 1, &bytes))
    throw std::runtime_error("replay.js ended");
  bytes.pop_back();  // the newline behind the bytes
  return {header.substr(0, blank), bytes};
}

// Answers a hook of the web build's PC with `pc`'s printer, disk and page hook.
long Answer(const std::string& hook, const std::string& bytes, emu::Pc& pc) {
  uint16_t written;
  if (hook == "printer")
    return pc.DosWrite(kPrinterHandle, bytes.data(), static_cast<uint16_t>(bytes.size()), &written)
               ? written
               : -1;
  if (hook == "print_job_end") return pc.DosEndPrintJob();
  if (hook == "create") {
    uint16_t handle;
    return pc.disk->Create(bytes.c_str(), &handle) ? handle : -1;
  }
  const uint16_t handle =
      static_cast<uint16_t>(static_cast<uint8_t>(bytes[0]) | static_cast<uint8_t>(bytes[1]) << 8);
  if (hook == "write")
    return pc.disk->Write(handle, reinterpret_cast<const uint8_t*>(bytes.data()) + 2,
                          static_cast<uint16_t>(bytes.size() - 2));
  if (hook == "close") return pc.disk->Close(static_cast<uint16_t>(std::stoul(bytes)));
  if (hook == "page_shown") {
    pc.HostPageShown(static_cast<uint16_t>(std::stoul(bytes)));
    return 0;
  }
  throw std::runtime_error("replay.js asks for " + hook);
}

// Replays the scenario under Node and leaves the machine it reports on `pc`.
emu::Outcome RunOnWeb(const Scenario& run, emu::Pc& pc) {
  const web::PageDocument carried = web::PageDocumentOfBlock(gen::MakeImageBlock(run.document));
  Node().Write(Field("adapter", std::to_string(static_cast<int>(run.adapter))) +
               Field("tail", std::string(reinterpret_cast<const char*>(pc.command_tail),
                                         sizeof pc.command_tail)) +
               Field("keys", run.keys) + Field("head", carried.head) + Field("text", carried.text) +
               Field("redirected", run.stdout_redirected ? "1" : "0") +
               Field("stop", run.stop_when_keys_run_out ? "1" : "0") + Field("run"));
  std::map<std::string, std::string> out;
  for (auto field = ReadField(); field.first != "done"; field = ReadField()) {
    if (field.first == "printer" || field.first == "print_job_end" || field.first == "create" ||
        field.first == "write" || field.first == "close" || field.first == "page_shown")
      Node().Write(Field("answer", std::to_string(Answer(field.first, field.second, pc))));
    else
      out[field.first] = field.second;
  }
  if (out.count("refused")) throw std::runtime_error("the module refused the document");
  const auto number = [&](const char* name) { return std::stol(out.at(name)); };
  memcpy(pc.colour_memory, out.at("colour").data(), emu::kVideoBytes);
  memcpy(pc.mono_memory, out.at("mono").data(), emu::kVideoBytes);
  pc.cursor_row = static_cast<uint8_t>(number("cursor_row"));
  pc.cursor_column = static_cast<uint8_t>(number("cursor_column"));
  pc.cursor_shape = static_cast<uint16_t>(number("cursor_shape"));
  pc.border = static_cast<uint8_t>(number("border"));
  pc.mode_control = static_cast<int>(number("mode_control"));
  pc.blink = static_cast<int>(number("blink"));
  pc.stdout_bytes = out.at("stdout");
  pc.beeps = static_cast<int>(number("beeps"));
  pc.retrace_waits = number("retrace_waits");
  return {static_cast<int>(number("exit_code")), number("by_break") != 0, number("stopped") != 0};
}

// Print jobs end in the page as on the native build; the DOS build ends none,
// so these runs are the web build's alone.
std::vector<Scenario> PrintJobs() {
  const auto job = [](const std::string& name, std::vector<std::string> args,
                      const std::string& keys, bool fails) {
    Scenario run;
    run.name = "PrintJob." + name;
    run.document = scenario::NumberedLines(3);
    run.args = std::move(args);
    run.keys = keys;
    run.print_job_fails = fails;
    run.stdout_redirected = true;
    run.stop_when_keys_run_out = true;
    return run;
  };
  const std::string print = scenario::key::kAltH + "y";
  return {job("PrintTwice", {}, print + print, false), job("PrintFails", {}, print + print, true),
          job("HardCopyFails", {"/h"}, "y", true)};
}

Result RunWeb(const Scenario& run) {
  return scenario::RunOnPc(run, [&](emu::Pc& pc) { return RunOnWeb(run, pc); });
}

class WebDifferentialTest : public testing::TestWithParam<Scenario> {};

TEST_P(WebDifferentialTest, LeavesTheMachineAsTheNativeBuildDoes) {
  const Result web = RunWeb(GetParam());
  const Result native = scenario::RunNative(GetParam());
  scenario::ExpectSameMachine(native, web);
  EXPECT_EQ(native.print_job_ends, web.print_job_ends);
  EXPECT_EQ(native.pages_shown, web.pages_shown);
  EXPECT_EQ(native.shown_top_line, web.shown_top_line);
}

const auto kReplayName = [](const testing::TestParamInfo<Scenario>& info) {
  return scenario::ReplayName(info.param, info.index);
};
INSTANTIATE_TEST_SUITE_P(Replayable, WebDifferentialTest,
                         testing::ValuesIn(scenario::ReplayableScenarios()), kReplayName);
INSTANTIATE_TEST_SUITE_P(PrintJobs, WebDifferentialTest, testing::ValuesIn(PrintJobs()),
                         kReplayName);

// A disk that fills in the middle of the clone: the file it was to replace
// stays as it was, with no partial copy beside it, on both builds.
TEST(WebFilesTest, ACloneOnADiskThatFillsUpLeavesTheOlderFile) {
  Node();  // started before the limit, which it would inherit
  constexpr rlim_t kRoom = 50;
  Scenario run;
  run.name = "Files.DiskFillsUp";
  run.document = scenario::NumberedLines(20);
  run.keys = scenario::key::kAltF + "y";
  run.stdout_redirected = true;
  rlimit before;
  getrlimit(RLIMIT_FSIZE, &before);
  run.prepare = [&before](const std::string& directory) {
    std::ofstream(directory + "/guide.doc") << "the older file";
    const rlimit room = {kRoom, before.rlim_max};
    setrlimit(RLIMIT_FSIZE, &room);
  };
  void (*const on_too_big)(int) = signal(SIGXFSZ, SIG_IGN);
  const Result native = scenario::RunNative(run);
  setrlimit(RLIMIT_FSIZE, &before);
  const Result web = RunWeb(run);
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, on_too_big);

  EXPECT_EQ(native.files, (std::map<std::string, std::string>{{"guide.doc", "the older file"}}));
  scenario::ExpectSameMachine(native, web);
}

}  // namespace
