/*
 * Rewrites one section header inside an in-memory native image to describe the block the caller
 * gives; the image keeps its length.
 */
#include "section_pointer.h"

#include <string.h>

#include <stdexcept>

#include "platform/native/document_section.h"

namespace gen {

void PointDocumentSection(std::string* image, uint64_t offset, uint64_t size) {
  native::DocumentSection section;
  if (native::FindDocumentSection(native::MemoryReader(*image), image->size(), &section) !=
      native::SectionLookup::kFound)
    throw std::runtime_error("the viewer inside vadazud-gen has no usable " VADAZUD_DOCUMENT_SECTION
                             " section; it was built wrongly");
  // Working on a copy keeps the other header fields and asks no alignment of the string's bytes.
  native::SectionHeader header;
  memcpy(&header, image->data() + section.header_at, sizeof header);
  header.sh_offset = offset;
  header.sh_size = size;
  memcpy(image->data() + section.header_at, &header, sizeof header);
}

}  // namespace gen
