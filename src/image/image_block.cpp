// Finding the appended document in a native image, trusting none of it.
#include "image/image_block.h"

#include "image/state.h"

namespace {

constexpr char kTrailerMagic[] = "VADAZUD-DOC2";
// The terminating zero is left out, so the magic takes bytes 0-11, the length 12-15 and the CRC
// 16-19.
constexpr uint32_t kTrailerMagicBytes = sizeof kTrailerMagic - 1;
constexpr uint32_t kTrailerLengthAt = kTrailerMagicBytes;
constexpr uint32_t kTrailerCrcAt = kTrailerLengthAt + 4;
static_assert(kTrailerCrcAt + 4 == kTrailerBytes, "trailer layout");

}  // namespace

// CloneName points into `fields` and is not copied, so those bytes must outlive the result.
HeaderFields ReadHeaderFields(const uint8_t* fields) {
  return {static_cast<uint16_t>(ReadLe(fields + offsetof(ImageHeader, LineCount), 2)),
          fields[offsetof(ImageHeader, ColourTextAttr)],
          fields[offsetof(ImageHeader, HighlightAttr)],
          reinterpret_cast<const char*>(fields + offsetof(ImageHeader, CloneName))};
}

void WriteHeaderFields(uint8_t* fields, const HeaderFields& values) {
  WriteLe(fields + offsetof(ImageHeader, LineCount), 2, values.LineCount);
  fields[offsetof(ImageHeader, ColourTextAttr)] = values.ColourTextAttr;
  fields[offsetof(ImageHeader, HighlightAttr)] = values.HighlightAttr;
  // Copies all 24 bytes whatever the name's length, so a shorter name must still have its full
  // array behind it.
  for (uint32_t i = 0; i < kCloneNameBytes; ++i)
    fields[offsetof(ImageHeader, CloneName) + i] = static_cast<uint8_t>(values.CloneName[i]);
}

bool ReadTrailer(const uint8_t* bytes, Trailer* trailer) {
  for (uint32_t i = 0; i < kTrailerMagicBytes; ++i)
    if (bytes[i] != static_cast<uint8_t>(kTrailerMagic[i])) return false;
  *trailer = {ReadLe(bytes + kTrailerLengthAt, 4), ReadLe(bytes + kTrailerCrcAt, 4)};
  return true;
}

void WriteTrailer(uint8_t* bytes, const Trailer& trailer) {
  for (uint32_t i = 0; i < kTrailerMagicBytes; ++i)
    bytes[i] = static_cast<uint8_t>(kTrailerMagic[i]);
  WriteLe(bytes + kTrailerLengthAt, 4, trailer.Length);
  WriteLe(bytes + kTrailerCrcAt, 4, trailer.Crc);
}

// Hops from length byte to length byte: 02 'a' 'b' 00 with size 4 goes 0, 3, 4 and gives 2, the
// second record being an empty line. With size 2 the first hop lands on 3, past the end, and gives
// -1.
int32_t CountRecords(const uint8_t* bytes, uint32_t size) {
  int32_t count = 0;
  uint32_t at = 0;
  while (at < size) {
    at += 1 + bytes[at];
    ++count;
  }
  return at == size ? count : -1;
}

BlockCheck FindImageBlock(const uint8_t* file, uint32_t size, ImageBlock* block) {
  const BlockCheck check = FindBlockFields(file, size, block);
  if (check != BlockCheck::kValid) return check;
  // A count of -1 differs from every LineCount, as the 16-bit field widens to a non-negative int.
  // `block` is already filled in when this fails.
  if (CountRecords(block->Records, block->RecordBytes) != block->Fields.LineCount)
    return BlockCheck::kDamaged;
  return BlockCheck::kValid;
}

BlockCheck FindBlockFields(const uint8_t* file, uint32_t size, ImageBlock* block) {
  Trailer trailer;
  // Must come first: the sizes are unsigned, and a smaller file would wrap the subtractions below.
  if (size < kTrailerBytes) return BlockCheck::kMissing;
  if (!ReadTrailer(file + size - kTrailerBytes, &trailer)) return BlockCheck::kMissing;
  const uint32_t length = trailer.Length;
  // The lower bound keeps record_bytes from wrapping; comparing with size less the trailer avoids
  // a sum that could overflow.
  if (length < kBlockFieldBytes || length > kMostBlockBytes || length > size - kTrailerBytes)
    return BlockCheck::kDamaged;
  const uint8_t* bytes = file + size - kTrailerBytes - length;
  const HeaderFields fields = ReadHeaderFields(bytes);
  // A zero in the last byte guarantees that the name ends within its 24 bytes.
  if (fields.CloneName[kCloneNameBytes - 1] != 0) return BlockCheck::kDamaged;  // unterminated
  if (fields.LineCount == 0 || fields.LineCount > kMostLines) return BlockCheck::kDamaged;
  const uint32_t record_bytes = length - kBlockFieldBytes;
  *block = {bytes, length, fields, bytes + kBlockFieldBytes, record_bytes, trailer.Crc};
  return BlockCheck::kValid;
}

// The name is copied into Header, whose help text stays as it was.
void InstallImageBlock(const ImageBlock& block) {
  Header.LineCount = block.Fields.LineCount;
  Header.ColourTextAttr = block.Fields.ColourTextAttr;
  Header.HighlightAttr = block.Fields.HighlightAttr;
  for (uint32_t i = 0; i < kCloneNameBytes; ++i) Header.CloneName[i] = block.Fields.CloneName[i];
  Header.CloneHandle = 0;
  RecordBase = block.Records;
}
