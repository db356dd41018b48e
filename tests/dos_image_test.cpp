// The DOS image as vadazud-gen --dos writes it: the MZ header, the header
// fields behind the near jump, the records up to the last byte, and the
// refusal of a document that leaves too little room for the stack.
#include "gen/dos_image.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "image/image.h"
#include "support/dos_scenario.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;

uint16_t Le16(const std::string& bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1])
                                                                     << 8);
}

// The record bytes a document may have at most: the segment less the
// prefix, the viewer, the top word and the least stack.
size_t RoomForRecords() {
  return 0xFFFE - 0x100 - gen::kLeastDosStackBytes - scenario::DosViewer().size();
}

// A document of lines of 255 bytes, with one shorter line to land on `bytes`
// of records exactly.
scenario::Document DocumentOfRecordBytes(size_t bytes) {
  scenario::Document document;
  while (bytes >= 256) {
    document.lines.push_back(std::string(255, static_cast<char>('a' + document.lines.size() % 26)));
    bytes -= 256;
  }
  if (bytes > 0) document.lines.push_back(std::string(bytes - 1, 'z'));
  return document;
}

TEST(DosImageTest, TheManualsMzHeaderGivesTheProgramItsOwnSegment) {
  const std::string& exe = scenario::DosManual();
  ASSERT_GE(exe.size(), 64u);
  EXPECT_EQ(exe.substr(0, 2), "MZ");
  EXPECT_EQ(Le16(exe, 0x04) * 512u - (Le16(exe, 0x02) ? 512u - Le16(exe, 0x02) : 0u), exe.size());
  EXPECT_EQ(Le16(exe, 0x06), 0) << "relocation entries";
  EXPECT_EQ(Le16(exe, 0x08), 4) << "header paragraphs";
  const uint32_t image_paragraphs = (static_cast<uint32_t>(exe.size()) - 64 + 15) / 16;
  EXPECT_EQ(0x10 + image_paragraphs + Le16(exe, 0x0A), 0x1000u) << "the least allocation";
  EXPECT_EQ(Le16(exe, 0x0C), 0xFFFF);
  EXPECT_EQ(Le16(exe, 0x0E), 0xFFF0) << "SS";
  EXPECT_EQ(Le16(exe, 0x10), 0xFFFE) << "SP";
  EXPECT_EQ(Le16(exe, 0x14), 0x0100) << "IP";
  EXPECT_EQ(Le16(exe, 0x16), 0xFFF0) << "CS";
}

TEST(DosImageTest, TheManualsImageHoldsTheHeaderThenTheRecordsToTheLastByte) {
  const std::string image = scenario::DosManual().substr(64);
  const scenario::Document& manual = scenario::Manual();
  EXPECT_EQ(static_cast<uint8_t>(image[0]), 0xE9) << "the near jump to the start-up routine";
  EXPECT_EQ(Le16(image, 3), manual.lines.size());
  EXPECT_EQ(static_cast<uint8_t>(image[5]), 0x1F);
  EXPECT_EQ(static_cast<uint8_t>(image[6]), 0xF1);
  EXPECT_EQ(image.substr(7, kCloneNameBytes), std::string("guide.doc") + std::string(15, '\0'));
  EXPECT_EQ(Le16(image, 31), 0) << "CloneHandle";
  EXPECT_EQ(image.substr(33, kHelpTextBytes),
            std::string(reinterpret_cast<const char*>(Header.HelpText), kHelpTextBytes));

  // Everything but the header fields is the bare viewer; the records follow.
  const std::string& viewer = scenario::DosViewer();
  EXPECT_EQ(image.substr(31, viewer.size() - 31), viewer.substr(31));
  size_t at = viewer.size();
  for (const std::string& line : manual.lines) {
    ASSERT_LT(at, image.size());
    EXPECT_EQ(image.substr(at + 1, static_cast<uint8_t>(image[at])), line);
    at += 1 + static_cast<uint8_t>(image[at]);
  }
  EXPECT_EQ(at, image.size());
}

TEST(DosImageTest, TheGeneratorWritesWhatItsImageLayoutMakes) {
  std::string image, error;
  ASSERT_TRUE(gen::MakeDosImage(scenario::DosViewer(),
                                scenario::GeneratorDocument(scenario::Manual()), &image, &error))
      << error;
  EXPECT_TRUE(image == scenario::DosManual());
}

TEST(DosImageTest, TheLargestDocumentThatFitsRunsAsOnTheNativeBuild) {
  std::string image, error;
  scenario::Scenario run;
  run.document = DocumentOfRecordBytes(RoomForRecords());
  ASSERT_TRUE(gen::MakeDosImage(scenario::DosViewer(), scenario::GeneratorDocument(run.document),
                                &image, &error))
      << error;
  EXPECT_EQ(image.size(), 64 + 0xFFFE - 0x100 - gen::kLeastDosStackBytes);

  // The last page lies right below the stack: a stack that ran into the
  // records would show there.
  run.keys = scenario::key::kEnd + "F" + std::string(12, 'z') + scenario::key::kEnter;
  run.stop_when_keys_run_out = true;
  const scenario::DosRun dos = scenario::RunDos(run);
  ASSERT_EQ(dos.fault, "");
  const scenario::Result native = scenario::RunNative(run);
  EXPECT_TRUE(dos.result.colour_memory == native.colour_memory);
  EXPECT_EQ(dos.result.stopped, true);

  run.document = DocumentOfRecordBytes(RoomForRecords() + 1);
  EXPECT_FALSE(gen::MakeDosImage(scenario::DosViewer(), scenario::GeneratorDocument(run.document),
                                 &image, &error));
}

class DosGeneratorTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "/dos-generator-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  process::Finished Generate(const std::string& input, std::vector<std::string> options) const {
    std::ofstream(Path("in.txt"), std::ios::binary) << input;
    options.insert(options.begin(), {process::Built("vadazud-gen"), "--dos"});
    options.insert(options.end(), {Path("in.txt"), Path("OUT.EXE")});
    return process::Run(options);
  }

  std::string Output() const {
    std::ifstream file(Path("OUT.EXE"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }

  fs::path folder_;
};

TEST_F(DosGeneratorTest, TheOptionsReachTheHeaderFields) {
  const process::Finished run = Generate(
      "one\ntwo\n", {"--text-attr", "2E", "--highlight-attr", "4a", "--clone-name", "NOTES.TXT"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string image = Output().substr(64);
  EXPECT_EQ(Le16(image, 3), 2);
  EXPECT_EQ(static_cast<uint8_t>(image[5]), 0x2E);
  EXPECT_EQ(static_cast<uint8_t>(image[6]), 0x4A);
  EXPECT_EQ(image.substr(7, kCloneNameBytes), std::string("NOTES.TXT") + std::string(15, '\0'));
  EXPECT_EQ(image.substr(scenario::DosViewer().size()), std::string("\x03one\x03two"));
}

TEST_F(DosGeneratorTest, RefusesADocumentTooLargeForTheSegmentAndWritesNothing) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += std::string(255, 'x') + "\n";
  const process::Finished run = Generate(text, {});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("does not fit in a DOS image"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(Path("OUT.EXE")));
}

}  // namespace
