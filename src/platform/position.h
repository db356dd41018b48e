// Where the reader is in the document, as the terminal and the web page say
// it: in a title, under the screen and to a screen reader. Freestanding, for
// the web module too.
#ifndef VADAZUD_PLATFORM_POSITION_H
#define VADAZUD_PLATFORM_POSITION_H

#include <stdint.h>

#include "image/image.h"

// The most bytes of a position, its zero included.
constexpr int kPositionBytes = 64;

// Writes "page P of N" of the page from `top_line` in a document of
// `line_count` lines at `text`, and with `lines` ", lines A-B of L" behind
// it, then a zero: pages of kPageLines lines counted from the top line's,
// lines from 1.
inline void WritePosition(uint16_t top_line, uint16_t line_count, bool lines, char* text) {
  const auto add = [&text](const char* words, uint32_t number) {
    while (*words) *text++ = *words++;
    char digits[5];
    int count = 0;
    do digits[count++] = static_cast<char>('0' + number % 10);
    while (number /= 10);
    while (count > 0) *text++ = digits[--count];
  };
  add("page ", top_line / kPageLines + 1);
  add(" of ", (line_count + kPageLines - 1u) / kPageLines);
  if (lines) {
    const uint32_t last = top_line + kPageLines < line_count ? top_line + kPageLines : line_count;
    add(", lines ", top_line + 1u);
    add("-", last);
    add(" of ", line_count);
  }
  *text = 0;
}

#endif
