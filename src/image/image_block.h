// The image block of a native image: the generator appends it, with a
// trailer, behind a copy of the viewer; the viewer finds it in its own file.
//
//   fields   28 bytes  LineCount (16-bit little-endian), ColourTextAttr,
//                      HighlightAttr, CloneName (24 bytes, ASCIIZ)
//   records            LineCount records of a length byte and its text
//   trailer  20 bytes  "VADAZUD-DOC2", the block's length (fields and
//                      records) and the CRC-32 of the block's bytes, both
//                      32-bit little-endian
#ifndef VADAZUD_IMAGE_IMAGE_BLOCK_H
#define VADAZUD_IMAGE_IMAGE_BLOCK_H

#include <stddef.h>
#include <stdint.h>

constexpr uint32_t kBlockFieldBytes = 28;
constexpr uint32_t kTrailerBytes = 20;
constexpr uint32_t kTrailerMagicBytes = 12;
extern const char kTrailerMagic[kTrailerMagicBytes + 1];
// Lines reachable by page number and find: 256 pages of 24 lines.
constexpr uint16_t kMostLines = 256 * 24;
// The largest block a document can have: the fields and the most lines,
// each a record of 255 bytes.
constexpr uint32_t kMostBlockBytes = kBlockFieldBytes + kMostLines * (1 + 255);

enum class BlockCheck { kValid, kMissing, kDamaged };

struct ImageBlock {
  const uint8_t* Fields;   // the header fields, as laid out above
  const uint8_t* Records;  // the first record
  uint32_t RecordBytes;
  uint16_t LineCount;
  // The CRC-32 the trailer gives for the block's bytes (fields and records);
  // the loader checks it, as the core has no CRC of its own.
  uint32_t Crc;
};

// The block's length that a trailer (its kTrailerBytes bytes) claims; false
// when they are no trailer.
bool ReadTrailer(const uint8_t* trailer, uint32_t* length);

// Finds and checks the block at the end of `file` (`size` bytes): the trailer,
// the sizes (no larger than kMostBlockBytes), a terminated clone name, every record inside the
// block, the last ending exactly at its end, and as many records as LineCount says.
BlockCheck FindImageBlock(const uint8_t* file, uint32_t size, ImageBlock* block);

// Counts the records in `bytes`; returns -1 unless they end exactly at its end.
int32_t CountRecords(const uint8_t* bytes, uint32_t size);

#endif
