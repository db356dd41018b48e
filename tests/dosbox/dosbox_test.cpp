// The manual's DOS program on a real DOS (DOSBox), against the native build.
// One DOSBox session runs every case in turn from its start-up batch file,
// each with its keys from a file and its output into files; the tests then
// compare what each run left with what the native build does.
//
// A key file that DOS has read to its end is not the end of the keys: the
// key call goes on returning a stale byte. So every key file ends with the
// keys that end the viewer, and the session has a time limit.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "support/files.h"
#include "support/process.h"
#include "support/scenario.h"
#include "support/screens.h"

namespace {

namespace fs = std::filesystem;
using namespace scenario::key;

const std::string kCloneKeys = kAltF + "y" + kEsc;
// Several commands through standard output: moves, a find and its repeat, a
// failed find, go to page 5, the help window, a declined print.
const std::string kStdoutKeys = kPgDn + kDown + kEnd + kHome + "Fclone" + kEnter + "R" + kF7 +
                                "qqqq" + kEnter + "5" + kEnter + kF1 + kEsc + kAltH + "n" + kPgUp +
                                kEsc + kEsc;
// A key that is no command, then PgDn: the next page.
const std::string kPagingKeys = kF5 + kPgDn + kEsc;
// The manual has 14 pages: 13 keys show the rest, the 14th ends pause mode.
const std::string kPauseKeys = std::string(14, ' ') + kEsc;
// A find that matches: SNAP.COM keeps the screen as the next key read found it.
const std::string kFindKeys = "Fclone" + kEnter;

// The start-up batch file: every run, then its exit status into STATUS.TXT.
constexpr char kAutoexec[] =
    "@echo off\n"
    "mount c \"%s\"\n"
    "c:\n"
    "VADAZUD.EXE /x > USAGE.OUT\n"
    "IF ERRORLEVEL 1 IF NOT ERRORLEVEL 2 ECHO usage 1>>STATUS.TXT\n"
    "VADAZUD.EXE /s < STDOUT.KEY > STDOUT.OUT\n"
    "IF NOT ERRORLEVEL 1 ECHO stdout 0>>STATUS.TXT\n"
    "VADAZUD.EXE /s < PAGING.KEY > PAGING.OUT\n"
    "VADAZUD.EXE /p < PAUSE.KEY > PAUSE.OUT\n"
    "IF NOT ERRORLEVEL 1 ECHO pause 0>>STATUS.TXT\n"
    "cd CLONE\n"
    "..\\VADAZUD.EXE < ..\\CLONE.KEY > ..\\CLONE.OUT\n"
    "IF NOT ERRORLEVEL 1 ECHO clone 0>>..\\STATUS.TXT\n"
    "cd ..\\ERROR\n"
    "..\\VADAZUD.EXE < ..\\CLONE.KEY\n"
    "IF ERRORLEVEL 1 IF NOT ERRORLEVEL 2 ECHO error 1>>..\\STATUS.TXT\n"
    "..\\SCREEN.COM ..\\ERROR.DMP\n"
    "cd ..\n"
    "SNAP.COM\n"
    "VADAZUD.EXE < FIND.KEY\n"
    "SNAP.COM FIND.DMP\n"
    "ECHO done>>STATUS.TXT\n"
    "exit\n";

constexpr char kConfig[] =
    "[sdl]\noutput=surface\n"
    "[dosbox]\nmachine=svga_s3\nmemsize=16\n"
    "[cpu]\ncore=normal\ncycles=max\n"
    "[mixer]\nnosound=true\n"
    "[speaker]\npcspeaker=false\n"
    "[autoexec]\n";

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class DosBoxTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    temporary_ = std::make_unique<files::TemporaryFolder>("dosbox");
    folder_ = temporary_->path();
    drive_ = folder_ / "c";
    fs::create_directories(drive_ / "CLONE");
    // A folder where the clone file should go: creating the file fails.
    fs::create_directories(drive_ / "ERROR" / "GUIDE.DOC");
    fs::copy_file(process::Built("VADAZUD.EXE"), drive_ / "VADAZUD.EXE");
    for (const char* program : {"SCREEN.COM", "SNAP.COM"})
      fs::copy_file(fs::path(VADAZUD_DOS_PROGRAMS) / program, drive_ / program);
    WriteBytes(drive_ / "STDOUT.KEY", kStdoutKeys);
    WriteBytes(drive_ / "PAGING.KEY", kPagingKeys);
    WriteBytes(drive_ / "PAUSE.KEY", kPauseKeys);
    WriteBytes(drive_ / "CLONE.KEY", kCloneKeys);
    WriteBytes(drive_ / "FIND.KEY", kFindKeys + kEsc);

    char autoexec[sizeof kAutoexec + 4096];
    snprintf(autoexec, sizeof autoexec, kAutoexec, drive_.c_str());
    WriteBytes(folder_ / "dosbox.conf", std::string(kConfig) + autoexec);
    // Headless, silent, and with its home here so that it leaves nothing behind.
    session_ = process::Run({"/usr/bin/env", "HOME=" + folder_.string(), "SDL_VIDEODRIVER=dummy",
                             "SDL_AUDIODRIVER=dummy", "/usr/bin/timeout", "120", VADAZUD_DOSBOX,
                             "-conf", (folder_ / "dosbox.conf").string(), "-exit"});
  }
  static void TearDownTestSuite() { temporary_.reset(); }

  void SetUp() override {
    ASSERT_EQ(session_.status, 0) << session_.err;
    ASSERT_NE(files::Read(drive_ / "STATUS.TXT").find("done"), std::string::npos)
        << "the DOSBox session did not run to its end";
  }

  // The native viewer as a program, its standard input and output pipes.
  static process::Finished Native(const std::vector<std::string>& tail, const std::string& keys,
                                  const std::string& directory = ".") {
    std::vector<std::string> argv = {process::Built("vadazud")};
    argv.insert(argv.end(), tail.begin(), tail.end());
    return process::Run(argv, keys, directory);
  }

  static inline std::unique_ptr<files::TemporaryFolder> temporary_;
  static inline fs::path folder_, drive_;
  static inline process::Finished session_;
};

// A bad option and a failed write end with ERRORLEVEL 1, every other run with 0.
TEST_F(DosBoxTest, EveryRunEndsWithItsStatus) {
  EXPECT_EQ(files::Read(drive_ / "STATUS.TXT"),
            "usage 1\r\nstdout 0\r\npause 0\r\nclone 0\r\nerror 1\r\ndone\r\n");
}

TEST_F(DosBoxTest, ABadOptionGivesTheUsageText) {
  EXPECT_EQ(files::Read(drive_ / "USAGE.OUT"), Native({"/x"}, "").out);
}

TEST_F(DosBoxTest, StandardOutputThroughSeveralCommandsIsTheNativeBuilds) {
  EXPECT_EQ(files::Read(drive_ / "STDOUT.OUT"), Native({"/s"}, kStdoutKeys).out);
}

TEST_F(DosBoxTest, PgDnAfterAKeyThatIsNoCommandShowsTheNextPage) {
  const std::string pages = files::Read(drive_ / "PAGING.OUT");
  EXPECT_EQ(pages, scenario::StdoutPage(scenario::Manual(), 0) +
                       scenario::StdoutPage(scenario::Manual(), 24));
  EXPECT_EQ(pages, Native({"/s"}, kPagingKeys).out);
}

TEST_F(DosBoxTest, PauseModeRunsThroughToTheEnd) {
  const std::string pages = files::Read(drive_ / "PAUSE.OUT");
  EXPECT_EQ(pages, Native({"/p"}, kPauseKeys).out);
  EXPECT_NE(pages.find(scenario::Manual().Records.back()), std::string::npos);
}

TEST_F(DosBoxTest, TheCloneFileIsTheNativeBuilds) {
  const fs::path native = folder_ / "native-clone";
  fs::create_directories(native);
  const process::Finished run = Native({}, kCloneKeys, native.string());
  EXPECT_EQ(files::Read(drive_ / "CLONE" / "GUIDE.DOC"), files::Read(native / "guide.doc"));
  EXPECT_EQ(files::Read(drive_ / "CLONE.OUT"), run.out);
}

TEST_F(DosBoxTest, TheScreenAfterAWriteErrorIsTheNativeBuilds) {
  scenario::Scenario run;
  run.adapter = emu::Adapter::kEgaColour;  // DOSBox's VGA
  run.keys = kCloneKeys;
  run.prepare = [](const std::string& directory) {
    mkdir((directory + "/guide.doc").c_str(), 0755);
  };
  const scenario::Result native = scenario::RunNative(run);

  const std::string dump = files::Read(drive_ / "ERROR.DMP");
  ASSERT_EQ(dump.size(), 4u + 4000u);
  EXPECT_EQ(static_cast<uint8_t>(dump[0]), native.cursor_row);
  EXPECT_EQ(static_cast<uint8_t>(dump[1]), native.cursor_column);
  EXPECT_EQ(static_cast<uint8_t>(dump[2]) << 8 | static_cast<uint8_t>(dump[3]),
            native.cursor_shape);
  EXPECT_EQ(native.Text(10, 73, 16), "DOS Write Error.");
  for (int row = 0; row < kScreenRows; ++row)
    EXPECT_EQ(dump.substr(4 + row * kRowBytes, kRowBytes),
              std::string(native.colour_memory.begin() + row * kRowBytes,
                          native.colour_memory.begin() + (row + 1) * kRowBytes))
        << "row " << row;
}

// On a VGA the highlight's bit 7 is a bright background: the BIOS has
// blinking off while the viewer runs (FIND.DMP holds the screen as the key
// read after the match found it) and on again once ESC has reset the screen.
TEST_F(DosBoxTest, TheFindHighlightShowsOnABrightBackground) {
  scenario::Scenario run;
  run.adapter = emu::Adapter::kEgaColour;
  run.keys = kFindKeys;
  const scenario::Result native = scenario::RunNative(run);
  const std::vector<int> highlight = CellsWithAttr(native, 0xF9);
  ASSERT_FALSE(highlight.empty());

  const std::string dump = files::Read(drive_ / "FIND.DMP");
  ASSERT_EQ(dump.size(), 2u + 4000u + 2u);
  const std::string page = dump.substr(2, 4000);
  for (int cell : highlight) EXPECT_EQ(static_cast<uint8_t>(page[cell * 2 + 1]), 0xF9) << cell;
  EXPECT_TRUE(page ==
              std::string(native.colour_memory.begin(), native.colour_memory.begin() + 4000));
  // Blinking: bit 5 of the BIOS data area's mode byte, bit 3 of the mode
  // register that INT 10h reads.
  EXPECT_EQ(dump[0] & 0x20, 0) << "the BIOS data area while viewing";
  EXPECT_EQ(dump[1] & 0x08, 0) << "the mode register while viewing";
  EXPECT_NE(dump[4002] & 0x20, 0) << "the BIOS data area after ESC";
  EXPECT_NE(dump[4003] & 0x08, 0) << "the mode register after ESC";
}

}  // namespace
