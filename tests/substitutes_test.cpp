// The generator's table of stand-ins, held against iconv: every row is for
// a character code page 437 lacks, gives a form code page 437 holds, and
// does better than iconv's own transliteration.
#include "substitutes.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <locale.h>

#include <string>

#include "cp437.h"

namespace {

// iconv's transliteration of `c` into code page 437, as the generator asks
// for it, in the C.UTF-8 locale.
std::string Transliterate(char32_t c) {
  gen::Iconv cd = gen::OpenIconv("CP437//TRANSLIT", gen::kUtf32);
  char out[64];
  char* in_at = reinterpret_cast<char*>(&c);
  size_t in_left = sizeof c;
  char* out_at = out;
  size_t out_left = sizeof out;
  if (!cd || iconv(cd.get(), &in_at, &in_left, &out_at, &out_left) == static_cast<size_t>(-1))
    return "(fails)";
  return std::string(out, out_at);
}

TEST(SubstitutesTest, EveryRowBeatsIconvWithAFormCodePage437Holds) {
  ASSERT_NE(setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  std::string error;
  std::optional<gen::Cp437Converter> converter = gen::Cp437Converter::Open(&error);
  ASSERT_TRUE(converter) << error;
  gen::Iconv encode = gen::OpenIconv("CP437", "UTF-8");
  ASSERT_TRUE(encode);

  char32_t previous = 0;
  for (const gen::Substitute& row : gen::Substitutes()) {
    SCOPED_TRACE(testing::Message() << std::hex << static_cast<uint32_t>(row.first));
    EXPECT_LE(row.first, row.last);
    EXPECT_GT(row.first, previous);  // sorted, ranges apart
    previous = row.last;

    // The form, in code page 437, without control bytes.
    std::string plain = row.plain;
    std::string bytes(plain.size(), '\0');
    char* in_at = plain.data();
    size_t in_left = plain.size();
    char* out_at = bytes.data();
    size_t out_left = bytes.size();
    ASSERT_NE(iconv(encode.get(), &in_at, &in_left, &out_at, &out_left), static_cast<size_t>(-1));
    bytes.resize(bytes.size() - out_left);
    for (const char b : bytes) EXPECT_TRUE(static_cast<uint8_t>(b) >= 0x20 && b != 0x7F);

    for (char32_t c = row.first; c <= row.last; ++c) {
      EXPECT_EQ(converter->ByteOf(c), -1) << "code page 437 holds it";
      // '?' is iconv's sign of having no rule, which the generator takes for none.
      const std::string iconv_form = Transliterate(c);
      EXPECT_TRUE(iconv_form == "?" || iconv_form != bytes) << "iconv gives the same";
      const gen::StandIn stand_in = converter->StandInOf(c);
      EXPECT_TRUE(stand_in.found);
      EXPECT_EQ(stand_in.bytes, bytes);
    }
  }
}

TEST(SubstitutesTest, IconvGivesTheRestOrNothing) {
  ASSERT_NE(setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  std::string error;
  std::optional<gen::Cp437Converter> converter = gen::Cp437Converter::Open(&error);
  ASSERT_TRUE(converter) << error;
  const struct {
    char32_t c;
    bool found;
    std::string bytes;
  } cases[] = {
      {U'’', true, "'"},    {U'„', true, ",,"}, {U'…', true, "..."},
      {U'™', true, "(TM)"}, {U'ł', true, "l"},  {U'\u0301', true, ""},  // a combining accent
      {U'😀', false, ""},    {U'中', false, ""}, {U'\u2028', false, ""},
  };
  for (const auto& c : cases) {
    const gen::StandIn stand_in = converter->StandInOf(c.c);
    EXPECT_EQ(stand_in.found, c.found) << std::hex << static_cast<uint32_t>(c.c);
    EXPECT_EQ(stand_in.bytes, c.bytes) << std::hex << static_cast<uint32_t>(c.c);
  }
  EXPECT_EQ(converter->ByteOf(U'é'), 0x82);
  EXPECT_EQ(converter->ByteOf(U'\x1b'), 0x1B);
  EXPECT_EQ(converter->ByteOf(U'\U000E0041'), -1);  // a tag, which iconv's encoder takes for ■
}

}  // namespace
