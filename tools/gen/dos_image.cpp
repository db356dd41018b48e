#include "dos_image.h"

#include <stddef.h>

#include "image/image.h"

namespace gen {

namespace {

constexpr uint32_t kHeaderParagraphs = 4;  // 64 bytes, no relocation entries
constexpr uint32_t kLoadAddress = 0x100;   // the image sits behind the program segment prefix
constexpr uint32_t kStackTop = 0xFFFE;
constexpr uint32_t kSegmentParagraphs = 0x1000;
constexpr uint32_t kPrefixParagraphs = 0x10;
// DOS adds the load segment, the prefix's segment plus 10h, to CS and SS:
// FFF0h brings both back to the prefix, so that CS = DS = ES = SS.
constexpr uint32_t kPrefixRelativeSegment = 0xFFF0;

std::string MzHeader(uint32_t image_bytes) {
  const uint32_t file_bytes = kHeaderParagraphs * 16 + image_bytes;
  const uint32_t image_paragraphs = (image_bytes + 15) / 16;
  std::string header(kHeaderParagraphs * 16, '\0');
  header[0] = 'M';
  header[1] = 'Z';
  const auto put = [&header](MzField field, uint32_t value) {
    WriteLe(header.data() + field, 2, value);
  };
  put(kMzLastPageBytes, file_bytes % 512);
  put(kMzPages, (file_bytes + 511) / 512);
  put(kMzRelocations, 0);
  put(kMzHeaderParagraphs, kHeaderParagraphs);
  // The least memory behind the image that gives the program a whole segment.
  put(kMzLeastParagraphs, kSegmentParagraphs - kPrefixParagraphs - image_paragraphs);
  put(kMzMostParagraphs, 0xFFFF);
  put(kMzSs, kPrefixRelativeSegment);
  put(kMzSp, kStackTop);
  put(kMzIp, kLoadAddress);
  put(kMzCs, kPrefixRelativeSegment);
  put(kMzRelocationTable, 0x1C);  // right behind the fields: an empty table
  return header;
}

}  // namespace

bool MakeDosImage(std::string_view viewer, const Document& document, std::string* image,
                  std::string* error) {
  const std::string records = RecordBytes(document);
  const size_t segment_room = kStackTop - kLoadAddress - kLeastDosStackBytes;
  const size_t room = viewer.size() < segment_room ? segment_room - viewer.size() : 0;
  if (records.size() > room) {
    size_t fitting_lines = 0, fitting_bytes = 0;
    for (const std::string& record : document.Records) {
      if (fitting_bytes + 1 + record.size() > room) break;
      fitting_bytes += 1 + record.size();
      ++fitting_lines;
    }
    *error = "the document does not fit in a DOS program: its " +
             std::to_string(document.Records.size()) + " lines take " +
             std::to_string(records.size()) + " bytes, and beside the viewer and its stack the " +
             "64 KB segment holds " + std::to_string(room) + " bytes of them, the first " +
             std::to_string(fitting_lines) + " lines; without --dos the viewer takes them all";
    return false;
  }

  std::string body(viewer);
  WriteDocumentFields(document, reinterpret_cast<uint8_t*>(body.data()) + kHeaderOffset);
  body += records;
  *image = MzHeader(static_cast<uint32_t>(body.size())) + body;
  return true;
}

}  // namespace gen
