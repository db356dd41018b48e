#include "platform/native/image_file.h"

#include <string.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "image/image.h"
#include "image/image_block.h"

namespace native {

namespace {

// The file's bytes stay here while the viewer reads records in place.
std::vector<uint8_t> loaded;

}  // namespace

bool LoadImage(const std::string& path, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    *error = "cannot read " + path + ": " + strerror(errno);
    return false;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                             std::istreambuf_iterator<char>());
  ImageBlock block;
  switch (FindImageBlock(bytes.data(), static_cast<uint32_t>(bytes.size()), &block)) {
    case BlockCheck::kMissing:
      *error = path + " carries no document; make a viewer with vadazud-gen";
      return false;
    case BlockCheck::kDamaged:
      *error = "the document in " + path + " is damaged";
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
