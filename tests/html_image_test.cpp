// vadazud-gen --html: the one file it writes carries the module and the
// document with the options applied, and names nothing outside itself.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "image/image_block.h"
#include "support/from_base64.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

class HtmlImageTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "/html-image-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    std::ofstream(folder_ / "in.txt") << "hello\n\tthere\n";
  }
  void TearDown() override { fs::remove_all(folder_); }

  process::Finished Generate(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), process::Built("vadazud-gen"));
    return process::Run(arguments, "", folder_.string());
  }

  fs::path folder_;
};

TEST_F(HtmlImageTest, CarriesTheModuleAndTheDocumentWithTheOptions) {
  const process::Finished run = Generate({"--html", "--text-attr", "2E", "--highlight-attr", "4f",
                                          "--clone-name", "A&B<1>.TXT", "in.txt", "out.html"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string page = ReadBytes(folder_ / "out.html");

  EXPECT_EQ(page.find("@VADAZUD-"), std::string::npos) << "a mark left unfilled";
  EXPECT_EQ(FromBase64(ElementText(page, "module")), ReadBytes(process::Built("vadazud.wasm")));
  const std::string block = FromBase64(ElementText(page, "document"));
  ImageBlock found;
  ASSERT_EQ(FindImageBlock(reinterpret_cast<const uint8_t*>(block.data()),
                           static_cast<uint32_t>(block.size()), &found),
            BlockCheck::kValid);
  EXPECT_EQ(found.Fields[2], 0x2E);
  EXPECT_EQ(found.Fields[3], 0x4F);
  EXPECT_STREQ(reinterpret_cast<const char*>(found.Fields + 4), "A&B<1>.TXT");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(found.Records), found.RecordBytes),
            "\x05hello\x0D        there");
  EXPECT_NE(page.find("<title>A&amp;B&lt;1&gt;.TXT</title>"), std::string::npos);
  // Nothing in it names a file or an address to load.
  for (const char* reference : {"src=", "href=", "url(", "@import"})
    EXPECT_EQ(page.find(reference), std::string::npos) << reference;
}

TEST_F(HtmlImageTest, IsAPlainFileNotAProgram) {
  const mode_t saved = umask(022);  // the child inherits it
  const process::Finished run = Generate({"--html", "in.txt", "out.html"});
  umask(saved);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(fs::status(folder_ / "out.html").permissions(), fs::perms(0644));
}

TEST_F(HtmlImageTest, RefusesDosAndHtmlTogether) {
  const process::Finished run = Generate({"--dos", "--html", "in.txt", "out"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err.rfind("vadazud-gen: give --dos or --html, not both\nusage:", 0), 0u) << run.err;
  EXPECT_FALSE(fs::exists(folder_ / "out"));
}

}  // namespace
