// Code page 437, the PC's character set, as iconv has it: which characters
// it holds, and the plain stand-ins for those it lacks.
#ifndef VADAZUD_TOOLS_GEN_CP437_H
#define VADAZUD_TOOLS_GEN_CP437_H

#include <iconv.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace gen {

// iconv's name for UTF-32 in this machine's byte order, as char32_t holds it.
constexpr const char* kUtf32 = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? "UTF-32LE" : "UTF-32BE";

// An open iconv conversion, closed with its owner.
struct IconvCloser {
  void operator()(iconv_t cd) const { iconv_close(cd); }
};
using Iconv = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser>;

// Opens the conversion from `from` to `to`; null on failure, with errno set.
Iconv OpenIconv(const char* to, const char* from);

// A stand-in for a character code page 437 lacks.
struct StandIn {
  bool found = false;  // false: the character has no plain form
  std::string bytes;   // code page 437, no control bytes; empty leaves it out
};

class Cp437Converter {
 public:
  // Opens the conversions; on failure says why in `error`.
  static std::optional<Cp437Converter> Open(std::string* error);

  // The byte that holds `c` (control characters 00h-1Fh and 7Fh are the
  // same bytes), or -1 when code page 437 has none.
  int ByteOf(char32_t c) const;
  // For a character without a byte: the table's stand-in, or iconv's
  // transliteration where it gives one.
  StandIn StandInOf(char32_t c);
  // Characters, or code page 437 bytes, in UTF-8 for messages.
  std::string Utf8Of(std::u32string_view characters);
  std::string Utf8Of(std::string_view bytes);

 private:
  Cp437Converter() = default;

  std::array<char32_t, 256> characters_{};                 // the character each byte holds
  std::array<std::pair<char32_t, uint8_t>, 256> bytes_{};  // the same, sorted by character
  Iconv encode_;                                           // UTF-8 to code page 437
  Iconv transliterate_;                                    // UTF-32 to code page 437//TRANSLIT
  Iconv to_utf8_;                                          // UTF-32 to UTF-8
};

}  // namespace gen

#endif
