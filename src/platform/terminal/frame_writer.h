// Frames for the terminal: every cell of its screen with its glyph and
// colours, and the cursor. The writer keeps the frame it last sent and what
// the terminal's cursor, colours and character set are, and turns the next
// frame into the bytes that change the screen to it: only the cells that
// look different, each run reached by the cheapest of an absolute move, a
// relative one or writing over the cells between; colours and attributes
// only where they change; a row's blank end as an erase to the end of the
// line where the terminal erases in the current colour (bce) or the blank
// is in its own colours.
#ifndef VADAZUD_PLATFORM_TERMINAL_FRAME_WRITER_H
#define VADAZUD_PLATFORM_TERMINAL_FRAME_WRITER_H

#include <stdint.h>

#include <string>
#include <vector>

#include "platform/terminal/terminfo.h"

namespace terminal {

struct Style {
  int16_t foreground = -1;  // the terminal's colour number; -1: its own colour
  int16_t background = -1;
  bool bold = false, underline = false, reverse = false;
  friend bool operator==(const Style&, const Style&) = default;
};

// What a cell shows: the bytes of one character, one cell wide, in the
// terminal's character set or in its line-drawing set.
struct Glyph {
  static constexpr int kMostBytes = 4;
  char bytes[kMostBytes] = {' ', 0, 0, 0};
  uint8_t size = 1;
  bool line_drawing = false;
  friend bool operator==(const Glyph&, const Glyph&) = default;
  // A blank in the terminal's own character set.
  bool Blank() const { return size == 1 && bytes[0] == ' ' && !line_drawing; }
};

struct Cell {
  Glyph glyph;
  Style style;
};

struct Frame {
  int rows = 0, columns = 0;
  std::vector<Cell> cells;  // row by row
  int cursor_row = 0, cursor_column = 0;
  bool cursor_visible = false;

  // A frame of blanks in the terminal's own colours.
  Frame(int rows, int columns)
      : rows(rows), columns(columns), cells(static_cast<size_t>(rows * columns)) {}
  Cell& At(int row, int column) { return cells[static_cast<size_t>(row * columns + column)]; }
  const Cell& At(int row, int column) const {
    return cells[static_cast<size_t>(row * columns + column)];
  }
};

// Whether two cells look the same: a blank's foreground and boldness do
// not show, unless it is underlined or reversed.
bool LookAlike(const Cell& one, const Cell& two);

class FrameWriter {
 public:
  // `caps` stays where it is while the writer is used.
  explicit FrameWriter(const Capabilities& caps);

  // Appends the bytes that turn the screen into `frame` to `out`: none when
  // it looks as the last one sent.
  void Draw(const Frame& frame, std::string* out);
  // The screen's contents, colours and cursor are no longer known (the
  // terminal was the shell's meanwhile): the next frame starts by clearing.
  void Forget() { known_ = false; }

 private:
  // The terminal as the bytes sent so far leave it.
  struct Terminal {
    int row = -1, column = -1;  // the cursor; -1: not known
    bool wrap_pending = false;  // after the last column, waiting at it (xenl)
    bool pen_known = false;
    Style pen;
    int line_drawing = -1;  // the character set: 1 line drawing, 0 the usual one, -1 not known
    int cursor_visible = -1;
  };

  // A band of rows [top, bottom) scrolled up by `lines` (down where
  // negative), the new rows blank in `blank`'s colours.
  struct Scroll {
    int top, bottom, lines;
    Style blank;
  };

  void Clear(const Frame& frame);
  bool FindScroll(const Frame& frame, Scroll* scroll) const;
  void ScrollBand(const Frame& frame, const Scroll& scroll);
  void DrawRows(const Frame& frame);
  void DrawRow(const Frame& frame, int row);
  // Writes the row's changed cells; from `erase_at` (if not -1) on, an
  // erase to the end of the line makes the rest, starting at any column
  // from `erase_from` on that saves a move.
  void WriteRow(const Frame& frame, int row, int erase_from, int erase_at);
  void MoveTo(const Frame& frame, int row, int column);
  // The cheapest relative move from (`row`, `column`) in `move`; false when
  // the terminal has none.
  bool RelativeMove(const Frame& frame, int row, int column, int to_row, int to_column,
                    std::string* move) const;
  // `count` steps: the single step repeated or the step with a count.
  bool Steps(const std::string& one, const std::string& many, int count, std::string* steps) const;
  // The cells [from, to) of a row written over again, if that needs no
  // change of colours or character set.
  bool Gap(const Frame& frame, int row, int from, int to, std::string* bytes) const;
  void Put(const Frame& frame, int row, int column);
  void PutLastCell(const Frame& frame);
  void WriteGlyph(const Cell& cell);
  void SetPen(const Style& style);
  bool PenFits(const Cell& cell) const;
  void SetLineDrawing(bool on);
  void Emit(const std::string& bytes) { out_->append(bytes); }

  const Capabilities& caps_;
  bool sgr0_ends_line_drawing_;
  bool known_ = false;
  Frame shown_{0, 0};  // what the screen shows, where `known_`
  Terminal terminal_;
  std::string* out_ = nullptr;
};

}  // namespace terminal

#endif
