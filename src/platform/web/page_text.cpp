/*
 * Converts an image block to the text a page carries and back. PageDocumentOfBlock keeps the
 * fields and trailer as they are and writes the records as UTF-8 lines; BlockOfPage rebuilds the
 * records' length bytes from those lines and returns 0 when text and fields disagree. Both
 * directions rest on TextCharacter, which TextByte inverts by search, so a change to the mapping
 * reaches both.
 */
#include "platform/web/page_text.h"

#include <string.h>

#include "image/image_block.h"
#include "platform/terminal/cp437.h"

namespace web {

namespace {

constexpr char32_t kNullSymbol = 0x2400;
constexpr uint32_t kHeadBytes = kBlockFieldBytes + kTrailerBytes;

// The byte whose character (TextCharacter) `ch` is; false for none.
bool TextByte(char32_t ch, uint8_t* byte) {
  if (ch > 0x20 && ch < 0x7F) {  // ASCII stands for itself
    *byte = static_cast<uint8_t>(ch);
    return true;
  }
  for (int i = 0; i < 0x100; ++i)
    if (TextCharacter(static_cast<uint8_t>(i)) == ch) {
      *byte = static_cast<uint8_t>(i);
      return true;
    }
  return false;
}

// The character of the UTF-8 text at `*at` (before `end`), which moves
// past it; false for anything but a character of the Basic Multilingual
// Plane, which all the glyphs are.
bool ReadCharacter(const uint8_t** at, const uint8_t* end, char32_t* ch) {
  const uint8_t lead = *(*at)++;
  if (lead < 0x80) {
    *ch = lead;
    return true;
  }
  // Leads of four-byte forms and stray continuation bytes give 0 here and are refused.
  const int more = (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : 0;
  if (more == 0 || end - *at < more) return false;
  *ch = lead & (more == 1 ? 0x1F : 0x0F);
  for (int i = 0; i < more; ++i) {
    const uint8_t next = *(*at)++;
    if ((next & 0xC0) != 0x80) return false;
    *ch = *ch << 6 | (next & 0x3F);
  }
  return true;
}

}  // namespace

char32_t TextCharacter(uint8_t byte) {
  return byte == 0 ? kNullSymbol : terminal::kCp437[byte];
}

PageDocument PageDocumentOfBlock(const std::string& block) {
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(block.data());
  PageDocument page;
  page.head = block.substr(0, kBlockFieldBytes) + block.substr(block.size() - kTrailerBytes);
  const uint16_t count = ReadHeaderFields(bytes).LineCount;
  const uint8_t* record = bytes + kBlockFieldBytes;
  for (uint16_t line = 0; line < count; ++line) {
    if (line > 0) page.text += '\n';
    for (int i = 1; i <= record[0]; ++i) page.text += terminal::Utf8(TextCharacter(record[i]));
    record += 1 + record[0];
  }
  return page;
}

uint32_t BlockOfPage(const uint8_t* head, uint32_t head_size, const uint8_t* text,
                     uint32_t text_size, uint8_t* block) {
  if (head_size != kHeadBytes) return 0;
  memcpy(block, head, kBlockFieldBytes);
  const uint16_t count = ReadHeaderFields(head).LineCount;
  uint8_t* const records = block + kBlockFieldBytes;
  // A record takes one length byte where the text has a newline, except after the last line, and
  // no character takes fewer bytes in UTF-8 than in the block; so head_size + text_size + 1 bytes
  // are room enough.
  uint8_t* out = records;
  const uint8_t* const end = text + text_size;
  for (uint16_t line = 0; line < count; ++line) {
    uint8_t* const length = out++;
    while (text < end && *text != '\n') {
      char32_t ch;
      // Here out - length is the size the record would reach with this byte: 255 passes, 256 would
      // not fit the length byte.
      if (out - length > 255 || !ReadCharacter(&text, end, &ch) || !TextByte(ch, out++)) return 0;
    }
    *length = static_cast<uint8_t>(out - length - 1);
    // The last line has no newline after it; every earlier one must.
    if (line + 1 < count && (text == end || *text++ != '\n')) return 0;
  }
  if (text != end) return 0;  // more lines than the fields give
  memcpy(out, head + kBlockFieldBytes, kTrailerBytes);
  return static_cast<uint32_t>(out + kTrailerBytes - block);
}

}  // namespace web
