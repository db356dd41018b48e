// The image block of a native image and of a web page: the generator writes
// it, with a trailer, behind a copy of the viewer (or into the page); the
// viewer finds it in its own file through its document section
// (platform/native/document_section.h), whose contents are the block and
// the trailer.
//
//   fields   28 bytes  the header's first four fields as a DOS image holds
//                      them (ImageHeader): LineCount (16-bit little-endian),
//                      ColourTextAttr, HighlightAttr, CloneName (24 bytes,
//                      ASCIIZ)
//   records            LineCount records of a length byte and its text
//   trailer  20 bytes  "VADAZUD-DOC2", the block's length (fields and
//                      records) and the CRC-32 of the block's bytes, both
//                      32-bit little-endian
#ifndef VADAZUD_IMAGE_IMAGE_BLOCK_H
#define VADAZUD_IMAGE_IMAGE_BLOCK_H

#include <stddef.h>
#include <stdint.h>

#include "image/image.h"

// ---- Little-endian numbers ------------------------------------------------------

// A number of `width` bytes (2 or 4), lowest byte first, as the block, the
// DOS image and its MZ header hold them.
inline uint32_t ReadLe(const void* bytes, int width) {
  const uint8_t* byte = static_cast<const uint8_t*>(bytes);
  uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = value << 8 | byte[i];
  return value;
}

inline void WriteLe(void* bytes, int width, uint32_t value) {
  uint8_t* byte = static_cast<uint8_t*>(bytes);
  for (int i = 0; i < width; ++i, value >>= 8) byte[i] = static_cast<uint8_t>(value);
}

// ---- The fields -----------------------------------------------------------------

constexpr uint32_t kBlockFieldBytes = offsetof(ImageHeader, CloneHandle);

// The document's header fields, as the generator writes them into a block
// and into a DOS image.
struct HeaderFields {
  uint16_t LineCount;
  uint8_t ColourTextAttr;
  uint8_t HighlightAttr;
  const char* CloneName;  // kCloneNameBytes bytes, zero-filled; ASCIIZ when checked
};

HeaderFields ReadHeaderFields(const uint8_t* fields);
// Writes kBlockFieldBytes bytes at `fields`.
void WriteHeaderFields(uint8_t* fields, const HeaderFields& values);

// ---- The trailer ----------------------------------------------------------------

constexpr uint32_t kTrailerBytes = 20;

struct Trailer {
  uint32_t Length;  // the block's bytes: fields and records
  uint32_t Crc;     // the CRC-32 of those bytes
};

// False when the kTrailerBytes bytes at `bytes` are no trailer.
bool ReadTrailer(const uint8_t* bytes, Trailer* trailer);
// Writes kTrailerBytes bytes at `bytes`.
void WriteTrailer(uint8_t* bytes, const Trailer& trailer);

// ---- The block ------------------------------------------------------------------

// The most lines a document has: a line's index is a signed 16-bit number.
constexpr uint16_t kMostLines = 32767;
// The largest block a document can have: the fields and the most lines,
// each a record of 255 bytes.
constexpr uint32_t kMostBlockBytes = kBlockFieldBytes + kMostLines * (1 + 255);

enum class BlockCheck { kValid, kMissing, kDamaged };

struct ImageBlock {
  const uint8_t* Bytes;    // the block's first byte: its fields, then the records
  uint32_t Length;         // the block's bytes, as its trailer gives them
  HeaderFields Fields;     // the fields, read
  const uint8_t* Records;  // the first record
  uint32_t RecordBytes;    // Length less the fields
  // The CRC-32 the trailer gives for the block's bytes; the loader checks
  // it, as the core has no CRC of its own.
  uint32_t Crc;
};

// Finds and checks the block at the end of `file` (`size` bytes): the
// trailer, the sizes (no larger than kMostBlockBytes), a terminated clone
// name, every record inside the block, the last ending exactly at its end,
// and as many records as LineCount says.
BlockCheck FindImageBlock(const uint8_t* file, uint32_t size, ImageBlock* block);
// The same checks but the records': a viewer checks those a part at a time.
BlockCheck FindBlockFields(const uint8_t* file, uint32_t size, ImageBlock* block);

// Counts the records in `bytes`; returns -1 unless they end exactly at its end.
int32_t CountRecords(const uint8_t* bytes, uint32_t size);

// Makes a checked block's document the viewer's: the header's fields, a
// closed clone handle, and the records read in place, so `block` must stay
// where it is while the viewer runs.
void InstallImageBlock(const ImageBlock& block);

#endif
