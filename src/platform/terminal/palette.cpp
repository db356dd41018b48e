// Attribute styles, worked out once per attribute byte and kept.
#include "platform/terminal/palette.h"

namespace terminal {

namespace {

// Curses numbers the eight base colours red-green-blue as bits 0-2, the PC
// blue-green-red: the PC's order in the terminal's numbers.
constexpr short kBaseColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                  COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
// The CGA's brown (AA5500h) among the 256 colours: 130 is AF5F00h.
constexpr short kBrown256 = 130;

struct Palette {
  bool monochrome = true;
  int colours = 0;
  bool known[256] = {};
  CellStyle styles[256] = {};
};

Palette palette;

CellStyle ColourStyle(uint8_t attribute) {
  const int foreground = attribute & 0x0F;
  const int background = attribute >> 4;
  CellStyle style{A_NORMAL, 0, false};
  // With only eight colours a bright foreground is drawn bold instead.
  if (palette.colours < 16 && foreground >= 8) style.attrs |= A_BOLD;
  const int pair = alloc_pair(TerminalColour(foreground, palette.colours),
                              TerminalColour(background, palette.colours));
  if (pair > 0) style.pair = static_cast<short>(pair);
  return style;
}

}  // namespace

short TerminalColour(int pc_colour, int colours) {
  if (colours >= 256 && pc_colour == 6) return kBrown256;
  const short base = kBaseColour[pc_colour & 7];
  return colours >= 16 && pc_colour >= 8 ? static_cast<short>(base + 8) : base;
}

CellStyle MonoStyle(uint8_t attribute) {
  const int foreground = attribute & 0x07;
  const int background = (attribute >> 4) & 0x07;
  CellStyle style{A_NORMAL, 0, false};
  if (foreground == 0 && background == 7) {
    style.attrs = A_REVERSE;
    if (attribute & 0x80) style.attrs |= A_BOLD;  // bright background
    return style;
  }
  if (foreground == 0 && background == 0) style.blank = true;
  if (foreground == 1) style.attrs |= A_UNDERLINE;
  if (attribute & 0x08) style.attrs |= A_BOLD;
  return style;
}

void InitPalette(bool monochrome) {
  palette = Palette{};
  palette.monochrome = monochrome || !has_colors();
  if (!palette.monochrome) {
    start_color();
    // Colour pair 0 is the terminal's own colours, for the cells outside
    // the PC's screen.
    use_default_colors();
    palette.colours = COLORS;
  }
}

CellStyle StyleFor(uint8_t attribute) {
  if (!palette.known[attribute]) {
    palette.styles[attribute] = palette.monochrome ? MonoStyle(attribute) : ColourStyle(attribute);
    palette.known[attribute] = true;
  }
  return palette.styles[attribute];
}

}  // namespace terminal
