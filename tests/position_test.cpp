// The reader's position as the titles and the line under the screen say it.
#include "platform/position.h"

#include <gtest/gtest.h>

namespace {

TEST(Position, PageAndLinesOfTheTopLine) {
  struct Case {
    uint16_t top_line, lines;
    const char* position;
    const char* page;
  };
  const Case cases[] = {
      {0, 321, "page 1 of 14, lines 1-24 of 321", "page 1 of 14"},
      {24, 321, "page 2 of 14, lines 25-48 of 321", "page 2 of 14"},
      // A line on from a page's top: still that page.
      {25, 321, "page 2 of 14, lines 26-49 of 321", "page 2 of 14"},
      // The last full screen and the last page, which is short.
      {297, 321, "page 13 of 14, lines 298-321 of 321", "page 13 of 14"},
      {312, 321, "page 14 of 14, lines 313-321 of 321", "page 14 of 14"},
      {0, 1, "page 1 of 1, lines 1-1 of 1", "page 1 of 1"},
      {0, 24, "page 1 of 1, lines 1-24 of 24", "page 1 of 1"},
      {24, 25, "page 2 of 2, lines 25-25 of 25", "page 2 of 2"},
      // The largest document: every number at its widest.
      {32743, 32767, "page 1365 of 1366, lines 32744-32767 of 32767", "page 1365 of 1366"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    char text[kPositionBytes];
    WritePosition(c.top_line, c.lines, true, text);
    EXPECT_STREQ(text, c.position);
    WritePosition(c.top_line, c.lines, false, text);
    EXPECT_STREQ(text, c.page);
  }
}

}  // namespace
