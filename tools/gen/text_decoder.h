// Reading the input text as it arrives, piece by piece, from its charset
// into characters, through iconv.
#ifndef VADAZUD_TOOLS_GEN_TEXT_DECODER_H
#define VADAZUD_TOOLS_GEN_TEXT_DECODER_H

#include <stdint.h>

#include <optional>
#include <string>
#include <string_view>

#include "cp437.h"

namespace gen {

constexpr char kUtf8[] = "UTF-8";

class TextDecoder {
 public:
  // Opens the conversion from `charset`, a name iconv knows; on failure
  // says why in `error`.
  static std::optional<TextDecoder> Open(const std::string& charset, std::string* error);

  // Appends the characters of `bytes` to `characters`; a character cut at
  // the end waits for the next bytes. False at the first byte that starts
  // no character of the charset: the characters before it are appended,
  // and the byte is `bad_byte()`.
  bool Decode(std::string_view bytes, std::u32string* characters);
  // Ends the text: false when it ends inside a character, whose first byte
  // is then `bad_byte()`.
  bool Finish();

  uint8_t bad_byte() const { return bad_byte_; }

 private:
  explicit TextDecoder(Iconv decode) : decode_(std::move(decode)) {}

  Iconv decode_;         // the charset to UTF-32
  std::string pending_;  // the bytes of a character cut at the end of the last piece
  uint8_t bad_byte_ = 0;
};

}  // namespace gen

#endif
