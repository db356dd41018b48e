// The viewer of the built-in manual in a real terminal emulator: what the
// user sees, what keys do, and the terminal as the viewer leaves it.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

#include "image/image_block.h"
#include "platform/terminal/cp437.h"
#include "support/files.h"
#include "support/process.h"
#include "support/scenario.h"
#include "support/virtual_terminal.h"

namespace {

namespace key = scenario::key;

constexpr int kStatusRow = 24;
const std::string kPgDn = "\033[6~";  // as xterm sends it

// Row `row` of the screen as it shows `line` of the manual.
std::string ManualRow(size_t line) {
  std::string text;
  const std::string& record = scenario::Manual().Records[line];
  for (size_t column = 0; column < 80; ++column)
    text +=
        column < record.size() ? terminal::Utf8Glyph(static_cast<uint8_t>(record[column])) : " ";
  return text;
}

// `line` of the manual as text in a UTF-8 locale.
std::string ManualText(size_t line) {
  std::string text;
  for (const char byte : scenario::Manual().Records[line])
    text += terminal::Utf8Glyph(static_cast<uint8_t>(byte));
  return text;
}

// `text` centred in the 80 columns from `left` of a row `width` wide.
std::string Centred(const std::string& text, int left, int width) {
  const size_t before = static_cast<size_t>(left) + (80 - text.size()) / 2;
  return std::string(before, ' ') + text + std::string(width - before - text.size(), ' ');
}

class ViewerInTerminal : public testing::Test {
 protected:
  ViewerInTerminal() : terminal_(25, 80) {}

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

  vt::VirtualTerminal terminal_;
  files::TemporaryFolder folder_{"vadazud-terminal"};
  const std::string dir_ = folder_.path().string();
};

// ---- The screen --------------------------------------------------------------------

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

// A larger terminal shows the screen centred both ways, its own colours
// around it, and the reader's position centred in the row under it.
TEST_F(ViewerInTerminal, LargerTerminalCentresTheScreenWithThePositionUnder) {
  vt::VirtualTerminal large(30, 100);  // the screen from row 2 and column 10
  large.Start({process::Built("vadazud")});
  ASSERT_TRUE(large.WaitForText("↑↓  PgDn")) << large.Text();
  EXPECT_EQ(large.Row(2), std::string(10, ' ') + ManualRow(0) + std::string(10, ' '));
  EXPECT_EQ(large.At(2, 10).background, 4);
  EXPECT_TRUE(large.WaitUntil([&] {
    return large.Row(27) == Centred("page 1 of 14, lines 1-24 of 321", 10, 100);
  })) << large.Row(27);
  for (int row = 0; row < 30; ++row)
    for (int column = 0; column < 100; ++column) {
      const bool screen = row >= 2 && row < 27 && column >= 10 && column < 90;
      if (!screen) {
        ASSERT_EQ(large.At(row, column).background, -1) << row << "," << column;
      }
    }
}

// Keys pressed while the terminal is too small are dropped unseen; ESC still
// acts (had "f" opened the find prompt, ESC would only close it).
TEST_F(ViewerInTerminal, SmallTerminalAsksForMoreRoomUntilResized) {
  vt::VirtualTerminal small(20, 70);
  small.Start({process::Built("vadazud")});
  ASSERT_TRUE(small.WaitForText("This one is 70x20")) << small.Text();
  EXPECT_NE(small.Text().find("needs a terminal of 80x24"), std::string::npos);
  small.Resize(25, 80);
  ASSERT_TRUE(small.WaitForText("↑↓  PgDn")) << small.Text();
  EXPECT_EQ(small.Row(0), ManualRow(0));

  small.Resize(23, 80);
  ASSERT_TRUE(small.WaitForText("This one is 80x23")) << small.Text();
  small.Type(kPgDn + "f" + "\033");
  EXPECT_EQ(small.WaitForExit(), 0);
  vt::ExpectRestored(small);
}

// Steps of a session and what a row shows after each (or holds, for the
// prompts).
struct RowAfter {
  std::string name;
  std::string typed;
  std::function<std::string()> row;
};

// An 80x24 terminal shows the page's 24 rows; the status row takes the
// last one only while it is not the plain status bar.
TEST_F(ViewerInTerminal, TwentyFourRowsShowThePageAndThePromptsOverItsLastRow) {
  vt::VirtualTerminal window(24, 80);
  window.Start({process::Built("vadazud")});
  ASSERT_TRUE(window.WaitUntil([&] { return window.Row(23) == ManualRow(23); })) << window.Text();
  for (int row = 0; row < 23; ++row) EXPECT_EQ(window.Row(row), ManualRow(row)) << row;
  const RowAfter steps[] = {
      {"FindPrompt", "f", [] { return std::string("Find:"); }},
      {"PromptLeft", "\033", [] { return ManualRow(23); }},
      {"NextPage", kPgDn, [] { return ManualRow(47); }},
  };
  for (const RowAfter& step : steps) {
    SCOPED_TRACE(step.name);
    window.Type(step.typed);
    EXPECT_TRUE(window.WaitUntil([&] {
      return window.Row(23).find(step.row()) != std::string::npos;
    })) << window.Text();
  }
  EXPECT_EQ(window.Row(0), ManualRow(24));
  window.Type("\033");
  EXPECT_EQ(window.WaitForExit(), 0);
  vt::ExpectRestored(window);
}

// A row under the screen says where the reader is.
TEST_F(ViewerInTerminal, SpareRowShowsThePosition) {
  vt::VirtualTerminal window(26, 80);
  window.Start({process::Built("vadazud")});
  const RowAfter steps[] = {
      {"Start", "", [] { return Centred("page 1 of 14, lines 1-24 of 321", 0, 80); }},
      {"NextPage", kPgDn, [] { return Centred("page 2 of 14, lines 25-48 of 321", 0, 80); }},
      {"LineOn", "\033[B", [] { return Centred("page 2 of 14, lines 26-49 of 321", 0, 80); }},
      {"LastScreen", "\033[F",
       [] { return Centred("page 13 of 14, lines 298-321 of 321", 0, 80); }},
  };
  for (const RowAfter& step : steps) {
    SCOPED_TRACE(step.name);
    window.Type(step.typed);
    EXPECT_TRUE(window.WaitUntil([&] { return window.Row(25) == step.row(); })) << window.Text();
  }
}

// An 8-bit locale gets no UTF-8: the boxes come from the terminal's line
// drawing set, other glyphs as ASCII stand-ins; 8-bit meta gives Alt.
TEST_F(ViewerInTerminal, EightBitLocaleGetsNoUtf8) {
  vt::VirtualTerminal eight_bit(25, 80, false);
  eight_bit.Start({process::Built("vadazud")}, {"LC_ALL=C"});
  ASSERT_TRUE(eight_bit.WaitForText("PgUp  ^v  PgDn")) << eight_bit.Text();
  EXPECT_EQ(eight_bit.At(0, 0).text, "┌");
  EXPECT_EQ(eight_bit.At(0, 1).text, "─");
  EXPECT_EQ(eight_bit.At(1, 0).text, "│");
  EXPECT_EQ(eight_bit.At(0, 0).background, 4);
  eight_bit.Type("\xe8");  // Alt+H
  ASSERT_TRUE(eight_bit.WaitForText("Printer ready? <y/n>: ")) << eight_bit.Text();
  eight_bit.Type("n");
  eight_bit.WaitForQuiet();
  eight_bit.Type("\033");
  EXPECT_EQ(eight_bit.WaitForExit(), 0);
  vt::ExpectRestored(eight_bit);
  const std::string& sent = eight_bit.output();
  for (size_t i = 0; i < sent.size(); ++i)
    ASSERT_LT(static_cast<uint8_t>(sent[i]), 0x80) << "at byte " << i;
}

// A Latin-1 locale shows the glyphs it has as its own characters, the
// boxes from the line-drawing set and the rest as stand-ins, never UTF-8.
TEST_F(ViewerInTerminal, Latin1LocaleShowsItsOwnCharacters) {
  const std::string text = dir_ + "/text.txt", viewer = dir_ + "/viewer";
  std::ofstream(text) << "caf\u00e9 \u00bd \u2248 \u2554\u2550\u2557\n";
  ASSERT_EQ(process::Run({process::Built("vadazud-gen"), text, viewer}).status, 0);
  vt::VirtualTerminal latin1(25, 80, false);
  latin1.Start({viewer}, {"LOCPATH=" + process::Built("locale"), "LC_ALL=en_US.ISO-8859-1"});
  ASSERT_TRUE(latin1.WaitForText("PgDn")) << latin1.Text();
  // The emulator takes the Latin-1 bytes for ASCII; what was sent shows them.
  EXPECT_NE(latin1.output().find("caf\xe9 \xbd ~ "), std::string::npos);
  EXPECT_EQ(latin1.Row(0).substr(7), "~ ┌─┐" + std::string(68, ' '));
  EXPECT_EQ(latin1.output().find("\xc3"), std::string::npos);
}

// ---- Keys --------------------------------------------------------------------------

TEST_F(ViewerInTerminal, KeysMoveThroughTheDocument) {
  Start();
  ASSERT_TRUE(WaitForStartScreen());
  const std::string first_page = terminal_.Row(0);
  Press(VTERM_KEY_PAGEDOWN);
  EXPECT_EQ(terminal_.Row(0), ManualRow(24));
  // Down moves by one line.
  const std::string next_line = terminal_.Row(1);
  Press(VTERM_KEY_DOWN);
  EXPECT_EQ(terminal_.Row(0), next_line);
  Press(VTERM_KEY_HOME);
  EXPECT_EQ(terminal_.Row(0), first_page);
  // F1 opens the help window, ESC closes it.
  Press(static_cast<VTermKey>(VTERM_KEY_FUNCTION(1)));
  EXPECT_NE(terminal_.Text().find("HELP SCREEN"), std::string::npos);
  terminal_.Type("\033");
  EXPECT_TRUE(terminal_.WaitUntil([&] { return terminal_.Row(0) == first_page; }));
  Press(VTERM_KEY_ESCAPE);
  EXPECT_EQ(terminal_.WaitForExit(), 0);
  vt::ExpectRestored(terminal_);
}

// Alt+H asks for the printer when the terminal sends Alt as ESC and the key,
// as xterm is asked to; "n" brings the page back. In UTF-8, è and æ are
// characters, as typed on French or Italian keyboards: they open no
// question, and the find prompt takes è.
TEST_F(ViewerInTerminal, AltKeysAsEscapeAndAccentsAsCharacters) {
  Start();
  ASSERT_TRUE(WaitForStartScreen());
  EXPECT_NE(terminal_.output().find("\033[?1036s\033[?1036h"), std::string::npos);
  terminal_.Type("\033h");
  ASSERT_TRUE(terminal_.WaitForText("Printer ready? <y/n>: "));
  terminal_.Type("n");
  EXPECT_TRUE(terminal_.WaitUntil([&] { return terminal_.Row(0) == ManualRow(0); }));
  terminal_.Type("\xc3\xa8\xc3\xa6");
  terminal_.WaitForQuiet();
  EXPECT_EQ(terminal_.Text().find("Printer ready?"), std::string::npos) << terminal_.Text();
  EXPECT_EQ(terminal_.Row(10), ManualRow(10));
  terminal_.Type("f\xc3\xa8");
  EXPECT_TRUE(terminal_.WaitForText(" Find:è")) << terminal_.Text();
}

// Ctrl-Space (NUL) at a prompt is an extended key there, ignored, and no
// break: the viewer goes on.
TEST_F(ViewerInTerminal, NulAtThePromptsIsIgnored) {
  Start();
  ASSERT_TRUE(WaitForStartScreen());
  terminal_.Type(
      std::string("5\0"
                  "3\r",
                  4));
  EXPECT_TRUE(terminal_.WaitUntil([&] { return terminal_.Row(0) == ManualRow(48); }))
      << terminal_.Text();
  terminal_.Type(
      std::string("f\0"
                  "x",
                  3));
  EXPECT_TRUE(terminal_.WaitForText(" Find:x")) << terminal_.Text();
  terminal_.Type("\033\033");
  EXPECT_EQ(terminal_.WaitForExit(), 0);
}

TEST_F(ViewerInTerminal, FailedFindRingsTheBell) {
  Start();
  ASSERT_TRUE(WaitForStartScreen());
  terminal_.Type("f");
  ASSERT_TRUE(terminal_.WaitForText(" Find:"));
  terminal_.Type("no such words\r");
  ASSERT_TRUE(terminal_.WaitUntil([&] { return terminal_.bells() == 1; }));
}

// Bytes a terminal sends, for tables of cases.
struct Typed {
  std::string name;
  std::string bytes;
};
void PrintTo(const Typed& typed, std::ostream* out) {
  *out << typed.name;
}

// Bytes that are not UTF-8, where the viewer reads keys: ESC (or the
// answer to the hard copy's question) still works right after them.

class InvalidBytesInTerminal : public ViewerInTerminal,
                               public testing::WithParamInterface<Typed> {};

TEST_P(InvalidBytesInTerminal, DoNotWedgeTheKeys) {
  Start();
  ASSERT_TRUE(WaitForStartScreen());
  terminal_.Type(GetParam().bytes + "\033");
  EXPECT_EQ(terminal_.WaitForExit(), 0);
  vt::ExpectRestored(terminal_);
}

TEST_P(InvalidBytesInTerminal, DoNotWedgeTheHardCopyQuestion) {
  Start({"/h"}, {"VADAZUD_PRINTER=" + dir_ + "/printer"});
  ASSERT_TRUE(terminal_.WaitForText("Printer ready? <y/n>: "));
  terminal_.Type(GetParam().bytes + "n");
  EXPECT_EQ(terminal_.WaitForExit(), 0);
  vt::ExpectRestored(terminal_);
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/printer"));
}

INSTANTIATE_TEST_SUITE_P(Bytes, InvalidBytesInTerminal,
                         testing::Values(Typed{"FFh", "\xff"}, Typed{"ContinuationByte", "\x80"},
                                         Typed{"Latin1EAcute", "\xe9"},
                                         Typed{"OverlongSlash", "\xc0\xaf"},
                                         Typed{"Surrogate", "\xed\xa0\x80"},
                                         Typed{"EightBitMetaAltH", "\xe8"}),
                         scenario::CaseName());

// Sequences that mean nothing to the viewer: it stays on its page, and the
// next PgDn works.

class UnknownSequenceInTerminal : public ViewerInTerminal,
                                  public testing::WithParamInterface<Typed> {};

TEST_P(UnknownSequenceInTerminal, LeavesThePage) {
  Start();
  ASSERT_TRUE(WaitForStartScreen());
  terminal_.Type(GetParam().bytes);
  terminal_.WaitForQuiet();
  EXPECT_EQ(terminal_.Row(0), ManualRow(0));
  EXPECT_NE(terminal_.Row(kStatusRow).find("ESC:Exit"), std::string::npos);
  terminal_.Type(kPgDn);
  ASSERT_TRUE(terminal_.WaitUntil([&] { return terminal_.Row(0) == ManualRow(24); }))
      << terminal_.Text();
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, UnknownSequenceInTerminal,
    testing::Values(Typed{"DeviceAttributesAnswer", "\033[?1;2c"}, Typed{"CtrlF1", "\033[1;5P"},
                    Typed{"ShiftF11", "\033[23;2~"}, Typed{"KittyF13", "\033[57376u"},
                    Typed{"ShiftUp", "\033[1;2A"}, Typed{"CtrlLeft", "\033[1;5D"},
                    Typed{"SgrMousePress", "\033[<0;10;5M"}, Typed{"OldMouseReport", "\033[M !!"},
                    Typed{"OscColourAnswer", "\033]11;rgb:0000/0000/0000\033\\"},
                    Typed{"DcsAnswer", "\033P1$r0m\033\\"}),
    scenario::CaseName());

// ESCs that arrive in one read each count: the first ESC of two is no Alt.

class EscapesAtOnce : public ViewerInTerminal, public testing::WithParamInterface<Typed> {};

TEST_P(EscapesAtOnce, EndTheViewer) {
  Start();
  ASSERT_TRUE(WaitForStartScreen());
  terminal_.Type(GetParam().bytes);
  EXPECT_EQ(terminal_.WaitForExit(), 0);
  vt::ExpectRestored(terminal_);
}

INSTANTIATE_TEST_SUITE_P(Escapes, EscapesAtOnce,
                         testing::Values(Typed{"Two", "\033\033"},
                                         Typed{"Four", "\033\033\033\033"},
                                         Typed{"TwoAtTheFindPrompt", "f\033\033"}),
                         scenario::CaseName());

// ---- Ways out ----------------------------------------------------------------------

TEST_F(ViewerInTerminal, EscRestoresTheTerminal) {
  Start();
  ASSERT_TRUE(WaitForStartScreen());
  Press(VTERM_KEY_ESCAPE);
  EXPECT_EQ(terminal_.WaitForExit(), 0);
  vt::ExpectRestored(terminal_);
}

// Every signal that ends the program, not only those sent to ask it to.
TEST_F(ViewerInTerminal, SignalsRestoreTheTerminal) {
  for (const int sig : {SIGTERM, SIGINT, SIGHUP, SIGSEGV, SIGUSR1, SIGALRM}) {
    SCOPED_TRACE(strsignal(sig));
    vt::VirtualTerminal terminal(25, 80);
    terminal.Start({process::Built("vadazud")});
    ASSERT_TRUE(terminal.WaitForText("↑↓  PgDn"));
    terminal.Signal(sig);
    EXPECT_EQ(terminal.WaitForExit(), 128 + sig);
    vt::ExpectRestored(terminal);
  }
}

// Ctrl-Z under a shell with job control: the shell gets its terminal back
// as it was, and "fg" brings the screen back.
TEST_F(ViewerInTerminal, SuspendGivesTheShellItsTerminal) {
  terminal_.Start({"/bin/bash", "--norc", "--noprofile", "-i"}, {"PS1=$ "});
  ASSERT_TRUE(terminal_.WaitForText("$ "));
  terminal_.Type(process::Built("vadazud") + "\r");
  ASSERT_TRUE(WaitForStartScreen()) << terminal_.Text();
  terminal_.Type("\x1a");
  ASSERT_TRUE(terminal_.WaitForText("Stopped")) << terminal_.Text();
  EXPECT_FALSE(terminal_.alternate_screen());
  EXPECT_TRUE(terminal_.cursor_visible());
  EXPECT_EQ(terminal_.KeyBytes(VTERM_KEY_UP), "\033[A");
  const std::string& sent = terminal_.output();
  EXPECT_GT(sent.rfind("\033[?1036r"), sent.rfind("\033[?1036h"));
  terminal_.Type("fg\r");
  ASSERT_TRUE(WaitForStartScreen()) << terminal_.Text();
  EXPECT_EQ(terminal_.Row(0), ManualRow(0));
  terminal_.Type(kPgDn);
  EXPECT_TRUE(terminal_.WaitUntil([&] { return terminal_.Row(0) == ManualRow(24); }));
  terminal_.Type("\033");
  ASSERT_TRUE(terminal_.WaitUntil([&] { return !terminal_.alternate_screen(); }));
  terminal_.Type("exit\r");
  EXPECT_EQ(terminal_.WaitForExit(), 0);
  vt::ExpectRestored(terminal_);
}

// Ways out whose last words stay readable on the terminal given back: Ctrl-C
// at a prompt (the system's ^C, with the break status) and a failed write.
TEST_F(ViewerInTerminal, LastWordsStayReadable) {
  struct Ending {
    const char* name;
    std::vector<std::string> environment;
    const char* opens;  // the key that opens a prompt or a question
    const char* prompt;
    const char* answer;
    int status;
    std::string first_row_starts;
    std::string second_row_holds;  // empty: the row is not looked at
  };
  const Ending endings[] = {
      {"Ctrl-C at the find prompt", {}, "f", " Find:", "\x03", 130, "^C", ""},
      {"a print that cannot open its printer",
       {"VADAZUD_PRINTER=" + dir_ + "/missing/printer"},
       "\033h",
       "Printer ready? <y/n>: ",
       "y",
       1,
       "DOS Write Error.",
       "cannot open \"" + dir_ + "/missing/printer\""},
  };
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.name);
    vt::VirtualTerminal terminal(25, 80);
    terminal.Start({process::Built("vadazud")}, ending.environment);
    ASSERT_TRUE(terminal.WaitForText("↑↓  PgDn"));
    terminal.Type(ending.opens);
    ASSERT_TRUE(terminal.WaitForText(ending.prompt));
    terminal.Type(ending.answer);
    EXPECT_EQ(terminal.WaitForExit(), ending.status);
    vt::ExpectRestored(terminal);
    EXPECT_EQ(terminal.Row(0).substr(0, ending.first_row_starts.size()), ending.first_row_starts);
    if (!ending.second_row_holds.empty()) {
      EXPECT_NE(terminal.Row(1).find(ending.second_row_holds), std::string::npos);
    }
  }
}

// The document is checked beyond its first page once that page is out: a
// damaged one shows the page, then ends the viewer as a write error does.
TEST_F(ViewerInTerminal, DamageAfterTheFirstPageEndsTheViewer) {
  const std::string text = dir_ + "/text.txt", viewer = dir_ + "/viewer";
  {
    std::ofstream lines(text);
    for (int line = 0; line < 100; ++line) lines << "line " << line << "\n";
  }
  ASSERT_EQ(process::Run({process::Built("vadazud-gen"), text, viewer}).status, 0);
  std::string image = files::Read(viewer);
  const size_t last_record = image.size() - kTrailerBytes - 3;  // in "line 99"
  image[last_record] = static_cast<char>(image[last_record] ^ 0x20);
  std::ofstream(viewer, std::ios::binary | std::ios::trunc) << image;
  terminal_.Start({viewer});
  EXPECT_EQ(terminal_.WaitForExit(), 1);
  EXPECT_TRUE(terminal_.alternate_screen_seen());
  EXPECT_NE(terminal_.output().find("line 23"), std::string::npos) << "the first page";
  vt::ExpectRestored(terminal_);
  EXPECT_EQ(terminal_.Row(0).find("vadazud: the document in " + viewer + " is damaged"), 0u)
      << terminal_.Text();
}

// Terminal types without an alternate screen: the viewer leaves a cleared
// screen in the terminal's own colours, the cursor top left.
class TerminalWithoutAlternateScreen : public ViewerInTerminal,
                                       public testing::WithParamInterface<const char*> {};

TEST_P(TerminalWithoutAlternateScreen, EndsOnAClearedScreen) {
  Start({}, {std::string("TERM=") + GetParam()});
  ASSERT_TRUE(terminal_.WaitForText("PgDn")) << terminal_.Text();
  Press(VTERM_KEY_PAGEDOWN);
  terminal_.Type("\033");
  EXPECT_EQ(terminal_.WaitForExit(), 0);
  EXPECT_FALSE(terminal_.alternate_screen_seen());
  vt::ExpectRestored(terminal_);
  for (int row = 0; row < 25; ++row) {
    EXPECT_EQ(terminal_.Row(row), std::string(80, ' ')) << row;
    for (int column = 0; column < 80; ++column)
      ASSERT_EQ(terminal_.At(row, column).background, -1) << row << "," << column;
  }
  EXPECT_EQ(terminal_.cursor().row, 0);
  EXPECT_EQ(terminal_.cursor().col, 0);
}

INSTANTIATE_TEST_SUITE_P(Types, TerminalWithoutAlternateScreen, testing::Values("linux", "vt100"));

// A terminal type that cannot place the cursor reads the document as
// lines: the pages as text, keys as typed, never an escape sequence.
struct LineReader {
  std::string name;
  std::string setting;  // of TERM, or "TERM" alone to remove it
};
void PrintTo(const LineReader& reader, std::ostream* out) {
  *out << reader.name;
}

class TerminalReadingLines : public ViewerInTerminal,
                             public testing::WithParamInterface<LineReader> {};

TEST_P(TerminalReadingLines, GetsThePagesAsText) {
  Start({}, {GetParam().setting});
  ASSERT_TRUE(terminal_.WaitUntil([&] {
    return terminal_.output().find(ManualText(23) + "\r\n") != std::string::npos;
  })) << terminal_.output();
  EXPECT_EQ(terminal_.output().find(ManualText(24)), std::string::npos);
  terminal_.Type(" ");
  ASSERT_TRUE(terminal_.WaitUntil([&] {
    return terminal_.output().find(ManualText(47) + "\r\n") != std::string::npos;
  })) << terminal_.output();
  terminal_.Type("q");
  EXPECT_EQ(terminal_.WaitForExit(), 0);
  EXPECT_EQ(terminal_.output().find('\033'), std::string::npos);
  EXPECT_FALSE(terminal_.alternate_screen_seen());
  vt::ExpectRestored(terminal_);
}

TEST_P(TerminalReadingLines, EndsByEscapesAtOnce) {
  for (const char* escapes : {"\033\033", "\033\033\033\033"}) {
    vt::VirtualTerminal terminal(25, 80);
    terminal.Start({process::Built("vadazud")}, {GetParam().setting});
    ASSERT_TRUE(terminal.WaitForText(ManualText(23).substr(0, 20))) << terminal.output();
    terminal.Type(escapes);
    EXPECT_EQ(terminal.WaitForExit(), 0);
    EXPECT_EQ(terminal.output().find('\033'), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Types, TerminalReadingLines,
                         testing::Values(LineReader{"Dumb", "TERM=dumb"},
                                         LineReader{"Unset", "TERM"},
                                         LineReader{"Unknown", "TERM=no-such-terminal"}),
                         scenario::CaseName());

// Where a terminal takes a title, it says the document and the page, and
// the terminal's own title comes back at the end; xterm and the types
// named after it also keep the wheel as the cursor keys while the viewer
// runs (its alternate scroll, DECSET 1007, saved and given back).
struct TitleAndWheel {
  const char* term;
  std::string title_start;  // empty: no title
  bool wheel;
};
void PrintTo(const TitleAndWheel& type, std::ostream* out) {
  *out << type.term;
}

class TitleAndWheelOfType : public ViewerInTerminal,
                            public testing::WithParamInterface<TitleAndWheel> {};

TEST_P(TitleAndWheelOfType, AreAskedForAndGivenBack) {
  Start({}, {std::string("TERM=") + GetParam().term});
  ASSERT_TRUE(terminal_.WaitForText("PgDn")) << terminal_.Text();
  const std::string& sent = terminal_.output();
  if (GetParam().title_start.empty()) {
    EXPECT_EQ(sent.find("\033]"), std::string::npos);
    EXPECT_EQ(sent.find("22;0t"), std::string::npos);
  } else {
    EXPECT_EQ(terminal_.title(), "guide.doc - page 1 of 14");
    EXPECT_LT(sent.find("\033[22;0t"), sent.find(GetParam().title_start + "guide.doc"));
    Press(VTERM_KEY_PAGEDOWN);
    EXPECT_TRUE(terminal_.WaitUntil([&] {
      return terminal_.title() == "guide.doc - page 2 of 14";
    })) << terminal_.title();
  }
  EXPECT_EQ(sent.find("\033[?1007s\033[?1007h") != std::string::npos, GetParam().wheel);
  if (!GetParam().wheel) {
    EXPECT_EQ(sent.find("1007"), std::string::npos);
  }
  terminal_.Type("\033");
  EXPECT_EQ(terminal_.WaitForExit(), 0);
  vt::ExpectRestored(terminal_);
}

INSTANTIATE_TEST_SUITE_P(Types, TitleAndWheelOfType,
                         testing::Values(TitleAndWheel{"xterm-256color", "\033]2;", true},
                                         TitleAndWheel{"xterm", "\033]2;", true},
                                         TitleAndWheel{"tmux-256color", "\033]0;", false},
                                         TitleAndWheel{"screen", "", false},
                                         TitleAndWheel{"linux", "", false},
                                         TitleAndWheel{"vt100", "", false}),
                         [](const testing::TestParamInfo<TitleAndWheel>& info) {
                           std::string name = info.param.term;
                           for (char& ch : name)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// ---- The command line and redirection ----------------------------------------------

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
  vt::ExpectRestored(terminal_);
  const std::string printed = files::Read(printer);
  EXPECT_EQ(printed.substr(printed.size() - 4), "\r\n\f\f");
}

TEST_F(ViewerInTerminal, RedirectedKeysAndOutputAreTheSameWithoutATerminal) {
  const std::string keys = dir_ + "/keys";
  std::ofstream(keys, std::ios::binary) << key::kPgDn + key::kPgDn + key::kPgUp + key::kEsc;
  const process::Finished headless =
      process::Run({process::Built("vadazud"), "/s"}, files::Read(keys));
  ASSERT_EQ(headless.status, 0) << headless.err;
  ASSERT_FALSE(headless.out.empty());

  const std::string out = dir_ + "/out";
  Start({"/s"}, {}, {keys, out, {}});
  EXPECT_EQ(terminal_.WaitForExit(), 0);
  EXPECT_TRUE(terminal_.alternate_screen_seen()) << "the screen showed on the terminal";
  vt::ExpectRestored(terminal_);
  EXPECT_EQ(files::Read(out), headless.out);
}

// Standard output redirected, keys typed on the terminal: they work as
// without redirection, and the listing is what the headless viewer writes
// for the same keys (pages with /s, the help text in both). ESC closes the
// help window at once, with no escape delay, as the ESC that begins the
// first PgDn follows it.
struct Listing {
  const char* name;
  std::vector<std::string> args;
};
void PrintTo(const Listing& listing, std::ostream* out) {
  *out << listing.name;
}

class RedirectedOutput : public ViewerInTerminal, public testing::WithParamInterface<Listing> {};

TEST_P(RedirectedOutput, TakesTheKeysFromTheTerminal) {
  const std::vector<std::string>& args = GetParam().args;
  std::string dos_keys = key::kF1 + key::kEsc;
  std::string typed = "\033OP\033";
  for (int page = 1; page < 14; ++page) {
    dos_keys += key::kPgDn;
    typed += kPgDn;
  }
  std::vector<std::string> argv = {process::Built("vadazud")};
  argv.insert(argv.end(), args.begin(), args.end());
  const process::Finished headless = process::Run(argv, dos_keys + key::kEsc);
  ASSERT_EQ(headless.status, 0) << headless.err;

  const std::string out = dir_ + "/out";
  Start(args, {}, {"", out, {}});
  ASSERT_TRUE(terminal_.WaitForText("PgDn")) << terminal_.Text();
  terminal_.Type(typed);
  EXPECT_TRUE(terminal_.WaitUntil([&] { return files::Read(out) == headless.out; }));
  if (args.empty()) {
    EXPECT_TRUE(terminal_.WaitUntil([&] { return terminal_.Row(0) == ManualRow(312); }));
  }
  terminal_.Type("\033");
  EXPECT_EQ(terminal_.WaitForExit(), 0);
  vt::ExpectRestored(terminal_);
  EXPECT_EQ(files::Read(out), headless.out);
}

INSTANTIATE_TEST_SUITE_P(Options, RedirectedOutput,
                         testing::Values(Listing{"Screen", {}}, Listing{"StandardOutput", {"/s"}}),
                         scenario::CaseName());

// A listing that cannot be written ends the viewer with the reason and
// status 1, the terminal put back.
TEST_F(ViewerInTerminal, ListingThatCannotBeWrittenEndsTheViewer) {
  struct Sink {
    vt::Redirection redirection;
    std::string reason;
  };
  for (const Sink& sink : {Sink{{"", "/dev/full", {}}, "No space left on device"},
                           Sink{{"", "", {STDOUT_FILENO}}, "Bad file descriptor"}}) {
    SCOPED_TRACE(sink.reason);
    vt::VirtualTerminal terminal(25, 80);
    terminal.Start({process::Built("vadazud"), "/s"}, {}, sink.redirection);
    EXPECT_EQ(terminal.WaitForExit(), 1);
    vt::ExpectRestored(terminal);
    EXPECT_EQ(terminal.Row(0).find("vadazud: cannot write to standard output: " + sink.reason), 0u)
        << terminal.Text();
  }
}

// Closed standard descriptors are no free places for the printer file: it
// gets exactly the printer stream. With standard output closed the
// printer's question cannot be asked, which ends the viewer.
TEST_F(ViewerInTerminal, ClosedStandardDescriptorsStayClosedToFiles) {
  const std::string stream = scenario::RunNative({.keys = key::kAltH + "y"}).printer;
  ASSERT_FALSE(stream.empty());
  struct Closed {
    int fd;
    int status;
    std::string printed;
  };
  for (const Closed& closed : {Closed{STDERR_FILENO, 0, stream}, Closed{STDOUT_FILENO, 1, ""}}) {
    SCOPED_TRACE(closed.fd);
    const std::string printer = dir_ + "/printer" + std::to_string(closed.fd);
    vt::VirtualTerminal terminal(25, 80);
    terminal.Start({process::Built("vadazud")}, {"VADAZUD_PRINTER=" + printer},
                   {"", "", {closed.fd}});
    ASSERT_TRUE(terminal.WaitForText("↑↓  PgDn"));
    terminal.Type("\033h");
    if (closed.status == 0) {
      ASSERT_TRUE(terminal.WaitForText("Printer ready? <y/n>: "));
      terminal.Type("y");
      terminal.WaitForQuiet();
      terminal.Type("\033");
    }
    EXPECT_EQ(terminal.WaitForExit(), closed.status);
    vt::ExpectRestored(terminal);
    EXPECT_EQ(files::Read(printer), closed.printed);
  }
}

}  // namespace
