// Where the reader is in the document: the page on screen among the
// document's pages and the lines it shows, as the terminal's title and
// the line under the screen tell them.
#ifndef VADAZUD_PLATFORM_TERMINAL_POSITION_H
#define VADAZUD_PLATFORM_TERMINAL_POSITION_H

#include <string>

namespace terminal {

struct Position {
  int page, pages;         // from 1
  int first, last, lines;  // the lines shown, from 1, of the document's
};

// The page whose top is line `top_line` (from 0) of a document of `lines`
// lines, pages of 24 lines counted from the first.
Position PositionOf(int top_line, int lines);

// "page P of N, lines A-B of L"
std::string PositionText(const Position& position);

// "NAME - page P of N"
std::string TitleText(const std::string& name, const Position& position);

}  // namespace terminal

#endif
