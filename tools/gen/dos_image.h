// The DOS image: an MZ header of four paragraphs, then a copy of the bare
// DOS viewer (linked at 100h) with the document's header fields written in,
// then the records, which run to the last byte of the file.
#ifndef VADAZUD_TOOLS_GEN_DOS_IMAGE_H
#define VADAZUD_TOOLS_GEN_DOS_IMAGE_H

#include <stdint.h>

#include <string>
#include <string_view>

#include "document.h"
#include "image/image_block.h"

namespace gen {

// The MZ header's words, by their offsets, as the DOS image fills them.
enum MzField : size_t {
  kMzLastPageBytes = 0x02,     // bytes in the last page of 512
  kMzPages = 0x04,             // pages of 512 bytes, the last one counted whole
  kMzRelocations = 0x06,       // relocation entries
  kMzHeaderParagraphs = 0x08,  // the header's size
  kMzLeastParagraphs = 0x0A,   // the least memory behind the image
  kMzMostParagraphs = 0x0C,    // the most memory behind the image
  kMzSs = 0x0E,                // the stack segment, from the load segment
  kMzSp = 0x10,
  kMzIp = 0x14,
  kMzCs = 0x16,               // the code segment, from the load segment
  kMzRelocationTable = 0x18,  // where a relocation table would start
};

// The word at `field` of the MZ header that `exe` starts with.
inline uint16_t ReadMzField(std::string_view exe, MzField field) {
  return static_cast<uint16_t>(ReadLe(exe.data() + field, 2));
}

// The least stack left between the end of the records and the top of the
// segment.
constexpr uint32_t kLeastDosStackBytes = 1024;

// Writes the image of `document` into `image`. Returns false with the reason
// in `error`, the figures that tell how much does fit, when the viewer, the
// records and the stack do not fit in the program's one segment.
bool MakeDosImage(std::string_view viewer, const Document& document, std::string* image,
                  std::string* error);

}  // namespace gen

#endif
