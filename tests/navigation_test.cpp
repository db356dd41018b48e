// Moving through the document: every moving key at the borders of the
// 321-line manual, keys that are no command, quitting, and pause mode.
#include <gtest/gtest.h>

#include "support/scenario.h"
#include "support/screens.h"

namespace scenario {
namespace {

struct MoveCase {
  Scenario run;
  int top;  // the page the user looks at afterwards
};
void PrintTo(const MoveCase& one, std::ostream* out) {
  *out << one.run.name;
}

MoveCase Move(const std::string& name, const std::string& keys, int top,
              const Document& document = Manual()) {
  return {{.name = "Navigation." + name, .document = document, .keys = keys}, top};
}

const std::vector<MoveCase> kMoves = {
    Move("PgDnOnce", key::kPgDn, 24),
    Move("PgDnToTheLastPage", kToLastPage, 312),
    Move("PgDnAtTheLastPageStays", kToLastPage + key::kPgDn, 312),
    Move("PgDnFarPastTheEnd", Repeat(key::kPgDn, 30), 312),
    Move("End", key::kEnd, 297),
    Move("EndTwice", key::kEnd + key::kEnd, 297),
    Move("PgDnAfterEnd", key::kEnd + key::kPgDn, 297),
    Move("HomeAfterEnd", key::kEnd + key::kHome, 0),
    Move("HomeAtTheStart", key::kHome, 0),
    Move("DownOnAFullPage", key::kDown, 1),
    Move("DownTwiceFromPage2", key::kPgDn + key::kDown + key::kDown, 26),
    Move("DownAtTheLastPage", kToLastPage + key::kDown, 313),
    Move("DownAfterEnd", key::kEnd + key::kDown, 298),
    Move("UpAtTheStart", key::kUp, 0),
    Move("UpFromPage2", key::kPgDn + key::kUp, 23),
    Move("UpAtTheLastPage", kToLastPage + key::kUp, 311),
    Move("PgUpAtTheStart", key::kPgUp, 0),
    Move("PgUpFromPage2", key::kPgDn + key::kPgUp, 0),
    Move("PgUpFromPage3", key::kPgDn + key::kPgDn + key::kPgUp, 24),
    Move("PgUpAtTheLastPage", kToLastPage + key::kPgUp, 288),
    Move("PgUpAfterDown", key::kDown + key::kPgUp, 0),
    // Keys that are no command change nothing: the next move counts from
    // the page on screen.
    Move("NoCommandThenPgDn", key::kPgDn + key::kF5 + key::kPgDn, 48),
    Move("NoCommandThenDown", key::kPgDn + key::kPgDn + key::kF5 + key::kDown, 49),
    Move("NoCommandThenDownAtTheStart", key::kF5 + key::kDown, 1),
    Move("StrayKeyThenPgDn", key::kPgDn + "x" + key::kPgDn, 48),
    Move("StrayKeyThenDown", key::kPgDn + key::kPgDn + "x" + key::kDown, 49),
    Move("TwoStrayKeysThenPgDn", key::kPgDn + key::kPgDn + "xx" + key::kPgDn, 72),
    Move("StrayKeyAtTheLastPageThenPgDn", kToLastPage + "x" + key::kPgDn, 312),
    Move("StrayKeyAtTheLastPageThenPgUp", kToLastPage + "x" + key::kPgUp, 288),
    // A pager's keys move as the PC keys they stand for; g and G differ.
    Move("SpacePagesDown", "  ", 48),
    Move("BPagesUp", kToLastPage + "b", 288),
    Move("JMovesDown", "jj", 2),
    Move("KMovesUp", key::kPgDn + "k", 23),
    Move("GGoesHome", key::kEnd + "g", 0),
    Move("CapitalGGoesToTheEnd", "G", 297),
    Move("CapitalsOfTheOthersAreStrayKeys", key::kPgDn + "BJK ", 48),
    Move("ShortDocumentEnd", key::kEnd, 0, NumberedLines(10)),
    Move("ShortDocumentPgDn", key::kPgDn, 0, NumberedLines(10)),
    Move("ShortDocumentDown", key::kDown, 1, NumberedLines(10)),
    Move("ShortDocumentDownToItsLastLine", Repeat(key::kDown, 12), 9, NumberedLines(10)),
    Move("ExactPageEnd", key::kEnd + key::kPgUp, 0, NumberedLines(24)),
};
static Replayable replay_moves(RunsOf(kMoves));

class MoveTest : public ScenarioTest<MoveCase> {};

TEST_P(MoveTest, ShowsThePage) {
  ASSERT_TRUE(result.stopped);
  EXPECT_TRUE(ShowsPage(result, GetParam().run.document, GetParam().top));
  EXPECT_TRUE(ShowsStatusBar(result, kNormalBar, 0x71));
  EXPECT_EQ(result.cursor_shape, 0x2000);
}

INSTANTIATE_TEST_SUITE_P(Keys, MoveTest, testing::ValuesIn(kMoves), CaseName());

// At the foot of the largest document a native viewer takes, the moves past
// its last line stay, rather than wrap to line 0. Too large for a DOS image,
// so played natively only; the document is made here, not for every test.
TEST(LargestDocumentTest, MovesAtItsFootStay) {
  const Document document = NumberedLines(32767);
  const std::string to_last_line = key::kEnd + Repeat(key::kDown, 30);
  const std::vector<MoveCase> moves = {
      Move("LargestEnd", key::kEnd, 32743, document),
      Move("LargestDownToItsLastLine", to_last_line, 32766, document),
      Move("LargestPgDnFromItsLastLine", to_last_line + key::kPgDn, 32766, document),
      Move("LargestPgUpFromItsLastLine", to_last_line + key::kPgUp, 32742, document),
  };
  for (const MoveCase& move : moves) {
    SCOPED_TRACE(move.run.name);
    EXPECT_TRUE(ShowsPage(RunNative(move.run), document, move.top));
  }
}

// A key that is no command draws nothing: with "/c" no retrace wait follows.
TEST(NoCommandTest, RedrawsNothing) {
  EXPECT_EQ(RunNative({.args = {"/c"}, .keys = key::kF5 + key::kF5 + "x"}).retrace_waits, 1 + 25);
}

// ESC, Alt+] (whose scan code is ESC's code), and a pager's q and Q quit
// from any page the same way.
TEST(QuitTest, EveryQuitKeyQuitsLikeEsc) {
  const Result esc = RunNative({.keys = key::kPgDn + key::kEsc + key::kPgDn});
  for (const std::string& quit : {key::kAltCloseBracket, std::string("q"), std::string("Q")}) {
    SCOPED_TRACE(testing::PrintToString(quit));
    const Result other = RunNative({.keys = key::kPgDn + quit + key::kPgDn});
    EXPECT_FALSE(other.stopped);
    EXPECT_EQ(other.exit_code, 0);
    EXPECT_EQ(other.colour_memory, esc.colour_memory);
    EXPECT_EQ(other.mode_control, 0x09);
    EXPECT_EQ(other.border, 0);
    EXPECT_EQ(other.cursor_shape, 0x0607);
    EXPECT_EQ(other.cursor_row, esc.cursor_row);
    EXPECT_EQ(other.cursor_column, esc.cursor_column);
  }
}

// "/p" draws each page through standard output under the pause bar; any key
// but ESC turns the page, the command keys and a pager's keys included, and
// the key after the last page ends the viewer.
std::string PauseKeys(int count) {
  const std::string keys[] = {key::kPgDn, "F", "r", key::kF1, key::kAltH,  key::kAltF, key::kF2,
                              key::kHome, "5", "q", key::kUp, key::kEnter, "b",        key::kPgUp};
  std::string all;
  for (int i = 0; i < count; ++i) all += keys[i % std::size(keys)];
  return all;
}

Scenario Pause(const std::string& name, int keys, bool redirected) {
  return {.name = "Navigation." + name,
          .args = {"/p"},
          .keys = PauseKeys(keys),
          .stdout_redirected = redirected};
}

const std::vector<Scenario> kPauseRuns = {
    Pause("PauseThroughToTheEnd", 14, true),
    Pause("PauseAtTheLastPage", 13, false),
    [] {
      Scenario run = Pause("PauseQuitByEsc", 2, true);
      run.keys += key::kEsc;
      return run;
    }(),
};
static Replayable replay_pause(kPauseRuns);

TEST(PauseModeTest, PagesOnceThroughAndEndsAfterTheLastPage) {
  const Result result = RunNative(kPauseRuns[0]);
  std::string pages;
  for (int top = 0; top <= 312; top += 24) pages += StdoutPage(Manual(), top);
  EXPECT_EQ(result.stdout_bytes, pages);  // no prompt, help or question on the way
  EXPECT_FALSE(result.stopped);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_TRUE(result.printer.empty());
  EXPECT_TRUE(result.files.empty());
  EXPECT_EQ(result.beeps, 0);
  // The pause-mode end resets the screen; the cursor stays where the last
  // page left it.
  EXPECT_EQ(result.Row(24), std::string(80, ' '));
  EXPECT_EQ(result.Attr(24, 0), 0x07);
  EXPECT_EQ(result.mode_control, 0x09);
  EXPECT_EQ(result.border, 0);
  EXPECT_EQ(result.cursor_row, 0);
  EXPECT_EQ(result.cursor_column, 0);
  EXPECT_EQ(result.cursor_shape, 0x0607);
}

TEST(PauseModeTest, ShowsTheLastPageUnderThePauseBar) {
  const Result result = RunNative(kPauseRuns[1]);
  ASSERT_TRUE(result.stopped);
  const Document& manual = Manual();
  EXPECT_TRUE(ShowsStatusBar(result, kPauseBar, 0x71));
  // The console shows the page from row 0 on and the cursor goes back there.
  const std::string& first = manual.Records[312];
  EXPECT_EQ(result.Text(0, 0, static_cast<int>(first.size())), first);
  EXPECT_EQ(result.cursor_row, 0);
  EXPECT_EQ(result.cursor_column, 0);
}

TEST(PauseModeTest, EscQuits) {
  const Result result = RunNative(kPauseRuns[2]);
  EXPECT_FALSE(result.stopped);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.stdout_bytes,
            StdoutPage(Manual(), 0) + StdoutPage(Manual(), 24) + StdoutPage(Manual(), 48));
  EXPECT_EQ(result.mode_control, 0x09);
  EXPECT_EQ(result.cursor_row, 24);  // the quit draws the bar last
  EXPECT_EQ(result.cursor_column, 34);
}

}  // namespace
}  // namespace scenario
