// Cells, cursor and the too-small notice, as frames for the writer.
#include "platform/terminal/display.h"

#include <stdio.h>
#include <string.h>

#include <memory>

#include "platform/terminal/frame_writer.h"
#include "platform/terminal/glyphs.h"
#include "platform/terminal/palette.h"

namespace terminal {

namespace {

constexpr uint16_t kCursorHidden = 0x2000;  // start-line bit 5: no cursor

// What the terminal was last given: the PC's cells and cursor and the
// terminal's size. A key wait whose screen is the same sends nothing.
struct Painted {
  bool shown = false;                           // the terminal shows what the fields below say
  uint8_t cells[emu::kRows][emu::kColumns][2];  // character, attribute: as video memory
  uint8_t cursor_row, cursor_column;
  uint16_t cursor_shape;
  bool monochrome;
};

struct Display {
  std::unique_ptr<FrameWriter> writer;
  Frame frame{0, 0};  // as last given to the writer
  Painted painted;
};

Display display;

Painted TakeScreen(const emu::Pc& pc) {
  Painted now;
  static_assert(sizeof now.cells == emu::kRows * kRowBytes);
  memcpy(now.cells, pc.Page(), sizeof now.cells);
  now.cursor_row = pc.cursor_row;
  now.cursor_column = pc.cursor_column;
  now.cursor_shape = pc.cursor_shape;
  now.monochrome = pc.Monochrome();
  now.shown = true;
  return now;
}

bool SameScreen(const Painted& one, const Painted& two) {
  return one.shown && two.shown && memcmp(one.cells, two.cells, sizeof one.cells) == 0 &&
         one.monochrome == two.monochrome && one.cursor_row == two.cursor_row &&
         one.cursor_column == two.cursor_column && one.cursor_shape == two.cursor_shape;
}

// The PC's rows into the frame: those that changed since `before`, or all
// of them when it is not on the frame.
void DrawCells(const Painted& now, const Painted& before, Frame* frame) {
  const CellStyle* const styles = AttributeStyles();
  const Glyph* const glyphs = ScreenGlyphs();
  const bool all = !before.shown || before.monochrome != now.monochrome;
  for (int row = 0; row < emu::kRows; ++row) {
    if (!all && memcmp(now.cells[row], before.cells[row], sizeof now.cells[row]) == 0) continue;
    for (int column = 0; column < emu::kColumns; ++column) {
      const CellStyle& style = styles[now.cells[row][column][1]];
      Cell& cell = frame->At(row, column);
      cell.style = style.style;
      cell.glyph = style.blank ? Glyph{} : glyphs[now.cells[row][column][0]];
    }
  }
  const bool hidden = (now.cursor_shape & kCursorHidden) || now.cursor_row >= emu::kRows ||
                      now.cursor_column >= emu::kColumns;
  frame->cursor_visible = !hidden;
  frame->cursor_row = now.cursor_row;
  frame->cursor_column = now.cursor_column;
}

// Text in the terminal's own colours from the start of `row`, cut at its
// width.
void DrawText(Frame* frame, int row, const char* text) {
  for (int column = 0; column < frame->columns && text[column]; ++column)
    frame->At(row, column).glyph.bytes[0] = text[column];
}

void DrawNotice(Frame* frame) {
  char size[64];
  snprintf(size, sizeof size, "This one is %dx%d: please enlarge it.", frame->columns, frame->rows);
  DrawText(frame, 0, "The viewer needs a terminal of 80x25.");
  if (frame->rows > 1) DrawText(frame, 1, size);
}

}  // namespace

void StartDisplay(const Capabilities& caps, int rows, int columns) {
  display.writer = std::make_unique<FrameWriter>(caps);
  ResizeDisplay(rows, columns);
}

void ResizeDisplay(int rows, int columns) {
  display.frame = Frame(rows, columns);
  ForgetDisplay();
}

void ForgetDisplay() {
  display.painted.shown = false;
  display.writer->Forget();
}

bool ScreenFits() {
  return display.frame.rows >= emu::kRows && display.frame.columns >= emu::kColumns;
}

void AppendScreen(const emu::Pc& pc, std::string* bytes) {
  const Painted now = TakeScreen(pc);
  if (SameScreen(now, display.painted)) return;
  if (ScreenFits()) {
    DrawCells(now, display.painted, &display.frame);
  } else {
    display.frame = Frame(display.frame.rows, display.frame.columns);
    DrawNotice(&display.frame);
  }
  display.writer->Draw(display.frame, bytes);
  display.painted = now;
}

}  // namespace terminal
