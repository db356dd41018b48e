/*
 * Builds the block of a document, fields first, then records, then trailer, and appends it to a
 * copy of the viewer.
 */
#include "native_image.h"

#include <zlib.h>

#include "image/image_block.h"
#include "section_pointer.h"

namespace gen {

std::string MakeImageBlock(const Document& document) {
  std::string block(kBlockFieldBytes, '\0');
  WriteDocumentFields(document, reinterpret_cast<uint8_t*>(block.data()));
  block += RecordBytes(document);
  // Taken before the block grows: the length and the checksum cover fields and records but not the
  // trailer, which then starts at offset Length.
  const Trailer trailer = {
      static_cast<uint32_t>(block.size()),
      static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(block.data()), block.size()))};
  block.resize(block.size() + kTrailerBytes);
  WriteTrailer(reinterpret_cast<uint8_t*>(block.data()) + trailer.Length, trailer);
  return block;
}

std::string MakeNativeImage(std::string_view viewer, const Document& document) {
  std::string image(viewer);
  image += MakeImageBlock(document);
  PointDocumentSection(&image, viewer.size(), image.size() - viewer.size());
  return image;
}

}  // namespace gen
