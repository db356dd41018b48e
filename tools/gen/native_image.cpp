#include "native_image.h"

#include <zlib.h>

#include "image/image.h"
#include "image/image_block.h"
#include "section_pointer.h"

namespace gen {

namespace {

void AppendLe16(std::string* out, uint32_t value) {
  *out += static_cast<char>(value & 0xFF);
  *out += static_cast<char>(value >> 8 & 0xFF);
}

void AppendLe32(std::string* out, uint32_t value) {
  AppendLe16(out, value & 0xFFFF);
  AppendLe16(out, value >> 16);
}

}  // namespace

std::string MakeImageBlock(const Document& document) {
  std::string block;
  AppendLe16(&block, static_cast<uint32_t>(document.Records.size()));
  block += static_cast<char>(document.ColourTextAttr);
  block += static_cast<char>(document.HighlightAttr);
  std::string clone_name = document.CloneName;
  clone_name.resize(kCloneNameBytes, '\0');
  block += clone_name;
  for (const std::string& record : document.Records) {
    block += static_cast<char>(record.size());
    block += record;
  }
  const uint32_t length = static_cast<uint32_t>(block.size());
  const uint32_t crc =
      static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(block.data()), block.size()));
  block.append(kTrailerMagic, kTrailerMagicBytes);
  AppendLe32(&block, length);
  AppendLe32(&block, crc);
  return block;
}

std::string MakeNativeImage(std::string_view viewer, const Document& document) {
  std::string image(viewer);
  image += MakeImageBlock(document);
  PointDocumentSection(&image, viewer.size(), image.size() - viewer.size());
  return image;
}

}  // namespace gen
