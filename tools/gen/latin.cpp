/*
 * Rewrites text in plain Latin letters through ICU and sorts characters by script and category.
 * The transliterator made by the first call is kept for later ones.
 */
#include "latin.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <stdexcept>

namespace gen {

std::u32string Latinizer::Latin(std::u32string_view text) {
  if (!transliterator_) {
    UErrorCode status = U_ZERO_ERROR;
    transliterator_.reset(
        icu::Transliterator::createInstance("Any-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    if (U_FAILURE(status) || !transliterator_)
      throw std::runtime_error(std::string("ICU cannot transliterate into Latin: ") +
                               u_errorName(status));
  }
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF32(
      reinterpret_cast<const UChar32*>(text.data()), static_cast<int32_t>(text.size()));
  transliterator_->transliterate(unicode);
  // Sized in code points, not UTF-16 units: a character past U+FFFF takes two units but one
  // char32_t.
  std::u32string latin(static_cast<size_t>(unicode.countChar32()), U'\0');
  UErrorCode status = U_ZERO_ERROR;
  unicode.toUTF32(reinterpret_cast<UChar32*>(latin.data()), static_cast<int32_t>(latin.size()),
                  status);
  return latin;
}

bool IsLetterOfOtherScript(char32_t c) {
  UErrorCode status = U_ZERO_ERROR;
  const UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &status);
  // Common and inherited characters belong to no single script: the micro sign gives false, the
  // Greek omega true.
  return u_isalpha(static_cast<UChar32>(c)) && script != USCRIPT_LATIN &&
         script != USCRIPT_COMMON && script != USCRIPT_INHERITED;
}

bool IsMark(char32_t c) {
  return U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_M_MASK;
}

}  // namespace gen
