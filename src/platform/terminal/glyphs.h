// How the PC's characters reach this terminal. In a UTF-8 locale each
// glyph is its Unicode character. In any other locale nothing is written as
// UTF-8: the box-drawing glyphs come from the terminal's line-drawing set,
// every other glyph is the locale's own character where it has one, else
// its ASCII stand-in.
#ifndef VADAZUD_PLATFORM_TERMINAL_GLYPHS_H
#define VADAZUD_PLATFORM_TERMINAL_GLYPHS_H

#include <stdint.h>

#include <string>
#include <string_view>

#include "platform/terminal/frame_writer.h"

namespace terminal {

// Chooses the forms for the locale in effect (LC_CTYPE); `utf8` tells
// whether its character set is UTF-8.
void ChooseGlyphs(bool utf8);
// Adds the terminal's line-drawing set: its terminfo `acsc` pairs.
void ChooseScreenGlyphs(const std::string& acsc);

// The screen's glyphs of the 256 bytes, by byte.
const Glyph* ScreenGlyphs();
// The bytes that show the glyph in text written straight to the terminal
// (no line-drawing set there).
std::string_view TextGlyph(uint8_t byte);

}  // namespace terminal

#endif
