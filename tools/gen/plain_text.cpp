#include "plain_text.h"

namespace gen {

namespace {

constexpr char32_t kBackspace = 0x08;
constexpr char32_t kEscape = 0x1B;
// Longer parameters than any terminal takes make no SGR sequence.
constexpr size_t kMostSequence = 32;

bool IsParameter(char32_t c) {
  return (c >= '0' && c <= '9') || c == ';' || c == ':';
}

}  // namespace

void PlainText::Take(char32_t c, std::u32string* out) {
  if (!held_.empty() && held_[0] == kEscape) return TakeInSequence(c, out);
  if (held_.size() == 2) {  // a character and a backspace
    const char32_t struck = held_[0];
    if (c == struck || struck == '_') {
      held_ = c;  // bold or underlined: the character, which may be struck again
      return;
    }
    if (c == '_') {  // underlined the other way round
      held_.resize(1);
      return;
    }
  }
  if (c == kBackspace && held_.size() == 1) {
    held_ += c;
    return;
  }
  Flush(out);
  // Control characters pass at once, the line ends among them.
  if (c >= 0x20 || c == kEscape)
    held_ = c;
  else
    *out += c;
}

void PlainText::TakeInSequence(char32_t c, std::u32string* out) {
  if (held_.size() == 1 ? c == '[' : IsParameter(c) && held_.size() < kMostSequence) {
    held_ += c;
    return;
  }
  if (held_.size() > 1 && c == 'm') {
    held_.clear();
    return;
  }
  // No SGR sequence after all: its characters as they came.
  Flush(out);
  Take(c, out);
}

void PlainText::Flush(std::u32string* out) {
  *out += held_;
  held_.clear();
}

}  // namespace gen
