// The emulated PC's console, keys and files, as a DOS program sees them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/emulated/files.h"
#include "platform/emulated/pc.h"
#include "support/files.h"
#include "support/scenario.h"

namespace {

// Drives an emulated PC through its DOS-style calls and checks the screen cells, cursor, beeps,
// keys, command tail and files they leave behind. The screen tests place the cursor by setting its
// fields, write to handle 1 through the helper below and read the cells back. The key tests queue
// bytes and draw them out one at a time. The file tests attach a disk opened on a temporary
// folder, and read a file's contents from that folder only after the handle is closed.
void Type(emu::Pc& pc, const std::string& text) {
  uint16_t written;
  pc.DosWrite(1, text.data(), static_cast<uint16_t>(text.size()), &written);
}

TEST(TeletypeTest, WritesAtTheCursorKeepingTheAttribute) {
  emu::Pc pc;
  // Characters and attributes alternate in colour memory, so byte 1 is the attribute of the top
  // left cell. The cell beside it keeps 07h.
  pc.colour_memory[1] = 0x1F;
  Type(pc, "ab");
  EXPECT_EQ(pc.Row(0).substr(0, 3), "ab ");
  EXPECT_EQ(pc.Attr(0, 0), 0x1F);
  EXPECT_EQ(pc.Attr(0, 1), 0x07);
  EXPECT_EQ(pc.cursor_column, 2);
}

struct ControlCase {
  const char* name;
  std::string text;
  int row, column;
};

class TeletypeControlTest : public testing::TestWithParam<ControlCase> {};

TEST_P(TeletypeControlTest, MovesTheCursor) {
  emu::Pc pc;
  pc.cursor_row = 3;
  pc.cursor_column = 5;
  Type(pc, GetParam().text);
  EXPECT_EQ(pc.cursor_row, GetParam().row);
  EXPECT_EQ(pc.cursor_column, GetParam().column);
}

// Each case starts at row 3, column 5. Two backspaces give 5 - 2 = 3, and 75 letters fill columns
// 5 to 79, which takes the cursor to column 0 of row 4.
INSTANTIATE_TEST_SUITE_P(Controls, TeletypeControlTest,
                         testing::Values(ControlCase{"CarriageReturn", "\r", 3, 0},
                                         ControlCase{"LineFeedKeepsColumn", "\n", 4, 5},
                                         ControlCase{"BackspaceMovesLeft", "\b\b", 3, 3},
                                         ControlCase{"BackspaceStopsAtColumn0", "\r\b", 3, 0},
                                         ControlCase{"WrapAfterColumn79", std::string(75, 'x'), 4,
                                                     0},
                                         ControlCase{"BellDoesNotMove", "\a", 3, 5}),
                         scenario::CaseName());

TEST(TeletypeTest, BellBeepsWithoutWriting) {
  emu::Pc pc;
  int rung = 0;
  pc.on_beep = [&] { ++rung; };
  Type(pc, "\a");
  EXPECT_EQ(pc.beeps, 1);
  EXPECT_EQ(rung, 1);
  EXPECT_EQ(pc.Cell(0, 0), ' ');
}

TEST(TeletypeTest, ScrollsUpAtTheBottomRow) {
  emu::Pc pc;
  Type(pc, "top\r\nsecond");
  pc.cursor_row = 24;
  pc.cursor_column = 0;
  // The line feed on row 24 has no row to go to, so every row moves up one: "top" is lost,
  // "second" goes from row 1 to 0 and "bottom" from 24 to 23.
  Type(pc, "bottom\r\n");
  EXPECT_EQ(pc.Row(0).substr(0, 6), "second");
  EXPECT_EQ(pc.Row(23).substr(0, 6), "bottom");
  EXPECT_EQ(pc.Row(24), std::string(80, ' '));
  EXPECT_EQ(pc.cursor_row, 24);
}

TEST(TeletypeTest, WrapOnTheLastCellScrolls) {
  emu::Pc pc;
  pc.cursor_row = 24;
  pc.cursor_column = 79;
  Type(pc, "z");
  // The wrap comes with the write to column 79, not with the next character, so the letter has
  // already scrolled up a row.
  EXPECT_EQ(pc.Cell(23, 79), 'z');
  EXPECT_EQ(pc.cursor_row, 24);
  EXPECT_EQ(pc.cursor_column, 0);
}

TEST(StandardOutputTest, RedirectedBytesLeaveTheScreenAlone) {
  emu::Pc pc;
  pc.stdout_redirected = true;
  Type(pc, "abc\a\r\n");
  EXPECT_EQ(pc.stdout_bytes, "abc\a\r\n");
  EXPECT_EQ(pc.Row(0), std::string(80, ' '));
  EXPECT_EQ(pc.beeps, 0);
}

TEST(KeyStreamTest, YieldsTheBytesThenEscForEver) {
  emu::Pc pc;
  // The length is given because the 00h inside would otherwise end the string after "a".
  pc.PushKeys(std::string("a\0\x51", 3));
  EXPECT_EQ(pc.DosGetKey(), 'a');
  EXPECT_EQ(pc.DosGetKey(), 0x00);
  EXPECT_EQ(pc.DosGetKey(), 0x51);
  EXPECT_EQ(pc.DosGetKey(), 0x1B);
  EXPECT_EQ(pc.DosGetKey(), 0x1B);
}

// 03h is a break as a key of its own, never as the scan code behind a 00h
// (the NUL key's is 03h).
TEST(KeyStreamTest, BreaksOnCtrlCButNotOnAScanCode) {
  emu::Pc pc;
  pc.PushKeys(std::string("\0\x03\0\0\x03", 5));
  uint8_t key;
  EXPECT_TRUE(pc.GetKeyOrBreak(&key));
  EXPECT_EQ(key, 0x00);
  EXPECT_TRUE(pc.GetKeyOrBreak(&key));
  EXPECT_EQ(key, 0x03);
  EXPECT_EQ(pc.DosGetKey(), 0x00);
  EXPECT_EQ(pc.DosGetKey(), 0x00);  // a scan code of 00h; the next byte is a key again
  EXPECT_FALSE(pc.GetKeyOrBreak(&key));
}

TEST(KeyStreamTest, AsksTheFrontEndWhenEmpty) {
  emu::Pc pc;
  int waits = 0;
  pc.on_key_wait = [&] {
    // The first two waits supply a key each. The third returns false, which ends the stream, so
    // the fourth read gives ESC without a further wait.
    if (++waits > 2) return false;
    pc.PushKeys("k");
    return true;
  };
  EXPECT_EQ(pc.DosGetKey(), 'k');
  EXPECT_EQ(pc.DosGetKey(), 'k');
  EXPECT_EQ(pc.DosGetKey(), 0x1B);
  EXPECT_EQ(pc.DosGetKey(), 0x1B);
  EXPECT_EQ(waits, 3);  // the end of the stream is final
}

TEST(CommandTailTest, IsBuiltAsADosShellDoes) {
  const struct {
    std::vector<std::string> args;
    std::string tail;
  } cases[] = {{{}, ""}, {{""}, " "}, {{" "}, "  "}, {{"/s"}, " /s"}, {{"/c", "x"}, " /c x"}};
  for (const auto& c : cases) {
    emu::Pc pc;
    pc.SetArguments(c.args);
    // Byte 0 holds the length, which leaves out the closing carriage return: " /s" stores 3, with
    // the return at byte 4.
    EXPECT_EQ(pc.command_tail[0], c.tail.size());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(pc.command_tail + 1), c.tail.size()), c.tail);
    EXPECT_EQ(pc.command_tail[1 + c.tail.size()], '\r');
  }
}

class FilesTest : public testing::Test {
 protected:
  void SetUp() override { pc_.disk = &disk_; }
  void TearDown() override { close(directory_fd_); }
  std::string Contents(const std::string& name) { return files::Read(folder_.Path(name)); }
  // Members are initialised in the order declared, so the folder must come before its path, the
  // path before the descriptor and the descriptor before the disk.
  files::TemporaryFolder folder_{"vadazud-files"};
  const std::string directory_ = folder_.path().string();
  const int directory_fd_ = open(directory_.c_str(), O_RDONLY | O_DIRECTORY);
  emu::Files disk_{directory_fd_};
  emu::Pc pc_;
};

TEST_F(FilesTest, CreateTruncatesAndWrites) {
  // The temporary stream closes at the end of this statement, so the old text is on disk before
  // the create. Without truncation the file would end as "new contents".
  std::ofstream(directory_ + "/out.txt") << "old contents";
  uint16_t handle, written;
  ASSERT_TRUE(pc_.DosCreate("out.txt", &handle));
  EXPECT_GE(handle, 5);
  ASSERT_TRUE(pc_.DosWrite(handle, "new", 3, &written));
  EXPECT_EQ(written, 3);
  EXPECT_TRUE(pc_.DosClose(handle));
  EXPECT_EQ(Contents("out.txt"), "new");
}

// A close that cannot put the file in its place says so, as the carry flag
// would: here its name has become a folder meanwhile. So does a handle that
// is no open file.
TEST_F(FilesTest, CloseSaysWhetherTheFileTookItsName) {
  uint16_t handle, written;
  ASSERT_TRUE(pc_.DosCreate("out.txt", &handle));
  ASSERT_TRUE(pc_.DosWrite(handle, "new", 3, &written));
  // This would throw if a plain file already stood under the name, so the test relies on the name
  // staying free until the close.
  std::filesystem::create_directories(directory_ + "/out.txt/inside");
  EXPECT_FALSE(pc_.DosClose(handle));
  EXPECT_EQ(disk_.errors().size(), 1u);
  // The failed close has still given up the handle, so a second try fails like one on a number
  // never opened.
  EXPECT_FALSE(pc_.DosClose(handle));
  EXPECT_FALSE(pc_.DosClose(9));
}

TEST_F(FilesTest, RefusesNamesThatAreNoPlainFileName) {
  uint16_t handle;
  for (const char* name : {"", "sub/x", "..\\x", "c:x", "/tmp/x"})
    EXPECT_FALSE(pc_.DosCreate(name, &handle)) << name;
  // A well-formed name is refused too when a folder already has it.
  std::filesystem::create_directory(directory_ + "/taken");
  EXPECT_FALSE(pc_.DosCreate("taken", &handle));
}

TEST_F(FilesTest, WritesToAClosedHandleFail) {
  uint16_t written;
  EXPECT_FALSE(pc_.DosWrite(9, "x", 1, &written));
}

TEST_F(FilesTest, PrinterIsHandle4) {
  uint16_t written;
  ASSERT_TRUE(pc_.DosWrite(4, "page\f", 5, &written));
  EXPECT_EQ(pc_.printer, "page\f");
}

}  // namespace
