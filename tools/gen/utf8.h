// Reading UTF-8 text as it arrives, piece by piece, through iconv.
#ifndef VADAZUD_TOOLS_GEN_UTF8_H
#define VADAZUD_TOOLS_GEN_UTF8_H

#include <optional>
#include <string>
#include <string_view>

#include "cp437.h"

namespace gen {

class Utf8Decoder {
 public:
  // Stands for a run of bytes that start no character.
  static constexpr char32_t kInvalid = 0xFFFFFFFF;

  // Opens the conversion; on failure says why in `error`.
  static std::optional<Utf8Decoder> Open(std::string* error);

  // Appends the characters of `bytes` to `characters`. A character cut at
  // the end waits for the next bytes.
  void Decode(std::string_view bytes, std::u32string* characters);
  // Ends the text: a character still cut is invalid.
  void Finish(std::u32string* characters);

 private:
  explicit Utf8Decoder(Iconv decode) : decode_(std::move(decode)) {}

  Iconv decode_;          // UTF-8 to UTF-32
  std::string pending_;   // the bytes of a character cut at the end of the last piece
  bool invalid_ = false;  // the last bytes taken started no character
};

}  // namespace gen

#endif
