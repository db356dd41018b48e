// PC attributes in terminal colours and in the monochrome rendering.
#include "platform/terminal/palette.h"

#include <gtest/gtest.h>

namespace {

using terminal::MonoStyle;
using terminal::TerminalColour;

TEST(Palette, PcColoursInTheTerminalsOrder) {
  struct Case {
    int pc_colour;
    int colours;
    short expected;
  };
  const Case cases[] = {
      {0, 256, COLOR_BLACK},
      {1, 256, COLOR_BLUE},
      {2, 256, COLOR_GREEN},
      {3, 256, COLOR_CYAN},
      {4, 256, COLOR_RED},
      {5, 256, COLOR_MAGENTA},
      {6, 256, 130},  // brown, not dark yellow
      {7, 256, COLOR_WHITE},
      {9, 256, COLOR_BLUE + 8},
      {14, 256, COLOR_YELLOW + 8},
      {15, 256, COLOR_WHITE + 8},
      {6, 16, COLOR_YELLOW},
      {12, 16, COLOR_RED + 8},
      // Eight colours: bright forms fold onto the dark ones.
      {9, 8, COLOR_BLUE},
      {15, 8, COLOR_WHITE},
      {6, 8, COLOR_YELLOW},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "PC colour " << c.pc_colour << ", " << c.colours);
    EXPECT_EQ(TerminalColour(c.pc_colour, c.colours), c.expected);
  }
}

TEST(Palette, MonochromeAttributes) {
  struct Case {
    uint8_t attribute;
    attr_t attrs;
    bool blank;
  };
  const Case cases[] = {
      {0x07, A_NORMAL, false},            // document text
      {0x70, A_REVERSE, false},           // status bar
      {0xF0, A_REVERSE | A_BOLD, false},  // find match
      {0x0F, A_BOLD, false},              // help window
      {0x01, A_UNDERLINE, false},
      {0x09, A_UNDERLINE | A_BOLD, false},
      {0x00, A_NORMAL, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attribute);
    EXPECT_EQ(MonoStyle(c.attribute).attrs, c.attrs);
    EXPECT_EQ(MonoStyle(c.attribute).blank, c.blank);
  }
}

}  // namespace
