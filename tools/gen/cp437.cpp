/*
 * Maps characters to code page 437 bytes and back through one table, which Open fills by decoding
 * the 256 byte values with iconv. ByteOf searches that table, and StandInFor works through a chain
 * of fallbacks for characters without a byte. The iconv descriptors stay open and are shared
 * between calls, so Convert resets a descriptor before using it.
 */
#include "cp437.h"

#include <errno.h>
#include <string.h>

#include <algorithm>

#include "substitutes.h"

namespace gen {

namespace {

const iconv_t kFailed = reinterpret_cast<iconv_t>(-1);  // iconv_open's failure

// Runs the whole of `in` through `cd`; nullopt when it does not all go.
std::optional<std::string> Convert(iconv_t cd, std::string_view in) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a fresh start each time
  std::string out(in.size() * 8 + 8, '\0');
  char* in_at = const_cast<char*>(in.data());
  size_t in_left = in.size();
  char* out_at = out.data();
  size_t out_left = out.size();
  // Invalid or cut-off input and a full output buffer give -1 alike; a count of inexact
  // conversions, which transliteration can return, still means success.
  if (iconv(cd, &in_at, &in_left, &out_at, &out_left) == static_cast<size_t>(-1))
    return std::nullopt;
  out.resize(out.size() - out_left);
  return out;
}

std::string_view AsBytes(std::u32string_view characters) {
  return std::string_view(reinterpret_cast<const char*>(characters.data()),
                          characters.size() * sizeof(char32_t));
}

bool HasControlByte(std::string_view bytes) {
  return std::any_of(bytes.begin(), bytes.end(),
                     [](char b) { return static_cast<uint8_t>(b) < 0x20 || b == 0x7F; });
}

}  // namespace

// iconv_open fails with -1, not null, so that value is turned into null: callers can then test the
// Iconv, and its closer never runs on a failed descriptor.
Iconv OpenIconv(const char* to, const char* from) {
  const iconv_t cd = iconv_open(to, from);
  return Iconv(cd == kFailed ? nullptr : cd);
}

std::optional<Cp437Converter> Cp437Converter::Open(std::string* error) {
  Cp437Converter converter;
  Iconv decode = OpenIconv(kUtf32, "CP437");
  converter.encode_ = OpenIconv("CP437", "UTF-8");
  // The transliteration follows the C.UTF-8 locale the generator sets.
  converter.transliterate_ = OpenIconv("CP437//TRANSLIT", kUtf32);
  converter.to_utf8_ = OpenIconv("UTF-8", kUtf32);
  bool opened = decode && converter.encode_ && converter.transliterate_ && converter.to_utf8_;
  // Every byte decoded once gives the table.
  for (int b = 0; opened && b < 256; ++b) {
    const char byte = static_cast<char>(b);
    const std::optional<std::string> utf32 = Convert(decode.get(), std::string_view(&byte, 1));
    // A byte must decode to exactly one UTF-32 character, four bytes, to fill its table entry.
    opened = utf32 && utf32->size() == sizeof(char32_t);
    // A conversion that succeeds with the wrong size sets no errno, so one is supplied for
    // strerror below.
    if (!opened) errno = EILSEQ;
    if (opened) memcpy(&converter.characters_[b], utf32->data(), sizeof(char32_t));
    converter.bytes_[b] = {converter.characters_[b], static_cast<uint8_t>(b)};
  }
  if (!opened) {
    *error = std::string("cannot convert to code page 437: ") + strerror(errno);
    return std::nullopt;
  }
  std::sort(converter.bytes_.begin(), converter.bytes_.end());
  return converter;
}

int Cp437Converter::ByteOf(char32_t c) const {
  if (c < 0x80 && characters_[c] == c) return static_cast<int>(c);
  // Pairs sort by character first and 0 is the smallest byte, so the search cannot pass an entry
  // for c; é (U+00E9) finds 82h and returns 130.
  const auto at =
      std::lower_bound(bytes_.begin(), bytes_.end(), std::pair<char32_t, uint8_t>(c, 0));
  return at != bytes_.end() && at->first == c ? at->second : -1;
}

std::optional<std::string> Cp437Converter::TableForm(char32_t c) {
  // The table's forms are all in code page 437: a test sees to it.
  const char* plain = SubstituteFor(c);
  if (!plain) return std::nullopt;
  return Convert(encode_.get(), plain);
}

StandIn Cp437Converter::StandInFor(std::u32string_view text, char replacement) {
  StandIn stand_in;
  // A lone character tries the table before the Latinizer can change it; in a longer run the table
  // is asked only about what the Latinizer leaves without a byte.
  if (text.size() == 1)
    if (const std::optional<std::string> form = TableForm(text[0])) return {*form};
  for (const char32_t c : latinizer_.Latin(text)) {
    if (const int byte = ByteOf(c); byte >= 0) {
      stand_in.bytes += static_cast<char>(byte);
    } else if (const std::optional<std::string> form = TableForm(c)) {
      stand_in.bytes += *form;
    } else if (const std::optional<std::string> form =
                   Convert(transliterate_.get(), AsBytes(std::u32string_view(&c, 1)));
               // Without a rule iconv writes '?', which stands for nothing.
               form && *form != "?" && !HasControlByte(*form)) {
      stand_in.bytes += *form;
    } else if (!IsMark(c)) {
      // A combining mark that reaches this point adds nothing and is not counted in unformed.
      stand_in.bytes += replacement;
      ++stand_in.unformed;
    }
  }
  return stand_in;
}

std::string Cp437Converter::Utf8Of(std::u32string_view characters) {
  return Convert(to_utf8_.get(), AsBytes(characters)).value_or("?");
}

std::string Cp437Converter::Utf8Of(std::string_view bytes) {
  std::u32string characters;
  for (const char b : bytes) characters += characters_[static_cast<uint8_t>(b)];
  return Utf8Of(characters);
}

int ReplacementByte(std::string_view replacement, const Cp437Converter& converter) {
  Iconv decode = OpenIconv(kUtf32, "UTF-8");
  if (!decode) return -1;
  const std::optional<std::string> utf32 = Convert(decode.get(), replacement);
  if (!utf32 || utf32->size() != sizeof(char32_t)) return -1;
  char32_t c;
  memcpy(&c, utf32->data(), sizeof c);
  const int byte = converter.ByteOf(c);
  // ByteOf's -1 is also below 20h, so one test refuses both a character without a byte and the
  // control characters.
  return byte < 0x20 || byte == 0x7F ? -1 : byte;
}

}  // namespace gen
