#include "platform/native/image_file.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "image/image.h"
#include "image/image_block.h"
#include "platform/native/document_section.h"

namespace native {

namespace {

// The block's bytes stay here while the viewer reads records in place.
std::vector<uint8_t> loaded;

// Finds the document section through the section headers of the file.
SectionLookup FindSection(int fd, DocumentSection* section) {
  struct stat status;
  if (fstat(fd, &status) != 0) return SectionLookup::kUnreadable;
  const FileReader read = [fd](uint64_t offset, void* bytes, size_t count) {
    return pread(fd, bytes, count, static_cast<off_t>(offset)) == static_cast<ssize_t>(count);
  };
  return FindDocumentSection(read, static_cast<uint64_t>(status.st_size), section);
}

// Reads the end of the document section that the trailer claims as the
// block, and the trailer itself: the viewer around it is never read.
bool ReadTail(int fd, const DocumentSection& section, std::vector<uint8_t>* bytes) {
  const off_t start = static_cast<off_t>(section.offset);
  const off_t size = static_cast<off_t>(section.size);
  uint8_t trailer[kTrailerBytes];
  off_t tail = size < static_cast<off_t>(kTrailerBytes) ? size : kTrailerBytes;
  if (tail == static_cast<off_t>(kTrailerBytes) &&
      pread(fd, trailer, kTrailerBytes, start + size - kTrailerBytes) == kTrailerBytes) {
    const uint8_t* length = trailer + kTrailerMagicBytes;
    const off_t claimed =
        length[0] | (length[1] << 8) | (length[2] << 16) | (static_cast<off_t>(length[3]) << 24);
    tail = claimed + kTrailerBytes < size ? claimed + kTrailerBytes : size;
  }
  bytes->resize(static_cast<size_t>(tail));
  return pread(fd, bytes->data(), bytes->size(), start + size - tail) == tail;
}

}  // namespace

bool LoadImage(const std::string& path, std::string* error) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  DocumentSection section;
  const SectionLookup lookup = fd >= 0 ? FindSection(fd, &section) : SectionLookup::kUnreadable;
  // Without the section there is no block: the bytes stay empty.
  std::vector<uint8_t> bytes;
  const bool read = lookup != SectionLookup::kUnreadable &&
                    (lookup != SectionLookup::kFound || ReadTail(fd, section, &bytes));
  const int read_errno = errno;
  if (fd >= 0) close(fd);
  if (!read) {
    *error = "cannot read " + path + ": " + strerror(read_errno);
    return false;
  }
  const std::string damaged = "the document in " + path + " is damaged";
  if (lookup == SectionLookup::kDamaged) {
    *error = damaged;
    return false;
  }
  ImageBlock block;
  switch (FindImageBlock(bytes.data(), static_cast<uint32_t>(bytes.size()), &block)) {
    case BlockCheck::kMissing:  // in a section that holds anything, that is damage
      *error =
          bytes.empty() ? path + " carries no document; make a viewer with vadazud-gen" : damaged;
      return false;
    case BlockCheck::kDamaged:
      *error = damaged;
      return false;
    case BlockCheck::kValid:
      break;
  }
  const uint8_t* fields = block.Fields;
  Header.LineCount = block.LineCount;
  Header.ColourTextAttr = fields[2];
  Header.HighlightAttr = fields[3];
  memcpy(Header.CloneName, fields + 4, kCloneNameBytes);
  Header.CloneHandle = 0;
  const size_t records_at = block.Records - bytes.data();
  loaded = std::move(bytes);
  RecordBase = loaded.data() + records_at;
  return true;
}

}  // namespace native
