#include "dos_image.h"

#include <stddef.h>

#include "image/image.h"

namespace gen {

namespace {

constexpr uint32_t kMzHeaderParagraphs = 4;  // 64 bytes, no relocation entries
constexpr uint32_t kLoadAddress = 0x100;     // the image sits behind the program segment prefix
constexpr uint32_t kStackTop = 0xFFFE;
constexpr uint32_t kSegmentParagraphs = 0x1000;
constexpr uint32_t kPrefixParagraphs = 0x10;
// DOS adds the load segment, the prefix's segment plus 10h, to CS and SS:
// FFF0h brings both back to the prefix, so that CS = DS = ES = SS.
constexpr uint32_t kPrefixRelativeSegment = 0xFFF0;
// The header fields stand behind the near jump at image offset 0.
constexpr size_t kHeaderOffset = 3;

void PutLe16(std::string* bytes, size_t at, uint32_t value) {
  (*bytes)[at] = static_cast<char>(value & 0xFF);
  (*bytes)[at + 1] = static_cast<char>(value >> 8 & 0xFF);
}

std::string MzHeader(uint32_t image_bytes) {
  const uint32_t file_bytes = kMzHeaderParagraphs * 16 + image_bytes;
  const uint32_t image_paragraphs = (image_bytes + 15) / 16;
  std::string header(kMzHeaderParagraphs * 16, '\0');
  header[0] = 'M';
  header[1] = 'Z';
  PutLe16(&header, 0x02, file_bytes % 512);          // bytes in the last page
  PutLe16(&header, 0x04, (file_bytes + 511) / 512);  // pages of 512 bytes
  PutLe16(&header, 0x06, 0);                         // relocation entries
  PutLe16(&header, 0x08, kMzHeaderParagraphs);
  // The least memory behind the image that gives the program a whole segment.
  PutLe16(&header, 0x0A, kSegmentParagraphs - kPrefixParagraphs - image_paragraphs);
  PutLe16(&header, 0x0C, 0xFFFF);
  PutLe16(&header, 0x0E, kPrefixRelativeSegment);  // SS
  PutLe16(&header, 0x10, kStackTop);               // SP
  PutLe16(&header, 0x14, kLoadAddress);            // IP
  PutLe16(&header, 0x16, kPrefixRelativeSegment);  // CS
  PutLe16(&header, 0x18, 0x1C);                    // where a relocation table would start
  return header;
}

}  // namespace

bool MakeDosImage(std::string_view viewer, const Document& document, std::string* image,
                  std::string* error) {
  size_t record_bytes = 0;
  for (const std::string& record : document.Records) record_bytes += 1 + record.size();
  const size_t room = kStackTop - kLoadAddress - kLeastDosStackBytes;
  if (viewer.size() + record_bytes > room) {
    *error = "the document does not fit in a DOS image: its records take " +
             std::to_string(record_bytes) + " bytes, and with the viewer's " +
             std::to_string(viewer.size()) + " bytes and a stack of " +
             std::to_string(kLeastDosStackBytes) + " bytes that is " +
             std::to_string(viewer.size() + record_bytes - room) +
             " bytes more than one 64 KB segment holds (without --dos the viewer takes it)";
    return false;
  }

  std::string body(viewer);
  const size_t fields = kHeaderOffset;
  PutLe16(&body, fields + offsetof(ImageHeader, LineCount),
          static_cast<uint32_t>(document.Records.size()));
  body[fields + offsetof(ImageHeader, ColourTextAttr)] = static_cast<char>(document.ColourTextAttr);
  body[fields + offsetof(ImageHeader, HighlightAttr)] = static_cast<char>(document.HighlightAttr);
  std::string clone_name = document.CloneName;
  clone_name.resize(kCloneNameBytes, '\0');
  body.replace(fields + offsetof(ImageHeader, CloneName), kCloneNameBytes, clone_name);
  for (const std::string& record : document.Records) {
    body += static_cast<char>(record.size());
    body += record;
  }
  *image = MzHeader(static_cast<uint32_t>(body.size())) + body;
  return true;
}

}  // namespace gen
