// Cells, cursor and the too-small notice.
#include "platform/terminal/display.h"

#include <curses.h>
#include <stdio.h>
#include <string.h>

#include "platform/terminal/glyphs.h"
#include "platform/terminal/palette.h"

namespace terminal {

namespace {

constexpr uint16_t kCursorHidden = 0x2000;  // start-line bit 5: no cursor

// What the terminal was last given: the PC's cells and cursor and the
// terminal's size. A key wait whose screen is the same sends nothing, and
// of a changed screen only the changed cells go to curses.
struct Painted {
  bool cells_shown = false;                     // the cells below are on the curses screen
  uint8_t cells[emu::kRows][emu::kColumns][2];  // character, attribute: as video memory
  uint8_t cursor_row, cursor_column;
  uint16_t cursor_shape;
  bool monochrome;
  int lines, columns;
};

Painted painted;

// The PC's screen as it is now.
Painted TakeScreen(const emu::Pc& pc) {
  Painted now;
  static_assert(sizeof now.cells == emu::kRows * kRowBytes);
  memcpy(now.cells, pc.Page(), sizeof now.cells);
  now.cursor_row = pc.cursor_row;
  now.cursor_column = pc.cursor_column;
  now.cursor_shape = pc.cursor_shape;
  now.monochrome = pc.Monochrome();
  now.lines = LINES;
  now.columns = COLS;
  return now;
}

bool SameScreen(const Painted& one, const Painted& two) {
  return memcmp(one.cells, two.cells, sizeof one.cells) == 0 && one.monochrome == two.monochrome &&
         one.cursor_row == two.cursor_row && one.cursor_column == two.cursor_column &&
         one.cursor_shape == two.cursor_shape && one.lines == two.lines &&
         one.columns == two.columns;
}

// Cells [from, to) of a row as curses cells, put in place as one run: no
// cell goes through the per-character handling of adding text.
void DrawRun(const Painted& now, int row, int from, int to) {
  cchar_t cells[emu::kColumns];
  for (int column = from; column < to; ++column) {
    const CellStyle style = StyleFor(now.cells[row][column][1]);
    const CellGlyph glyph =
        style.blank ? CellGlyph{L' ', A_NORMAL} : ScreenGlyph(now.cells[row][column][0]);
    const wchar_t text[2] = {glyph.ch, L'\0'};
    setcchar(&cells[column - from], text, style.attrs | glyph.attrs, style.pair, nullptr);
  }
  mvwadd_wchnstr(stdscr, row, from, cells, to - from);
}

// Every cell of `now` that differs from `before`, or all of them when
// `before` is null.
void DrawCells(const Painted& now, const Painted* before) {
  for (int row = 0; row < emu::kRows; ++row) {
    int column = 0;
    while (column < emu::kColumns) {
      const auto changed = [&](int at) {
        return !before || memcmp(now.cells[row][at], before->cells[row][at], 2) != 0;
      };
      if (!changed(column)) {
        ++column;
        continue;
      }
      const int from = column;
      while (column < emu::kColumns && changed(column)) ++column;
      DrawRun(now, row, from, column);
    }
  }
}

void PlaceCursor(const emu::Pc& pc) {
  const bool hidden = (pc.cursor_shape & kCursorHidden) || pc.cursor_row >= emu::kRows ||
                      pc.cursor_column >= emu::kColumns;
  curs_set(hidden ? 0 : 1);
  wmove(stdscr, pc.cursor_row < emu::kRows ? pc.cursor_row : 0,
        pc.cursor_column < emu::kColumns ? pc.cursor_column : 0);
}

void DrawNotice() {
  char size[64];
  snprintf(size, sizeof size, "This one is %dx%d: please enlarge it.", COLS, LINES);
  mvaddnstr(0, 0, "The viewer needs a terminal of 80x25.", COLS);
  mvaddnstr(1, 0, size, COLS);
  curs_set(0);
}

}  // namespace

bool ScreenFits() {
  return LINES >= emu::kRows && COLS >= emu::kColumns;
}

void ShowScreen(const emu::Pc& pc) {
  Painted now = TakeScreen(pc);
  if (painted.cells_shown && SameScreen(now, painted)) return;
  if (!ScreenFits()) {
    werase(stdscr);
    DrawNotice();
  } else {
    // Cells the notice covered, or of the other adapter's colours, are
    // all drawn again.
    const bool in_place = painted.cells_shown && painted.monochrome == now.monochrome;
    if (!in_place) werase(stdscr);
    DrawCells(now, in_place ? &painted : nullptr);
    PlaceCursor(pc);
    now.cells_shown = true;
  }
  painted = now;
  wrefresh(stdscr);
}

void ShowScreenAnew(const emu::Pc& pc) {
  painted.cells_shown = false;
  ShowScreen(pc);
}

}  // namespace terminal
