// The two prompts on the status row, find and go-to-page: what each echoes,
// where the cursor stands, and the bar and the page left as they were.
#include <gtest/gtest.h>

#include "support/scenario.h"
#include "support/screens.h"

namespace scenario {
namespace {

struct PromptCase {
  Scenario run;
  int column;         // where the prompt starts on the status row
  std::string shown;  // the prompt and its echo, to the end of its field
  int cursor_column;
};
void PrintTo(const PromptCase& one, std::ostream* out) {
  *out << one.run.name;
}

// The find prompt at column 34: past 12 characters nothing more is echoed
// until Backspace makes room.
PromptCase Find(const std::string& name, const std::string& keys, const std::string& shown,
                int cursor_column) {
  return {{.name = "FindPrompt." + name, .keys = keys}, 34, shown, cursor_column};
}
// The page prompt at column 44 takes digits alone, silently.
PromptCase Page(const std::string& name, const std::string& keys, const std::string& shown,
                int cursor_column) {
  return {{.name = "GotoPage." + name, .keys = keys}, 44, shown, cursor_column};
}

const std::vector<PromptCase> kPrompts = {
    Find("Echoes", "Fab", " Find:ab            ", 42),
    Find("HighBytesEchoed", "Fcaf\x82", " Find:caf\x82          ", 44),
    Find("Full", "Fabcdefghijklmnop", " Find:abcdefghijkl  ", 52),
    Find("BackspaceWhenFull", "Fabcdefghijklmn\bZ", " Find:abcdefghijkZ  ", 52),
    Page("PromptOpened", "5", " Page:     ", 51),
    Page("PromptEchoes", "512", " Page: 12  ", 53),
    Page("PromptRefusesSilently", "5x\0014", " Page: 4   ", 52),
    Page("PromptBackspace", "512\b", " Page: 1   ", 52),
};
static Replayable replay_prompts(RunsOf(kPrompts));

class PromptTest : public ScenarioTest<PromptCase> {};

TEST_P(PromptTest, EchoesOnTheStatusRowWithTheCursorShown) {
  const PromptCase& prompt = GetParam();
  ASSERT_TRUE(result.stopped);
  const int end = prompt.column + static_cast<int>(prompt.shown.size());
  EXPECT_EQ(result.Text(24, prompt.column, end - prompt.column), prompt.shown);
  // The prompt and its echo keep the bar's colours; the rest of the bar stays.
  for (int column = prompt.column; column < end; ++column)
    EXPECT_EQ(result.Attr(24, column), 0x71) << column;
  EXPECT_EQ(result.Text(24, 0, prompt.column), kNormalBar.substr(0, prompt.column));
  EXPECT_EQ(result.Text(24, end, static_cast<int>(kNormalBar.size()) - end),
            kNormalBar.substr(end));
  EXPECT_EQ(result.cursor_row, 24);
  EXPECT_EQ(result.cursor_column, prompt.cursor_column);
  EXPECT_EQ(result.cursor_shape, 0x0607);
  EXPECT_EQ(result.beeps, 0);
  EXPECT_TRUE(ShowsPage(result, Manual(), 0));
}

INSTANTIATE_TEST_SUITE_P(Keys, PromptTest, testing::ValuesIn(kPrompts), CaseName());

}  // namespace
}  // namespace scenario
