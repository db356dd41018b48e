// The screen the viewer prepares at start and leaves on the way out, on each
// kind of display adapter, and the status bar over it.
#include <gtest/gtest.h>

#include "support/scenario.h"
#include "support/screens.h"

namespace scenario {
namespace {

constexpr int kClearedCells = 8192;  // the screen reset and the colour start clear four pages

struct AdapterCase {
  const char* name;
  emu::Adapter adapter;
  bool colour;
  uint8_t text_attr, status_attr;
  uint16_t normal_cursor;
};
void PrintTo(const AdapterCase& one, std::ostream* out) {
  *out << one.name;
}

const AdapterCase kAdapters[] = {
    {"Cga", emu::Adapter::kCga, true, 0x1F, 0x71, 0x0607},
    {"EgaColour", emu::Adapter::kEgaColour, true, 0x1F, 0x71, 0x0607},
    {"EgaMono", emu::Adapter::kEgaMono, false, 0x07, 0x70, 0x0C0D},
    {"Mda", emu::Adapter::kMda, false, 0x07, 0x70, 0x0C0D},
};

// The first `cells` cells of the active adapter's memory hold blanks in `attr`.
testing::AssertionResult BlanksIn(const Result& result, int cells, uint8_t attr) {
  const auto& memory = result.monochrome ? result.mono_memory : result.colour_memory;
  for (int cell = 0; cell < cells; ++cell)
    if (memory[cell * 2] != ' ' || memory[cell * 2 + 1] != attr)
      return testing::AssertionFailure() << "cell " << cell << " holds " << int{memory[cell * 2]}
                                         << " in " << int{memory[cell * 2 + 1]};
  return testing::AssertionSuccess();
}

Scenario AtStart(const AdapterCase& adapter) {
  return {.name = std::string("Screen.Start") + adapter.name, .adapter = adapter.adapter};
}

Scenario Quitting(const AdapterCase& adapter) {
  return {.name = std::string("Screen.Quit") + adapter.name,
          .keys = key::kPgDn + key::kEsc,
          .adapter = adapter.adapter};
}

static Replayable replay([] {
  std::vector<Scenario> runs;
  for (const AdapterCase& adapter : kAdapters) {
    runs.push_back(AtStart(adapter));
    runs.push_back(Quitting(adapter));
  }
  return runs;
}());

class AdapterTest : public testing::TestWithParam<AdapterCase> {};

TEST_P(AdapterTest, StartsWithTheFirstPageInTheAdapterColours) {
  const AdapterCase& adapter = GetParam();
  const Scenario run = AtStart(adapter);
  const Result result = RunNative(run);

  ASSERT_TRUE(result.stopped);
  EXPECT_EQ(result.monochrome, !adapter.colour);
  EXPECT_TRUE(ShowsPage(result, run.document, 0));
  for (int cell = 0; cell < 24 * 80; ++cell)
    ASSERT_EQ(result.Attr(cell / 80, cell % 80), adapter.text_attr) << "cell " << cell;
  EXPECT_TRUE(ShowsStatusBar(result, kNormalBar, adapter.status_attr));
  EXPECT_EQ(result.Cell(24, 79), ' ');
  EXPECT_EQ(result.Attr(24, 79), adapter.text_attr);
  EXPECT_EQ(result.cursor_shape, 0x2000);  // hidden, left where the bar ended
  EXPECT_EQ(result.cursor_row, 24);
  EXPECT_EQ(result.cursor_column, 78);
  if (adapter.colour) {
    // Cleared directly: four pages of blanks, a blue border, blinking off.
    const auto& memory = result.colour_memory;
    for (int cell = 25 * 80; cell < kClearedCells; ++cell)
      ASSERT_EQ(memory[cell * 2 + 1], 0x1F) << "cell " << cell;
    EXPECT_EQ(result.border, 1);
    EXPECT_EQ(result.mode_control, 0x09);
  } else {
    // Cleared through the BIOS: the adapter registers are not touched.
    EXPECT_EQ(result.border, 0);
    EXPECT_EQ(result.mode_control, -1);
  }
}

TEST_P(AdapterTest, QuitLeavesBlanksAndTheNormalCursor) {
  const AdapterCase& adapter = GetParam();
  const Result result = RunNative(Quitting(adapter));

  EXPECT_FALSE(result.stopped);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_TRUE(BlanksIn(result, kClearedCells, 0x07));
  EXPECT_EQ(result.border, 0);
  EXPECT_EQ(result.mode_control, 0x09);
  EXPECT_EQ(result.cursor_shape, adapter.normal_cursor);
  EXPECT_EQ(result.cursor_row, 24);
  EXPECT_EQ(result.cursor_column, 34);
}

INSTANTIATE_TEST_SUITE_P(Adapters, AdapterTest, testing::ValuesIn(kAdapters), CaseName());

// The bar's colours are the text colours with the nibbles swapped and bit 7
// cleared; the border takes the text background.
struct ColourCase {
  const char* name;
  uint8_t text_attr, status_attr, border;
};
void PrintTo(const ColourCase& one, std::ostream* out) {
  *out << one.name;
}

class DocumentColourTest : public testing::TestWithParam<ColourCase> {};

TEST_P(DocumentColourTest, SetsTheBarAndBorderFromTheTextColours) {
  Document document = NumberedLines(30);
  document.ColourTextAttr = GetParam().text_attr;
  const Result result = RunNative({.document = document});
  EXPECT_EQ(result.Attr(0, 0), GetParam().text_attr);
  EXPECT_TRUE(ShowsStatusBar(result, kNormalBar, GetParam().status_attr));
  EXPECT_EQ(result.border, GetParam().border);
}

INSTANTIATE_TEST_SUITE_P(Colours, DocumentColourTest,
                         testing::Values(ColourCase{"WhiteOnBlue", 0x1F, 0x71, 1},
                                         ColourCase{"GreyOnBlack", 0x07, 0x70, 0},
                                         ColourCase{"YellowOnRed", 0x4E, 0x64, 4},
                                         ColourCase{"BrightBackground", 0x9F, 0x79, 9}),
                         CaseName());

// Every way the bar is drawn again leaves column 79 of row 24 as the clear
// left it.
struct BarCase {
  const char* name;
  std::vector<std::string> args;
  std::string keys;
  const std::string& bar;
};
void PrintTo(const BarCase& one, std::ostream* out) {
  *out << one.name;
}

class StatusBarTest : public testing::TestWithParam<BarCase> {};

TEST_P(StatusBarTest, NeverTouchesColumn79) {
  for (const AdapterCase& adapter : kAdapters) {
    const Result result = RunNative({.document = NumberedLines(60),
                                     .args = GetParam().args,
                                     .keys = GetParam().keys,
                                     .adapter = adapter.adapter});
    SCOPED_TRACE(adapter.name);
    EXPECT_TRUE(ShowsStatusBar(result, GetParam().bar, adapter.status_attr));
    EXPECT_EQ(result.Cell(24, 79), ' ');
    EXPECT_EQ(result.Attr(24, 79), adapter.text_attr);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Redraws, StatusBarTest,
    testing::Values(BarCase{"AtStart", {}, "", kNormalBar},
                    BarCase{"AfterStrayKeys", {}, "x" + key::kPgDn + "z", kNormalBar},
                    BarCase{"AfterThePagePrompt", {}, "13\r" + std::string("5\x1b"), kNormalBar},
                    BarCase{"AfterTheFindPrompt", {}, "Fzzzz\r", kNormalBar},
                    BarCase{"WithEveryStdoutPage", {"/s"}, key::kPgDn + key::kEnd, kNormalBar},
                    BarCase{"PauseBar", {"/p"}, "  ", kPauseBar}),
    CaseName());

// An EGA or later takes its blink bit from its BIOS: the viewer turns
// blinking off once the screen is prepared, so that attribute bit 7 is a
// bright background, and on again with every screen reset. Endings without
// a reset leave it as it is; a CGA is never asked.
struct BlinkCase {
  Scenario run;
  int blink;  // as the PC's BIOS last set it, -1 if never
};
void PrintTo(const BlinkCase& one, std::ostream* out) {
  *out << one.run.name;
}

BlinkCase Blink(const std::string& name, emu::Adapter adapter, std::vector<std::string> args,
                const std::string& keys, bool ends, int blink) {
  return {{.name = "Blink." + name,
           .args = args,
           .keys = keys,
           .stop_when_keys_run_out = !ends,
           .adapter = adapter,
           .printer_capacity = 0},  // a print fails at once
          blink};
}

const std::vector<BlinkCase> kBlinks = {
    Blink("EgaWhileViewing", emu::Adapter::kEgaColour, {}, "Fdoc\r", false, 0),
    Blink("EgaMonoWhileViewing", emu::Adapter::kEgaMono, {}, "", false, 0),
    Blink("EgaAfterEsc", emu::Adapter::kEgaColour, {}, key::kEsc, true, 1),
    Blink("EgaAfterThePauseModeEnd", emu::Adapter::kEgaColour, {"/p"}, std::string(14, ' '), true,
          1),
    Blink("EgaAfterAWriteError", emu::Adapter::kEgaColour, {}, key::kAltH + "y", true, 0),
    Blink("EgaAfterABadOption", emu::Adapter::kEgaColour, {"/x"}, "", true, -1),
    Blink("CgaWhileViewing", emu::Adapter::kCga, {}, "", false, -1),
    Blink("CgaAfterEsc", emu::Adapter::kCga, {}, key::kEsc, true, -1),
};
static Replayable replay_blinks(RunsOf(kBlinks));

class BlinkTest : public ScenarioTest<BlinkCase> {};

TEST_P(BlinkTest, IsOffWhileTheViewerShowsItsScreen) {
  EXPECT_EQ(result.blink, GetParam().blink);
}

INSTANTIATE_TEST_SUITE_P(Endings, BlinkTest, testing::ValuesIn(kBlinks), CaseName());

}  // namespace
}  // namespace scenario
