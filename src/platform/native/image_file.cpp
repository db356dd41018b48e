#include "platform/native/image_file.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <vector>

#include "image/image.h"
#include "image/image_block.h"

namespace native {

namespace {

// The block's bytes stay here while the viewer reads records in place.
std::vector<uint8_t> loaded;

// What reading the image found: the block and its trailer, no trailer, a
// trailer claiming more than any document or than the file holds, or a
// failed read (errno says why).
enum class Read { kDone, kNoTrailer, kTooLarge, kFailed };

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

// Reads the trailer and then the block it claims: the viewer in front of it
// is never read, and a claim larger than any document is refused before a
// byte of it is read.
Read ReadBlock(int fd, std::vector<uint8_t>* bytes) {
  struct stat status;
  if (fstat(fd, &status) != 0) return Read::kFailed;
  const off_t size = status.st_size;
  uint8_t trailer[kTrailerBytes];
  uint32_t length;
  if (size < static_cast<off_t>(kTrailerBytes)) return Read::kNoTrailer;
  if (!ReadAt(fd, trailer, kTrailerBytes, size - kTrailerBytes)) return Read::kFailed;
  if (!ReadTrailer(trailer, &length)) return Read::kNoTrailer;
  const off_t tail = static_cast<off_t>(length) + kTrailerBytes;
  if (length > kMostBlockBytes || tail > size) return Read::kTooLarge;
  bytes->resize(static_cast<size_t>(tail));
  return ReadAt(fd, bytes->data(), bytes->size(), size - tail) ? Read::kDone : Read::kFailed;
}

}  // namespace

bool LoadImage(const std::string& path, std::string* error) {
  const std::string missing = path + " carries no document; make a viewer with vadazud-gen";
  const std::string damaged = "the document in " + path + " is damaged";
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  std::vector<uint8_t> bytes;
  const Read read = fd >= 0 ? ReadBlock(fd, &bytes) : Read::kFailed;
  const int read_errno = errno;
  if (fd >= 0) close(fd);
  switch (read) {
    case Read::kFailed:
      *error = "cannot read " + path + ": " +
               (read_errno == ENODATA ? "the file ended early" : strerror(read_errno));
      return false;
    case Read::kNoTrailer:
      *error = missing;
      return false;
    case Read::kTooLarge:
      *error = damaged;
      return false;
    case Read::kDone:
      break;
  }
  ImageBlock block;
  switch (FindImageBlock(bytes.data(), static_cast<uint32_t>(bytes.size()), &block)) {
    case BlockCheck::kMissing:
      *error = missing;
      return false;
    case BlockCheck::kDamaged:
      *error = damaged;
      return false;
    case BlockCheck::kValid:
      break;
  }
  // A changed byte anywhere in the block.
  if (crc32(0, block.Fields, kBlockFieldBytes + block.RecordBytes) != block.Crc) {
    *error = damaged;
    return false;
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
