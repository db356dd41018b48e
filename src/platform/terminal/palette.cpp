// Attribute styles, worked out once for all 256 attributes.
#include "platform/terminal/palette.h"

#include <vector>

namespace terminal {

namespace {

// Terminals number the eight base colours red-green-blue as bits 0-2, the
// PC blue-green-red: the PC's order in the terminal's numbers.
constexpr int16_t kBaseColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
// The CGA's brown (AA5500h) among the 256 colours: 130 is AF5F00h.
constexpr int16_t kBrown256 = 130;

std::vector<CellStyle> styles;  // by attribute

CellStyle ColourStyle(uint8_t attribute, int colours) {
  const int foreground = attribute & 0x0F;
  const int background = attribute >> 4;
  CellStyle style{{TerminalColour(foreground, colours), TerminalColour(background, colours)},
                  false};
  // With only eight colours a bright foreground is drawn bold instead.
  if (colours < 16 && foreground >= 8) style.style.bold = true;
  return style;
}

}  // namespace

int16_t TerminalColour(int pc_colour, int colours) {
  if (colours >= 256 && pc_colour == 6) return kBrown256;
  const int16_t base = kBaseColour[pc_colour & 7];
  return colours >= 16 && pc_colour >= 8 ? static_cast<int16_t>(base + 8) : base;
}

CellStyle MonoStyle(uint8_t attribute) {
  const int foreground = attribute & 0x07;
  const int background = (attribute >> 4) & 0x07;
  CellStyle style{{}, false};
  if (foreground == 0 && background == 7) {
    style.style.reverse = true;
    style.style.bold = attribute & 0x80;  // bright background
    return style;
  }
  if (foreground == 0 && background == 0) style.blank = true;
  style.style.underline = foreground == 1;
  style.style.bold = attribute & 0x08;
  return style;
}

void InitPalette(bool monochrome, int colours) {
  styles.resize(256);
  for (int attribute = 0; attribute < 256; ++attribute)
    styles[static_cast<size_t>(attribute)] =
        monochrome || colours < 8 ? MonoStyle(static_cast<uint8_t>(attribute))
                                  : ColourStyle(static_cast<uint8_t>(attribute), colours);
}

const CellStyle* AttributeStyles() {
  return styles.data();
}

}  // namespace terminal
