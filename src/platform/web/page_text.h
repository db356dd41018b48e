// The document as a web page carries it: the records as text, which the
// page shows as it stands where no script runs, and the image block's
// fields and trailer beside it (image/image_block.h). vadazud-gen writes
// both; the page's module makes the block of them again.
#ifndef VADAZUD_PLATFORM_WEB_PAGE_TEXT_H
#define VADAZUD_PLATFORM_WEB_PAGE_TEXT_H

#include <stdint.h>

#include <string>

namespace web {

// The character the text gives a byte: its glyph, but for 00h, which the
// screen shows as a blank like 20h, the symbol for null (U+2400), so that
// every byte has a character of its own.
char32_t TextCharacter(uint8_t byte);

struct PageDocument {
  std::string head;  // the block's fields, then its trailer
  std::string text;  // UTF-8: each record's characters, a line feed between records
};

// A checked image block (fields, records, trailer) as a page carries it.
PageDocument PageDocumentOfBlock(const std::string& block);

// The image block of a page's `head` and `text`, written at `block`, which
// has room for head_size + text_size + 1 bytes. Returns the block's size, or
// 0 when the text is not one of as many records as the fields give.
uint32_t BlockOfPage(const uint8_t* head, uint32_t head_size, const uint8_t* text,
                     uint32_t text_size, uint8_t* block);

}  // namespace web

#endif
