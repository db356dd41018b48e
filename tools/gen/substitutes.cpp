#include "substitutes.h"

#include <algorithm>

namespace gen {

namespace {

// Each row is here because ICU's transliteration into Latin and iconv's,
// tried after it, leave its characters without a form (iconv's '?') or
// give one further from them than this one.
constexpr Substitute kSubstitutes[] = {
    // Code page 437 draws these two only for the control bytes 14h and 15h,
    // which a printer takes for commands.
    {0x00A7, 0x00A7, "S"},  // section sign
    {0x00AD, 0x00AD, ""},   // soft hyphen: shows only where a line breaks, and ours never do
    {0x00B6, 0x00B6, "P"},  // pilcrow
    // Letters with a nearer form in code page 437 than the bare letter.
    {0x0150, 0x0150, "Ö"},  // Ő
    {0x0151, 0x0151, "ö"},  // ő
    {0x0170, 0x0170, "Ü"},  // Ű
    {0x0171, 0x0171, "ü"},  // ű
    {0x01D5, 0x01D5, "Ü"},  // Ǖ
    {0x01D6, 0x01D6, "ü"},  // ǖ
    {0x01D7, 0x01D7, "Ü"},  // Ǘ
    {0x01D8, 0x01D8, "ü"},  // ǘ
    {0x01D9, 0x01D9, "Ü"},  // Ǚ
    {0x01DA, 0x01DA, "ü"},  // ǚ
    {0x01DB, 0x01DB, "Ü"},  // Ǜ
    {0x01DC, 0x01DC, "ü"},  // ǜ
    {0x01DE, 0x01DE, "Ä"},  // Ǟ
    {0x01DF, 0x01DF, "ä"},  // ǟ
    {0x01FA, 0x01FA, "Å"},  // Ǻ
    {0x01FB, 0x01FB, "å"},  // ǻ
    {0x022A, 0x022A, "Ö"},  // Ȫ
    {0x022B, 0x022B, "ö"},  // ȫ
    // Joiners and direction marks: they show nothing.
    {0x200C, 0x200F, ""},
    {0x202A, 0x202E, ""},
    {0x2066, 0x2069, ""},
    {0x2191, 0x2191, "^"},  // upwards arrow
    {0x2193, 0x2193, "v"},  // downwards arrow
    {0x256D, 0x256D, "┌"},  // rounded box corners
    {0x256E, 0x256E, "┐"},
    {0x256F, 0x256F, "┘"},
    {0x2570, 0x2570, "└"},
    {0x25AA, 0x25AA, "■"},  // small black square
    {0x25CF, 0x25CF, "o"},  // black circle, as a bullet: as iconv writes the bullet
    {0x2713, 0x2714, "√"},  // check marks
    {0x2717, 0x2718, "x"},  // ballot crosses
    {0xFFFD, 0xFFFD, "?"},  // the replacement character: something was lost before
};

}  // namespace

std::span<const Substitute> Substitutes() {
  return kSubstitutes;
}

const char* SubstituteFor(char32_t c) {
  const auto* row = std::lower_bound(
      std::begin(kSubstitutes), std::end(kSubstitutes), c,
      [](const Substitute& substitute, char32_t value) { return substitute.last < value; });
  return row != std::end(kSubstitutes) && row->first <= c ? row->plain : nullptr;
}

}  // namespace gen
