// Text formatted for a terminal, such as a manual page on its way to a
// pager, made plain: the overstrikes that make a character bold (the
// character, a backspace, the character again) or underlined (an
// underscore, a backspace, the character) become the character, and SGR
// sequences (ESC [ parameters m), which set colours and weights, are left
// out. Every other character passes as it came.
#ifndef VADAZUD_TOOLS_GEN_PLAIN_TEXT_H
#define VADAZUD_TOOLS_GEN_PLAIN_TEXT_H

#include <string>

namespace gen {

class PlainText {
 public:
  // Takes the next character; appends to `out` those no later one can
  // change.
  void Take(char32_t c, std::u32string* out);
  // Ends the text: appends what is still held.
  void Flush(std::u32string* out);

 private:
  void TakeInSequence(char32_t c, std::u32string* out);

  // A character a backspace may follow, that character and the backspace,
  // or the start of an escape sequence.
  std::u32string held_;
};

}  // namespace gen

#endif
