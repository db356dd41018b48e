// Finding the appended document in a native image, trusting none of it.
#include "image/image_block.h"

#include "image/image.h"

const char kTrailerMagic[kTrailerMagicBytes + 1] = "VADAZUD-DOC2";

namespace {

uint32_t ReadLe32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

int32_t CountRecords(const uint8_t* bytes, uint32_t size) {
  int32_t count = 0;
  uint32_t at = 0;
  while (at < size) {
    at += 1 + bytes[at];
    ++count;
  }
  return at == size ? count : -1;
}

bool ReadTrailer(const uint8_t* trailer, uint32_t* length) {
  for (uint32_t i = 0; i < kTrailerMagicBytes; ++i)
    if (trailer[i] != static_cast<uint8_t>(kTrailerMagic[i])) return false;
  *length = ReadLe32(trailer + kTrailerMagicBytes);
  return true;
}

BlockCheck FindImageBlock(const uint8_t* file, uint32_t size, ImageBlock* block) {
  uint32_t length;
  if (size < kTrailerBytes) return BlockCheck::kMissing;
  const uint8_t* trailer = file + size - kTrailerBytes;
  if (!ReadTrailer(trailer, &length)) return BlockCheck::kMissing;
  if (length < kBlockFieldBytes || length > kMostBlockBytes || length > size - kTrailerBytes)
    return BlockCheck::kDamaged;
  const uint8_t* fields = trailer - length;
  if (fields[4 + kCloneNameBytes - 1] != 0) return BlockCheck::kDamaged;  // unterminated name

  const uint16_t line_count = static_cast<uint16_t>(fields[0] | (fields[1] << 8));
  const uint32_t record_bytes = length - kBlockFieldBytes;
  if (line_count == 0 || line_count > kMostLines) return BlockCheck::kDamaged;
  if (CountRecords(fields + kBlockFieldBytes, record_bytes) != line_count)
    return BlockCheck::kDamaged;

  *block = {fields, fields + kBlockFieldBytes, record_bytes, line_count,
            ReadLe32(trailer + kTrailerMagicBytes + 4)};
  return BlockCheck::kValid;
}
