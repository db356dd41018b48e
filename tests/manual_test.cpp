// The built-in manual has the shape the viewer's tests rely on: checked on
// the records inside build/vadazud, as the viewer reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gen/document.h"
#include "image/image_block.h"
#include "support/files.h"
#include "support/process.h"

namespace {

class ManualTest : public testing::Test {
 protected:
  // A failed assertion here returns before the records are read, and googletest then skips the
  // test body, so the tests below see only a valid block.
  void SetUp() override {
    image_ = files::Read(process::Built("vadazud"));
    ASSERT_EQ(FindImageBlock(reinterpret_cast<const uint8_t*>(image_.data()),
                             static_cast<uint32_t>(image_.size()), &block_),
              BlockCheck::kValid);
    records_ = gen::ReadDocument(block_).Records;
  }

  // Takes a plain function pointer, so only lambdas that capture nothing can be passed.
  size_t CountRecords(bool (*holds)(const std::string&)) const {
    return std::count_if(records_.begin(), records_.end(), holds);
  }

  // Kept as a member because block_ is found within these bytes.
  std::string image_;
  ImageBlock block_;
  std::vector<std::string> records_;
};

TEST_F(ManualTest, HeaderFieldsAreThoseOfThisCopy) {
  EXPECT_EQ(block_.Fields.ColourTextAttr, 0x1F);
  EXPECT_EQ(block_.Fields.HighlightAttr, 0xF1);
  // Compares the whole 24-byte field, so the zero padding after the name is checked too.
  EXPECT_EQ(std::string(block_.Fields.CloneName, kCloneNameBytes),
            std::string("guide.doc") + std::string(15, '\0'));
}

TEST_F(ManualTest, HasTheFiguresTheViewerIsTestedWith) {
  EXPECT_EQ(block_.Fields.LineCount, 321);
  // Counts records that hold a form feed, not the form feeds themselves.
  EXPECT_EQ(CountRecords([](const std::string& r) { return r.find('\f') != r.npos; }), 5u);
  EXPECT_EQ(CountRecords([](const std::string& r) { return r == "    "; }), 32u);
  EXPECT_EQ(CountRecords([](const std::string& r) { return r.empty(); }), 0u);
  EXPECT_EQ(CountRecords([](const std::string& r) {
              return r.find('\0') != r.npos || r.find('\xFF') != r.npos;
            }),
            0u);
  const auto longest = std::max_element(
      records_.begin(), records_.end(),
      [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
  // Wider than the 80-column screen, so at least one line runs past its right edge.
  EXPECT_EQ(longest->size(), 83u);
}

TEST_F(ManualTest, FindsDocInEveryCase) {
  for (const char* word : {"doc", "Doc", "DOC"})
    EXPECT_TRUE(std::any_of(records_.begin() + 1, records_.end(), [&](const std::string& r) {
      return r.find(word) != r.npos;
    })) << word;
}

}  // namespace
