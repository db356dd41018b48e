// The code page 437 glyph table against the system's own conversion.
#include "platform/terminal/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace {

std::string SystemGlyph(uint8_t byte) {
  iconv_t converter = iconv_open("UTF-8", "CP437");
  EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1)) << "iconv knows no CP437";
  char in[1] = {static_cast<char>(byte)};
  char out[8];
  char* in_at = in;
  char* out_at = out;
  size_t in_left = 1, out_left = sizeof out;
  iconv(converter, &in_at, &in_left, &out_at, &out_left);
  iconv_close(converter);
  return std::string(out, static_cast<size_t>(out_at - out));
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
