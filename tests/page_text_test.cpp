// The document as a web page carries it: an image block becomes the page's
// text and the block's head, and those become the very block again; a text
// that was changed into no document of the head's is refused.
#include "platform/web/page_text.h"

#include <gtest/gtest.h>

#include "gen/native_image.h"
#include "support/from_base64.h"

namespace {

TEST(PageTextTest, CarriesEveryByteAndEveryLineBack) {
  gen::Document document;
  document.Records = {"", std::string(255, 'x'), "tab\there", ""};
  for (int byte = 0; byte < 256; byte += 64) {
    std::string record;
    for (int i = byte; i < byte + 64; ++i) record += static_cast<char>(i);
    document.Records.push_back(record);
  }
  const std::string block = gen::MakeImageBlock(document);
  const web::PageDocument page = web::PageDocumentOfBlock(block);
  EXPECT_EQ(page.text.substr(0, 2), "\nx");
  EXPECT_NE(page.text.find("\u2400\u263A\u263B"), std::string::npos);  // 00h, 01h, 02h
  EXPECT_NE(page.text.find("tab\u25CBhere"), std::string::npos);       // 09h's glyph
  EXPECT_EQ(PageBlock(page.head, page.text), block);
}

TEST(PageTextTest, RefusesATextThatIsNoDocumentOfItsHead) {
  gen::Document document;
  document.Records = {"one", "two"};
  const web::PageDocument page = web::PageDocumentOfBlock(gen::MakeImageBlock(document));
  ASSERT_EQ(page.text, "one\ntwo");
  const struct {
    const char* what;
    std::string head;
    std::string text;
  } cases[] = {
      {"a line more", page.head, "one\ntwo\n"},
      {"a line less", page.head, "one two"},
      {"a character of no byte", page.head, "one\nt\u20ACo"},
      {"a line over 255 bytes", page.head, "one\n" + std::string(256, 'w')},
      {"a broken character", page.head, "one\ntw\xE2\x82"},
      {"a character outside the plane", page.head, "one\ntw\xF0\x9F\x98\x80"},
      {"a head cut short", page.head.substr(1), page.text},
  };
  for (const auto& c : cases) EXPECT_EQ(PageBlock(c.head, c.text), "") << c.what;
}

}  // namespace
