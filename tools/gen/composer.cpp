/*
 * Holds characters back until one arrives that can begin a new composition, then normalises the
 * held run and appends it; Flush must follow the last Take, or the final run is never written.
 */
#include "composer.h"

#include <stdexcept>

namespace gen {

Composer::Composer() {
  UErrorCode status = U_ZERO_ERROR;
  nfc_ = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status))
    throw std::runtime_error(std::string("ICU has no NFC: ") + u_errorName(status));
}

void Composer::Take(char32_t c, std::u32string* out) {
  // With e held, U+0301 has no boundary before it and joins the run; a following x has one, so é
  // goes out first and x is held.
  if (nfc_->hasBoundaryBefore(static_cast<UChar32>(c))) Flush(out);
  held_ += c;
}

void Composer::Flush(std::u32string* out) {
  // Most characters stand alone and as they are: ASCII, and those without
  // a decomposition.
  icu::UnicodeString decomposition;
  if (held_.size() == 1 &&
      (held_[0] < 0x80 || !nfc_->getDecomposition(static_cast<UChar32>(held_[0]), decomposition))) {
    *out += held_;
  } else if (!held_.empty()) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString composed = nfc_->normalize(
        icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(held_.data()),
                                      static_cast<int32_t>(held_.size())),
        status);
    for (int32_t i = 0; i < composed.length(); i = composed.moveIndex32(i, 1))
      *out += static_cast<char32_t>(composed.char32At(i));
  }
  held_.clear();
}

}  // namespace gen
