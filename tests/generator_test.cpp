// vadazud-gen as a program: the records it makes, the image it writes, and
// every input it refuses without leaving a file behind.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "image/image_block.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;

struct Image {
  uint8_t text_attr;
  uint8_t highlight_attr;
  std::string clone_name;  // all 24 bytes, zeros included
  std::vector<std::string> records;
};

std::string ReadBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// Each case runs in a folder of its own, so that a file left behind shows.
class GeneratorTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "/generator-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }

  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_))
      names.insert(entry.path().filename().string());
    return names;
  }

  process::Finished Generate(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), process::Built("vadazud-gen"));
    return process::Run(arguments, "", folder_.string());
  }

  // Makes a viewer of `text` and reads its block back as the viewer will.
  Image Convert(const std::string& text, std::vector<std::string> options = {}) const {
    Write("in.txt", text);
    options.insert(options.end(), {"in.txt", "out"});
    const process::Finished run = Generate(options);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    return ReadImage("out");
  }

  Image ReadImage(const std::string& name) const {
    const std::string bytes = ReadBytes(Path(name));
    ImageBlock block;
    const auto* file = reinterpret_cast<const uint8_t*>(bytes.data());
    if (FindImageBlock(file, static_cast<uint32_t>(bytes.size()), &block) != BlockCheck::kValid) {
      ADD_FAILURE() << name << " holds no valid image block";
      return {};
    }
    Image image{block.Fields[2],
                block.Fields[3],
                std::string(reinterpret_cast<const char*>(block.Fields) + 4, 24),
                {}};
    for (const uint8_t* at = block.Records; image.records.size() < block.LineCount; at += 1 + *at)
      image.records.emplace_back(reinterpret_cast<const char*>(at) + 1, *at);
    return image;
  }

  fs::path folder_;
};

/*** What the records hold ***/

TEST_F(GeneratorTest, ConvertsUtf8ToCodePage437WithTabsExpanded) {
  const Image image = Convert(
      "┌─┐\tbox\n"             // box drawing, then a tab from column 3
      "\f\tpage\n"             // a form feed is a character of its own column
      "é ü ½ °\x01\x1b\x7f\n"  // letters and signs; control bytes as they are
      "\t\tx\n"
      "12345678\ty");
  EXPECT_EQ(image.records, (std::vector<std::string>{
                               "\xDA\xC4\xBF     box",
                               "\x0C       page",
                               "\x82 \x81 \xAB \xF8\x01\x1B\x7F",
                               std::string(16, ' ') + "x",
                               "12345678        y",
                           }));
}

TEST_F(GeneratorTest, SplitsLinesAtLfAndCrLf) {
  const struct {
    const char* input;
    std::vector<std::string> records;
  } cases[] = {
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nlast", {"a", "last"}},  // the last line needs no line end
      {"a\n\nb", {"a", "", "b"}},  // an empty line is a record of length 0
      {"\n", {""}},
      {"a\rb\r\r\n", {"a\rb\r"}},        // only the CR of a CR LF is a line end
      {"\xEF\xBB\xBFtext\n", {"text"}},  // an editor's byte order mark is dropped
  };
  for (const auto& c : cases) EXPECT_EQ(Convert(c.input).records, c.records) << c.input;
}

TEST_F(GeneratorTest, RawInputKeepsEveryByte) {
  const std::string input("\x00\xFF\x80\t\xE2\x94\x80\xEF\xBB\xBF\r\n\x0C\n\xFF", 15);
  EXPECT_EQ(Convert(input, {"--raw"}).records,
            (std::vector<std::string>{std::string("\x00\xFF\x80\t\xE2\x94\x80\xEF\xBB\xBF", 10),
                                      "\x0C", "\xFF"}));
}

TEST_F(GeneratorTest, TakesLinesAndLineCountsUpToTheLimits) {
  EXPECT_EQ(Convert(std::string(255, 'a')).records[0], std::string(255, 'a'));
  // The limit counts bytes after conversion and tab expansion.
  EXPECT_EQ(Convert(Repeat("é", 255)).records[0], std::string(255, '\x82'));
  EXPECT_EQ(Convert(std::string(240, 'a') + "\t1234567").records[0].size(), 255u);
  EXPECT_EQ(Convert(Repeat("x\n", kMostLines)).records.size(), size_t{kMostLines});
}

/*** The header fields and the image ***/

TEST_F(GeneratorTest, FillsTheHeaderFieldsFromTheOptions) {
  const Image defaults = Convert("text\n");
  EXPECT_EQ(defaults.text_attr, 0x1F);
  EXPECT_EQ(defaults.highlight_attr, 0xF1);
  EXPECT_EQ(defaults.clone_name, std::string("guide.doc") + std::string(15, '\0'));

  const std::string longest_name(23, 'n');
  const Image chosen = Convert(
      "text\n", {"--text-attr", "4e", "--highlight-attr", "07", "--clone-name", longest_name});
  EXPECT_EQ(chosen.text_attr, 0x4E);
  EXPECT_EQ(chosen.highlight_attr, 0x07);
  EXPECT_EQ(chosen.clone_name, longest_name + '\0');
}

TEST_F(GeneratorTest, WritesACopyOfTheViewerThatShowsTheDocument) {
  Convert("hello there\n\tsecond\n");
  const std::string image = ReadBytes(Path("out"));
  // The viewer the generator carries: the bare viewer without its debugging sections.
  const std::string viewer = ReadBytes(process::Built("tools/embedded-viewer.bin"));
  ASSERT_FALSE(viewer.empty());
  EXPECT_TRUE(image.compare(0, viewer.size(), viewer) == 0);
  EXPECT_EQ(image.size(), viewer.size() + kBlockFieldBytes + (1 + 11) + (1 + 14) + kTrailerBytes);

  const process::Finished run = process::Run({Path("out"), "/s"});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string page = "hello there\r\n        second\r\n";
  EXPECT_EQ(run.out.substr(0, page.size()), page);
}

TEST_F(GeneratorTest, MakesTheImageExecutableUnderTheUmask) {
  const struct {
    mode_t umask;
    fs::perms mode;
  } cases[] = {{022, fs::perms(0755)}, {027, fs::perms(0750)}, {077, fs::perms(0700)}};
  for (const auto& c : cases) {
    const mode_t saved = umask(c.umask);  // the child inherits it
    Convert("text\n");
    umask(saved);
    EXPECT_EQ(fs::status(Path("out")).permissions(), c.mode) << std::oct << c.umask;
  }
}

TEST_F(GeneratorTest, PrintsItsVersion) {
  const process::Finished run = Generate({"--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "vadazud-gen 1.0.0\n");
}

/*** Refusals ***/

TEST_F(GeneratorTest, RefusesBadInputAndLeavesNoFileBehind) {
  const char* kUsage = "usage: vadazud-gen [--raw]";
  const struct {
    std::string input;  // written to in.txt
    std::vector<std::string> arguments;
    std::string message;  // what standard error must hold
    int status;
  } cases[] = {
      {"ok\nab\xE2\x94\n", {"in.txt", "out"}, "in.txt: line 2, column 3: invalid UTF-8", 1},
      {"\x80", {"in.txt", "out"}, "line 1, column 1: invalid UTF-8", 1},
      {"a\xC0\xAF", {"in.txt", "out"}, "line 1, column 2: invalid UTF-8", 1},     // overlong
      {"\xED\xA0\x80", {"in.txt", "out"}, "line 1, column 1: invalid UTF-8", 1},  // surrogate
      {"x\n\ty\xE2\x98\xBA",
       {"in.txt", "out"},
       "line 2, column 3: U+263A has no code page 437 form",
       1},
      {"\xE2\x8C\x82", {"in.txt", "out"}, "line 1, column 1: U+2302 has no code page 437 form", 1},
      {"\xC3\xA9\xE2\x82\xAC", {"in.txt", "out"}, "line 1, column 2: U+20AC", 1},
      {std::string(256, 'a'), {"in.txt", "out"}, "line 1 is 256 bytes long in code page 437", 1},
      {"ok\n" + std::string(250, 'a') + "\tb", {"in.txt", "out"}, "line 2 is 257 bytes long", 1},
      {Repeat("\xC3\xA9", 256), {"in.txt", "out"}, "line 1 is 256 bytes long", 1},
      {std::string(256, '\xFF'), {"--raw", "in.txt", "out"}, "line 1 is 256 bytes long", 1},
      {"", {"in.txt", "out"}, "in.txt: no lines", 1},
      {"", {"--raw", "in.txt", "out"}, "no lines", 1},
      {"\xEF\xBB\xBF", {"in.txt", "out"}, "no lines", 1},
      {Repeat("x\n", kMostLines + 1), {"in.txt", "out"}, "line 6145: more than 6144 lines", 1},
      {"x", {"--clone-name", "", "in.txt", "out"}, "the clone name is empty", 1},
      {"x", {"--clone-name", std::string(24, 'n'), "in.txt", "out"}, "longer than 23 bytes", 1},
      {"x", {"--clone-name", "docs/guide.doc", "in.txt", "out"}, "not a plain file name", 1},
      {"x", {"--clone-name", "docs\\guide.doc", "in.txt", "out"}, "not a plain file name", 1},
      {"x", {"--clone-name", "a:guide.doc", "in.txt", "out"}, "not a plain file name", 1},
      {"x", {"--clone-name", ".", "in.txt", "out"}, "not a plain file name", 1},
      {"x", {"--clone-name", "..", "in.txt", "out"}, "not a plain file name", 1},
      {"x", {"--text-attr", "1", "in.txt", "out"}, "--text-attr takes two hex digits", 1},
      {"x", {"--text-attr", "1F0", "in.txt", "out"}, "--text-attr takes two hex digits", 1},
      {"x", {"--text-attr", "1G", "in.txt", "out"}, "--text-attr takes two hex digits", 1},
      {"x", {"--text-attr", "", "in.txt", "out"}, "--text-attr takes two hex digits", 1},
      {"x", {"--highlight-attr", "-1", "in.txt", "out"}, "--highlight-attr takes two hex", 1},
      {"x", {"missing.txt", "out"}, "cannot read missing.txt: No such file or directory", 1},
      {"x", {".", "out"}, "cannot read .: Is a directory", 1},
      {"x", {"--bogus", "in.txt", "out"}, "unknown option --bogus", 2},
      {"x", {"-r", "in.txt", "out"}, "unknown option -r", 2},
      {"x", {"in.txt", "out", "--text-attr"}, "option --text-attr needs a value", 2},
      {"x", {"in.txt"}, "give one INPUT and one OUTPUT", 2},
      {"x", {"in.txt", "out", "more"}, "give one INPUT and one OUTPUT", 2},
      {"x", {}, "give one INPUT and one OUTPUT", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    Write("in.txt", c.input);
    process::Finished run = Generate(c.arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err.find("vadazud-gen: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(kUsage) != std::string::npos, c.status == 2) << run.err;
    EXPECT_EQ(Files(), std::set<std::string>{"in.txt"});

    Write("out", "an older file");
    run = Generate(c.arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(ReadBytes(Path("out")), "an older file");
    EXPECT_EQ(Files(), (std::set<std::string>{"in.txt", "out"}));
    fs::remove(Path("out"));
  }
}

TEST_F(GeneratorTest, RefusesToWriteOverItsInput) {
  for (const char* output : {"in.txt", "./in.txt"}) {
    Write("in.txt", "precious\n");
    const process::Finished run = Generate({"in.txt", output});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("is the input itself"), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(Path("in.txt")), "precious\n");
    EXPECT_EQ(Files(), std::set<std::string>{"in.txt"});
  }
}

TEST_F(GeneratorTest, AFailedWriteLeavesNoFileBehind) {
  Write("in.txt", "text\n");
  fs::create_directory(Path("folder"));
  Write("folder/kept", "x");
  for (const char* output : {"nowhere/out", "folder"}) {
    const process::Finished run = Generate({"in.txt", output});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(std::string("cannot write ") + output), std::string::npos) << run.err;
    EXPECT_EQ(Files(), (std::set<std::string>{"in.txt", "folder"}));
  }
  EXPECT_EQ(ReadBytes(Path("folder/kept")), "x");
}

}  // namespace
