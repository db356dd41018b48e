// The glyph forms, chosen once per locale and screen.
#include "platform/terminal/glyphs.h"

#include <limits.h>
#include <wchar.h>

#include "platform/terminal/cp437.h"

namespace terminal {

namespace {

struct Glyphs {
  bool utf8 = true;
  CellGlyph cells[256] = {};
  std::string texts[256];
};

Glyphs glyphs;

// The locale's own character for the glyph, one cell wide; false when it
// has none.
bool LocaleCharacter(char32_t ch, std::string* bytes) {
  char buffer[MB_LEN_MAX];
  mbstate_t state{};
  const size_t length = wcrtomb(buffer, static_cast<wchar_t>(ch), &state);
  if (length == static_cast<size_t>(-1) || wcwidth(static_cast<wchar_t>(ch)) != 1) return false;
  bytes->assign(buffer, length);
  return true;
}

}  // namespace

void ChooseGlyphs(bool utf8) {
  glyphs.utf8 = utf8;
  for (int byte = 0; byte < 256; ++byte) {
    char32_t ch = kCp437[byte];
    std::string& text = glyphs.texts[byte];
    if (utf8) {
      text = Utf8(ch);
    } else if (!LocaleCharacter(ch, &text)) {
      ch = static_cast<unsigned char>(kAsciiStandIn[byte]);
      text.assign(1, static_cast<char>(ch));
    }
    glyphs.cells[byte] = {static_cast<wchar_t>(ch), A_NORMAL};
  }
}

void ChooseScreenGlyphs() {
  if (glyphs.utf8) return;
  for (int byte = 0; byte < 256; ++byte) {
    const char letter = LineDrawingLetter(static_cast<uint8_t>(byte));
    if (!letter) continue;
    // Without the letter in the terminal's acsc, curses has only its own
    // ASCII guess: the stand-in stays.
    const chtype form = NCURSES_ACS(letter);
    if (!(form & A_ALTCHARSET)) continue;
    glyphs.cells[byte] = {static_cast<wchar_t>(form & A_CHARTEXT), A_ALTCHARSET};
  }
}

CellGlyph ScreenGlyph(uint8_t byte) {
  return glyphs.cells[byte];
}

const std::string& TextGlyph(uint8_t byte) {
  return glyphs.texts[byte];
}

}  // namespace terminal
