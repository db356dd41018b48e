// Text put into Unicode's composed form (NFC) as it arrives, so that a
// letter followed by a combining accent becomes the one letter that code
// page 437 may hold (e and U+0301 become é).
#ifndef VADAZUD_TOOLS_GEN_COMPOSER_H
#define VADAZUD_TOOLS_GEN_COMPOSER_H

#include <unicode/normalizer2.h>

#include <string>

namespace gen {

class Composer {
 public:
  // Throws when ICU has no NFC data.
  Composer();

  // Takes the next character; appends to `out` the composed characters
  // that no later one can change.
  void Take(char32_t c, std::u32string* out);
  // Ends the text: appends the rest.
  void Flush(std::u32string* out);

 private:
  const icu::Normalizer2* nfc_;
  std::u32string held_;  // since the last character that starts a new composition
};

}  // namespace gen

#endif
