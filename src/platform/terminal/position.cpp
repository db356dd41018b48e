// The position's numbers and its two texts.
#include "platform/terminal/position.h"

#include "image/image.h"

namespace terminal {

Position PositionOf(int top_line, int lines) {
  const int last = top_line + kPageLines < lines ? top_line + kPageLines : lines;
  return {top_line / kPageLines + 1, (lines + kPageLines - 1) / kPageLines, top_line + 1, last,
          lines};
}

std::string PositionText(const Position& position) {
  return "page " + std::to_string(position.page) + " of " + std::to_string(position.pages) +
         ", lines " + std::to_string(position.first) + "-" + std::to_string(position.last) +
         " of " + std::to_string(position.lines);
}

std::string TitleText(const std::string& name, const Position& position) {
  return name + " - page " + std::to_string(position.page) + " of " +
         std::to_string(position.pages);
}

}  // namespace terminal
