// The find: case folding, the lines each pass examines and the one wrap,
// repeats, the 00h and FFh finds, the failed-find tops, and the highlight.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "support/scenario.h"
#include "support/screens.h"

namespace scenario {
namespace {

// `count` lines "line N", with the given lines replaced.
Document Placed(int count, const std::map<int, std::string>& lines) {
  Document document = NumberedLines(count);
  for (const auto& [index, text] : lines) document.Records[index] = text;
  return document;
}

std::string Find(const std::string& text) {
  return "F" + text + "\r";
}

struct FindCase {
  Scenario run;
  int top;
  std::vector<int> highlighted;  // cells in the highlight attribute
  int beeps;
};
void PrintTo(const FindCase& one, std::ostream* out) {
  *out << one.run.name;
}

FindCase Case(const std::string& name, const Document& document, const std::string& keys, int top,
              std::vector<int> highlighted, int beeps = 0) {
  return {{.name = "Find." + name, .document = document, .keys = keys}, top, highlighted, beeps};
}

FindCase Match(const std::string& name, const Document& document, const std::string& keys, int top,
               int row, int column, int length) {
  return Case(name, document, keys, top, CellRun(row, column, length));
}

FindCase Miss(const std::string& name, const Document& document, const std::string& keys, int top,
              int beeps = 1) {
  return Case(name, document, keys, top, {}, beeps);
}

const Document kCases =
    Placed(30, {{0, "the title"}, {4, "a DOC b"}, {6, "xDocx"}, {8, "the doc"}, {10, "[A]@{a}`"}});

// "café" (82h in code page 437) on line 3, "CAFÉ" (90h) on line 5.
const Document kCafe = Placed(30, {{3, "un caf\x82 noir"}, {5, "CAF\x90"}});

// Line 0 holds "hit" and so does line 200.
const Document kFirstAndFar = Placed(250, {{0, "hit"}, {200, "hit"}});

// 00h and FFh bytes, with a DFh (FFh less bit 5) before the FFh; "last" on
// the last line.
const Document kMarkers = Placed(60, {{0, std::string("\0zero", 5)},
                                      {3, std::string("a\0b", 3)},
                                      {4, std::string(1, '\0')},
                                      {12, "\xdf"},
                                      {14, "x\xffy"},
                                      {40, std::string(2, '\0')},
                                      {59, "last"}});

const std::vector<FindCase> kFinds = {
    // Letter case: A-Z fold on both sides, nothing else does.
    Match("FoldsTheLine", kCases, Find("doc"), 0, 4, 2, 3),
    Match("FoldsTheText", kCases, Find("DoC"), 0, 4, 2, 3),
    Match("RepeatFindsTheNextLine", kCases, Find("doc") + "R", 0, 6, 1, 3),
    Match("RepeatAgain", kCases, Find("doc") + "RR", 0, 8, 4, 3),
    Miss("RepeatPastTheLastMatchBeeps", kCases, Find("doc") + "RRR", 0),
    Match("KeysF7AndF8", kCases, key::kF7 + "doc\r" + key::kF8, 0, 6, 1, 3),
    Match("LowerCaseKeys", kCases, "fdoc\rr", 0, 6, 1, 3),
    Match("BracketIsNoBrace", kCases, Find("{a}"), 0, 10, 4, 3),
    Match("AtIsNoBacktick", kCases, Find("`"), 0, 10, 7, 1),
    Match("FFIsNoDF", kMarkers, key::kF3, 0, 14, 1, 1),
    // The prompt takes 20h-FFh, ignores extended keys (the NUL key too) and
    // edits with Backspace; past 12 characters it waits for Enter.
    Match("PromptRefusesControlCharacters", kCases,
          Find("d\1o\x1f"
               "c"),
          0, 4, 2, 3),
    Match("PromptTakesHighBytes", kCafe, Find("caf\x82"), 0, 3, 3, 4),
    Match("HighBytesMatchExactly", kCafe, Find("CAF\x90"), 0, 5, 0, 4),
    Match("PromptIgnoresExtendedKeys", kCases, Find("d" + key::kF5 + "oc"), 0, 4, 2, 3),
    Match("PromptIgnoresTheNulKey", kCases, Find("d" + key::Extended(kScanCtrl2) + "oc"), 0, 4, 2,
          3),
    Match("PromptBackspace", kCases, Find("dox\bc\bc"), 0, 4, 2, 3),
    Match("PhraseOf16FindsItsFirst12", Placed(60, {{30, "abcdefghijklX"}}),
          Find("abcdefghijklmnop"), 24, 6, 0, 12),
    Match("PagerKeysAreLettersAtThePrompt", Placed(30, {{5, "press q or n"}}), Find("q or n"), 0, 5,
          6, 6),
    // ESC cancels: nothing is searched, and R goes on with the earlier text.
    Miss("EscSearchesNothing", kCases, key::kPgDn + "Fdoc\x1b", 24, 0),
    Miss("PhraseOf16ThenEsc", kCases, key::kPgDn + "Fabcdefghijklmnop\x1b", 24, 0),
    Match("RepeatAfterEscFindsTheEarlierText", kCases, Find("doc") + "Fxyz\x1b" + "R", 0, 6, 1, 3),
    Match("SlashAndNFindAndRepeat", kCases, "/doc\rn", 0, 6, 1, 3),
    Miss("EmptyText", kCases, key::kPgDn + Find(""), 24),
    Miss("RepeatBeforeAnyFind", kCases, key::kPgDn + "R", 24),
    // The lines a pass examines: the first pass from the top line to the
    // end, the wrapped one from line 0 to the line above the top.
    Match("LineZeroFromTheFirstPage", kCases, Find("title"), 0, 0, 4, 5),
    Match("WrapFindsLineZero", kCases, key::kPgDn + Find("title"), 0, 0, 4, 5),
    Match("TopLineExamined", Placed(60, {{24, "hit"}}), key::kPgDn + Find("hit"), 24, 0, 0, 3),
    Match("FirstPassStartsAtTheTop", Placed(60, {{24, "hit"}, {30, "hit"}}),
          key::kPgDn + Find("hit"), 24, 0, 0, 3),
    Match("WrapFindsAboveTheTop", Placed(60, {{5, "hit"}}), key::kPgDn + Find("hit"), 0, 5, 0, 3),
    // Found on the top line 24, then on line 5 by the wrap, which ends above
    // line 24: the next repeat beeps.
    Miss("WrapEndsAboveTheStartLine", Placed(60, {{5, "hit"}, {24, "hit"}}),
         key::kPgDn + Find("hit") + "RR", 0),
    // "xhi" is followed by the length byte of a 116-byte record, "t".
    Miss("TextLiesWithinTheLine", Placed(60, {{5, "xhi"}, {6, std::string(116, 'y')}}), Find("hit"),
         0),
    Match("LeftmostMatch", Placed(60, {{5, "xhit hit"}}), Find("hit"), 0, 5, 1, 3),
    Match("FirstCharacterAloneIsNoMatch", Placed(60, {{5, "hHhIt"}}), Find("hit"), 0, 5, 2, 3),
    Match("FirstCharacterAHighByte", kCafe, Find("\x82 n"), 0, 3, 6, 3),
    Match("RepeatSkipsTheRestOfTheLine", Placed(60, {{5, "hit hit"}, {7, "hit"}}),
          Find("hit") + "R", 0, 7, 0, 3),
    Miss("RepeatAfterTheLastLineExaminesNothing", Placed(60, {{59, "hit"}}), Find("hit") + "R", 48),
    Match("RepeatAfterMovingGoesOnFromTheMatch", Placed(60, {{5, "hit"}, {40, "hit"}}),
          Find("hit") + key::kPgDn + key::kPgDn + "R", 24, 16, 0, 3),
    // Moving clears the wrap's end: the wrap then examines line 0 alone.
    Miss("WrapAfterMovingExaminesLine0Only", Placed(60, {{1, "hit"}, {40, "hit"}}),
         key::kPgDn + Find("hit") + key::kHome + "R", 0),
    Match("WrapAfterMovingFindsLine0", Placed(60, {{0, "hit"}, {40, "hit"}}),
          key::kPgDn + Find("hit") + key::kHome + "R", 0, 0, 0, 3),
    // A find from line 0 wraps only when an earlier find left the wrap to
    // come; that wrap examines line 0 alone.
    Match("LeftoverWrapExaminesLine0", kFirstAndFar,
          key::kPgDn + Find("hit") + key::kHome + Find("hit") + "RR", 0, 0, 0, 3),
    Miss("NoLeftoverWrap", kFirstAndFar, Find("hit") + "RR", 192),
    // 00h and FFh: the search starts on the line below the match, or below
    // the top line when no match is shown.
    Match("F2FindsTheNextZero", kMarkers, key::kF2, 0, 3, 1, 1),
    Match("F2AgainFindsTheLineBelowTheMatch", kMarkers, key::kF2 + key::kF2, 0, 4, 0, 1),
    Match("RepeatAfterF2LooksForZero", kMarkers, key::kF2 + "R", 0, 4, 0, 1),
    Match("F3WrapsAboveTheTop", kMarkers, key::kPgDn + key::kF3, 0, 14, 1, 1),
    Match("F2PastTheEndStartsAtLineZero", kMarkers, Find("last") + key::kF2, 0, 0, 0, 1),
    Miss("FailAfterAnF2MatchMovesUpOne", kMarkers, key::kF2 + key::kF2 + key::kF2 + Find("zzz"),
         23),
    Miss("F2FailsAtTheTop", Manual(), key::kF2, 0),
    Miss("F3FailsAtTheTop", Manual(), key::kF3, 0),
    Miss("F2FailsKeepingThePage", Manual(), key::kPgDn + key::kPgDn + key::kF2, 48),
    Miss("F3FailsTwice", Manual(), key::kPgDn + key::kF3 + key::kF3, 24, 2),
};
static Replayable replay_finds(RunsOf(kFinds));

class FindTest : public ScenarioTest<FindCase> {};

TEST_P(FindTest, ShowsThePageAndTheMatch) {
  const FindCase& find = GetParam();
  ASSERT_TRUE(result.stopped);
  EXPECT_TRUE(ShowsPage(result, find.run.document, find.top));
  EXPECT_EQ(CellsWithAttr(result, 0xF9), find.highlighted);
  EXPECT_EQ(result.beeps, find.beeps);
  EXPECT_TRUE(ShowsStatusBar(result, kNormalBar, 0x71));
  EXPECT_EQ(result.cursor_shape, 0x2000);
  if (!find.highlighted.empty()) {
    // The cursor stays, hidden, on the match.
    EXPECT_EQ(result.cursor_row * 80 + result.cursor_column, find.highlighted[0]);
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, FindTest, testing::ValuesIn(kFinds), CaseName());

// A word of the manual first found on a line that is not the top of its
// page, so that the match stands on row r > 0.
struct ManualWord {
  std::string text;
  int line;
};

ManualWord FirstWordBelowAPageTop() {
  const Document& manual = Manual();
  auto folded = [](std::string text) {
    for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return text;
  };
  for (int line = 2; line < 200; ++line) {
    if (line % 24 == 0) continue;
    const std::string& text = manual.Records[line];
    for (size_t start = 0; start + 6 <= text.size(); ++start) {
      const std::string word = text.substr(start, 6);
      if (!std::all_of(word.begin(), word.end(), [](char ch) { return std::isalpha(ch); }))
        continue;
      bool earlier = false;
      for (int before = 0; before < line && !earlier; ++before)
        earlier = folded(manual.Records[before]).find(folded(word)) != std::string::npos;
      if (!earlier) return {word, line};
    }
  }
  return {};
}

// A failed F2 or F3 after a match on row r moves the top down by r.
TEST(MarkerFindTest, FailsOnTheManualMovingTheTopToTheMatchLine) {
  const ManualWord word = FirstWordBelowAPageTop();
  ASSERT_FALSE(word.text.empty());
  for (const std::string& marker : {key::kF2, key::kF3}) {
    const Scenario run = {.keys = Find(word.text) + marker};
    const Result result = RunNative(run);
    SCOPED_TRACE(word.text);
    EXPECT_TRUE(ShowsPage(result, run.document, word.line));
    EXPECT_EQ(result.beeps, 1);
    EXPECT_TRUE(CellsWithAttr(result, 0xF9).empty());
  }
}

// The match on line 100 shows on the page from 96, row 4, in the adapter's
// highlight; the next key, whatever it is, paints it back.
struct HighlightCase {
  const char* name;
  emu::Adapter adapter;
  std::vector<std::string> args;
  uint8_t highlight, normal;
};
void PrintTo(const HighlightCase& one, std::ostream* out) {
  *out << one.name;
}

class HighlightTest : public testing::TestWithParam<HighlightCase> {};

const Document kLine100 = Placed(150, {{100, "0123456789hit"}});

TEST_P(HighlightTest, PaintsTheMatchAndTheNextKeyPaintsItBack) {
  Scenario run = {.document = kLine100,
                  .args = GetParam().args,
                  .keys = Find("hit"),
                  .adapter = GetParam().adapter};
  const Result found = RunNative(run);
  EXPECT_EQ(found.Text(4, 0, 13), "0123456789hit");
  EXPECT_EQ(CellsWithAttr(found, GetParam().highlight), CellRun(4, 10, 3));
  EXPECT_EQ(found.Attr(4, 9), GetParam().normal);
  EXPECT_EQ(found.cursor_row, 4);
  EXPECT_EQ(found.cursor_column, 10);

  run.keys += "x";
  const Result after = RunNative(run);
  EXPECT_EQ(after.Text(4, 0, 13), "0123456789hit");
  EXPECT_TRUE(CellsWithAttr(after, GetParam().highlight).empty());
  for (int column = 10; column < 13; ++column) EXPECT_EQ(after.Attr(4, column), GetParam().normal);
}

INSTANTIATE_TEST_SUITE_P(
    Adapters, HighlightTest,
    testing::Values(HighlightCase{"Colour", emu::Adapter::kCga, {}, 0xF9, 0x1F},
                    HighlightCase{"Monochrome", emu::Adapter::kMda, {}, 0xF0, 0x07},
                    HighlightCase{"EgaMonochrome", emu::Adapter::kEgaMono, {}, 0xF0, 0x07},
                    // The highlight goes into video memory over a page sent
                    // through standard output.
                    HighlightCase{"ColourStdout", emu::Adapter::kCga, {"/s"}, 0xF9, 0x1F},
                    HighlightCase{"MonochromeStdout", emu::Adapter::kMda, {"/s"}, 0xF0, 0x07}),
    CaseName());

TEST(HighlightTest, TakesTheImagesHighlightWithBit3Set) {
  Document document = kLine100;
  document.HighlightAttr = 0x40;
  EXPECT_EQ(CellsWithAttr(RunNative({.document = document, .keys = Find("hit")}), 0x48),
            CellRun(4, 10, 3));
}

// A match that runs past column 79 is painted on into the next row, over
// the following line.
TEST(HighlightTest, RunsOnPastColumn79) {
  const Scenario run = {.document = Placed(60, {{30, std::string(78, '.') + "hit"}}),
                        .keys = Find("hit")};
  const Result result = RunNative(run);
  EXPECT_TRUE(ShowsPage(result, run.document, 24));
  EXPECT_EQ(CellsWithAttr(result, 0xF9), (std::vector<int>{6 * 80 + 78, 6 * 80 + 79, 7 * 80}));
  EXPECT_EQ(result.Row(7).substr(0, 7), "line 31");
}

// ESC at the prompt brings back the page and the match it showed.
TEST(FindPromptTest, EscShowsTheMatchAgain) {
  const Result found = RunNative({.document = kCases, .keys = Find("doc")});
  const Result cancelled = RunNative({.document = kCases, .keys = Find("doc") + "Fxyz\x1b"});
  ASSERT_TRUE(cancelled.stopped);
  EXPECT_EQ(cancelled.colour_memory, found.colour_memory);
  EXPECT_EQ(CellsWithAttr(cancelled, 0xF9), CellRun(4, 2, 3));
  EXPECT_EQ(cancelled.beeps, 0);
  EXPECT_EQ(cancelled.cursor_shape, 0x2000);
}

TEST(FindPromptBreakTest, CtrlCEndsTheProgram) {
  const Result result = RunNative({.keys = "Fab" + key::kCtrlC});
  EXPECT_TRUE(result.by_break);
  EXPECT_EQ(result.cursor_shape, 0x0607);
  EXPECT_EQ(result.Attr(0, 0), 0x1F);  // no screen reset
}

}  // namespace
}  // namespace scenario
