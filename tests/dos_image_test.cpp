// The DOS image as vadazud-gen --dos writes it: the MZ header, the header
// fields behind the near jump, the records up to the last byte, and the
// refusal of a document that leaves too little room for the stack.
#include "gen/dos_image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "image/state.h"
#include "support/dos_scenario.h"
#include "support/files.h"
#include "support/process.h"
#include "support/text.h"

namespace {

namespace fs = std::filesystem;

// The header fields of a DOS image (the MZ file less its header).
HeaderFields FieldsOf(const std::string& image) {
  return ReadHeaderFields(reinterpret_cast<const uint8_t*>(image.data()) + kHeaderOffset);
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
    document.Records.push_back(
        std::string(255, static_cast<char>('a' + document.Records.size() % 26)));
    bytes -= 256;
  }
  if (bytes > 0) document.Records.push_back(std::string(bytes - 1, 'z'));
  return document;
}

TEST(DosImageTest, TheManualsMzHeaderGivesTheProgramItsOwnSegment) {
  const std::string& exe = scenario::DosManual();
  ASSERT_GE(exe.size(), 64u);
  EXPECT_EQ(exe.substr(0, 2), "MZ");
  const auto field = [&exe](gen::MzField at) { return gen::ReadMzField(exe, at); };
  const uint16_t last_page = field(gen::kMzLastPageBytes);
  EXPECT_EQ(field(gen::kMzPages) * 512u - (last_page ? 512u - last_page : 0u), exe.size());
  EXPECT_EQ(field(gen::kMzRelocations), 0);
  EXPECT_EQ(field(gen::kMzHeaderParagraphs), 4);
  const uint32_t image_paragraphs = (static_cast<uint32_t>(exe.size()) - 64 + 15) / 16;
  EXPECT_EQ(0x10 + image_paragraphs + field(gen::kMzLeastParagraphs), 0x1000u);
  EXPECT_EQ(field(gen::kMzMostParagraphs), 0xFFFF);
  EXPECT_EQ(field(gen::kMzSs), 0xFFF0);
  EXPECT_EQ(field(gen::kMzSp), 0xFFFE);
  EXPECT_EQ(field(gen::kMzIp), 0x0100);
  EXPECT_EQ(field(gen::kMzCs), 0xFFF0);
}

TEST(DosImageTest, TheManualsImageHoldsTheHeaderThenTheRecordsToTheLastByte) {
  const std::string image = scenario::DosManual().substr(64);
  const scenario::Document& manual = scenario::Manual();
  EXPECT_EQ(static_cast<uint8_t>(image[0]), 0xE9) << "the near jump to the start-up routine";
  const HeaderFields fields = FieldsOf(image);
  EXPECT_EQ(fields.LineCount, manual.Records.size());
  EXPECT_EQ(fields.ColourTextAttr, 0x1F);
  EXPECT_EQ(fields.HighlightAttr, 0xF1);
  EXPECT_EQ(std::string(fields.CloneName, kCloneNameBytes),
            std::string("guide.doc") + std::string(15, '\0'));
  EXPECT_EQ(ReadLe(image.data() + kHeaderOffset + offsetof(ImageHeader, CloneHandle), 2), 0u)
      << "CloneHandle";
  EXPECT_EQ(image.substr(kHeaderOffset + offsetof(ImageHeader, HelpText), kHelpTextBytes),
            std::string(reinterpret_cast<const char*>(Header.HelpText), kHelpTextBytes));

  // Everything but the header fields is the bare viewer; the records follow
  // to the last byte.
  const std::string& viewer = scenario::DosViewer();
  const size_t fields_end = kHeaderOffset + kBlockFieldBytes;
  EXPECT_EQ(image.substr(fields_end, viewer.size() - fields_end), viewer.substr(fields_end));
  EXPECT_EQ(image.substr(viewer.size()), gen::RecordBytes(manual));
}

TEST(DosImageTest, TheGeneratorWritesWhatItsImageLayoutMakes) {
  std::string image, error;
  ASSERT_TRUE(gen::MakeDosImage(scenario::DosViewer(), scenario::Manual(), &image, &error))
      << error;
  EXPECT_TRUE(image == scenario::DosManual());
}

TEST(DosImageTest, TheLargestDocumentThatFitsRunsAsOnTheNativeBuild) {
  std::string image, error;
  scenario::Scenario run;
  run.document = DocumentOfRecordBytes(RoomForRecords());
  ASSERT_TRUE(gen::MakeDosImage(scenario::DosViewer(), run.document, &image, &error)) << error;
  EXPECT_EQ(image.size(), 64 + 0xFFFE - 0x100 - gen::kLeastDosStackBytes);

  // The last page lies right below the stack: a stack that ran into the
  // records would show there.
  run.keys = scenario::key::kEnd + "F" + std::string(12, 'z') + scenario::key::kEnter;
  const scenario::DosRun dos = scenario::RunDos(run);
  ASSERT_EQ(dos.fault, "");
  const scenario::Result native = scenario::RunNative(run);
  EXPECT_TRUE(dos.result.colour_memory == native.colour_memory);
  EXPECT_EQ(dos.result.stopped, true);

  run.document = DocumentOfRecordBytes(RoomForRecords() + 1);
  EXPECT_FALSE(gen::MakeDosImage(scenario::DosViewer(), run.document, &image, &error));
}

class DosGeneratorTest : public testing::Test {
 protected:
  process::Finished Generate(const std::string& input, std::vector<std::string> options) const {
    std::ofstream(folder_.Path("in.txt"), std::ios::binary) << input;
    options.insert(options.begin(), {process::Built("vadazud-gen"), "--dos"});
    options.insert(options.end(), {folder_.Path("in.txt"), folder_.Path("OUT.EXE")});
    return process::Run(options);
  }

  files::TemporaryFolder folder_{"dos-generator"};
};

TEST_F(DosGeneratorTest, TheOptionsReachTheHeaderFields) {
  const process::Finished run = Generate(
      "one\ntwo\n", {"--text-attr", "2E", "--highlight-attr", "4a", "--clone-name", "NOTES.TXT"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string image = files::Read(folder_.Path("OUT.EXE")).substr(64);
  const HeaderFields fields = FieldsOf(image);
  EXPECT_EQ(fields.LineCount, 2);
  EXPECT_EQ(fields.ColourTextAttr, 0x2E);
  EXPECT_EQ(fields.HighlightAttr, 0x4A);
  EXPECT_EQ(std::string(fields.CloneName, kCloneNameBytes),
            std::string("NOTES.TXT") + std::string(15, '\0'));
  EXPECT_EQ(image.substr(scenario::DosViewer().size()), std::string("\x03one\x03two"));
}

// What the segment holds is counted in bytes: many short lines fit.
TEST_F(DosGeneratorTest, TakesWhatFitsTheSegment) {
  const process::Finished run = Generate(Repeat("\n", 20000) + "end\n", {});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string image = files::Read(folder_.Path("OUT.EXE")).substr(64);
  EXPECT_EQ(FieldsOf(image).LineCount, 20001);
  EXPECT_EQ(image.substr(image.size() - 4),
            "\x03"
            "end");
}

TEST_F(DosGeneratorTest, RefusesADocumentTooLargeForTheSegmentAndWritesNothing) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += std::string(79, 'x') + "\n";
  const process::Finished run = Generate(text, {});
  EXPECT_EQ(run.status, 1);
  // What the segment holds, and so the lines it takes.
  const size_t room = RoomForRecords();
  EXPECT_EQ(run.err, "vadazud-gen: " + folder_.Path("in.txt") +
                         ": the document does not fit in a DOS program: its 1000 lines take 80000 "
                         "bytes, and beside the viewer and its stack the 64 KB segment holds " +
                         std::to_string(room) + " bytes of them, the first " +
                         std::to_string(room / 80) +
                         " lines; without --dos the viewer takes them all\n");
  EXPECT_FALSE(fs::exists(folder_.Path("OUT.EXE")));
}

}  // namespace
