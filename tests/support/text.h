// Texts the tests make.
#ifndef VADAZUD_TESTS_SUPPORT_TEXT_H
#define VADAZUD_TESTS_SUPPORT_TEXT_H

#include <string>

// `piece` `times` over.
inline std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

#endif
