// The glyph forms, chosen once per locale and screen.
#include "platform/terminal/glyphs.h"

#include <limits.h>
#include <string.h>
#include <wchar.h>

#include <vector>

#include "platform/terminal/cp437.h"

namespace terminal {

namespace {

struct Glyphs {
  bool utf8 = true;
  std::vector<Glyph> cells = std::vector<Glyph>(256);  // on the screen
  std::vector<Glyph> texts = std::vector<Glyph>(256);  // in text written straight to the terminal
};

Glyphs glyphs;

// The locale's own character for the glyph, one cell wide and short
// enough for a cell; false when it has none.
bool LocaleCharacter(char32_t ch, std::string* bytes) {
  char buffer[MB_LEN_MAX];
  mbstate_t state{};
  const size_t length = wcrtomb(buffer, static_cast<wchar_t>(ch), &state);
  if (length == static_cast<size_t>(-1) || length > Glyph::kMostBytes ||
      wcwidth(static_cast<wchar_t>(ch)) != 1)
    return false;
  bytes->assign(buffer, length);
  return true;
}

Glyph CellGlyph(const std::string& text, bool line_drawing) {
  Glyph glyph;
  memset(glyph.bytes, 0, sizeof glyph.bytes);
  memcpy(glyph.bytes, text.data(), text.size());
  glyph.size = static_cast<uint8_t>(text.size());
  glyph.line_drawing = line_drawing;
  return glyph;
}

}  // namespace

void ChooseGlyphs(bool utf8) {
  glyphs.utf8 = utf8;
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t ch = kCp437[byte];
    Glyph glyph;
    if (utf8) {
      glyph.size = static_cast<uint8_t>(Utf8(ch, glyph.bytes));
    } else {
      std::string text;
      if (!LocaleCharacter(ch, &text)) text.assign(1, kAsciiStandIn[byte]);
      glyph = CellGlyph(text, false);
    }
    glyphs.cells[byte] = glyphs.texts[byte] = glyph;
  }
}

void ChooseScreenGlyphs(const std::string& acsc) {
  if (glyphs.utf8) return;
  for (int byte = 0; byte < 256; ++byte) {
    const char letter = LineDrawingLetter(static_cast<uint8_t>(byte));
    if (!letter) continue;
    // Without the letter among the terminal's pairs the stand-in stays.
    for (size_t at = 0; at + 1 < acsc.size(); at += 2)
      if (acsc[at] == letter) {
        glyphs.cells[byte] = CellGlyph(std::string(1, acsc[at + 1]), true);
        break;
      }
  }
}

const Glyph* ScreenGlyphs() {
  return glyphs.cells.data();
}

std::string_view TextGlyph(uint8_t byte) {
  return {glyphs.texts[byte].bytes, glyphs.texts[byte].size};
}

}  // namespace terminal
