// The DOS build against the native one: every replayable scenario of the
// core's tests, run on both, must leave the same machine behind, and the DOS
// program must touch no memory but its own segment, video memory and the
// BIOS data area.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "support/dos_scenario.h"

namespace {

using scenario::Result;
using scenario::Scenario;

// Where two video memories first differ, as "row r, column c".
std::string FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  const auto at = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  if (at.first == a.end()) return "none";
  const size_t offset = at.first - a.begin();
  return "offset " + std::to_string(offset) + " (row " + std::to_string(offset / 160) +
         ", column " + std::to_string(offset % 160 / 2) +
         (offset % 2 ? ", attribute" : ", character") + ")";
}

void ExpectSameMachine(const Result& native, const Result& dos) {
  EXPECT_TRUE(native.colour_memory == dos.colour_memory)
      << "colour memory differs first at "
      << FirstDifference(native.colour_memory, dos.colour_memory);
  EXPECT_TRUE(native.mono_memory == dos.mono_memory)
      << "monochrome memory differs first at "
      << FirstDifference(native.mono_memory, dos.mono_memory);
  EXPECT_EQ(native.cursor_row, dos.cursor_row);
  EXPECT_EQ(native.cursor_column, dos.cursor_column);
  EXPECT_EQ(native.cursor_shape, dos.cursor_shape);
  EXPECT_EQ(native.border, dos.border);
  EXPECT_EQ(native.mode_control, dos.mode_control);
  EXPECT_EQ(native.blink, dos.blink);
  EXPECT_EQ(native.stdout_bytes, dos.stdout_bytes);
  EXPECT_EQ(native.printer, dos.printer);
  EXPECT_EQ(native.files, dos.files);
  EXPECT_EQ(native.exit_code, dos.exit_code);
  EXPECT_EQ(native.by_break, dos.by_break);
  EXPECT_EQ(native.stopped, dos.stopped);
  EXPECT_EQ(native.beeps, dos.beeps);
  EXPECT_EQ(native.retrace_waits, dos.retrace_waits);
}

class DosDifferentialTest : public testing::TestWithParam<Scenario> {};

TEST_P(DosDifferentialTest, LeavesTheMachineAsTheNativeBuildDoes) {
  const scenario::DosRun dos = scenario::RunDos(GetParam());
  if (!dos.fits) GTEST_SKIP() << dos.fault;
  ASSERT_EQ(dos.fault, "");
  ExpectSameMachine(scenario::RunNative(GetParam()), dos.result);
}

// Test names from the scenarios' own, made unique and fit for a test name.
std::string NameOf(const testing::TestParamInfo<Scenario>& info) {
  std::string name = info.param.name.empty() ? "Unnamed" : info.param.name;
  for (char& c : name)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Replayable, DosDifferentialTest,
                         testing::ValuesIn(scenario::ReplayableScenarios()), NameOf);

}  // namespace
