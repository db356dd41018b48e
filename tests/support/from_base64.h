// Reading back what a generated web page carries: its base64, its text and
// the document's block (for tests and fuzzers).
#ifndef VADAZUD_TESTS_SUPPORT_FROM_BASE64_H
#define VADAZUD_TESTS_SUPPORT_FROM_BASE64_H

#include <stdint.h>

#include <string>
#include <string_view>
#include <utility>

#include "platform/web/page_text.h"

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

// The text of an element as HTML escapes it (the generator's way: &amp;,
// &lt;, &gt; and &quot;), unescaped; without the line feed a <pre> begins with.
inline std::string UnescapedText(std::string_view html) {
  constexpr std::pair<std::string_view, char> kEntities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}};
  if (!html.empty() && html[0] == '\n') html.remove_prefix(1);
  std::string text;
  while (!html.empty()) {
    size_t length = 1;
    char ch = html[0];
    for (const auto& [entity, stands_for] : kEntities)
      if (html.substr(0, entity.size()) == entity) {
        length = entity.size();
        ch = stands_for;
      }
    text += ch;
    html.remove_prefix(length);
  }
  return text;
}

// The image block of a page's document, its `head` and `text`
// (platform/web/page_text.h); empty when the text is no document of the head.
inline std::string PageBlock(const std::string& head, const std::string& text) {
  std::string block(head.size() + text.size() + 1, '\0');
  block.resize(web::BlockOfPage(
      reinterpret_cast<const uint8_t*>(head.data()), static_cast<uint32_t>(head.size()),
      reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()),
      reinterpret_cast<uint8_t*>(block.data())));
  return block;
}

#endif
