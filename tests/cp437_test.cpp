// The code page 437 glyph table against the system's own conversion.
#include "platform/terminal/cp437.h"

#include <ctype.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <locale.h>

#include <string>

namespace {

// `text` converted by iconv from one character set to another.
std::string Convert(const std::string& text, const char* from, const char* to) {
  iconv_t converter = iconv_open(to, from);
  EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1)) << "iconv cannot convert " << from;
  std::string in = text;
  char out[16];
  char* in_at = in.data();
  char* out_at = out;
  size_t in_left = in.size(), out_left = sizeof out;
  iconv(converter, &in_at, &in_left, &out_at, &out_left);
  iconv_close(converter);
  return std::string(out, static_cast<size_t>(out_at - out));
}

std::string SystemGlyph(uint8_t byte) {
  return Convert(std::string(1, static_cast<char>(byte)), "CP437", "UTF-8");
}

TEST(Cp437, PrintableBytesMatchIconv) {
  for (int byte = 0x20; byte <= 0xFF; ++byte) {
    if (byte == 0x7F) continue;  // iconv keeps DEL a control; the PC shows a house
    SCOPED_TRACE(byte);
    EXPECT_EQ(terminal::Utf8Glyph(static_cast<uint8_t>(byte)),
              SystemGlyph(static_cast<uint8_t>(byte)));
  }
}

TEST(Cp437, ControlBytesShowTheirGlyphs) {
  EXPECT_EQ(terminal::Utf8Glyph(0x00), " ");
  EXPECT_EQ(terminal::Utf8Glyph(0x01), "☺");
  EXPECT_EQ(terminal::Utf8Glyph(0x0C), "♀");
  EXPECT_EQ(terminal::Utf8Glyph(0x18), "↑");
  EXPECT_EQ(terminal::Utf8Glyph(0x19), "↓");
  EXPECT_EQ(terminal::Utf8Glyph(0x1F), "▼");
  EXPECT_EQ(terminal::Utf8Glyph(0x7F), "⌂");
}

// The stand-ins are plain ASCII, ASCII stands for itself, and where the
// system's transliteration makes a glyph one letter or digit (the letters
// without their accents), the stand-in is that one.
TEST(Cp437, AsciiStandInsAgreeWithTheSystemsTransliteration) {
  ASSERT_NE(setlocale(LC_CTYPE, "C.UTF-8"), nullptr);  // transliteration follows the locale
  for (int byte = 0; byte <= 0xFF; ++byte) {
    SCOPED_TRACE(byte);
    const char stand_in = terminal::kAsciiStandIn[byte];
    EXPECT_TRUE(stand_in >= 0x20 && stand_in < 0x7F);
    if (byte >= 0x20 && byte < 0x7F) {
      EXPECT_EQ(stand_in, byte);
    }
    const std::string ascii =
        Convert(terminal::Utf8Glyph(static_cast<uint8_t>(byte)), "UTF-8", "ASCII//TRANSLIT");
    if (ascii.size() == 1 && isalnum(static_cast<unsigned char>(ascii[0]))) {
      EXPECT_EQ(std::string(1, stand_in), ascii);
    }
  }
  setlocale(LC_CTYPE, "C");
}

TEST(Cp437, TypedCharactersFindTheirBytes) {
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    uint8_t found = 0;
    ASSERT_TRUE(terminal::Cp437Byte(terminal::kCp437[byte], &found)) << byte;
    EXPECT_EQ(found, byte);
  }
  uint8_t found;
  EXPECT_FALSE(terminal::Cp437Byte(U'€', &found));
}

}  // namespace
