// The DOS image: an MZ header of four paragraphs, then a copy of the bare
// DOS viewer (linked at 100h) with the document's header fields written in,
// then the records, which run to the last byte of the file.
#ifndef VADAZUD_TOOLS_GEN_DOS_IMAGE_H
#define VADAZUD_TOOLS_GEN_DOS_IMAGE_H

#include <stdint.h>

#include <string>
#include <string_view>

#include "document.h"

namespace gen {

// The least stack left between the end of the records and the top of the
// segment.
constexpr uint32_t kLeastDosStackBytes = 1024;

// Writes the image of `document` into `image`. Returns false with the reason
// in `error` when the viewer, the records and the stack do not fit in the
// program's one segment.
bool MakeDosImage(std::string_view viewer, const Document& document, std::string* image,
                  std::string* error);

}  // namespace gen

#endif
