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

bool HasAttributes(const Style& style) {
  return style.bold || style.underline || style.reverse;
}

bool SameRow(const Frame& one, const Frame& two, int row) {
  for (int column = 0; column < one.columns; ++column)
    if (!LookAlike(one.At(row, column), two.At(row, column))) return false;
  return true;
}

// Some of a row's cells, spread over it, folded into a number: rows alike
// give the same, rows that differ nearly always differ in it.
uint64_t RowSignature(const Frame& frame, int row) {
  constexpr int kEvery = 7;
  uint64_t hash = 0;
  const Cell* cells = &frame.At(row, 0);
  for (int column = 0; column < frame.columns; column += kEvery) {
    const Cell& cell = cells[column];
    uint32_t glyph;
    memcpy(&glyph, cell.glyph.bytes, sizeof glyph);
    const uint64_t look = PlainBlank(cell)
                              ? static_cast<uint16_t>(cell.style.background)
                              : glyph ^ static_cast<uint64_t>(cell.style.background) << 32;
    hash = (hash ^ look) * 0x100000001B3u + static_cast<uint64_t>(column);
  }
  return hash;
}

}  // namespace

FrameWriter::FrameWriter(const Capabilities& caps)
    : caps_(caps),
      one_step_{&caps.cuf1, &caps.cub1, &caps.cud1, &caps.cuu1},
      counted_step_{&caps.cuf, &caps.cub, &caps.cud, &caps.cuu},
      sgr0_ends_line_drawing_(!caps.rmacs.empty() &&
                              caps.sgr0.find(caps.rmacs) != std::string::npos),
      least_address_(static_cast<int>(Format(caps.cup, 0, 0).size())) {}

void FrameWriter::Draw(const Frame& frame, std::string* out) {
  out_ = out;
  const bool cleared = !known_ || shown_.rows != frame.rows || shown_.columns != frame.columns;
  if (cleared) Clear(frame);
  if (!frame.cursor_visible && terminal_.cursor_visible != 0 && !caps_.civis.empty()) {
    Emit(caps_.civis);
    terminal_.cursor_visible = 0;
  }
  Scroll scroll;
  if (!cleared && FindScroll(frame, &scroll)) ScrollBand(frame, scroll);
  DrawRows(frame);
  if (frame.cursor_visible) {
    MoveTo(frame, frame.cursor_row, frame.cursor_column);
    if (terminal_.cursor_visible != 1) {
      Emit(caps_.cnorm);
      terminal_.cursor_visible = 1;
    }
  }
  out_ = nullptr;
}

// Clears the screen; with bce, in the colours most rows end in, whose
// blanks then need no bytes of their own.
void FrameWriter::Clear(const Frame& frame) {
  terminal_ = Terminal{};
  Emit(caps_.enacs);
  Style erase;
  if (caps_.bce) {
    int ends[257] = {};  // by background, from -1
    const Cell* first[257] = {};
    for (int row = 0; row < frame.rows; ++row) {
      const Cell& end = frame.At(row, frame.columns - 1);
      const size_t background = static_cast<size_t>(end.style.background + 1);
      if (PlainBlank(end) && !ends[background]++) first[background] = &end;
    }
    const size_t most = static_cast<size_t>(std::max_element(ends, ends + 257) - ends);
    // In the foreground of the first such blank, for what else may show it.
    if (ends[most] > 0) erase = {first[most]->style.foreground, first[most]->style.background};
  }
  SetPen(erase);
  if (shown_.rows == frame.rows && shown_.columns == frame.columns)
    shown_.Blank();
  else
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

// The longest band of changed rows, and how far to scroll it so that most
// of its new rows are already on the screen (as after one line's move).
// False where none is, where the terminal cannot scroll the band or blank
// the rows that come in in the colour they need, and where the scroll
// saves fewer bytes than it takes.
bool FrameWriter::FindScroll(const Frame& frame, Scroll* scroll) {
  int top = 0, bottom = 0;
  for (int row = 0; row < frame.rows;) {
    if (SameRow(frame, shown_, row)) {
      ++row;
      continue;
    }
    const int from = row;
    while (row < frame.rows && !SameRow(frame, shown_, row)) ++row;
    if (row - from > bottom - top) top = from, bottom = row;
  }
  const int height = bottom - top;
  if (height < kLeastScrolledRows) return false;
  // The new lines come in blank, in the colours of the band's row ends.
  const Cell& end = frame.At(top, frame.columns - 1);
  if (!PlainBlank(end) || (!caps_.bce && end.style.background != -1)) return false;
  std::vector<uint64_t> now, then;
  for (int row = top; row < bottom; ++row) {
    now.push_back(RowSignature(frame, row));
    then.push_back(RowSignature(shown_, row));
  }
  int best = 0, best_matches = 0;
  for (int lines = 1 - height; lines < height; ++lines) {
    if (lines == 0) continue;
    int matches = 0;
    for (int row = std::max(0, -lines); row < height && row + lines < height; ++row)
      if (now[static_cast<size_t>(row)] == then[static_cast<size_t>(row + lines)]) ++matches;
    if (matches > best_matches) best = lines, best_matches = matches;
  }
  if (best_matches == 0) return false;
  *scroll = {top, bottom, best, end.style, false};
  const int region = RegionScrollCost(frame, *scroll), by_lines = LinesScrollCost(frame, *scroll);
  if (region < 0 && by_lines < 0) return false;
  scroll->by_lines = by_lines >= 0 && (region < 0 || by_lines <= region);
  const int own = scroll->by_lines ? by_lines : region;
  // Whether the rows' bytes the scroll saves outweigh its own.
  int drawn = 0, scrolled = 0;
  for (int row = top; row < bottom; ++row) {
    const int from = row + best;
    AddRowCosts(frame, row, &shown_.At(row, 0),
                from >= top && from < bottom ? &shown_.At(from, 0) : nullptr, end.style, &drawn,
                &scrolled);
  }
  return scrolled + own < drawn;
}

// Adds about the bytes that draw `frame`'s row over each of two rows to
// its count (the second null: a row of blanks in `blank`'s background):
// the changed cells' own and those of the unchanged ones between them
// that are written over rather than stepped over, those of a blank end no
// more than an erase, and a move.
void FrameWriter::AddRowCosts(const Frame& frame, int row, const Cell* one, const Cell* two,
                              const Style& blank, int* one_cost, int* two_cost) const {
  const Cell* now = &frame.At(row, 0);
  int end = frame.columns;
  const Cell& last = now[end - 1];
  if (!caps_.el.empty() && PlainBlank(last) && (caps_.bce || last.style.background == -1))
    while (end > 0 && PlainBlank(now[end - 1]) &&
           now[end - 1].style.background == last.style.background)
      --end;
  const auto cost = [&](const auto& alike) {
    // Stepping over more cells than this takes a move of its own.
    constexpr int kSteppedOver = 4;
    int bytes = 0, unchanged = 0, blank_end = 0;
    for (int column = 0; column < end; ++column) {
      const int size = now[column].glyph.size;
      if (alike(column)) {
        unchanged += size;
      } else {
        bytes += std::min(unchanged, kSteppedOver) + size;
        unchanged = 0;
      }
    }
    for (int column = end; column < frame.columns; ++column) blank_end += !alike(column);
    bytes += std::min(blank_end, static_cast<int>(caps_.el.size()));
    return bytes > 0 ? bytes + 2 : 0;
  };
  *one_cost += cost([&](int column) { return LookAlike(now[column], one[column]); });
  *two_cost +=
      two ? cost([&](int column) { return LookAlike(now[column], two[column]); })
          : cost([&](int column) {
              return PlainBlank(now[column]) && now[column].style.background == blank.background;
            });
}

// Scrolling in a scroll region: around the band, unless it is the whole
// screen, with the cursor at the band's end that the lines leave from,
// and an address after; -1 where the terminal cannot.
int FrameWriter::RegionScrollCost(const Frame& frame, const Scroll& scroll) {
  const bool whole = scroll.top == 0 && scroll.bottom == frame.rows;
  const std::string& steps = ScrollSteps(scroll);
  if ((!whole && caps_.csr.empty()) || steps.empty()) return -1;
  const int region =
      whole ? 0
            : static_cast<int>(Formatted(caps_.csr, scroll.top, scroll.bottom - 1).size() +
                               Formatted(caps_.csr, 0, frame.rows - 1).size());
  return region + 2 * least_address_ + static_cast<int>(steps.size());
}

// Scrolling by deleting lines at one end of the band and inserting as
// many at the other, which puts back the rows beyond it; at the screen's
// foot the one step does; -1 where the terminal cannot.
int FrameWriter::LinesScrollCost(const Frame& frame, const Scroll& scroll) {
  const LineSteps steps = LineStepsOf(frame, scroll);
  if (!steps.possible) return -1;
  const int moves =
      steps.deleted.empty() || steps.inserted.empty() || steps.delete_row == steps.insert_row ? 1
                                                                                              : 2;
  return moves * least_address_ + static_cast<int>(steps.deleted.size() + steps.inserted.size());
}

FrameWriter::LineSteps FrameWriter::LineStepsOf(const Frame& frame, const Scroll& scroll) {
  const int lines = std::abs(scroll.lines);
  const bool up = scroll.lines > 0, to_foot = scroll.bottom == frame.rows;
  LineSteps steps;
  steps.delete_row = up ? scroll.top : scroll.bottom - lines;
  steps.insert_row = up ? scroll.bottom - lines : scroll.top;
  // Lines deleted or inserted at the screen's foot need nothing at the other end.
  if (!(to_foot && !up)) steps.deleted = Lines(false, lines);
  if (!(to_foot && up)) steps.inserted = Lines(true, lines);
  steps.possible =
      (!steps.deleted.empty() || (to_foot && !up)) && (!steps.inserted.empty() || (to_foot && up));
  return steps;
}

std::string FrameWriter::Lines(bool insert, int count) {
  const std::string& one = insert ? caps_.il1 : caps_.dl1;
  std::string repeated;
  for (int i = 0; i < count && !one.empty(); ++i) repeated += one;
  const std::string& counted = Formatted(insert ? caps_.il : caps_.dl, count);
  return !counted.empty() && (repeated.empty() || counted.size() < repeated.size()) ? counted
                                                                                    : repeated;
}

std::string FrameWriter::ScrollSteps(const Scroll& scroll) {
  const int lines = std::abs(scroll.lines);
  const bool up = scroll.lines > 0;
  // Deleted lines, or inserted ones; else lines scrolled in at the band's
  // foot (index) or top (reverse index).
  std::string steps = Lines(!up, lines);
  if (!steps.empty()) return steps;
  const std::string& one = up ? caps_.ind : caps_.ri;
  for (int i = 0; i < lines && !one.empty(); ++i) steps += one;
  return steps;
}

void FrameWriter::ScrollBand(const Frame& frame, const Scroll& scroll) {
  Terminal& at = terminal_;
  Cell blank;
  blank.style = scroll.blank;
  if (scroll.by_lines) {
    // Each step at its row's start, where it leaves the cursor.
    const LineSteps steps = LineStepsOf(frame, scroll);
    for (const auto& [row, bytes] : {std::pair{steps.delete_row, &steps.deleted},
                                     std::pair{steps.insert_row, &steps.inserted}}) {
      if (bytes->empty()) continue;
      MoveTo(frame, row, 0);
      if (!PenFits(blank)) SetPen(blank.style);
      Emit(*bytes);
    }
  } else {
    const bool whole = scroll.top == 0 && scroll.bottom == frame.rows;
    if (!whole) Emit(Formatted(caps_.csr, scroll.top, scroll.bottom - 1));
    // Setting the band leaves the cursor anywhere.
    at.row = at.column = -1;
    // Lines scroll in at the band's foot, deleted lines at its top.
    const bool from_foot = scroll.lines > 0 && caps_.dl.empty() && caps_.dl1.empty();
    MoveTo(frame, from_foot ? scroll.bottom - 1 : scroll.top, 0);
    if (!PenFits(blank)) SetPen(blank.style);
    Emit(ScrollSteps(scroll));
    if (!whole) Emit(Formatted(caps_.csr, 0, frame.rows - 1));
    at.row = at.column = -1;
  }
  const int lines = std::abs(scroll.lines);
  const bool up = scroll.lines > 0;
  // The band's rows as they now stand.
  const auto row_of = [this](int row) {
    return shown_.cells.begin() + static_cast<std::ptrdiff_t>(row * shown_.columns);
  };
  const int kept = scroll.bottom - scroll.top - lines;
  if (up)
    std::copy(row_of(scroll.top + lines), row_of(scroll.bottom), row_of(scroll.top));
  else
    std::copy_backward(row_of(scroll.top), row_of(scroll.top + kept), row_of(scroll.bottom));
  const int blank_from = up ? scroll.top + kept : scroll.top;
  Cell made;
  made.style = {terminal_.pen.foreground, terminal_.pen.background};
  std::fill(row_of(blank_from), row_of(blank_from + lines), made);
}

void FrameWriter::DrawRows(const Frame& frame) {
  for (int row = 0; row < frame.rows; ++row) DrawRow(frame, row);
}

void FrameWriter::DrawRow(const Frame& frame, int row) {
  const Cell* now = &frame.At(row, 0);
  const Cell* before = &shown_.At(row, 0);
  changed_.resize(static_cast<size_t>(frame.columns));
  int last_changed = -1;
  for (int column = 0; column < frame.columns; ++column) {
    const bool changed = !LookAlike(now[column], before[column]);
    changed_[static_cast<size_t>(column)] = changed;
    if (changed) last_changed = column;
  }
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
      while (!changed_[static_cast<size_t>(erase_at)]) ++erase_at;
    }
  }
  if (erase_at < 0) {
    WriteCells(frame, row, 0, frame.columns);
  } else {
    WriteCells(frame, row, 0, erase_at);
    // The blank end both ways, and the shorter kept.
    const size_t start = out_->size();
    const Terminal before = terminal_;
    WriteCells(frame, row, erase_at, frame.columns);
    const std::string written = out_->substr(start);
    const Terminal after_writing = terminal_;
    out_->resize(start);
    terminal_ = before;
    EraseTail(frame, row, blank_from, erase_at);
    if (written.size() <= out_->size() - start) {
      out_->resize(start);
      out_->append(written);
      terminal_ = after_writing;
    }
  }
  std::copy_n(&frame.At(row, 0), frame.columns, &shown_.At(row, 0));
}

void FrameWriter::WriteCells(const Frame& frame, int row, int from, int to) {
  int column = from;
  while (column < to) {
    if (!changed_[static_cast<size_t>(column)]) {
      ++column;
      continue;
    }
    MoveTo(frame, row, column);
    // A run of changed cells, on over the unchanged ones between where
    // writing them is no longer than stepping over them.
    while (column < to) {
      if (changed_[static_cast<size_t>(column)]) {
        // The changed cells from here in one go, but for the row's last,
        // after which the cursor may wrap.
        int end = column;
        while (end < to && end < frame.columns - 1 && changed_[static_cast<size_t>(end)]) ++end;
        for (const Cell* cell = &frame.At(row, column); column < end; ++column) WriteGlyph(*cell++);
        terminal_.column = end;
        if (end < to && changed_[static_cast<size_t>(end)]) Put(frame, row, column++);
        continue;
      }
      int next = column;
      while (next < to && !changed_[static_cast<size_t>(next)] && next - column <= kMostGapCells)
        ++next;
      if (next == to || !changed_[static_cast<size_t>(next)] || terminal_.wrap_pending) break;
      const int gap = Gap(frame, row, column, next, false);
      const int steps = Steps(kRight, next - column, false);
      if (gap < 0 || (steps >= 0 && gap > steps)) break;
      Gap(frame, row, column, next, true);
      terminal_.column = next;
      column = next;
    }
  }
}

void FrameWriter::EraseTail(const Frame& frame, int row, int erase_from, int erase_at) {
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
  enum { kNone, kRelative, kFromLineStart, kHome, kAddress } way = kNone;
  int best = 0;
  const auto consider = [&](int size, decltype(way) candidate) {
    if (size >= 0 && (way == kNone || size < best)) best = size, way = candidate;
  };
  if (at.row >= 0) {
    // Waiting at the last column, the cursor is only sure to go back to
    // the row's start.
    if (!at.wrap_pending)
      consider(RelativeMove(frame, at.row, at.column, row, column, false), kRelative);
    const int from_start = RelativeMove(frame, at.row, 0, row, column, false);
    if (!caps_.cr.empty() && from_start >= 0)
      consider(static_cast<int>(caps_.cr.size()) + from_start, kFromLineStart);
  }
  if (row == 0 && column == 0 && !caps_.home.empty())
    consider(static_cast<int>(caps_.home.size()), kHome);
  // No cursor address is shorter than the one of the top left cell.
  if (!caps_.cup.empty() && (way == kNone || best > least_address_))
    consider(static_cast<int>(Formatted(caps_.cup, row, column).size()), kAddress);
  switch (way) {
    case kRelative:
      RelativeMove(frame, at.row, at.column, row, column, true);
      break;
    case kFromLineStart:
      Emit(caps_.cr);
      RelativeMove(frame, at.row, 0, row, column, true);
      break;
    case kHome:
      Emit(caps_.home);
      break;
    case kAddress:
      Emit(Formatted(caps_.cup, row, column));
      break;
    case kNone:
      break;
  }
  at.row = row;
  at.column = column;
  at.wrap_pending = false;
}

int FrameWriter::RelativeMove(const Frame& frame, int row, int column, int to_row, int to_column,
                              bool send) {
  int size = 0;
  if (to_row != row) {
    const int steps = Steps(to_row > row ? kDown : kUp, std::abs(to_row - row), send);
    if (steps < 0) return -1;
    size += steps;
  }
  if (to_column > column) {
    // Over the cells between, or stepping over them.
    const int gap = Gap(frame, to_row, column, to_column, false);
    const int steps = Steps(kRight, to_column - column, false);
    if (gap < 0 && steps < 0) return -1;
    const bool over = gap >= 0 && (steps < 0 || gap < steps);
    size += over ? gap : steps;
    if (send)
      over ? Gap(frame, to_row, column, to_column, true) : Steps(kRight, to_column - column, true);
  } else if (to_column < column) {
    const int steps = Steps(kLeft, column - to_column, send);
    if (steps < 0) return -1;
    size += steps;
  }
  return size;
}

int FrameWriter::Steps(Direction direction, int count, bool send) {
  const std::string& one = *one_step_[direction];
  const int repeated = !one.empty() && (count <= kMostSteps || counted_step_[direction]->empty())
                           ? static_cast<int>(one.size()) * count
                           : -1;
  // The count's form only where the single steps would be longer.
  const std::string* counted =
      repeated < 0 || repeated > 3 ? &Formatted(*counted_step_[direction], count) : nullptr;
  const bool use_counted = counted && !counted->empty() &&
                           (repeated < 0 || static_cast<int>(counted->size()) < repeated);
  if (!use_counted && repeated < 0) return -1;
  if (send) {
    if (use_counted)
      Emit(*counted);
    else
      for (int i = 0; i < count; ++i) Emit(one);
  }
  return use_counted ? static_cast<int>(counted->size()) : repeated;
}

const std::string& FrameWriter::Formatted(const std::string& format, int first, int second) {
  const size_t slot = (reinterpret_cast<uintptr_t>(&format) / sizeof format +
                       static_cast<size_t>(first) * 31 + static_cast<size_t>(second) * 131) %
                      std::size(formatted_);
  FormatRun& entry = formatted_[slot];
  if (entry.format != &format || entry.first != first || entry.second != second) {
    entry = {&format, first, second, Format(format, first, second)};
  }
  return entry.bytes;
}

int FrameWriter::Gap(const Frame& frame, int row, int from, int to, bool send) {
  if (to - from > kMostGapCells || terminal_.line_drawing < 0) return -1;
  int size = 0;
  for (int column = from; column < to; ++column) {
    const Cell& cell = frame.At(row, column);
    if (!PenFits(cell) || cell.glyph.line_drawing != (terminal_.line_drawing == 1)) return -1;
    size += cell.glyph.size;
  }
  if (send)
    for (int column = from; column < to; ++column)
      out_->append(frame.At(row, column).glyph.bytes, frame.At(row, column).glyph.size);
  return size;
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
    Emit(caps_.ich1.empty() ? Formatted(caps_.ich, 1) : caps_.ich1);
    WriteGlyph(frame.At(row, column - 1));
  }
  terminal_.column = column;
}

void FrameWriter::SetPen(const Style& style) {
  Terminal& at = terminal_;
  Style& pen = at.pen;
  size_t joinable_end = std::string::npos;
  const bool to_default_colour = (style.foreground < 0 && pen.foreground >= 0) ||
                                 (style.background < 0 && pen.background >= 0);
  if (!at.pen_known || (pen.bold && !style.bold) || (pen.underline && !style.underline) ||
      (pen.reverse && !style.reverse) || (to_default_colour && caps_.op.empty())) {
    EmitStyle(caps_.sgr0, &joinable_end);
    pen = Style{};
    at.pen_known = true;
    if (sgr0_ends_line_drawing_)
      at.line_drawing = 0;
    else if (at.line_drawing == 1)
      at.line_drawing = -1;
  } else if (to_default_colour) {
    EmitStyle(caps_.op, &joinable_end);
    pen.foreground = pen.background = -1;
  }
  if (style.bold && !pen.bold) EmitStyle(caps_.bold, &joinable_end);
  if (style.underline && !pen.underline) EmitStyle(caps_.smul, &joinable_end);
  if (style.reverse && !pen.reverse) EmitStyle(caps_.rev, &joinable_end);
  if (style.foreground != pen.foreground)
    EmitStyle(Formatted(caps_.setaf, style.foreground), &joinable_end);
  if (style.background != pen.background)
    EmitStyle(Formatted(caps_.setab, style.background), &joinable_end);
  pen = style;
}

void FrameWriter::EmitStyle(const std::string& bytes, size_t* joinable_end) {
  // Select graphic rendition: CSI, its parameters (digits and semicolons,
  // one at least) and m. Two in a row take their parameters in turn, as
  // one with both lists does.
  const bool rendition = bytes.size() > 3 && bytes[0] == '\033' && bytes[1] == '[' &&
                         bytes.back() == 'm' &&
                         bytes.find_first_not_of("0123456789;", 2) == bytes.size() - 1;
  if (rendition && *joinable_end == out_->size()) {
    out_->back() = ';';
    out_->append(bytes, 2, std::string::npos);
  } else {
    Emit(bytes);
  }
  *joinable_end = rendition ? out_->size() : std::string::npos;
}

void FrameWriter::SetLineDrawing(bool on) {
  Emit(on ? caps_.smacs : caps_.rmacs);
  terminal_.line_drawing = on ? 1 : 0;
}

}  // namespace terminal
