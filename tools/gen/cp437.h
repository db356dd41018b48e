// Converting a line of UTF-8 text to code page 437, through the C library's
// iconv, so that the table is the system's and not ours.
#ifndef VADAZUD_TOOLS_GEN_CP437_H
#define VADAZUD_TOOLS_GEN_CP437_H

#include <iconv.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace gen {

struct Conversion {
  enum Outcome { kConverted, kInvalidUtf8, kNoCp437Form };
  Outcome outcome = kConverted;
  std::string bytes;        // the line in code page 437, when converted
  size_t column = 0;        // 1-based character position of the fault
  char32_t code_point = 0;  // the character without a code page 437 form
};

class Cp437Converter {
 public:
  // Opens the conversions; on failure says why in `error`.
  static std::optional<Cp437Converter> Open(std::string* error);

  // Control characters (00h-1Fh, 7Fh) come out as the same bytes.
  Conversion Convert(std::string_view utf8);

 private:
  struct Closer {
    void operator()(iconv_t cd) const { iconv_close(cd); }
  };
  using Descriptor = std::unique_ptr<std::remove_pointer_t<iconv_t>, Closer>;

  static Descriptor OpenDescriptor(const char* to, const char* from);
  Cp437Converter(Descriptor decode, Descriptor encode)
      : decode_(std::move(decode)), encode_(std::move(encode)) {}

  // Decoding and encoding are two steps so that a fault is told apart: bad
  // UTF-8 stops the first, a character code page 437 lacks stops the second.
  Descriptor decode_;  // UTF-8 to UTF-32
  Descriptor encode_;  // UTF-32 to code page 437
};

}  // namespace gen

#endif
