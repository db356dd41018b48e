// Drawing a page: records of every length in the direct and the
// standard-output form, the spill into the status row, and the retrace waits.
#include <gtest/gtest.h>

#include "support/scenario.h"
#include "support/screens.h"

namespace scenario {
namespace {

const std::string k255 =
    std::string(80, 'c') + std::string(80, 'd') + std::string(80, 'e') + std::string(15, 'f');

// Records of 0, 79, 80, 81 and 255 bytes, each longer one followed by one
// too short to cover what it spilled, and a form feed.
const Document kLengths = {.Records = {"", std::string(79, 'y'), std::string(80, 'a'), "next",
                                       std::string(80, 'b') + "B", "", k255, "n6", "\fff", "end"}};

std::string Padded(const std::string& text, char fill) {
  return text + std::string(80 - text.size(), fill);
}

const std::vector<Scenario> kRuns = {
    {.name = "Page.LengthsDirect", .document = kLengths},
    {.name = "Page.LengthsStdoutOnScreen", .document = kLengths, .args = {"/s"}},
    {.name = "Page.LengthsStdoutRedirected",
     .document = kLengths,
     .args = {"/s"},
     .stdout_redirected = true},
};
static Replayable replay(kRuns);

TEST(DirectPageTest, WritesEachLineFromItsRowAndLetsLongOnesRunOn) {
  const Result result = RunNative(kRuns[0]);
  const std::vector<std::string> rows = {
      Padded("", '\0'),
      Padded(std::string(79, 'y'), '\0'),
      std::string(80, 'a'),
      Padded("next", '\0'),
      std::string(80, 'b'),
      Padded("B", '\0'),  // the spill of the 81st byte, under an empty line
      std::string(80, 'c'),
      "n6" + std::string(78, 'd'),
      "\fff" + std::string(77, 'e'),  // a form feed shows as its glyph
      Padded("end" + std::string(12, 'f'), '\0'),
  };
  for (int row = 0; row < 24; ++row) {
    EXPECT_EQ(result.Row(row), row < 10 ? rows[row] : Padded("", '\0')) << "row " << row;
    for (int column = 0; column < 80; ++column)
      ASSERT_EQ(result.Attr(row, column), 0x1F) << row << "," << column;
  }
  EXPECT_TRUE(ShowsStatusBar(result, kNormalBar, 0x71));
}

TEST(StdoutPageTest, GoesThroughTheConsoleWhichWrapsLongLines) {
  const Result result = RunNative(kRuns[1]);
  const std::vector<std::string> rows = {
      Padded("", ' '),      Padded(std::string(79, 'y'), ' '),
      std::string(80, 'a'),  // no CR LF behind 80 bytes: the wrap ended the row
      Padded("next", ' '),  std::string(80, 'b'),
      Padded("B", ' '),  // the next line goes on behind the spill
      std::string(80, 'c'), std::string(80, 'd'),
      std::string(80, 'e'), Padded(std::string(15, 'f') + "n6", ' '),
      Padded("\fff", ' '),  Padded("end", ' '),
  };
  for (int row = 0; row < 24; ++row) {
    EXPECT_EQ(result.Row(row), row < 12 ? rows[row] : Padded("", ' ')) << "row " << row;
    for (int column = 0; column < 80; ++column)
      ASSERT_EQ(result.Attr(row, column), 0x1F) << row << "," << column;
  }
  EXPECT_TRUE(ShowsStatusBar(result, kNormalBar, 0x71));
  // The cursor goes back to the match position, (0, 0) with no match.
  EXPECT_EQ(result.cursor_row, 0);
  EXPECT_EQ(result.cursor_column, 0);
}

// Redirected, no console wrap ends a row: every record keeps its line end.
TEST(StdoutPageTest, SendsEveryRecordWithCrLfToAFile) {
  const Result result = RunNative(kRuns[2]);
  std::string listing;
  for (const std::string& line : kLengths.Records) listing += line + "\r\n";
  EXPECT_EQ(result.stdout_bytes, listing);
  // Only the clear and the bar reach the screen.
  EXPECT_EQ(result.Row(0), Padded("", ' '));
  EXPECT_TRUE(ShowsStatusBar(result, kNormalBar, 0x71));
}

TEST(DirectPageTest, StepsOverRecordsOf255Bytes) {
  Document document;
  for (int i = 0; i < 40; ++i)
    document.Records.push_back(std::to_string(i) + std::string(252, '.'));
  const Result result = RunNative({.document = document, .keys = key::kPgDn});
  EXPECT_EQ(result.Row(0).substr(0, 3), "24.");
  EXPECT_TRUE(ShowsPage(result, document, 24));
}

// A long line on row 23 runs on into the status row; only a redraw of the
// bar repairs it, and drawing pages does not.
struct SpillCase {
  const char* name;
  std::string keys;
  bool bar_repaired;
};
void PrintTo(const SpillCase& one, std::ostream* out) {
  *out << one.name;
}

class StatusRowSpillTest : public testing::TestWithParam<SpillCase> {};

TEST_P(StatusRowSpillTest, OverwritesTheBarUntilItIsDrawnAgain) {
  Document document = NumberedLines(30);
  document.Records[23] = std::string(100, 'z');
  const Result result = RunNative({.document = document, .keys = GetParam().keys});
  if (GetParam().bar_repaired) {
    EXPECT_TRUE(ShowsStatusBar(result, kNormalBar, 0x71));
    return;
  }
  EXPECT_EQ(result.Text(24, 0, 20), std::string(20, 'z'));
  EXPECT_EQ(result.Attr(24, 0), 0x1F);
  EXPECT_EQ(result.Text(24, 20, 59), kNormalBar.substr(20));
  EXPECT_EQ(result.Attr(24, 20), 0x71);
}

INSTANTIATE_TEST_SUITE_P(Keys, StatusRowSpillTest,
                         testing::Values(SpillCase{"AtStart", "", false},
                                         SpillCase{"AfterAnotherPage", key::kPgDn, false},
                                         SpillCase{"DrawnAgain", key::kPgDn + key::kHome, false},
                                         SpillCase{"AfterAStrayKey", "x", true},
                                         SpillCase{"AfterThePagePrompt", "1\x1b", true}),
                         CaseName());

// "/c" waits once before the clear and once before each line; the start-up
// clear waits once whatever the option.
struct RetraceCase {
  const char* name;
  std::vector<std::string> args;
  std::string keys;
  long waits;
};
void PrintTo(const RetraceCase& one, std::ostream* out) {
  *out << one.name;
}

class RetraceWaitTest : public testing::TestWithParam<RetraceCase> {};

TEST_P(RetraceWaitTest, WaitsAtMost25TimesAPage) {
  const Result result = RunNative({.args = GetParam().args, .keys = GetParam().keys});
  EXPECT_EQ(result.retrace_waits, GetParam().waits);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, RetraceWaitTest,
    testing::Values(RetraceCase{"FirstPage", {"/c"}, "", 1 + 25},
                    RetraceCase{"TwoPages", {"/c"}, key::kPgDn, 1 + 2 * 25},
                    // The last page holds 9 lines.
                    RetraceCase{"ToTheLastPage", {"/c"}, kToLastPage, 1 + 13 * 25 + 10},
                    RetraceCase{"StrayKeyDrawsNothing", {"/c"}, "x" + key::kF5, 1 + 25},
                    RetraceCase{"PrintQuestionClears", {"/c"}, key::kAltH, 1 + 25 + 1},
                    RetraceCase{"WithoutTheOption", {}, Repeat(key::kPgDn, 3), 1}),
    CaseName());

// The host hears of every page drawn, once, with its first line, and of
// nothing else: a key that draws nothing tells it nothing.
struct ShownCase {
  Scenario run;
  std::vector<int> tops;
};
void PrintTo(const ShownCase& one, std::ostream* out) {
  *out << one.run.name;
}

ShownCase Shown(const std::string& name, const std::vector<std::string>& args,
                const std::string& keys, std::vector<int> tops) {
  return {{.name = "PageShown." + name, .args = args, .keys = keys}, tops};
}

const std::vector<ShownCase> kShown = {
    Shown("FirstPage", {}, "", {0}),
    Shown("PgDnTwice", {}, key::kPgDn + key::kPgDn, {0, 24, 48}),
    Shown("KeysThatDrawNothing", {}, key::kF5 + "x" + "5\x1b", {0}),
    Shown("TheLastPageAgain", {}, key::kEnd + key::kPgDn + key::kHome, {0, 297, 297, 0}),
    Shown("GoToPage", {}, "13\r", {0, 48}),
    Shown("FindsAPageAndFailsOnOne", {}, "Fmanual\rFzqxj\r", {0, 0, 0}),
    Shown("FindCancelled", {}, key::kPgDn + "Fab\x1b", {0, 24, 24}),
    Shown("HelpAndADeclinedPrint", {}, key::kF1 + key::kEsc + key::kAltH + "n", {0, 0, 0}),
    Shown("ThroughStandardOutput", {"/s"}, key::kPgDn, {0, 24}),
    Shown("PauseMode", {"/p"}, "xx", {0, 24, 48}),
};
static Replayable replay_shown(RunsOf(kShown));

class PageShownTest : public ScenarioTest<ShownCase> {};

TEST_P(PageShownTest, TellsTheHostOfEachPageDrawn) {
  EXPECT_EQ(result.pages_shown, GetParam().tops);
  EXPECT_EQ(result.shown_top_line, GetParam().tops.back());
}

INSTANTIATE_TEST_SUITE_P(Keys, PageShownTest, testing::ValuesIn(kShown), CaseName());

}  // namespace
}  // namespace scenario
