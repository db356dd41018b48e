// The position's numbers and its two texts.
#include "platform/terminal/position.h"

#include <stdio.h>

#include "image/image.h"

namespace terminal {

Position PositionOf(int top_line, int lines) {
  // A short last page ends at the document's end: top 48 of 50 lines gives 50, not 72.
  const int last = top_line + kPageLines < lines ? top_line + kPageLines : lines;
  // Rounds up so a partial page counts: 50 lines give 73 / 24 = 3.
  return {top_line / kPageLines + 1, (lines + kPageLines - 1) / kPageLines, top_line + 1, last,
          lines};
}

std::string PositionText(const Position& position) {
  // Holds five ints of 11 characters each, 22 of wording and the terminator.
  char text[80];
  snprintf(text, sizeof text, "page %d of %d, lines %d-%d of %d", position.page, position.pages,
           position.first, position.last, position.lines);
  return text;
}

std::string TitleText(const std::string& name, const Position& position) {
  char text[40];
  snprintf(text, sizeof text, " - page %d of %d", position.page, position.pages);
  // Joined outside the buffer, so a long name is never cut.
  return name + text;
}

}  // namespace terminal
