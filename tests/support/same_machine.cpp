/*
 * Compares two results with expectations that do not stop the test, so one run reports each
 * compared field that differs. Video memories are compared as a plain truth value, with the place
 * of the first difference as the message, since printing them whole would bury it.
 */
#include "support/same_machine.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace scenario {

namespace {

// Where two video memories first differ, as "row r, column c".
std::string FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  // A cell is two bytes, character then attribute: with rows of 160 bytes, offset 165 is row 1,
  // column 2, attribute.
  const auto at = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  if (at.first == a.end()) return "none";
  const size_t offset = at.first - a.begin();
  return "offset " + std::to_string(offset) + " (row " + std::to_string(offset / kRowBytes) +
         ", column " + std::to_string(offset % kRowBytes / 2) +
         (offset % 2 ? ", attribute" : ", character") + ")";
}

}  // namespace

void ExpectSameMachine(const Result& native, const Result& other) {
  EXPECT_TRUE(native.colour_memory == other.colour_memory)
      << "colour memory differs first at "
      << FirstDifference(native.colour_memory, other.colour_memory);
  EXPECT_TRUE(native.mono_memory == other.mono_memory)
      << "monochrome memory differs first at "
      << FirstDifference(native.mono_memory, other.mono_memory);
  // print_job_ends and pages_shown are not compared, as the DOS build reports neither.
  EXPECT_EQ(native.cursor_row, other.cursor_row);
  EXPECT_EQ(native.cursor_column, other.cursor_column);
  EXPECT_EQ(native.cursor_shape, other.cursor_shape);
  EXPECT_EQ(native.border, other.border);
  EXPECT_EQ(native.mode_control, other.mode_control);
  EXPECT_EQ(native.blink, other.blink);
  EXPECT_EQ(native.stdout_bytes, other.stdout_bytes);
  EXPECT_EQ(native.printer, other.printer);
  EXPECT_EQ(native.files, other.files);
  EXPECT_EQ(native.exit_code, other.exit_code);
  EXPECT_EQ(native.by_break, other.by_break);
  EXPECT_EQ(native.stopped, other.stopped);
  EXPECT_EQ(native.beeps, other.beeps);
  EXPECT_EQ(native.retrace_waits, other.retrace_waits);
}

}  // namespace scenario
