// The viewer of the built-in manual in a real terminal emulator: what the
// user sees, what keys do, and the terminal as the viewer leaves it.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/process.h"
#include "support/virtual_terminal.h"

namespace {

constexpr int kStatusRow = 24;

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

class ViewerInTerminal : public testing::Test {
 protected:
  ViewerInTerminal() : terminal_(25, 80) {}

  void SetUp() override {
    char pattern[] = "/tmp/vadazud-terminal-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    const std::string remove = "rm -rf " + dir_;
    EXPECT_EQ(system(remove.c_str()), 0);
  }

  void Start(const std::vector<std::string>& args = {},
             const std::vector<std::string>& environment = {},
             const vt::Redirection& redirection = {}) {
    std::vector<std::string> argv = {process::Built("vadazud")};
    argv.insert(argv.end(), args.begin(), args.end());
    terminal_.Start(argv, environment, redirection);
  }
  bool WaitForStartScreen() { return terminal_.WaitForText("↑↓  PgDn"); }
  // Presses a key as this terminal, in its present modes, sends it, and
  // waits until the screen has been drawn.
  void Press(VTermKey key) {
    terminal_.Type(terminal_.KeyBytes(key));
    terminal_.WaitForQuiet();
  }

  // The terminal as it was before the viewer ran.
  void ExpectRestored() {
    EXPECT_FALSE(terminal_.alternate_screen());
    EXPECT_TRUE(terminal_.cursor_visible());
    EXPECT_EQ(terminal_.KeyBytes(VTERM_KEY_UP), "\033[A") << "cursor keys left in application mode";
    EXPECT_TRUE(vt::SameModes(terminal_.modes(), terminal_.modes_at_start()));
    EXPECT_EQ(terminal_.Text().find("ESC:Exit"), std::string::npos);
  }

  vt::VirtualTerminal terminal_;
  std::string dir_;
};

TEST_F(ViewerInTerminal, StartScreenInTheDocumentsColours) {
  Start();
  ASSERT_TRUE(WaitForStartScreen()) << terminal_.Text();
  ASSERT_TRUE(terminal_.alternate_screen());
  EXPECT_FALSE(terminal_.cursor_visible());
  // Page: bright white on blue (1Fh), box drawing from code page 437.
  EXPECT_EQ(terminal_.At(0, 0).text, "╔");
  for (int row = 0; row < kStatusRow; ++row)
    for (int column = 0; column < 80; ++column) {
      const vt::Cell cell = terminal_.At(row, column);
      ASSERT_EQ(cell.background, 4) << row << "," << column;
      ASSERT_EQ(cell.foreground, 15) << row << "," << column;
    }
  // Status bar: blue on light grey (71h), with the arrows 18h 19h; its last
  // column is never written and keeps the page's colours.
  EXPECT_NE(terminal_.Row(kStatusRow).find("PgUp  ↑↓  PgDn"), std::string::npos);
  for (int column = 0; column < 79; ++column) {
    EXPECT_EQ(terminal_.At(kStatusRow, column).foreground, 4) << column;
    EXPECT_EQ(terminal_.At(kStatusRow, column).background, 7) << column;
  }
  EXPECT_EQ(terminal_.At(kStatusRow, 79).background, 4);
}

TEST_F(ViewerInTerminal, KeysMoveThroughTheDocument) {
  Start();
  ASSERT_TRUE(WaitForStartScreen());
  const std::string first_page = terminal_.Row(0);
  Press(VTERM_KEY_PAGEDOWN);
  EXPECT_NE(terminal_.Row(0), first_page);
  // Down moves by one line.
  const std::string next_line = terminal_.Row(1);
  Press(VTERM_KEY_DOWN);
  EXPECT_EQ(terminal_.Row(0), next_line);
  Press(VTERM_KEY_HOME);
  EXPECT_EQ(terminal_.Row(0), first_page);
  // F1 opens the help window, ESC closes it.
  Press(static_cast<VTermKey>(VTERM_KEY_FUNCTION(1)));
  EXPECT_NE(terminal_.Text().find("HELP SCREEN"), std::string::npos);
  Press(VTERM_KEY_ESCAPE);
  EXPECT_EQ(terminal_.Row(0), first_page);
  // Alt+H asks for the printer; "n" brings the page back.
  terminal_.Type("\033h");
  ASSERT_TRUE(terminal_.WaitForText("Printer ready? <y/n>: "));
  terminal_.Type("n");
  terminal_.WaitForQuiet();
  EXPECT_EQ(terminal_.Row(0), first_page);
  Press(VTERM_KEY_ESCAPE);
  EXPECT_EQ(terminal_.WaitForExit(), 0);
  ExpectRestored();
}

TEST_F(ViewerInTerminal, FailedFindRingsTheBell) {
  Start();
  ASSERT_TRUE(WaitForStartScreen());
  terminal_.Type("f");
  ASSERT_TRUE(terminal_.WaitForText(" Find:"));
  terminal_.Type("no such words\r");
  ASSERT_TRUE(terminal_.WaitUntil([&] { return terminal_.bells() == 1; }));
}

TEST_F(ViewerInTerminal, EightColoursShowBrightForegroundsBold) {
  Start({}, {"TERM=xterm"});
  ASSERT_TRUE(WaitForStartScreen());
  const vt::Cell text = terminal_.At(0, 0);  // 1Fh
  EXPECT_EQ(text.foreground, 7);
  EXPECT_TRUE(text.bold);
  EXPECT_EQ(text.background, 4);
  const vt::Cell bar = terminal_.At(kStatusRow, 0);  // 71h
  EXPECT_EQ(bar.foreground, 4);
  EXPECT_FALSE(bar.bold);
  EXPECT_EQ(bar.background, 7);
}

TEST_F(ViewerInTerminal, NoColorMakesAMonochromeScreen) {
  Start({}, {"NO_COLOR=1"});
  ASSERT_TRUE(WaitForStartScreen());
  const vt::Cell text = terminal_.At(0, 0);
  EXPECT_EQ(text.foreground, -1);
  EXPECT_EQ(text.background, -1);
  EXPECT_FALSE(text.reverse);
  for (int column = 0; column < 79; ++column) {
    const vt::Cell bar = terminal_.At(kStatusRow, column);
    EXPECT_TRUE(bar.reverse) << column;  // 70h
    EXPECT_EQ(bar.foreground, -1) << column;
    EXPECT_EQ(bar.background, -1) << column;
  }
}

TEST_F(ViewerInTerminal, SmallTerminalAsksForMoreRoomUntilResized) {
  vt::VirtualTerminal small(20, 70);
  small.Start({process::Built("vadazud")});
  ASSERT_TRUE(small.WaitForText("This one is 70x20")) << small.Text();
  EXPECT_NE(small.Text().find("needs a terminal of 80x25"), std::string::npos);
  small.Resize(25, 80);
  ASSERT_TRUE(small.WaitForText("↑↓  PgDn")) << small.Text();
  EXPECT_EQ(small.At(0, 0).text, "╔");
}

TEST_F(ViewerInTerminal, EscRestoresTheTerminal) {
  Start();
  ASSERT_TRUE(WaitForStartScreen());
  Press(VTERM_KEY_ESCAPE);
  EXPECT_EQ(terminal_.WaitForExit(), 0);
  ExpectRestored();
}

TEST_F(ViewerInTerminal, SignalsRestoreTheTerminal) {
  for (const int sig : {SIGTERM, SIGINT, SIGHUP, SIGSEGV}) {
    SCOPED_TRACE(strsignal(sig));
    vt::VirtualTerminal terminal(25, 80);
    terminal.Start({process::Built("vadazud")});
    ASSERT_TRUE(terminal.WaitForText("↑↓  PgDn"));
    terminal.Signal(sig);
    EXPECT_EQ(terminal.WaitForExit(), 128 + sig);
    EXPECT_FALSE(terminal.alternate_screen());
    EXPECT_TRUE(terminal.cursor_visible());
    EXPECT_EQ(terminal.KeyBytes(VTERM_KEY_UP), "\033[A");
    EXPECT_TRUE(vt::SameModes(terminal.modes(), terminal.modes_at_start()));
  }
}

TEST_F(ViewerInTerminal, CtrlCAtAPromptEndsWithTheBreakStatus) {
  Start();
  ASSERT_TRUE(WaitForStartScreen());
  terminal_.Type("f");
  ASSERT_TRUE(terminal_.WaitForText(" Find:"));
  terminal_.Type("\x03");
  EXPECT_EQ(terminal_.WaitForExit(), 130);
  ExpectRestored();
  // The system's ^C is the program's last word, and stays readable.
  EXPECT_EQ(terminal_.Row(0).substr(0, 2), "^C");
}

TEST_F(ViewerInTerminal, WriteErrorStaysReadable) {
  Start({}, {"VADAZUD_PRINTER=" + dir_ + "/missing/printer"});
  ASSERT_TRUE(WaitForStartScreen());
  terminal_.Type("\033h");
  ASSERT_TRUE(terminal_.WaitForText("Printer ready? <y/n>: "));
  terminal_.Type("y");
  EXPECT_EQ(terminal_.WaitForExit(), 1);
  ExpectRestored();
  EXPECT_EQ(terminal_.Row(0).substr(0, 16), "DOS Write Error.");
  EXPECT_NE(terminal_.Row(1).find("cannot open \"" + dir_ + "/missing/printer\""),
            std::string::npos);
}

TEST_F(ViewerInTerminal, BadOptionPrintsTheUsageWhereThePromptWas) {
  Start({"/x"});
  EXPECT_EQ(terminal_.WaitForExit(), 1);
  EXPECT_FALSE(terminal_.alternate_screen_seen());
  EXPECT_EQ(terminal_.Row(1).substr(0, 22), "Vad Azud generated by ");
  EXPECT_NE(terminal_.Text().find("Unknown Parameter."), std::string::npos);
  // The shell's prompt gets a line of its own.
  EXPECT_EQ(terminal_.cursor().col, 0);
}

TEST_F(ViewerInTerminal, HardCopyAsksOnTheCommandLine) {
  const std::string printer = dir_ + "/printer";
  Start({"/h"}, {"VADAZUD_PRINTER=" + printer});
  ASSERT_TRUE(terminal_.WaitForText("Printer ready? <y/n>: "));
  EXPECT_FALSE(terminal_.alternate_screen_seen());
  EXPECT_TRUE(terminal_.cursor_visible());
  terminal_.Type("y");
  EXPECT_EQ(terminal_.WaitForExit(), 0);
  ExpectRestored();
  const std::string printed = ReadFile(printer);
  EXPECT_EQ(printed.substr(printed.size() - 4), "\r\n\f\f");
}

TEST_F(ViewerInTerminal, RedirectedOutputIsTheSameWithoutATerminal) {
  const std::string keys = dir_ + "/keys";
  std::ofstream(keys, std::ios::binary) << std::string("\0Q\0Q\0I\x1b", 7);  // PgDn PgDn PgUp ESC
  const process::Finished headless =
      process::Run({process::Built("vadazud"), "/s"}, ReadFile(keys));
  ASSERT_EQ(headless.status, 0) << headless.err;
  ASSERT_FALSE(headless.out.empty());

  const std::string out = dir_ + "/out";
  Start({"/s"}, {}, {keys, out});
  EXPECT_EQ(terminal_.WaitForExit(), 0);
  EXPECT_TRUE(terminal_.alternate_screen_seen()) << "the screen showed on the terminal";
  ExpectRestored();
  EXPECT_EQ(ReadFile(out), headless.out);
}

}  // namespace
