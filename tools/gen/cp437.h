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

#include "latin.h"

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

// The stand-in for characters code page 437 lacks.
struct StandIn {
  std::string bytes;    // code page 437, no control bytes; empty leaves them out
  size_t unformed = 0;  // characters that got the replacement, for want of any form
};

class Cp437Converter {
 public:
  // Opens the conversions; on failure says why in `error`.
  static std::optional<Cp437Converter> Open(std::string* error);

  // The byte that holds `c` (control characters 00h-1Fh and 7Fh are the
  // same bytes), or -1 when code page 437 has none.
  int ByteOf(char32_t c) const;
  // For characters without a byte, a run of them, so that a word goes
  // into Latin whole: a character of the table takes its form there; the
  // rest goes into Latin letters and ASCII (ICU), and each character that
  // code page 437 still lacks takes the table's form, iconv's
  // transliteration where it has a sound one, nothing if it is a
  // combining mark, or else `replacement`.
  StandIn StandInFor(std::u32string_view text, char replacement);
  // Characters, or code page 437 bytes, in UTF-8 for messages.
  std::string Utf8Of(std::u32string_view characters);
  std::string Utf8Of(std::string_view bytes);

 private:
  Cp437Converter() = default;
  // The table's stand-in for `c` in code page 437, if it has one.
  std::optional<std::string> TableForm(char32_t c);

  std::array<char32_t, 256> characters_{};                 // the character each byte holds
  std::array<std::pair<char32_t, uint8_t>, 256> bytes_{};  // the same, sorted by character
  Iconv encode_;                                           // UTF-8 to code page 437
  Iconv transliterate_;                                    // UTF-32 to code page 437//TRANSLIT
  Iconv to_utf8_;                                          // UTF-32 to UTF-8
  Latinizer latinizer_;
};

// The byte of `replacement` (UTF-8): one character that code page 437
// shows, not a control character; -1 for any other text.
int ReplacementByte(std::string_view replacement, const Cp437Converter& converter);

}  // namespace gen

#endif
