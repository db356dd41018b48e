// Frames for the terminal: every cell of its screen with its glyph and
// colours, and the cursor. The writer keeps the frame it last sent and what
// the terminal's cursor, colours and character set are, and turns the next
// frame into the bytes that change the screen to it: only the cells that
// look different, each run reached by the cheapest of an absolute move, a
// relative one or writing over the cells between; colours and attributes
// only where they change; a row's blank end as an erase to the end of the
// line where the terminal erases in the current colour (bce) or the blank
// is in its own colours; a band of rows that moved up or down as a scroll
// of that band (in a scroll region, or as lines deleted at one end and
// inserted at the other).
#ifndef VADAZUD_PLATFORM_TERMINAL_FRAME_WRITER_H
#define VADAZUD_PLATFORM_TERMINAL_FRAME_WRITER_H

#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/terminal/terminfo.h"

namespace terminal {

struct Style {
  int16_t foreground = -1;  // the terminal's colour number; -1: its own colour
  int16_t background = -1;
  bool bold = false, underline = false, reverse = false;
  bool unused = false;  // fills the last byte, so that a cell's bytes are all its own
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
// Cells compare as memory: every byte of one is a field's.
static_assert(std::has_unique_object_representations_v<Cell>);

struct Frame {
  int rows = 0, columns = 0;
  std::vector<Cell> cells;  // row by row
  int cursor_row = 0, cursor_column = 0;
  bool cursor_visible = false;

  // A frame of blanks in the terminal's own colours.
  Frame(int rows, int columns)
      : rows(rows), columns(columns), cells(static_cast<size_t>(rows * columns)) {}
  // Blanks in the terminal's own colours again, in the cells it has.
  void Blank() { std::fill(cells.begin(), cells.end(), Cell{}); }
  Cell& At(int row, int column) { return cells[static_cast<size_t>(row * columns + column)]; }
  const Cell& At(int row, int column) const {
    return cells[static_cast<size_t>(row * columns + column)];
  }
};

// A blank whose colour shows only as its background.
inline bool PlainBlank(const Cell& cell) {
  return cell.glyph.Blank() && !cell.style.underline && !cell.style.reverse;
}

// Whether two cells look the same: a blank's foreground and boldness do
// not show, unless it is underlined or reversed.
inline bool LookAlike(const Cell& one, const Cell& two) {
  if (memcmp(&one, &two, sizeof one) == 0) return true;
  return PlainBlank(one) && PlainBlank(two) && one.style.background == two.style.background;
}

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
    bool by_lines;  // as lines deleted and inserted, not in a scroll region
  };

  // The cursor moves that take a count, and the one-step forms beside them.
  enum Direction { kRight, kLeft, kDown, kUp, kDirections };

  void Clear(const Frame& frame);
  // Whether scrolling a band of rows pays, and which.
  bool FindScroll(const Frame& frame, Scroll* scroll);
  void AddRowCosts(const Frame& frame, int row, const Cell* one, const Cell* two,
                   const Style& blank, int* one_cost, int* two_cost) const;
  // What each way of scrolling a band takes, -1 where the terminal has
  // no such way.
  int RegionScrollCost(const Frame& frame, const Scroll& scroll);
  int LinesScrollCost(const Frame& frame, const Scroll& scroll);
  // The scroll in a scroll region: the lines it deletes, inserts or
  // scrolls in.
  std::string ScrollSteps(const Scroll& scroll);
  // The scroll as lines deleted at one row and inserted at another.
  struct LineSteps {
    int delete_row, insert_row;
    std::string deleted, inserted;  // empty where none need be
    bool possible;
  };
  LineSteps LineStepsOf(const Frame& frame, const Scroll& scroll);
  // `count` lines inserted or deleted at the cursor's row: the one-line
  // form repeated or the counted one, whichever is shorter; empty where
  // the terminal has neither.
  std::string Lines(bool insert, int count);
  void ScrollBand(const Frame& frame, const Scroll& scroll);
  void DrawRows(const Frame& frame);
  void DrawRow(const Frame& frame, int row);
  // Writes the changed cells of [from, to) of a row.
  void WriteCells(const Frame& frame, int row, int from, int to);
  // Erases the row from `erase_at`, or from any column between `erase_from`
  // and it where that saves a move.
  void EraseTail(const Frame& frame, int row, int erase_from, int erase_at);
  void MoveTo(const Frame& frame, int row, int column);
  // The size of the cheapest relative move from (`row`, `column`), -1 when
  // the terminal has none; sent too when `send`.
  int RelativeMove(const Frame& frame, int row, int column, int to_row, int to_column, bool send);
  // `count` steps one way: the single step repeated or the step with a
  // count, whichever is shorter; -1 when the terminal has neither.
  int Steps(Direction direction, int count, bool send);
  // A format run with its parameters, kept for the next time.
  const std::string& Formatted(const std::string& format, int first, int second = 0);
  // The cells [from, to) of a row written over again, if that needs no
  // change of colours or character set: its size, else -1.
  int Gap(const Frame& frame, int row, int from, int to, bool send);
  void Put(const Frame& frame, int row, int column);
  void PutLastCell(const Frame& frame);
  void WriteGlyph(const Cell& cell) {
    if (!PenFits(cell)) SetPen(cell.style);
    if (terminal_.line_drawing != cell.glyph.line_drawing) SetLineDrawing(cell.glyph.line_drawing);
    if (cell.glyph.size == 1)
      out_->push_back(cell.glyph.bytes[0]);
    else
      out_->append(cell.glyph.bytes, cell.glyph.size);
  }
  void SetPen(const Style& style);
  bool PenFits(const Cell& cell) const {
    const Style& pen = terminal_.pen;
    if (!terminal_.pen_known) return false;
    if (memcmp(&pen, &cell.style, sizeof pen) == 0) return true;
    if (PlainBlank(cell))
      return pen.background == cell.style.background && !pen.underline && !pen.reverse;
    return pen == cell.style;
  }
  // Sends a part of a change of colours or attributes, joined to the part
  // before that ended at `joinable_end` where both are renditions, and
  // sets it to where this one ends if it is one.
  void EmitStyle(const std::string& bytes, size_t* joinable_end);
  void SetLineDrawing(bool on);
  void Emit(const std::string& bytes) { out_->append(bytes); }

  const Capabilities& caps_;
  const std::string* one_step_[kDirections];
  const std::string* counted_step_[kDirections];
  bool sgr0_ends_line_drawing_;
  int least_address_;  // the size of the shortest cursor address
  bool known_ = false;
  Frame shown_{0, 0};  // what the screen shows, where `known_`
  Terminal terminal_;
  std::string* out_ = nullptr;
  std::vector<uint8_t> changed_;  // the cells of the row being drawn that look different
  // Formats run lately, with their parameters.
  struct FormatRun {
    const std::string* format = nullptr;
    int first = 0, second = 0;
    std::string bytes;
  };
  FormatRun formatted_[64];
};

}  // namespace terminal

#endif
