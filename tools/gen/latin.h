// ICU's transliteration of every script into Latin letters, then into
// ASCII: the first stand-in the generator tries for what code page 437
// lacks (Андрей becomes Andrej, 张三 zhang san).
#ifndef VADAZUD_TOOLS_GEN_LATIN_H
#define VADAZUD_TOOLS_GEN_LATIN_H

#include <unicode/translit.h>

#include <memory>
#include <string>
#include <string_view>

namespace gen {

class Latinizer {
 public:
  // `text` in Latin letters and ASCII where ICU has a form for it; the
  // characters it has none for stay as they are. Throws when ICU has no
  // such transliteration.
  std::u32string Latin(std::u32string_view text);

 private:
  // Made at the first use, as making it takes tens of milliseconds, which a
  // text that code page 437 holds whole never spends.
  std::unique_ptr<icu::Transliterator> transliterator_;
};

// A letter of a script other than Latin. Code page 437 holds a few Greek
// ones; beside other letters of their script that it lacks they go into
// Latin with them, so that a Greek word does not come out half in
// code page 437's Greek letters.
bool IsLetterOfOtherScript(char32_t c);

// A combining mark, which shows nothing of its own once its letter has
// gone into Latin.
bool IsMark(char32_t c);

}  // namespace gen

#endif
