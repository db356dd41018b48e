// Reading back the base64 a generated web page carries (for tests and fuzzers).
#ifndef VADAZUD_TESTS_SUPPORT_FROM_BASE64_H
#define VADAZUD_TESTS_SUPPORT_FROM_BASE64_H

#include <stdint.h>

#include <string>
#include <string_view>

// The bytes of `text`; characters outside the base64 digits, padding among
// them, are skipped.
inline std::string FromBase64(std::string_view text) {
  constexpr std::string_view kDigits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  uint32_t group = 0;
  int bits = 0;
  for (const char c : text) {
    const size_t value = kDigits.find(c);
    if (value == std::string_view::npos) continue;
    group = group << 6 | static_cast<uint32_t>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes += static_cast<char>(group >> bits & 0xFF);
    }
  }
  return bytes;
}

// The text of the element with the id `id` in the page `html`.
inline std::string_view ElementText(std::string_view html, std::string_view id) {
  const std::string opening = "id=\"" + std::string(id) + "\">";
  const size_t open = html.find(opening);
  if (open == std::string_view::npos) return {};
  const size_t start = open + opening.size();
  return html.substr(start, html.find('<', start) - start);
}

#endif
