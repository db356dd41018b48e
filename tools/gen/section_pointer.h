// Pointing a native image's document section at the block behind the viewer.
#ifndef VADAZUD_TOOLS_GEN_SECTION_POINTER_H
#define VADAZUD_TOOLS_GEN_SECTION_POINTER_H

#include <stdint.h>

#include <string>

namespace gen {

// Sets the offset and size in the header of the document section of the ELF
// image in `image` to the `size` bytes at `offset`. Throws
// std::runtime_error when the image has no such section: a viewer built
// without it could never find its document.
void PointDocumentSection(std::string* image, uint64_t offset, uint64_t size);

}  // namespace gen

#endif
