// The PC's screen laid out in the terminal, as frames for the writer.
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
constexpr int kStatusRow = emu::kRows - 1;
constexpr int kLeastRows = emu::kRows - 1;  // the page's rows, the status row over its last

// Where the PC's screen goes in the terminal.
struct Layout {
  int top = 0, left = 0;
  int rows = emu::kRows;  // the PC's rows it has room for
  int position_row = -1;  // the position's row, where one is spare
};

// What the terminal was last given: the PC's cells and cursor, whether the
// status row stood in for the page's last row, and the position.
struct Painted {
  bool shown = false;                           // the terminal shows what the fields below say
  uint8_t cells[emu::kRows][emu::kColumns][2];  // character, attribute: as video memory
  uint8_t cursor_row, cursor_column;
  uint16_t cursor_shape;
  bool monochrome;
  bool status_over_page;
  std::string position;
};

struct Display {
  std::unique_ptr<FrameWriter> writer;
  Frame frame{0, 0};  // as last given to the writer
  Layout layout;
  Painted painted;
  // The status row as the first screen had it: the plain status bar.
  bool plain_known = false;
  uint8_t plain_status[emu::kColumns][2];
};

Display display;

Layout LayoutFor(int rows, int columns) {
  Layout layout;
  layout.rows = rows >= emu::kRows ? emu::kRows : kLeastRows;
  const int spare = rows > emu::kRows ? 1 : 0;
  layout.top = (rows - layout.rows - spare) / 2;
  layout.left = (columns - emu::kColumns) / 2;
  if (spare) layout.position_row = layout.top + emu::kRows;
  return layout;
}

Painted TakeScreen(const emu::Pc& pc, const std::string& position) {
  Painted now;
  static_assert(sizeof now.cells == emu::kRows * kRowBytes);
  memcpy(now.cells, pc.Page(), sizeof now.cells);
  now.cursor_row = pc.cursor_row;
  now.cursor_column = pc.cursor_column;
  now.cursor_shape = pc.cursor_shape;
  now.monochrome = pc.Monochrome();
  now.status_over_page =
      display.layout.rows < emu::kRows &&
      memcmp(now.cells[kStatusRow], display.plain_status, sizeof display.plain_status) != 0;
  now.position = position;
  now.shown = true;
  return now;
}

bool SameScreen(const Painted& one, const Painted& two) {
  return one.shown && two.shown && memcmp(one.cells, two.cells, sizeof one.cells) == 0 &&
         one.monochrome == two.monochrome && one.cursor_row == two.cursor_row &&
         one.cursor_column == two.cursor_column && one.cursor_shape == two.cursor_shape &&
         one.status_over_page == two.status_over_page && one.position == two.position;
}

// The PC row that terminal row `row` of the screen's shows.
int PcRowAt(const Painted& now, int row) {
  return now.status_over_page && row == kLeastRows - 1 ? kStatusRow : row;
}

// The PC's rows into the frame: those that changed since `before`, or all
// of them when it is not on the frame.
void DrawCells(const Painted& now, const Painted& before, Frame* frame) {
  const Layout& layout = display.layout;
  const CellStyle* const styles = AttributeStyles();
  const Glyph* const glyphs = ScreenGlyphs();
  const bool all = !before.shown || before.monochrome != now.monochrome;
  for (int row = 0; row < layout.rows; ++row) {
    const int pc_row = PcRowAt(now, row);
    if (!all && pc_row == PcRowAt(before, row) &&
        memcmp(now.cells[pc_row], before.cells[pc_row], sizeof now.cells[pc_row]) == 0)
      continue;
    Cell* cells = &frame->At(layout.top + row, layout.left);
    for (int column = 0; column < emu::kColumns; ++column) {
      const CellStyle& style = styles[now.cells[pc_row][column][1]];
      cells[column].style = style.style;
      cells[column].glyph = style.blank ? Glyph{} : glyphs[now.cells[pc_row][column][0]];
    }
  }
  // The cursor where its row is shown.
  int cursor_row = now.cursor_row;
  if (now.status_over_page && cursor_row == kStatusRow) cursor_row = kLeastRows - 1;
  const bool shown_row = cursor_row < layout.rows && PcRowAt(now, cursor_row) == now.cursor_row;
  frame->cursor_visible =
      !(now.cursor_shape & kCursorHidden) && shown_row && now.cursor_column < emu::kColumns;
  frame->cursor_row = layout.top + cursor_row;
  frame->cursor_column = layout.left + now.cursor_column;
}

// Text in the terminal's own colours from `column` of `row`, cut at the
// frame's edge.
void DrawText(Frame* frame, int row, int column, const std::string& text) {
  for (size_t at = 0; at < text.size() && column < frame->columns; ++at, ++column)
    frame->At(row, column).glyph.bytes[0] = text[at];
}

// The position centred under the screen, alone in its row.
void DrawPosition(const std::string& position, Frame* frame) {
  const Layout& layout = display.layout;
  if (layout.position_row < 0) return;
  for (int column = 0; column < frame->columns; ++column)
    frame->At(layout.position_row, column) = Cell{};
  const int width = static_cast<int>(position.size());
  const int column = layout.left + (width < emu::kColumns ? (emu::kColumns - width) / 2 : 0);
  DrawText(frame, layout.position_row, column, position);
}

void DrawNotice(Frame* frame) {
  char size[64];
  snprintf(size, sizeof size, "This one is %dx%d: please enlarge it.", frame->columns, frame->rows);
  DrawText(frame, 0, 0, "The viewer needs a terminal of 80x24.");
  if (frame->rows > 1) DrawText(frame, 1, 0, size);
}

}  // namespace

void StartDisplay(const Capabilities& caps, int rows, int columns) {
  display.writer = std::make_unique<FrameWriter>(caps);
  ResizeDisplay(rows, columns);
}

void ResizeDisplay(int rows, int columns) {
  display.frame = Frame(rows, columns);
  display.layout = LayoutFor(rows, columns);
  ForgetDisplay();
}

void ForgetDisplay() {
  display.painted.shown = false;
  display.writer->Forget();
}

bool ScreenFits() {
  return display.frame.rows >= kLeastRows && display.frame.columns >= emu::kColumns;
}

void AppendScreen(const emu::Pc& pc, const std::string& position, std::string* bytes) {
  if (!display.plain_known) {
    memcpy(display.plain_status, pc.Page() + kStatusRow * kRowBytes, sizeof display.plain_status);
    display.plain_known = true;
  }
  const Painted now = TakeScreen(pc, position);
  if (SameScreen(now, display.painted)) return;
  if (ScreenFits()) {
    if (!display.painted.shown) display.frame.Blank();
    DrawCells(now, display.painted, &display.frame);
    if (!display.painted.shown || now.position != display.painted.position)
      DrawPosition(now.position, &display.frame);
  } else {
    display.frame.Blank();
    DrawNotice(&display.frame);
  }
  display.writer->Draw(display.frame, bytes);
  display.painted = now;
}

}  // namespace terminal
