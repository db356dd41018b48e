// Code page 437, the PC's character set, in Unicode: what each byte of
// video memory looks like, and the byte a typed character stands for.
#ifndef VADAZUD_PLATFORM_TERMINAL_CP437_H
#define VADAZUD_PLATFORM_TERMINAL_CP437_H

#include <stdint.h>

#include <string>

namespace terminal {

// The glyph of every byte, control bytes included (01h is a smiling face);
// 00h shows as a blank, as on the PC.
extern const char32_t kCp437[256];

// A plain ASCII character standing in for every glyph, where neither the
// locale nor the terminal's line-drawing set has it: the letter without its
// accent, the nearest sign, "+", "-", "|" and "=" for the lines.
extern const char kAsciiStandIn[257];  // and a NUL

// The letter of the glyph in the VT100 line-drawing set (terminfo's acsc
// letters: "q" a horizontal line, "l" an upper left corner, ...): the
// single and double lines, which the set draws single, the shades and the
// full block; 0 for every other glyph.
char LineDrawingLetter(uint8_t byte);

// The UTF-8 text of a character of the Basic Multilingual Plane; into
// `bytes` (room for 3), its length.
std::string Utf8(char32_t ch);
int Utf8(char32_t ch, char* bytes);

// The UTF-8 text of a glyph.
std::string Utf8Glyph(uint8_t byte);

// The byte whose glyph is `ch`, for characters outside ASCII; false when
// the PC has no such character.
bool Cp437Byte(char32_t ch, uint8_t* byte);

}  // namespace terminal

#endif
