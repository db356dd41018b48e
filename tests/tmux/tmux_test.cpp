// The manual's viewer in tmux, in windows of the sizes people use, seen as
// tmux itself shows the pane (capture-pane) and names it (pane_title); a
// tmux server of its own for each case.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/terminal/cp437.h"
#include "support/process.h"
#include "support/scenario.h"

namespace {

constexpr int kPatienceMs = 10000;
constexpr int kPollMs = 20;

// Waits until `condition` holds; false after kPatienceMs.
bool WaitUntil(const std::function<bool()>& condition) {
  return process::WaitUntil(condition, kPatienceMs, kPollMs);
}

std::string WithoutTrailingBlanks(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Row `row` of the screen as it shows `line` of the manual, as tmux gives
// a row: without its trailing blanks.
std::string ManualRow(size_t line) {
  std::string text;
  for (const char byte : scenario::Manual().Records[line])
    text += terminal::Utf8Glyph(static_cast<uint8_t>(byte));
  return WithoutTrailingBlanks(text);
}

// A tmux server with one window of `columns`×`rows` running the viewer
// under a shell, which first titles the pane "before" and stays once the
// viewer has ended.
class ViewerInTmux {
 public:
  ViewerInTmux(int columns, int rows)
      : socket_("vadazud-test-" + std::to_string(getpid()) + "-" + std::to_string(++count_)) {
    const std::string command = "printf '\\033]2;before\\033\\\\'; \"$0\"; sleep 60";
    Tmux({"new-session", "-d", "-x", std::to_string(columns), "-y", std::to_string(rows), "sh",
          "-c", command, process::Built("vadazud")});
  }
  ~ViewerInTmux() { Tmux({"kill-server"}); }

  process::Finished Tmux(std::vector<std::string> args) const {
    args.insert(args.begin(),
                {"/usr/bin/env", "LANG=C.UTF-8", VADAZUD_TMUX, "-L", socket_, "-f", "/dev/null"});
    return process::Run(args);
  }
  std::vector<std::string> Rows() const {
    std::istringstream text(Tmux({"capture-pane", "-p"}).out);
    std::vector<std::string> rows;
    for (std::string row; std::getline(text, row);) rows.push_back(WithoutTrailingBlanks(row));
    return rows;
  }
  std::string Row(size_t row) const {
    const std::vector<std::string> rows = Rows();
    return row < rows.size() ? rows[row] : "";
  }
  std::string Title() const {
    std::string title = Tmux({"display-message", "-p", "#{pane_title}"}).out;
    if (!title.empty() && title.back() == '\n') title.pop_back();
    return title;
  }
  void Keys(const std::vector<std::string>& keys) const {
    std::vector<std::string> args = {"send-keys"};
    args.insert(args.end(), keys.begin(), keys.end());
    Tmux(args);
  }
  std::string Screen() const {
    std::string text;
    for (const std::string& row : Rows()) text += row + "\n";
    return text;
  }

 private:
  static int count_;
  std::string socket_;
};

int ViewerInTmux::count_ = 0;

class Tmux : public testing::Test {
 protected:
  void SetUp() override {
    if (access(VADAZUD_TMUX, X_OK) != 0) GTEST_SKIP() << "no tmux at " VADAZUD_TMUX;
  }
};

// 80x24: the page's 24 rows, the prompt over the last while it is open;
// the title follows the page and is the pane's own again at the end.
TEST_F(Tmux, EightyByTwentyFourShowsThePageAndTitlesThePane) {
  ViewerInTmux tmux(80, 24);
  ASSERT_TRUE(WaitUntil([&] { return tmux.Row(23) == ManualRow(23); })) << tmux.Screen();
  for (size_t row = 0; row < 24; ++row) EXPECT_EQ(tmux.Row(row), ManualRow(row)) << row;
  EXPECT_TRUE(WaitUntil([&] { return tmux.Title() == "guide.doc - page 1 of 14"; }))
      << tmux.Title();
  tmux.Keys({"f"});
  EXPECT_TRUE(WaitUntil([&] { return tmux.Row(23).find("Find:") != std::string::npos; }))
      << tmux.Screen();
  tmux.Keys({"Escape"});
  EXPECT_TRUE(WaitUntil([&] { return tmux.Row(23) == ManualRow(23); })) << tmux.Screen();
  tmux.Keys({"PgDn"});
  EXPECT_TRUE(WaitUntil([&] { return tmux.Row(0) == ManualRow(24); })) << tmux.Screen();
  EXPECT_TRUE(WaitUntil([&] { return tmux.Row(23) == ManualRow(47); })) << tmux.Screen();
  EXPECT_TRUE(WaitUntil([&] { return tmux.Title() == "guide.doc - page 2 of 14"; }))
      << tmux.Title();
  tmux.Keys({"Escape"});
  EXPECT_TRUE(WaitUntil([&] { return tmux.Title() == "before"; })) << tmux.Title();
}

TEST_F(Tmux, EightyByTwentySixShowsThePositionInTheLastRow) {
  ViewerInTmux tmux(80, 26);
  const std::string position = "page 1 of 14, lines 1-24 of 321";
  ASSERT_TRUE(WaitUntil([&] { return tmux.Row(25) == std::string(24, ' ') + position; }))
      << tmux.Screen();
  EXPECT_EQ(tmux.Row(0), ManualRow(0));
  EXPECT_NE(tmux.Row(24).find("ESC:Exit"), std::string::npos);
}

TEST_F(Tmux, LargeWindowCentresTheScreenWithThePositionUnder) {
  ViewerInTmux tmux(120, 40);  // the screen from row 7 and column 20, the position in row 32
  const std::string position = "page 1 of 14, lines 1-24 of 321";
  ASSERT_TRUE(WaitUntil([&] { return tmux.Row(32) == std::string(20 + 24, ' ') + position; }))
      << tmux.Screen();
  for (size_t row = 0; row < 7; ++row) EXPECT_EQ(tmux.Row(row), "") << row;
  for (size_t line = 0; line < 24; ++line)
    EXPECT_EQ(tmux.Row(7 + line), WithoutTrailingBlanks(std::string(20, ' ') + ManualRow(line)))
        << line;
  EXPECT_EQ(tmux.Row(31).find(std::string(20, ' ') + " ESC:Exit"), 0u);
  for (size_t row = 33; row < 40; ++row) EXPECT_EQ(tmux.Row(row), "") << row;
}

}  // namespace
