// Go-to-page: the prompt, the page numbers and those past the end, the
// characters the prompt refuses, its cancel, and the break at the prompt.
#include <gtest/gtest.h>

#include "support/scenario.h"
#include "support/screens.h"

namespace scenario {
namespace {

struct PageCase {
  Scenario run;
  int top;
};
void PrintTo(const PageCase& one, std::ostream* out) {
  *out << one.run.name;
}

// The digit that opens the prompt is no part of the number.
PageCase Go(const std::string& name, const std::string& keys, int top) {
  return {{.name = "GotoPage." + name, .keys = keys}, top};
}

const std::string kPage3 = key::kPgDn + key::kPgDn;  // top 48

const std::vector<PageCase> kPages = {
    Go("Page3", "73\r", 48),
    Go("Page1", kPage3 + "01\r", 0),
    Go("LastPage", "114\r", 312),
    Go("ThreeDigitsEndTheEntry", "1002", 24),
    Go("ThreeDigitsThenPgDn", "1002" + key::kPgDn, 48),
    Go("Page0Stays", kPage3 + "10\r", 48),
    Go("Page15Stays", kPage3 + "115\r", 48),
    Go("Page999Stays", kPage3 + "1999", 48),
    Go("Page256Stays", kPage3 + "1256", 48),
    Go("Page257Stays", kPage3 + "1257", 48),
    Go("Page258Stays", kPage3 + "1258", 48),
    Go("Page0ThenPgDn", kPage3 + "10\r" + key::kPgDn, 72),
    Go("EnterAloneRedrawsTheTop", kPage3 + "1\r", 48),
    Go("EnterAloneAtTheLastPage", kToLastPage + "1\r", 312),
    Go("EscKeepsThePage", kPage3 + "1\x1b", 48),
    Go("EscThenPgDn", kPage3 + "1\x1b" + key::kPgDn, 72),
    Go("EscAtTheLastPageThenPgDn", kToLastPage + "1\x1b" + key::kPgDn, 312),
    Go("EscAtTheLastPageThenDown", kToLastPage + "1\x1b" + key::kDown, 313),
    Go("LettersAndPunctuationRefused", "1a/:Z 3\r", 48),
    Go("ExtendedKeyRefused", "1" + key::kPgDn + key::kF1 + "3\r", 48),
    Go("NulKeyRefused", "1" + key::Extended(kScanCtrl2) + "3\r", 48),
    Go("HighBytesRefused", std::string("1\x80\xff") + "3\r", 48),
    Go("BackspaceWithNothingTyped", "1\b\b3\r", 48),
    Go("BackspaceDropsADigit", "15\b3\r", 48),
    Go("BackspaceToNothing", kPage3 + "123\b\b\r", 48),
    Go("CtrlCWhileViewingIsAStrayKey", key::kPgDn + "\x03" + key::kPgDn, 48),
};
static Replayable replay_pages(RunsOf(kPages));

class GoToPageTest : public ScenarioTest<PageCase> {};

TEST_P(GoToPageTest, ShowsThePageAndTheBarAgain) {
  ASSERT_TRUE(result.stopped);
  EXPECT_TRUE(ShowsPage(result, Manual(), GetParam().top));
  EXPECT_TRUE(ShowsStatusBar(result, kNormalBar, 0x71));
  EXPECT_EQ(result.cursor_shape, 0x2000);
}

INSTANTIATE_TEST_SUITE_P(Keys, GoToPageTest, testing::ValuesIn(kPages), CaseName());

// ESC at the prompt only brings the bar back: the page is not drawn again.
TEST(GoToPageTest, EscRedrawsNothing) {
  EXPECT_EQ(RunNative({.args = {"/c"}, .keys = "12\x1b"}).retrace_waits, 1 + 25);
}

// Ctrl-C at the prompt ends the program through the system's break
// handling: no screen reset, the cursor still shown. The system's echo of
// ^C and CR LF on the status row scrolls the screen up by one row.
TEST(GoToPageTest, CtrlCAtThePromptEndsTheProgram) {
  const Result result = RunNative({.keys = key::kPgDn + "12" + key::kCtrlC});
  EXPECT_TRUE(result.by_break);
  EXPECT_FALSE(result.stopped);
  EXPECT_EQ(result.cursor_shape, 0x0607);
  EXPECT_EQ(result.Text(23, 44, 10), " Page: 2^C");
  EXPECT_EQ(result.Row(0), DirectPage(Manual(), 24)[1]);
  EXPECT_EQ(result.Attr(0, 0), 0x1F);
  EXPECT_EQ(result.border, 1);
}

}  // namespace
}  // namespace scenario
