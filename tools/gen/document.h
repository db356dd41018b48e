// What the generator puts into a viewer image: the header fields it fills
// and the document's line records.
#ifndef VADAZUD_TOOLS_GEN_DOCUMENT_H
#define VADAZUD_TOOLS_GEN_DOCUMENT_H

#include <stdint.h>

#include <string>
#include <vector>

namespace gen {

struct Document {
  uint8_t ColourTextAttr = 0x1F;
  uint8_t HighlightAttr = 0xF1;
  std::string CloneName = "guide.doc";  // a plain file name, 1 to 23 bytes
  std::vector<std::string> Records;     // code page 437 text, 0 to 255 bytes each
};

}  // namespace gen

#endif
