// The frame writer's choices: which cells to send, how to reach them, and
// the colours, attributes and character set on the way.
#include "platform/terminal/frame_writer.h"

#include <algorithm>

namespace terminal {

namespace {

// A move of more single steps than this is never the cheapest.
constexpr int kMostSteps = 8;
// Nor is writing over more cells than this.
constexpr int kMostGapCells = 12;
// A band of fewer changed rows is not worth scrolling.
constexpr int kLeastScrolledRows = 3;

// A blank whose colour shows only as its background.
bool PlainBlank(const Cell& cell) {
  return cell.glyph.Blank() && !cell.style.underline && !cell.style.reverse;
}

bool HasAttributes(const Style& style) {
  return style.bold || style.underline || style.reverse;
}

// A row's cells as they look, folded into a number.
uint64_t RowHash(const Frame& frame, int row) {
  uint64_t hash = 14695981039346656037u;
  const auto mix = [&hash](uint64_t value) { hash = (hash ^ value) * 1099511628211u; };
  for (int column = 0; column < frame.columns; ++column) {
    const Cell& cell = frame.At(row, column);
    mix(static_cast<uint16_t>(cell.style.background));
    if (PlainBlank(cell)) continue;
    for (int i = 0; i < cell.glyph.size; ++i) mix(static_cast<uint8_t>(cell.glyph.bytes[i]));
    mix(static_cast<uint64_t>(cell.glyph.line_drawing) << 8 |
        static_cast<uint64_t>(cell.style.bold) << 9 |
        static_cast<uint64_t>(cell.style.underline) << 10 |
        static_cast<uint64_t>(cell.style.reverse) << 11);
    mix(static_cast<uint16_t>(cell.style.foreground));
  }
  return hash;
}

}  // namespace

bool LookAlike(const Cell& one, const Cell& two) {
  if (PlainBlank(one) && PlainBlank(two)) return one.style.background == two.style.background;
  return one.glyph == two.glyph && one.style == two.style;
}

FrameWriter::FrameWriter(const Capabilities& caps)
    : caps_(caps),
      sgr0_ends_line_drawing_(!caps.rmacs.empty() &&
                              caps.sgr0.find(caps.rmacs) != std::string::npos) {}

void FrameWriter::Draw(const Frame& frame, std::string* out) {
  out_ = out;
  const bool cleared = !known_ || shown_.rows != frame.rows || shown_.columns != frame.columns;
  if (cleared) Clear(frame);
  if (!frame.cursor_visible && terminal_.cursor_visible != 0 && !caps_.civis.empty()) {
    Emit(caps_.civis);
    terminal_.cursor_visible = 0;
  }
  Scroll scroll;
  if (!cleared && FindScroll(frame, &scroll)) {
    // Both ways, and the shorter kept: either leaves `shown_` as `frame`.
    const Frame before = shown_;
    const Terminal at_start = terminal_;
    const size_t start = out_->size();
    DrawRows(frame);
    const std::string drawn = out_->substr(start);
    const Terminal after_drawing = terminal_;
    out_->resize(start);
    shown_ = before;
    terminal_ = at_start;
    ScrollBand(frame, scroll);
    DrawRows(frame);
    if (drawn.size() <= out_->size() - start) {
      out_->resize(start);
      out_->append(drawn);
      terminal_ = after_drawing;
    }
  } else {
    DrawRows(frame);
  }
  if (frame.cursor_visible) {
    MoveTo(frame, frame.cursor_row, frame.cursor_column);
    if (terminal_.cursor_visible != 1) {
      Emit(caps_.cnorm);
      terminal_.cursor_visible = 1;
    }
  }
  out_ = nullptr;
}

void FrameWriter::DrawRows(const Frame& frame) {
  for (int row = 0; row < frame.rows; ++row) DrawRow(frame, row);
}

// The longest band of changed rows, and how far to scroll it so that most
// of its new rows are already on the screen (as after one line's move); all
// the way, if none is, which blanks it in one go. False where the
// terminal cannot scroll a band or blank it in the colour it needs.
bool FrameWriter::FindScroll(const Frame& frame, Scroll* scroll) const {
  std::vector<uint64_t> now(static_cast<size_t>(frame.rows)), then(now.size());
  for (int row = 0; row < frame.rows; ++row) {
    now[static_cast<size_t>(row)] = RowHash(frame, row);
    then[static_cast<size_t>(row)] = RowHash(shown_, row);
  }
  int top = 0, bottom = 0;
  for (int row = 0; row < frame.rows;) {
    if (now[static_cast<size_t>(row)] == then[static_cast<size_t>(row)]) {
      ++row;
      continue;
    }
    const int from = row;
    while (row < frame.rows && now[static_cast<size_t>(row)] != then[static_cast<size_t>(row)])
      ++row;
    if (row - from > bottom - top) top = from, bottom = row;
  }
  const int height = bottom - top;
  if (height < kLeastScrolledRows) return false;
  if (caps_.csr.empty() && height < frame.rows) return false;
  // The new lines come in blank, in the colours of the band's row ends.
  const Cell& end = frame.At(top, frame.columns - 1);
  if (!PlainBlank(end) || (!caps_.bce && end.style.background != -1)) return false;
  int best = height, best_matches = 0;
  for (int lines = 1 - height; lines < height; ++lines) {
    if (lines == 0) continue;
    int matches = 0;
    for (int row = top; row < bottom; ++row)
      if (row + lines >= top && row + lines < bottom &&
          now[static_cast<size_t>(row)] == then[static_cast<size_t>(row + lines)])
        ++matches;
    if (matches > best_matches) best = lines, best_matches = matches;
  }
  const bool up = best > 0;
  if (up ? caps_.dl.empty() && caps_.dl1.empty() && caps_.ind.empty()
         : caps_.il.empty() && caps_.il1.empty() && caps_.ri.empty())
    return false;
  *scroll = {top, bottom, best, end.style};
  return true;
}

void FrameWriter::ScrollBand(const Frame& frame, const Scroll& scroll) {
  const bool whole = scroll.top == 0 && scroll.bottom == frame.rows;
  Terminal& at = terminal_;
  if (!whole) Emit(Format(caps_.csr, scroll.top, scroll.bottom - 1));
  // Setting the band leaves the cursor anywhere.
  at.row = at.column = -1;
  const int lines = scroll.lines > 0 ? scroll.lines : -scroll.lines;
  std::string steps;
  if (scroll.lines > 0 && caps_.dl.empty() && caps_.dl1.empty()) {
    MoveTo(frame, scroll.bottom - 1, 0);
    Steps(caps_.ind, "", lines, &steps);
  } else if (scroll.lines < 0 && caps_.il.empty() && caps_.il1.empty()) {
    MoveTo(frame, scroll.top, 0);
    Steps(caps_.ri, "", lines, &steps);
  } else {
    MoveTo(frame, scroll.top, 0);
    if (scroll.lines > 0)
      Steps(caps_.dl1, caps_.dl, lines, &steps);
    else
      Steps(caps_.il1, caps_.il, lines, &steps);
  }
  Cell blank;
  blank.style = scroll.blank;
  if (!PenFits(blank)) SetPen(blank.style);
  Emit(steps);
  if (!whole) Emit(Format(caps_.csr, 0, frame.rows - 1));
  at.row = at.column = -1;
  // The band's rows as they now stand.
  const auto row_of = [this](int row) {
    return shown_.cells.begin() + static_cast<std::ptrdiff_t>(row * shown_.columns);
  };
  const int rows = scroll.bottom - scroll.top;
  const int kept = rows - lines;
  if (scroll.lines > 0)
    std::copy(row_of(scroll.top + lines), row_of(scroll.bottom), row_of(scroll.top));
  else
    std::copy_backward(row_of(scroll.top), row_of(scroll.top + kept), row_of(scroll.bottom));
  const int blank_from = scroll.lines > 0 ? scroll.top + kept : scroll.top;
  Cell made;
  made.style = {terminal_.pen.foreground, terminal_.pen.background};
  std::fill(row_of(blank_from), row_of(blank_from + lines), made);
}

// Clears the screen; with bce, in the colours most of the frame's blanks
// have, which then need no bytes of their own.
void FrameWriter::Clear(const Frame& frame) {
  terminal_ = Terminal{};
  Emit(caps_.enacs);
  Style erase;
  if (caps_.bce) {
    std::vector<std::pair<Style, int>> blanks;  // each colour pair's count
    for (const Cell& cell : frame.cells) {
      if (!PlainBlank(cell)) continue;
      const Style colours{cell.style.foreground, cell.style.background};
      size_t at = 0;
      while (at < blanks.size() && !(blanks[at].first == colours)) ++at;
      if (at == blanks.size()) blanks.emplace_back(colours, 0);
      ++blanks[at].second;
    }
    int most = 0;
    for (const auto& [colours, count] : blanks)
      if (count > most) {
        erase = colours;
        most = count;
      }
  }
  SetPen(erase);
  shown_ = Frame(frame.rows, frame.columns);
  if (caps_.clear.empty()) {
    // Nothing is known of the screen: every cell is sent.
    for (Cell& cell : shown_.cells) cell.glyph.size = 0;
  } else {
    Emit(caps_.clear);
    for (Cell& cell : shown_.cells) cell.style = terminal_.pen;
    terminal_.row = terminal_.column = 0;
  }
  known_ = true;
}

void FrameWriter::DrawRow(const Frame& frame, int row) {
  int last_changed = frame.columns - 1;
  while (last_changed >= 0 && LookAlike(frame.At(row, last_changed), shown_.At(row, last_changed)))
    --last_changed;
  if (last_changed < 0) return;
  // The row's blank end, where an erase can make it: from any column
  // between where the blanks begin and the first of them that changed.
  const Cell& last = frame.At(row, frame.columns - 1);
  int blank_from = frame.columns, erase_at = -1;
  if (!caps_.el.empty() && PlainBlank(last) && (caps_.bce || last.style.background == -1)) {
    blank_from = frame.columns - 1;
    while (blank_from > 0 && PlainBlank(frame.At(row, blank_from - 1)) &&
           frame.At(row, blank_from - 1).style.background == last.style.background)
      --blank_from;
    if (last_changed >= blank_from) {
      erase_at = blank_from;
      while (LookAlike(frame.At(row, erase_at), shown_.At(row, erase_at))) ++erase_at;
    }
  }
  if (erase_at < 0) {
    WriteRow(frame, row, -1, -1);
  } else {
    // Both ways, and the shorter kept.
    const size_t start = out_->size();
    const Terminal before = terminal_;
    WriteRow(frame, row, -1, -1);
    const std::string written = out_->substr(start);
    const Terminal after_writing = terminal_;
    out_->resize(start);
    terminal_ = before;
    WriteRow(frame, row, blank_from, erase_at);
    if (written.size() <= out_->size() - start) {
      out_->resize(start);
      out_->append(written);
      terminal_ = after_writing;
    }
  }
  for (int column = 0; column < frame.columns; ++column)
    shown_.At(row, column) = frame.At(row, column);
}

void FrameWriter::WriteRow(const Frame& frame, int row, int erase_from, int erase_at) {
  const int end = erase_at >= 0 ? erase_at : frame.columns;
  for (int column = 0; column < end; ++column) {
    if (LookAlike(frame.At(row, column), shown_.At(row, column))) continue;
    MoveTo(frame, row, column);
    Put(frame, row, column);
  }
  if (erase_at < 0) return;
  // Where the cursor already is, if that will do.
  const Terminal& at = terminal_;
  if (at.row != row || at.wrap_pending || at.column < erase_from || at.column > erase_at)
    MoveTo(frame, row, erase_at);
  const Cell& blank = frame.At(row, terminal_.column);
  if (!PenFits(blank)) SetPen(blank.style);
  Emit(caps_.el);
}

void FrameWriter::MoveTo(const Frame& frame, int row, int column) {
  Terminal& at = terminal_;
  if (at.row == row && at.column == column && !at.wrap_pending) return;
  // Some terminals move wrongly in an attribute.
  if (!caps_.msgr && at.pen_known && HasAttributes(at.pen)) SetPen(Style{});
  std::string best, move;
  bool found = false;
  const auto consider = [&](const std::string& bytes) {
    if (!found || bytes.size() < best.size()) best = bytes;
    found = true;
  };
  if (at.row >= 0) {
    // Waiting at the last column, the cursor is only sure to go back to
    // the row's start.
    if (!at.wrap_pending && RelativeMove(frame, at.row, at.column, row, column, &move))
      consider(move);
    if (!caps_.cr.empty() && RelativeMove(frame, at.row, 0, row, column, &move))
      consider(caps_.cr + move);
  }
  // No absolute move is shorter than three bytes.
  if (!found || best.size() > 2) {
    if (row == 0 && column == 0 && !caps_.home.empty()) consider(caps_.home);
    if (!caps_.cup.empty()) consider(Format(caps_.cup, row, column));
  }
  Emit(best);
  at.row = row;
  at.column = column;
  at.wrap_pending = false;
}

bool FrameWriter::RelativeMove(const Frame& frame, int row, int column, int to_row, int to_column,
                               std::string* move) const {
  move->clear();
  std::string part;
  if (to_row > row) {
    if (!Steps(caps_.cud1, caps_.cud, to_row - row, &part)) return false;
    *move += part;
  } else if (to_row < row) {
    if (!Steps(caps_.cuu1, caps_.cuu, row - to_row, &part)) return false;
    *move += part;
  }
  if (to_column > column) {
    bool moves = Steps(caps_.cuf1, caps_.cuf, to_column - column, &part);
    std::string gap;
    if (Gap(frame, to_row, column, to_column, &gap) && (!moves || gap.size() < part.size())) {
      part = gap;
      moves = true;
    }
    if (!moves) return false;
    *move += part;
  } else if (to_column < column) {
    if (!Steps(caps_.cub1, caps_.cub, column - to_column, &part)) return false;
    *move += part;
  }
  return true;
}

bool FrameWriter::Steps(const std::string& one, const std::string& many, int count,
                        std::string* steps) const {
  bool found = false;
  if (!one.empty() && (count <= kMostSteps || many.empty())) {
    steps->clear();
    for (int i = 0; i < count; ++i) *steps += one;
    found = true;
  }
  if (!many.empty() && (!found || steps->size() > 3)) {
    std::string formatted = Format(many, count);
    if (!found || formatted.size() < steps->size()) *steps = formatted;
    found = true;
  }
  return found;
}

bool FrameWriter::Gap(const Frame& frame, int row, int from, int to, std::string* bytes) const {
  if (to - from > kMostGapCells || terminal_.line_drawing < 0) return false;
  bytes->clear();
  for (int column = from; column < to; ++column) {
    const Cell& cell = frame.At(row, column);
    if (!PenFits(cell) || cell.glyph.line_drawing != (terminal_.line_drawing == 1)) return false;
    bytes->append(cell.glyph.bytes, cell.glyph.size);
  }
  return true;
}

void FrameWriter::Put(const Frame& frame, int row, int column) {
  if (row == frame.rows - 1 && column == frame.columns - 1 && caps_.am && !caps_.xenl) {
    PutLastCell(frame);
    return;
  }
  WriteGlyph(frame.At(row, column));
  Terminal& at = terminal_;
  if (++at.column < frame.columns) return;
  if (!caps_.am) {
    at.column = frame.columns - 1;
  } else if (caps_.xenl) {
    at.column = frame.columns - 1;
    at.wrap_pending = true;
  } else {
    ++at.row;
    at.column = 0;
  }
}

// The bottom-right cell on a terminal that would scroll the screen once
// it is written: written with the margin off, or one cell to its left and
// pushed into place by inserting the cell that belongs there; else left as
// it is.
void FrameWriter::PutLastCell(const Frame& frame) {
  const int row = frame.rows - 1, column = frame.columns - 1;
  const Cell& last = frame.At(row, column);
  if (!caps_.rmam.empty() && !caps_.smam.empty()) {
    Emit(caps_.rmam);
    WriteGlyph(last);
    Emit(caps_.smam);
    terminal_.row = terminal_.column = -1;
    return;
  }
  const bool insert_mode = !caps_.smir.empty() && !caps_.rmir.empty();
  if (column == 0 || (!insert_mode && caps_.ich1.empty() && caps_.ich.empty())) return;
  MoveTo(frame, row, column - 1);
  WriteGlyph(last);
  terminal_.column = column;
  MoveTo(frame, row, column - 1);
  if (insert_mode) {
    Emit(caps_.smir);
    WriteGlyph(frame.At(row, column - 1));
    Emit(caps_.rmir);
  } else {
    Emit(caps_.ich1.empty() ? Format(caps_.ich, 1) : caps_.ich1);
    WriteGlyph(frame.At(row, column - 1));
  }
  terminal_.column = column;
}

void FrameWriter::WriteGlyph(const Cell& cell) {
  if (!PenFits(cell)) SetPen(cell.style);
  SetLineDrawing(cell.glyph.line_drawing);
  out_->append(cell.glyph.bytes, cell.glyph.size);
}

bool FrameWriter::PenFits(const Cell& cell) const {
  const Style& pen = terminal_.pen;
  if (!terminal_.pen_known) return false;
  if (PlainBlank(cell))
    return pen.background == cell.style.background && !pen.underline && !pen.reverse;
  return pen == cell.style;
}

void FrameWriter::SetPen(const Style& style) {
  Terminal& at = terminal_;
  Style& pen = at.pen;
  const bool to_default_colour = (style.foreground < 0 && pen.foreground >= 0) ||
                                 (style.background < 0 && pen.background >= 0);
  if (!at.pen_known || (pen.bold && !style.bold) || (pen.underline && !style.underline) ||
      (pen.reverse && !style.reverse) || (to_default_colour && caps_.op.empty())) {
    Emit(caps_.sgr0);
    pen = Style{};
    at.pen_known = true;
    if (sgr0_ends_line_drawing_)
      at.line_drawing = 0;
    else if (at.line_drawing == 1)
      at.line_drawing = -1;
  } else if (to_default_colour) {
    Emit(caps_.op);
    pen.foreground = pen.background = -1;
  }
  if (style.bold && !pen.bold) Emit(caps_.bold);
  if (style.underline && !pen.underline) Emit(caps_.smul);
  if (style.reverse && !pen.reverse) Emit(caps_.rev);
  if (style.foreground != pen.foreground) Emit(Format(caps_.setaf, style.foreground));
  if (style.background != pen.background) Emit(Format(caps_.setab, style.background));
  pen = style;
}

void FrameWriter::SetLineDrawing(bool on) {
  if (terminal_.line_drawing == (on ? 1 : 0)) return;
  Emit(on ? caps_.smacs : caps_.rmacs);
  terminal_.line_drawing = on ? 1 : 0;
}

}  // namespace terminal
