// The WebAssembly build against the native one: every replayable scenario of
// the core's tests, run under Node on the page's own PC (web/replay.js),
// must leave the same machine behind as on the native build.
#include <gtest/gtest.h>
#include <limits.h>
#include <signal.h>
#include <string.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <stdexcept>
#include <vector>

#include "gen/native_image.h"
#include "support/process.h"
#include "support/same_machine.h"

namespace {

using scenario::Result;
using scenario::Scenario;

std::string Field(const std::string& name, const std::string& bytes) {
  return name + " " + std::to_string(bytes.size()) + "\n" + bytes + "\n";
}

std::map<std::string, std::string> ReadFields(const std::string& text) {
  std::map<std::string, std::string> fields;
  size_t at = 0;
  while (at < text.size()) {
    const size_t blank = text.find(' ', at);
    const size_t end = text.find('\n', at);
    if (blank == std::string::npos || end == std::string::npos || blank > end)
      throw std::runtime_error("malformed replay result");
    const size_t length = std::stoul(text.substr(blank + 1, end - blank - 1));
    fields[text.substr(at, blank - at)] = text.substr(end + 1, length);
    at = end + 2 + length;
  }
  return fields;
}

const char* AdapterName(emu::Adapter adapter) {
  switch (adapter) {
    case emu::Adapter::kCga:
      return "cga";
    case emu::Adapter::kEgaColour:
      return "egaColour";
    case emu::Adapter::kEgaMono:
      return "egaMono";
    case emu::Adapter::kMda:
      return "mda";
  }
  return "";
}

// The image block the page would carry for the scenario's document.
std::string Block(const scenario::Document& document) {
  return gen::MakeImageBlock(document);
}

// The folder the PC makes its files in.
std::string DirectoryOf(int fd) {
  char path[PATH_MAX];
  const ssize_t length =
      readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path - 1);
  if (length <= 0) throw std::runtime_error("cannot name the scenario's folder");
  return std::string(path, static_cast<size_t>(length));
}

std::vector<size_t> ReadNumbers(const std::string& list) {
  std::vector<size_t> numbers;
  for (size_t at = 0; at < list.size();) {
    size_t length;
    numbers.push_back(std::stoul(list.substr(at), &length));
    at += length + 1;  // and the comma
  }
  return numbers;
}

// What the web build reports beside the machine: the print jobs' ends and
// the pages it told the host of.
struct Reported {
  std::vector<size_t> print_job_ends;
  std::vector<size_t> pages_shown;
};

// Runs the scenario under Node and leaves what it reports on `pc` and in
// `reported`.
emu::Outcome RunOnWeb(const Scenario& run, emu::Pc& pc, Reported* reported) {
  const std::string input =
      Field("adapter", AdapterName(run.adapter)) +
      Field("tail",
            std::string(reinterpret_cast<const char*>(pc.command_tail), sizeof pc.command_tail)) +
      Field("keys", run.keys) + Field("block", Block(run.document)) +
      Field("redirected", run.stdout_redirected ? "1" : "0") +
      Field("printer_capacity", std::to_string(run.printer_capacity)) +
      Field("print_job_fails", run.print_job_fails ? "1" : "0") +
      Field("stop", run.stop_when_keys_run_out ? "1" : "0");
  const process::Finished node =
      process::Run({VADAZUD_NODE, VADAZUD_SOURCE_DIR "/tests/web/replay.js",
                    VADAZUD_BUILD_DIR "/vadazud.wasm", DirectoryOf(pc.directory_fd)},
                   input);
  if (node.status != 0) throw std::runtime_error("replay.js failed: " + node.err);
  std::map<std::string, std::string> out = ReadFields(node.out);
  if (out.at("refused") != "0") throw std::runtime_error("the module refused the image block");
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
  pc.printer = out.at("printer");
  reported->print_job_ends = ReadNumbers(out.at("print_job_ends"));
  reported->pages_shown = ReadNumbers(out.at("pages_shown"));
  pc.shown_top_line = static_cast<int>(number("shown_top_line"));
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
  Reported reported;
  Result web = scenario::RunOnPc(run, [&](emu::Pc& pc) { return RunOnWeb(run, pc, &reported); });
  web.print_job_ends = reported.print_job_ends;
  web.pages_shown.assign(reported.pages_shown.begin(), reported.pages_shown.end());
  return web;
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
  void (*const on_too_big)(int) = signal(SIGXFSZ, SIG_IGN);  // Node inherits it
  const Result native = scenario::RunNative(run);
  setrlimit(RLIMIT_FSIZE, &before);
  const Result web = RunWeb(run);
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, on_too_big);

  EXPECT_EQ(native.files, (std::map<std::string, std::string>{{"guide.doc", "the older file"}}));
  scenario::ExpectSameMachine(native, web);
}

}  // namespace
