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
// terminal's size. A key wait whose screen is the same sends nothing.
struct Painted {
  bool valid = false;
  uint8_t cells[emu::kRows][emu::kColumns][2];  // character, attribute
  uint8_t cursor_row, cursor_column;
  uint16_t cursor_shape;
  bool monochrome;
  int lines, columns;
};

Painted painted;

// Notes the screen as it is now; true when it differs from the last painted.
bool NoteScreen(const emu::Pc& pc) {
  Painted now;
  now.valid = true;
  for (int row = 0; row < emu::kRows; ++row)
    for (int column = 0; column < emu::kColumns; ++column) {
      now.cells[row][column][0] = pc.Cell(row, column);
      now.cells[row][column][1] = pc.Attr(row, column);
    }
  now.cursor_row = pc.cursor_row;
  now.cursor_column = pc.cursor_column;
  now.cursor_shape = pc.cursor_shape;
  now.monochrome = pc.Monochrome();
  now.lines = LINES;
  now.columns = COLS;
  const bool same =
      painted.valid && memcmp(now.cells, painted.cells, sizeof now.cells) == 0 &&
      now.cursor_row == painted.cursor_row && now.cursor_column == painted.cursor_column &&
      now.cursor_shape == painted.cursor_shape && now.monochrome == painted.monochrome &&
      now.lines == painted.lines && now.columns == painted.columns;
  painted = now;
  return !same;
}

// One row of the PC's cells as curses cells, put in place whole: no cell
// goes through the per-character handling of adding text.
void DrawRow(const emu::Pc& pc, int row) {
  cchar_t cells[emu::kColumns];
  for (int column = 0; column < emu::kColumns; ++column) {
    const CellStyle style = StyleFor(pc.Attr(row, column));
    const CellGlyph glyph =
        style.blank ? CellGlyph{L' ', A_NORMAL} : ScreenGlyph(pc.Cell(row, column));
    const wchar_t text[2] = {glyph.ch, L'\0'};
    setcchar(&cells[column], text, style.attrs | glyph.attrs, style.pair, nullptr);
  }
  mvwadd_wchnstr(stdscr, row, 0, cells, emu::kColumns);
}

void DrawCells(const emu::Pc& pc) {
  for (int row = 0; row < emu::kRows; ++row) DrawRow(pc, row);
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
  if (!NoteScreen(pc)) return;
  werase(stdscr);
  if (!ScreenFits()) {
    DrawNotice();
  } else {
    DrawCells(pc);
    PlaceCursor(pc);
  }
  wrefresh(stdscr);
}

void ShowScreenAnew(const emu::Pc& pc) {
  painted.valid = false;
  ShowScreen(pc);
}

}  // namespace terminal
