// PC attributes in terminal colours and in the monochrome rendering.
#include "platform/terminal/palette.h"

#include <gtest/gtest.h>

namespace {

// The terminal's numbers of the eight base colours.
enum : short { kBlack, kRed, kGreen, kYellow, kBlue, kMagenta, kCyan, kWhite };

using terminal::MonoStyle;
using terminal::TerminalColour;

TEST(Palette, PcColoursInTheTerminalsOrder) {
  struct Case {
    int pc_colour;
    int colours;
    short expected;
  };
  const Case cases[] = {
      {0, 256, kBlack},
      {1, 256, kBlue},
      {2, 256, kGreen},
      {3, 256, kCyan},
      {4, 256, kRed},
      {5, 256, kMagenta},
      {6, 256, 130},  // brown, not dark yellow
      {7, 256, kWhite},
      {9, 256, kBlue + 8},
      {14, 256, kYellow + 8},
      {15, 256, kWhite + 8},
      {6, 16, kYellow},
      {12, 16, kRed + 8},
      // Eight colours: bright forms fold onto the dark ones.
      {9, 8, kBlue},
      {15, 8, kWhite},
      {6, 8, kYellow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "PC colour " << c.pc_colour << ", " << c.colours);
    EXPECT_EQ(TerminalColour(c.pc_colour, c.colours), c.expected);
  }
}

TEST(Palette, MonochromeAttributes) {
  struct Case {
    uint8_t attribute;
    bool bold, underline, reverse;
    bool blank;
  };
  const Case cases[] = {
      {0x07, false, false, false, false},  // document text
      {0x70, false, false, true, false},   // status bar
      {0xF0, true, false, true, false},    // find match
      {0x0F, true, false, false, false},   // help window
      {0x01, false, true, false, false},  {0x09, true, true, false, false},
      {0x00, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attribute);
    const terminal::CellStyle mono = MonoStyle(c.attribute);
    EXPECT_EQ(mono.style.bold, c.bold);
    EXPECT_EQ(mono.style.underline, c.underline);
    EXPECT_EQ(mono.style.reverse, c.reverse);
    EXPECT_EQ(mono.style.foreground, -1);
    EXPECT_EQ(mono.style.background, -1);
    EXPECT_EQ(mono.blank, c.blank);
  }
}

}  // namespace
