#include "platform/native/image_file.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include "image/image_block.h"
#include "platform/native/document_section.h"

namespace native {

namespace {

// The block and its trailer, mapped read-only from the image file: the
// records are read in place, a page at a time as the viewer reaches them,
// and never copied.
struct MappedBlock {
  const uint8_t* bytes = nullptr;  // the block's first byte
  size_t size = 0;                 // the block and its trailer
  void* mapping = nullptr;         // the pages mapped, from a page boundary
  size_t mapped = 0;
  off_t offset = 0;  // of the block in the file
};

// What reading the image found: the block and its trailer; no document (no
// document section, or the bare viewer's empty one); section headers or a
// trailer that mislead, or a claim larger than any document; or a failed
// read (errno says why).
enum class Read { kDone, kNoDocument, kDamaged, kFailed };

// Reads `count` bytes at `offset`, as many reads as it takes; a file that
// ends first fails with ENODATA.
bool ReadAt(int fd, uint8_t* bytes, size_t count, off_t offset) {
  while (count > 0) {
    const ssize_t n = pread(fd, bytes, count, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENODATA;
      return false;
    }
    bytes += n;
    count -= static_cast<size_t>(n);
    offset += n;
  }
  return true;
}

// Finds the document section through the section headers, then reads the
// trailer at its end and the block the trailer claims: the viewer around it
// is never read, and a claim larger than any document is refused before a
// byte of it is read.
Read ReadBlock(int fd, MappedBlock* block) {
  struct stat status;
  if (fstat(fd, &status) != 0) return Read::kFailed;
  const FileReader read = [fd](uint64_t offset, void* into, size_t count) {
    return ReadAt(fd, static_cast<uint8_t*>(into), count, static_cast<off_t>(offset));
  };
  DocumentSection section;
  switch (FindDocumentSection(read, static_cast<uint64_t>(status.st_size), &section)) {
    case SectionLookup::kUnreadable:
      return Read::kFailed;
    case SectionLookup::kAbsent:
      return Read::kNoDocument;
    case SectionLookup::kDamaged:
      return Read::kDamaged;
    case SectionLookup::kFound:
      break;
  }
  if (section.size == 0) return Read::kNoDocument;
  // A section that holds anything holds a block and its trailer.
  const off_t size = static_cast<off_t>(section.size);
  const off_t end = static_cast<off_t>(section.offset) + size;
  uint8_t trailer_bytes[kTrailerBytes];
  Trailer trailer;
  if (size < static_cast<off_t>(kTrailerBytes)) return Read::kDamaged;
  if (!ReadAt(fd, trailer_bytes, kTrailerBytes, end - kTrailerBytes)) return Read::kFailed;
  if (!ReadTrailer(trailer_bytes, &trailer)) return Read::kDamaged;
  const off_t tail = static_cast<off_t>(trailer.Length) + kTrailerBytes;
  if (trailer.Length > kMostBlockBytes || tail > size) return Read::kDamaged;
  const off_t start = end - tail;
  const off_t from = start - start % static_cast<off_t>(sysconf(_SC_PAGESIZE));
  block->mapped = static_cast<size_t>(end - from);
  block->mapping = mmap(nullptr, block->mapped, PROT_READ, MAP_PRIVATE, fd, from);
  if (block->mapping == MAP_FAILED) {
    block->mapping = nullptr;
    return Read::kFailed;
  }
  block->bytes = static_cast<const uint8_t*>(block->mapping) + (start - from);
  block->size = static_cast<size_t>(tail);
  block->offset = start;
  return Read::kDone;
}

// The document being checked: before the first screen its fields and the
// first page's records, after it the rest, so that the time to the first
// screen does not grow with the document.
struct Check {
  ImageBlock block;
  int fd = -1;           // the image file, open until the rest is checked
  off_t records_at = 0;  // where the records begin in it
  uint32_t checked = 0;  // record bytes checked so far
  uLong crc = 0;         // the CRC-32 of the block up to them
  std::string path;
  std::string damaged;  // what to say if the rest is found damaged
};

Check check;

// The bytes of the first `lines` records, or 0 when one of them would run
// past the block's end.
uint32_t RecordsBytes(const ImageBlock& block, uint16_t lines) {
  uint32_t at = 0;
  for (uint16_t line = 0; line < lines; ++line) {
    if (at >= block.RecordBytes) return 0;
    at += 1 + block.Records[at];
  }
  return at <= block.RecordBytes ? at : 0;
}

// A block found wanting is let go of before the error is told.
bool Refuse(const MappedBlock& mapped, std::string* error, const std::string& reason) {
  if (mapped.mapping) munmap(mapped.mapping, mapped.mapped);
  *error = reason;
  return false;
}

}  // namespace

bool LoadImage(const std::string& path, std::string* error) {
  const std::string missing = path + " carries no document; make a viewer with vadazud-gen";
  const std::string damaged = "the document in " + path + " is damaged";
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  MappedBlock mapped;
  const Read read = fd >= 0 ? ReadBlock(fd, &mapped) : Read::kFailed;
  const int read_errno = errno;
  if (fd >= 0 && read != Read::kDone) close(fd);
  switch (read) {
    case Read::kFailed:
      return Refuse(mapped, error,
                    "cannot read " + path + ": " +
                        (read_errno == ENODATA ? "the file ended early" : strerror(read_errno)));
    case Read::kNoDocument:
      return Refuse(mapped, error, missing);
    case Read::kDamaged:
      return Refuse(mapped, error, damaged);
    case Read::kDone:
      break;
  }
  ImageBlock& block = check.block;
  switch (FindBlockFields(mapped.bytes, static_cast<uint32_t>(mapped.size), &block)) {
    case BlockCheck::kMissing:  // the trailer was there when read
    case BlockCheck::kDamaged:
      close(fd);
      return Refuse(mapped, error, damaged);
    case BlockCheck::kValid:
      break;
  }
  const uint16_t first_page =
      block.Fields.LineCount < kPageLines ? block.Fields.LineCount : kPageLines;
  check.checked = RecordsBytes(block, first_page);
  if (check.checked == 0) {
    close(fd);
    return Refuse(mapped, error, damaged);
  }
  check.crc = crc32(0, block.Bytes, kBlockFieldBytes + check.checked);
  check.fd = fd;
  check.records_at = mapped.offset + kBlockFieldBytes;
  check.path = path;
  check.damaged = damaged;
  // The mapping stays for as long as the viewer runs.
  InstallImageBlock(block);
  return true;
}

bool CheckRestOfDocument(std::string* error) {
  const ImageBlock& block = check.block;
  const uint16_t first_page =
      block.Fields.LineCount < kPageLines ? block.Fields.LineCount : kPageLines;
  // Every record inside the block, the last ending at its end; then a
  // changed byte anywhere in it. Read from the file, not through the
  // mapping: pages of the document the viewer has not shown stay out of
  // its memory.
  uint8_t bytes[4096];
  uint32_t next = check.checked;  // the next record's length byte
  int32_t records = 0;
  uLong crc = check.crc;
  bool read = true;
  for (uint32_t at = check.checked; read && at < block.RecordBytes;) {
    const uint32_t count =
        block.RecordBytes - at < sizeof bytes ? block.RecordBytes - at : sizeof bytes;
    read = ReadAt(check.fd, bytes, count, check.records_at + at);
    crc = crc32(crc, bytes, count);
    for (; next < at + count; ++records) next += 1 + bytes[next - at];
    at += count;
  }
  const int read_errno = errno;
  close(check.fd);
  check.fd = -1;
  if (!read) {
    *error = "cannot read " + check.path + ": " +
             (read_errno == ENODATA ? "the file ended early" : strerror(read_errno));
    return false;
  }
  if (next != block.RecordBytes || records != block.Fields.LineCount - first_page ||
      crc != block.Crc) {
    *error = check.damaged;
    return false;
  }
  return true;
}

}  // namespace native
