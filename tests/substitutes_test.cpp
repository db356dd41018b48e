// The generator's table of stand-ins, held against ICU's transliteration
// and iconv's: every row is for a character code page 437 lacks, gives a
// form code page 437 holds, and does better than what they give.
#include "substitutes.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <locale.h>

#include <string>

#include "cp437.h"
#include "latin.h"

namespace {

// What ICU, then iconv (in the C.UTF-8 locale, as the generator asks for
// it) make of `c` in code page 437; "?" where they have nothing.
std::string Transliterate(char32_t c) {
  gen::Latinizer latinizer;
  gen::Iconv cd = gen::OpenIconv("CP437//TRANSLIT", gen::kUtf32);
  std::u32string latin = latinizer.Latin(std::u32string(1, c));
  char out[64];
  char* in_at = reinterpret_cast<char*>(latin.data());
  size_t in_left = latin.size() * sizeof(char32_t);
  char* out_at = out;
  size_t out_left = sizeof out;
  if (!cd || iconv(cd.get(), &in_at, &in_left, &out_at, &out_left) == static_cast<size_t>(-1))
    return "?";
  return std::string(out, out_at);
}

TEST(SubstitutesTest, EveryRowBeatsTransliterationWithAFormCodePage437Holds) {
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
      // '?' is iconv's sign of having no rule.
      const std::string transliterated = Transliterate(c);
      EXPECT_TRUE(transliterated == "?" || transliterated != bytes) << "the same without the row";
      EXPECT_EQ(converter->StandInFor(std::u32string(1, c), '#').bytes, bytes);
    }
  }
}

}  // namespace
