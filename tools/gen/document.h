// What the generator puts into a viewer image: the header fields it fills
// and the document's line records, and the same read back from an image.
#ifndef VADAZUD_TOOLS_GEN_DOCUMENT_H
#define VADAZUD_TOOLS_GEN_DOCUMENT_H

#include <stdint.h>

#include <string>
#include <vector>

#include "image/image_block.h"

namespace gen {

struct Document {
  uint8_t ColourTextAttr = 0x1F;
  uint8_t HighlightAttr = 0xF1;
  std::string CloneName = "guide.doc";  // a plain file name, 1 to 23 bytes
  std::vector<std::string> Records;     // code page 437 text, 0 to 255 bytes each

  friend bool operator==(const Document&, const Document&) = default;
};

// The header fields of `document`, kBlockFieldBytes of them at `fields`, as
// a block and a DOS image hold them.
void WriteDocumentFields(const Document& document, uint8_t* fields);
// The records as an image holds them: each its length byte and its text.
std::string RecordBytes(const Document& document);

// The document of checked header fields and their records, as a block or a
// DOS image holds them.
Document ReadDocument(const HeaderFields& fields, const uint8_t* records);
Document ReadDocument(const ImageBlock& block);

}  // namespace gen

#endif
