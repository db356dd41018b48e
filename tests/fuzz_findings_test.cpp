// Faults the fuzzers under fuzz/ found, each kept as the smallest run that
// showed it.
#include <gtest/gtest.h>

#include "support/scenario.h"
#include "support/screens.h"

namespace scenario {
namespace {

// An empty record is a write of no bytes. A printer that still has room
// takes it; counting it as a failed write ended the print with "DOS Write
// Error." before a single byte (found by keys_fuzzer on a printer that fails
// after 1,000 bytes, with the document of empty and 255-byte records).
struct EmptyRecordCase {
  const char* name;
  std::vector<std::string> args;
  std::string keys;
  std::string form_feeds;  // what the stream ends with
};

void PrintTo(const EmptyRecordCase& one, std::ostream* out) {
  *out << one.name;
}

class EmptyRecordPrintTest : public testing::TestWithParam<EmptyRecordCase> {};

TEST_P(EmptyRecordPrintTest, PrintsWholeOnAPrinterWithRoom) {
  const Scenario run = {.document = Document{.Records = {"", "text", ""}},
                        .args = GetParam().args,
                        .keys = GetParam().keys,
                        .stop_when_keys_run_out = false,  // and then ESC
                        .stdout_redirected = true,
                        .printer_capacity = 100};
  const Result result = RunNative(run);
  EXPECT_EQ(result.printer, DocumentStream(run.document) + GetParam().form_feeds);
  EXPECT_EQ(result.stdout_bytes.find("DOS Write Error."), std::string::npos);
  EXPECT_EQ(result.exit_code, 0);
}

INSTANTIATE_TEST_SUITE_P(Prints, EmptyRecordPrintTest,
                         testing::Values(EmptyRecordCase{"Print", {}, key::kAltH + "y", ""},
                                         EmptyRecordCase{"HardCopy", {"/h"}, "y", "\x0c\x0c"}),
                         CaseName());

}  // namespace
}  // namespace scenario
