// The reader's position as the title and the row under the screen say it.
#include "platform/terminal/position.h"

#include <gtest/gtest.h>

namespace {

TEST(Position, PageAndLinesOfTheTopLine) {
  struct Case {
    int top_line, lines;
    const char* position;
    const char* title;
  };
  const Case cases[] = {
      {0, 321, "page 1 of 14, lines 1-24 of 321", "guide.doc - page 1 of 14"},
      {24, 321, "page 2 of 14, lines 25-48 of 321", "guide.doc - page 2 of 14"},
      // A line on from a page's top: still that page.
      {25, 321, "page 2 of 14, lines 26-49 of 321", "guide.doc - page 2 of 14"},
      // The last full screen and the last page, which is short.
      {297, 321, "page 13 of 14, lines 298-321 of 321", "guide.doc - page 13 of 14"},
      {312, 321, "page 14 of 14, lines 313-321 of 321", "guide.doc - page 14 of 14"},
      {0, 1, "page 1 of 1, lines 1-1 of 1", "guide.doc - page 1 of 1"},
      {0, 24, "page 1 of 1, lines 1-24 of 24", "guide.doc - page 1 of 1"},
      {24, 25, "page 2 of 2, lines 25-25 of 25", "guide.doc - page 2 of 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    const terminal::Position position = terminal::PositionOf(c.top_line, c.lines);
    EXPECT_EQ(terminal::PositionText(position), c.position);
    EXPECT_EQ(terminal::TitleText("guide.doc", position), c.title);
  }
}

}  // namespace
