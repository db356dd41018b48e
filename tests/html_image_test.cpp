// vadazud-gen --html: the one file it writes carries the module, the
// document with the options applied and the viewer's first screen, and
// names nothing outside itself.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "image/image_block.h"
#include "support/files.h"
#include "support/from_base64.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;

class HtmlImageTest : public testing::Test {
 protected:
  void SetUp() override { std::ofstream(folder_.path() / "in.txt") << "hello\n\tthere\n"; }

  process::Finished Generate(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), process::Built("vadazud-gen"));
    return process::Run(arguments, "", folder_.path().string());
  }

  files::TemporaryFolder folder_{"html-image"};
};

TEST_F(HtmlImageTest, CarriesTheModuleAndTheDocumentWithTheOptions) {
  const process::Finished run =
      Generate({"--html", "--text-attr", "2E", "--highlight-attr", "4f", "--clone-name", "R&D.TXT",
                "--title", "R&D <notes>", "in.txt", "out.html"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string page = files::Read(folder_.path() / "out.html");

  EXPECT_EQ(page.find("@VADAZUD-"), std::string::npos) << "a mark left unfilled";
  EXPECT_EQ(FromBase64(ElementText(page, "module")), files::Read(process::Built("vadazud.wasm")));
  const std::string head = FromBase64(ElementText(page, "head"));
  const std::string text = UnescapedText(ElementText(page, "text"));
  EXPECT_EQ(text, "hello\n        there");
  const std::string block = PageBlock(head, text);
  ImageBlock found;
  ASSERT_EQ(FindImageBlock(reinterpret_cast<const uint8_t*>(block.data()),
                           static_cast<uint32_t>(block.size()), &found),
            BlockCheck::kValid);
  EXPECT_EQ(found.Fields.ColourTextAttr, 0x2E);
  EXPECT_EQ(found.Fields.HighlightAttr, 0x4F);
  EXPECT_STREQ(found.Fields.CloneName, "R&D.TXT");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(found.Records), found.RecordBytes),
            "\x05hello\x0D        there");
  EXPECT_NE(page.find("<title>R&amp;D &lt;notes&gt; - page 1 of 1</title>"), std::string::npos);
  EXPECT_NE(page.find("aria-label=\"R&amp;D &lt;notes&gt;\""), std::string::npos);
  // The first screen as the viewer draws it: the rows in yellow on green
  // (2Eh), the border green, the status bar in the swapped colours.
  EXPECT_NE(page.find("style=\"--border:#00aa00;color:#ffff55;background:#00aa00\""),
            std::string::npos);
  EXPECT_NE(page.find("<div class=\"rows\">hello\n        there\n\n"), std::string::npos);
  EXPECT_NE(page.find("<span style=\"color:#00aa00;background:#aa5500\"> ESC:Exit "),
            std::string::npos);
  EXPECT_EQ(ElementText(page, "position"), "page 1 of 1, lines 1-2 of 2");
  // Nothing in it names a file or an address to load.
  for (const char* reference : {"src=", "href=", "url(", "@import"})
    EXPECT_EQ(page.find(reference), std::string::npos) << reference;
}

// A document or title that holds the text of the page's marks is carried
// as text; the page's own marks are filled all the same.
TEST_F(HtmlImageTest, CarriesTheMarksTextAsText) {
  const std::string marks = "@VADAZUD-HEAD@ @VADAZUD-TEXT@ @VADAZUD-POSITION@ @VADAZUD-SPOKEN@";
  std::ofstream(folder_.path() / "marks.txt") << marks << "\n";
  const process::Finished run =
      Generate({"--html", "--title", "@VADAZUD-NAME@", "marks.txt", "out.html"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string page = files::Read(folder_.path() / "out.html");
  const std::string text = UnescapedText(ElementText(page, "text"));
  EXPECT_EQ(text, marks);
  const std::string block = PageBlock(FromBase64(ElementText(page, "head")), text);
  ImageBlock found;
  EXPECT_EQ(FindImageBlock(reinterpret_cast<const uint8_t*>(block.data()),
                           static_cast<uint32_t>(block.size()), &found),
            BlockCheck::kValid);
  EXPECT_EQ(ElementText(page, "position"), "page 1 of 1, lines 1-1 of 1");
  EXPECT_NE(page.find("<title>@VADAZUD-NAME@ - page 1 of 1</title>"), std::string::npos);
  EXPECT_NE(page.find("aria-label=\"@VADAZUD-NAME@\""), std::string::npos);
}

// Without --title a page is titled by its first line that holds more than
// blanks, or where there is none, by its clone name; the title says the
// page the viewer starts on.
TEST_F(HtmlImageTest, IsTitledByItsFirstLine) {
  const struct {
    std::string text;
    std::string title;
  } cases[] = {
      {"hello\nthere\n", "hello"},
      {"\n  \t \n\f\n   Release notes \t\nmore\n", "Release notes"},
      {"Änderungen für “Sie”\n", "Änderungen für \"Sie\""},
      {std::string(70, 'x') + "\n", std::string(60, 'x')},
      {std::string(58, 'x') + "   yz\n", std::string(58, 'x')},
      {"\n \n", "out.doc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::ofstream(folder_.path() / "titled.txt") << c.text;
    const process::Finished run = Generate({"--html", "titled.txt", "out.html"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(files::Read(folder_.path() / "out.html")
                  .find("<title>" + c.title + " - page 1 of 1</title>"),
              std::string::npos);
  }
}

// The page goes to OUTPUT as a viewer does, but a file it makes is no
// program; one it replaces, at the end of a symbolic link too, keeps its
// permissions.
TEST_F(HtmlImageTest, IsWrittenAsAPlainFileNotAProgram) {
  std::ofstream(folder_.path() / "older.html") << "an older page";
  fs::permissions(folder_.path() / "older.html", fs::perms(0755));
  fs::create_symlink("older.html", folder_.path() / "link.html");
  const mode_t saved = umask(022);  // the child inherits it
  for (const char* output : {"out.html", "link.html"}) {
    SCOPED_TRACE(output);
    const process::Finished run = Generate({"--html", "--clone-name", "x.doc", "in.txt", output});
    ASSERT_EQ(run.status, 0) << run.err;
  }
  const process::Finished piped =
      Generate({"--html", "--clone-name", "x.doc", "in.txt", "/dev/stdout"});
  umask(saved);
  EXPECT_EQ(fs::status(folder_.path() / "out.html").permissions(), fs::perms(0644));
  EXPECT_EQ(fs::status(folder_.path() / "older.html").permissions(), fs::perms(0755));
  EXPECT_TRUE(fs::is_symlink(folder_.path() / "link.html"));
  const std::string page = files::Read(folder_.path() / "out.html");
  EXPECT_TRUE(files::Read(folder_.path() / "older.html") == page);
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_TRUE(piped.out == page);
}

TEST_F(HtmlImageTest, RefusesOptionsThatMakeSomethingElse) {
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"--dos", "--html", "in.txt", "out"}, "give --dos or --html, not both"},
      {{"--preview", "--html", "in.txt"},
       "--preview shows the Linux viewer: make the web page without it"},
  };
  for (const auto& c : cases) {
    const process::Finished run = Generate(c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.rfind("vadazud-gen: " + c.message + "\nusage:", 0), 0u) << run.err;
    EXPECT_FALSE(fs::exists(folder_.path() / "out"));
  }
}

}  // namespace
