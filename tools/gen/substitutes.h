// The plain stand-ins the generator gives characters that code page 437
// lacks where ICU's and iconv's transliterations give none or a poorer one.
#ifndef VADAZUD_TOOLS_GEN_SUBSTITUTES_H
#define VADAZUD_TOOLS_GEN_SUBSTITUTES_H

#include <span>

namespace gen {

struct Substitute {
  char32_t first, last;  // the characters it stands in for, a range
  const char* plain;     // UTF-8, every character in code page 437; "" leaves them out
};

// Sorted by character, ranges apart.
std::span<const Substitute> Substitutes();

// The stand-in for `c`, or nullptr where the table has none.
const char* SubstituteFor(char32_t c);

}  // namespace gen

#endif
