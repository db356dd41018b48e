// The document section of a generated viewer: every strip a packager or a
// user runs leaves a viewer that shows the same pages, and section headers
// that mislead are refused with one line.
#include "platform/native/document_section.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "gen/native_image.h"
#include "support/files.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;

class DocumentSectionTest : public testing::Test {
 protected:
  void SetUp() override {
    // The bare viewer as linked, symbols and all (debugging information too,
    // in a build that has it), with a document of two pages: something for
    // every tool to strip.
    const std::string viewer = files::Read(process::Built("vadazud-viewer"));
    ASSERT_FALSE(viewer.empty());
    gen::Document document;
    for (int line = 1; line <= 48; ++line)
      document.Records.push_back("line " + std::to_string(line));
    image_ = gen::MakeNativeImage(viewer, document);
  }
  std::string Path(const std::string& name) const { return folder_.Path(name); }

  // Writes `bytes` as an executable named `name`.
  std::string WriteViewer(const std::string& name, const std::string& bytes) const {
    const std::string path = Path(name);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    fs::permissions(path, fs::perms::owner_all);
    return path;
  }

  // The pages the viewer sends through standard output when no key comes,
  // in less address space than a damaged viewer could claim, where the
  // sanitizers do not need more for their own.
  static process::Finished Pages(const std::string& viewer) {
#ifdef VADAZUD_SANITIZED
    return process::Run({viewer, "/s"});
#else
    return process::Run({"/bin/sh", "-c", "ulimit -v 400000; exec \"$0\" /s", viewer});
#endif
  }

  files::TemporaryFolder folder_{"document-section"};
  std::string image_;  // a viewer with its document, as vadazud-gen writes one
};

TEST_F(DocumentSectionTest, EveryStripLeavesAWorkingViewer) {
  const process::Finished original = Pages(WriteViewer("original", image_));
  ASSERT_EQ(original.status, 0) << original.err;
  ASSERT_EQ(original.out.substr(0, 14), "line 1\r\nline 2");

  // FILE stands for the viewer, DEBUG for a file of its debugging sections.
  const struct {
    const char* name;
    std::vector<std::vector<std::string>> commands;
  } cases[] = {
      {"strip", {{VADAZUD_STRIP, "FILE"}}},
      {"strip --strip-all", {{VADAZUD_STRIP, "--strip-all", "FILE"}}},
      {"strip --strip-unneeded", {{VADAZUD_STRIP, "--strip-unneeded", "FILE"}}},
      {"objcopy --strip-debug", {{VADAZUD_OBJCOPY, "--strip-debug", "FILE"}}},
      // dh_strip on an executable, with the debugging symbols kept apart as
      // for a -dbgsym package; and on what it takes for a shared object.
      {"dh_strip",
       {{VADAZUD_OBJCOPY, "--only-keep-debug", "--compress-debug-sections", "FILE", "DEBUG"},
        {VADAZUD_STRIP, "--remove-section=.comment", "--remove-section=.note", "FILE"},
        {VADAZUD_OBJCOPY, "--add-gnu-debuglink", "DEBUG", "FILE"}}},
      {"dh_strip, shared object",
       {{VADAZUD_STRIP, "--remove-section=.comment", "--remove-section=.note", "--strip-unneeded",
         "FILE"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string viewer = WriteViewer("viewer", image_);
    for (std::vector<std::string> command : c.commands) {
      for (std::string& word : command) {
        if (word == "FILE") word = viewer;
        if (word == "DEBUG") word = Path("viewer.debug");
      }
      const process::Finished run = process::Run(command);
      ASSERT_EQ(run.status, 0) << command[0] << ": " << run.err;
    }
    EXPECT_NE(files::Read(viewer), image_);  // the tool did rewrite the file
    const process::Finished stripped = Pages(viewer);
    EXPECT_EQ(stripped.status, 0);
    EXPECT_EQ(stripped.err, "");
    EXPECT_TRUE(stripped.out == original.out);
  }
}

TEST_F(DocumentSectionTest, MisleadingSectionHeadersAreRefused) {
  native::DocumentSection section;
  ASSERT_EQ(native::FindDocumentSection(native::MemoryReader(image_), image_.size(), &section),
            native::SectionLookup::kFound);
  using Elf = native::ElfHeader;
  using Section = native::SectionHeader;
  const uint64_t file_size = image_.size();
  const std::string damaged = "is damaged", missing = "carries no document";
  // A viewer grown sparsely to far more than any holds.
  constexpr uint64_t kGrown = uint64_t{3} << 30;
  const struct {
    const char* name;
    std::function<void(std::string* bytes, Elf* elf, Section* document)> change;
    const std::string& says;
    uint64_t grown_to = 0;  // the file's size on disk, when grown
  } cases[] = {
      {"contents past the end of the file",
       [&](std::string*, Elf*, Section* s) { s->sh_offset = file_size; }, damaged},
      {"contents larger than the file",
       [&](std::string*, Elf*, Section* s) { s->sh_size = file_size; }, damaged},
      {"contents that stop short of the trailer",
       [](std::string*, Elf*, Section* s) { s->sh_size -= 1; }, damaged},
      {"contents that start inside the block",
       [](std::string*, Elf*, Section* s) {
         s->sh_offset += 1;
         s->sh_size -= 1;
       },
       damaged},
      {"contents loaded into memory",
       [](std::string*, Elf*, Section* s) { s->sh_flags |= SHF_ALLOC; }, damaged},
      {"no contents in the file", [](std::string*, Elf*, Section* s) { s->sh_type = SHT_NOBITS; },
       damaged},
      {"an empty section", [](std::string*, Elf*, Section* s) { s->sh_size = 0; }, missing},
      {"section headers past the end of the file",
       [&](std::string*, Elf* e, Section*) { e->e_shoff = file_size; }, damaged},
      {"section headers of the wrong size",
       [](std::string*, Elf* e, Section*) { --e->e_shentsize; }, damaged},
      {"names in a section that is not there",
       [](std::string*, Elf* e, Section*) { e->e_shstrndx = e->e_shnum; }, damaged},
      {"no section headers", [](std::string*, Elf* e, Section*) { e->e_shnum = 0; }, missing},
      {"the section under another name",
       [](std::string* bytes, Elf* e, Section* s) {
         Section names;
         memcpy(&names, bytes->data() + e->e_shoff + e->e_shstrndx * sizeof names, sizeof names);
         (*bytes)[names.sh_offset + s->sh_name + 1] = 'X';
       },
       missing},
      {"a table of names that claims the whole of a sparse file",
       [&](std::string* bytes, Elf* e, Section*) {
         Section names;
         const uint64_t at = e->e_shoff + e->e_shstrndx * sizeof names;
         memcpy(&names, bytes->data() + at, sizeof names);
         names.sh_size = kGrown - names.sh_offset;
         memcpy(bytes->data() + at, &names, sizeof names);
       },
       damaged, kGrown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = image_;
    Elf elf;
    Section document;
    memcpy(&elf, bytes.data(), sizeof elf);
    memcpy(&document, bytes.data() + section.header_at, sizeof document);
    c.change(&bytes, &elf, &document);
    memcpy(bytes.data(), &elf, sizeof elf);
    memcpy(bytes.data() + section.header_at, &document, sizeof document);
    const std::string viewer = WriteViewer("viewer", bytes);
    if (c.grown_to) {
      ASSERT_EQ(truncate(viewer.c_str(), static_cast<off_t>(c.grown_to)), 0);
    }
    const process::Finished run = Pages(viewer);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
}

}  // namespace
