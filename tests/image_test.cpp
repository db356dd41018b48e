// Finding records, and the checks on the block appended to a native image.
#include "image/image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gen/document.h"
#include "image/image_block.h"
#include "image/state.h"

namespace {

// Packs each line as one length byte followed by its text, through the generator's own writer:
// {"one", ""} becomes 3 'o' 'n' 'e' 0. The length byte limits a line to 255 characters.
std::vector<uint8_t> Records(const std::vector<std::string>& lines) {
  const std::string bytes = gen::RecordBytes({.Records = lines});
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

TEST(LocateLineTest, StepsOverEmptyAndLongestRecords) {
  // The records start at offsets 0, 1, 257, 259 and 515, so a step that mishandles length 0 or 255
  // throws off every later line.
  const std::vector<std::string> lines = {"", std::string(255, 'a'), "b", std::string(255, 'c'),
                                          "last"};
  std::vector<uint8_t> bytes = Records(lines);
  RecordBase = bytes.data();
  for (size_t n = 0; n < lines.size(); ++n) {
    const LineRecord record = ReadRecord(LocateLine(static_cast<LineIndex>(n)));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.Text), record.Length), lines[n]);
  }
  const LineRecord last = ReadRecord(LocateLine(4));
  EXPECT_EQ(last.Next, bytes.data() + bytes.size());  // ends on the block's last byte
  // The pointer is shared state and the vector it points into dies with this test.
  RecordBase = nullptr;
}

// A native image: some viewer bytes, the block and its trailer, whose CRC
// the block checks leave to the loader.
constexpr uint32_t kSomeCrc = 0x12345678;
constexpr size_t kViewerBytes = 100;
// Puts filler, header, records and trailer together in file order. The line count is written as
// given, even when it disagrees with the records, and declared_extra inflates only the length in
// the trailer, so callers can build damaged images.
std::vector<uint8_t> Image(uint16_t line_count, const std::vector<uint8_t>& records,
                           uint32_t declared_extra = 0) {
  std::vector<uint8_t> file(kViewerBytes, 0x90);
  file.resize(kViewerBytes + kBlockFieldBytes);
  const char clone_name[kCloneNameBytes] = "guide.doc";
  WriteHeaderFields(file.data() + kViewerBytes, {line_count, 0x1F, 0xF1, clone_name});
  file.insert(file.end(), records.begin(), records.end());
  // Taken before the trailer is added: the length covers header and records only.
  const uint32_t length = static_cast<uint32_t>(file.size() - kViewerBytes) + declared_extra;
  file.resize(file.size() + kTrailerBytes);
  WriteTrailer(file.data() + file.size() - kTrailerBytes, {length, kSomeCrc});
  return file;
}

BlockCheck Check(const std::vector<uint8_t>& file) {
  ImageBlock block;
  return FindImageBlock(file.data(), static_cast<uint32_t>(file.size()), &block);
}

TEST(ImageBlockTest, FindsAValidBlock) {
  const std::vector<uint8_t> file = Image(2, Records({"one", ""}));
  ImageBlock block;
  ASSERT_EQ(FindImageBlock(file.data(), static_cast<uint32_t>(file.size()), &block),
            BlockCheck::kValid);
  EXPECT_EQ(block.Fields.LineCount, 2);
  // One length byte and three letters for "one", then a single zero byte for the empty line.
  EXPECT_EQ(block.RecordBytes, 5u);
  EXPECT_EQ(block.Records[0], 3);
  EXPECT_EQ(block.Crc, kSomeCrc);
}

// Every line has the full 255 characters, so the block is exactly as long as the limit allows; a
// limit one byte lower would refuse it.
TEST(ImageBlockTest, TheLargestDocumentFits) {
  const std::vector<std::string> lines(kMostLines, std::string(255, 'x'));
  const std::vector<uint8_t> file = Image(kMostLines, Records(lines));
  ImageBlock block;
  ASSERT_EQ(FindImageBlock(file.data(), static_cast<uint32_t>(file.size()), &block),
            BlockCheck::kValid);
  EXPECT_EQ(block.Length, kMostBlockBytes);
}

TEST(ImageBlockTest, RefusesDamagedBlocks) {
  std::vector<uint8_t> unterminated = Image(1, Records({"x"}));
  // Only the last byte of the name field changes. The zeros after "guide.doc" are still there, so
  // this expects the check to look at the field's final byte and not for just any terminator.
  unterminated[kViewerBytes + offsetof(ImageHeader, CloneName) + kCloneNameBytes - 1] = 'z';
  // Without a trailer the block is missing; with one whose contents don't add up it is damaged. In
  // "record past the end" the length byte promises 5 characters and one follows. In "length past
  // the file" the extra 1000 bytes put the block's start before the file's, as only 100 viewer
  // bytes precede it.
  const struct {
    const char* name;
    std::vector<uint8_t> file;
    BlockCheck expected;
  } cases[] = {
      {"no trailer", std::vector<uint8_t>(200, 0), BlockCheck::kMissing},
      {"shorter than a trailer", std::vector<uint8_t>(5, 0), BlockCheck::kMissing},
      {"count too high", Image(3, Records({"a", "b"})), BlockCheck::kDamaged},
      {"count too low", Image(1, Records({"a", "b"})), BlockCheck::kDamaged},
      {"record past the end", Image(1, {5, 'a'}), BlockCheck::kDamaged},
      {"no lines", Image(0, {}), BlockCheck::kDamaged},
      {"length past the file", Image(1, Records({"a"}), 1000), BlockCheck::kDamaged},
      {"unterminated clone name", unterminated, BlockCheck::kDamaged},
  };
  for (const auto& c : cases) EXPECT_EQ(Check(c.file), c.expected) << c.name;
}

}  // namespace
