// The PC's text attributes in the terminal's colours: foreground in the low
// nibble, background in the high one, bit 7 a bright background (blinking
// is off). A monochrome adapter's attributes become plain, bold, underlined
// and reverse text.
#ifndef VADAZUD_PLATFORM_TERMINAL_PALETTE_H
#define VADAZUD_PLATFORM_TERMINAL_PALETTE_H

#include <stdint.h>

#include "platform/terminal/frame_writer.h"

namespace terminal {

struct CellStyle {
  Style style;
  bool blank;  // the attribute hides its character
};

// Picks the way attributes show: the mono rendering for a monochrome
// adapter, else the terminal's `colours` colours.
void InitPalette(bool monochrome, int colours);

// The styles of the 256 attributes, by attribute.
const CellStyle* AttributeStyles();

// The terminal's colour for PC colour 0-15 (black, blue, green, cyan, red,
// magenta, brown, light grey, then their bright forms) on a terminal of
// `colours` colours. Below 16 the bright forms fold onto the dark ones.
int16_t TerminalColour(int pc_colour, int colours);

// How a monochrome adapter shows an attribute.
CellStyle MonoStyle(uint8_t attribute);

}  // namespace terminal

#endif
