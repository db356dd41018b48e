// The built viewer's clone file in a real folder: what it replaces, follows
// or refuses, as root and as another user, a FIFO that takes nothing, and
// a disk that is full, where the file it was to replace stays byte for
// byte and the reason follows on standard error.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "support/files.h"
#include "support/process.h"
#include "support/scenario.h"
#include "support/screens.h"
#include "support/virtual_terminal.h"

namespace {

namespace fs = std::filesystem;

namespace key = scenario::key;

const std::string kCloneThenQuit = key::kAltF + "y" + key::kEsc;
const std::string kWriteError = "DOS Write Error.\r\n";

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class CloneFile : public testing::Test {
 protected:
  void TearDown() override {
    umount2(dir_.c_str(), MNT_DETACH);  // the small disk, when one was mounted
  }

  process::Finished Clone() const {
    return process::Run({process::Built("vadazud")}, kCloneThenQuit, dir_.string());
  }
  // The names in the folder, so that a temporary file left behind shows.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.insert(entry.path().filename());
    return names;
  }

  files::TemporaryFolder folder_{"clone"};
  const fs::path& dir_ = folder_.path();
};

const std::string& Stream() {
  static const std::string stream = scenario::DocumentStream(scenario::Manual());
  return stream;
}

// What guide.doc stands for decides what is written.
TEST_F(CloneFile, ReplacesFollowsOrRefusesTheTarget) {
  struct Target {
    const char* name;
    std::function<void(const fs::path&)> prepare;
    std::function<void(const fs::path&)> check;
    std::string error;  // on standard error; empty: the clone succeeds
  };
  const std::vector<Target> targets = {
      {"NewFile", [](const fs::path&) {},
       [](const fs::path& dir) { EXPECT_EQ(files::Read(dir / "guide.doc"), Stream()); }, ""},
      {"OlderFileKeepsItsPermissions",
       [](const fs::path& dir) {
         WriteBytes(dir / "guide.doc", std::string(100000, 'x'));
         chmod((dir / "guide.doc").c_str(), 0640);
       },
       [](const fs::path& dir) {
         EXPECT_EQ(files::Read(dir / "guide.doc"), Stream());
         EXPECT_EQ(fs::status(dir / "guide.doc").permissions(),
                   fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
       },
       ""},
      {"LinkToAFileInAFolder",
       [](const fs::path& dir) {
         fs::create_directory(dir / "sub");
         WriteBytes(dir / "sub" / "real.txt", "older");
         fs::create_symlink("sub/real.txt", dir / "guide.doc");
       },
       [](const fs::path& dir) {
         EXPECT_TRUE(fs::is_symlink(dir / "guide.doc"));
         EXPECT_EQ(files::Read(dir / "sub" / "real.txt"), Stream());
         EXPECT_EQ(fs::directory_iterator(dir / "sub")->path().filename(), "real.txt");
       },
       ""},
      {"DanglingLink",
       [](const fs::path& dir) { fs::create_symlink("new.txt", dir / "guide.doc"); },
       [](const fs::path& dir) {
         EXPECT_TRUE(fs::is_symlink(dir / "guide.doc"));
         EXPECT_EQ(files::Read(dir / "new.txt"), Stream());
       },
       ""},
      {"LinkToACharacterDevice",
       [](const fs::path& dir) { fs::create_symlink("/dev/null", dir / "guide.doc"); },
       [](const fs::path& dir) { EXPECT_EQ(fs::read_symlink(dir / "guide.doc"), "/dev/null"); },
       ""},
      {"Directory", [](const fs::path& dir) { fs::create_directory(dir / "guide.doc"); },
       [](const fs::path& dir) { EXPECT_TRUE(fs::is_empty(dir / "guide.doc")); },
       "vadazud: cannot create guide.doc: Is a directory\n"},
      {"LinkToAFullDevice",
       [](const fs::path& dir) { fs::create_symlink("/dev/full", dir / "guide.doc"); },
       [](const fs::path& dir) { EXPECT_EQ(fs::read_symlink(dir / "guide.doc"), "/dev/full"); },
       "vadazud: cannot write guide.doc: No space left on device\n"},
      {"LinkLoop", [](const fs::path& dir) { fs::create_symlink("guide.doc", dir / "guide.doc"); },
       [](const fs::path&) {},
       "vadazud: cannot create guide.doc: Too many levels of symbolic links\n"},
      {"LinkToAFolder",
       [](const fs::path& dir) {
         fs::create_directory(dir / "sub");
         fs::create_symlink("sub/", dir / "guide.doc");
       },
       [](const fs::path& dir) { EXPECT_TRUE(fs::is_empty(dir / "sub")); },
       "vadazud: cannot create guide.doc: Is a directory\n"},
      // DOS refuses to write over a read-only file; root would not be
      // stopped by the permissions, the clone is.
      {"ReadOnlyFile",
       [](const fs::path& dir) {
         WriteBytes(dir / "guide.doc", "read only\r\n");
         chmod((dir / "guide.doc").c_str(), 0444);
       },
       [](const fs::path& dir) { EXPECT_EQ(files::Read(dir / "guide.doc"), "read only\r\n"); },
       "vadazud: cannot create guide.doc: Permission denied\n"},
      // The temporary name beside it is short, whatever the target's.
      {"LinkToALongName",
       [](const fs::path& dir) { fs::create_symlink(std::string(250, 'n'), dir / "guide.doc"); },
       [](const fs::path& dir) { EXPECT_EQ(files::Read(dir / std::string(250, 'n')), Stream()); },
       ""},
      {"FifoWithoutAReader",
       [](const fs::path& dir) { ASSERT_EQ(mkfifo((dir / "guide.doc").c_str(), 0600), 0); },
       [](const fs::path& dir) { EXPECT_TRUE(fs::is_fifo(dir / "guide.doc")); },
       "vadazud: cannot create guide.doc: No such device or address\n"},
  };
  for (const Target& target : targets) {
    SCOPED_TRACE(target.name);
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    target.prepare(dir_);
    const process::Finished run = Clone();
    EXPECT_EQ(run.err, target.error);
    EXPECT_EQ(run.status, target.error.empty() ? 0 : 1);
    EXPECT_EQ(run.out.find(kWriteError) != std::string::npos, !target.error.empty());
    for (const std::string& name : Names()) EXPECT_NE(name[0], '.') << "left behind: " << name;
    target.check(dir_);
  }
}

// As a user who does not own the folder, as DOS would: a file the user may
// not write is refused, one in a folder that takes no new file is written
// in place, one the folder will not let be replaced is a failed write.
// Whatever fails, the file stays as it was.
TEST_F(CloneFile, AnotherUsersFolderDecidesAsDosWould) {
  if (geteuid() != 0) GTEST_SKIP() << "the test needs to run as root, to run the viewer as nobody";
  fs::permissions(dir_, fs::perms(0755));
  const std::string older = "root's guide\r\n";
  const struct {
    const char* name;
    fs::perms folder;  // root's
    int file;          // root's guide.doc's permissions, -1 for none
    std::string error;
    std::string after;  // what guide.doc holds then
  } cases[] = {
      {"StickyFolderReadOnlyFile", fs::perms(01777), 0644,
       "vadazud: cannot create guide.doc: Permission denied\n", older},
      {"StickyFolderWritableFile", fs::perms(01777), 0666,
       "vadazud: cannot write guide.doc: Operation not permitted\n", older},
      {"ReadOnlyFolderWritableFile", fs::perms(0755), 0666, "", Stream()},
      {"ReadOnlyFolderNoFile", fs::perms(0755), -1,
       "vadazud: cannot create guide.doc: Permission denied\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = dir_ / c.name;
    fs::create_directory(folder);
    fs::permissions(folder, c.folder);
    if (c.file >= 0) {
      WriteBytes(folder / "guide.doc", older);
      chmod((folder / "guide.doc").c_str(), static_cast<mode_t>(c.file));
    }
    const process::Finished run =
        process::Run({"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
                      process::Built("vadazud")},
                     kCloneThenQuit, folder.string());
    EXPECT_EQ(run.err, c.error);
    EXPECT_EQ(run.status, c.error.empty() ? 0 : 1);
    EXPECT_EQ(run.out.find(kWriteError) != std::string::npos, !c.error.empty());
    EXPECT_EQ(files::Read(folder / "guide.doc"), c.after);
    for (const auto& entry : fs::directory_iterator(folder))
      EXPECT_EQ(entry.path().filename(), "guide.doc") << "left behind";
  }
}

// A FIFO whose reader takes nothing: the clone waits with the terminal
// alive, and ESC or Ctrl-C cancel it as a failed write.
TEST_F(CloneFile, AFifoThatTakesNothingIsCancelledByKey) {
  for (const std::string key : {"\x1b", "\x03"}) {
    SCOPED_TRACE(key == "\x1b" ? "Esc" : "CtrlC");
    const fs::path fifo = dir_ / "guide.doc";
    fs::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    // A pipe of one page, which the document overfills.
    const int capacity = fcntl(reader, F_SETPIPE_SZ, 4096);
    ASSERT_GT(capacity, 0);
    ASSERT_LT(static_cast<size_t>(capacity), Stream().size());
    vt::VirtualTerminal terminal(25, 80);
    terminal.Start(
        {"/bin/sh", "-c", "cd \"$0\" && exec \"$1\"", dir_.string(), process::Built("vadazud")});
    ASSERT_TRUE(terminal.WaitForText("PgDn"));
    terminal.Type("\033f");
    ASSERT_TRUE(terminal.WaitForText("Do you wish to continue?"));
    terminal.Type("y");
    // Full: no record more (at most 255 bytes and CR LF) fits.
    ASSERT_TRUE(terminal.WaitUntil([&] {
      int held = 0;
      return ioctl(reader, FIONREAD, &held) == 0 && held > capacity - 257;
    }));
    terminal.Type(key);
    EXPECT_EQ(terminal.WaitForExit(10000), 1);
    std::string text = terminal.Text();
    std::erase(text, '\n');
    EXPECT_NE(text.find("DOS Write Error."), std::string::npos) << text;
    EXPECT_NE(text.find("vadazud: cannot write guide.doc: Operation canceled"), std::string::npos)
        << text;
    close(reader);
  }
}

// A small disk, filled to the last block but for the older guide.doc.
TEST_F(CloneFile, AFullDiskKeepsTheOlderFileByteForByte) {
  if (mount("tmpfs", dir_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0)
    GTEST_SKIP() << "cannot mount a small tmpfs here (" << strerror(errno)
                 << "): the test needs to run as root";
  const std::string older = "the older guide\r\n";
  WriteBytes(dir_ / "guide.doc", older);
  {
    std::ofstream fill(dir_ / "fill", std::ios::binary);
    const std::string block(4096, 'x');
    while (fill.write(block.data(), block.size())) {
    }
  }
  const std::set<std::string> before = Names();
  const process::Finished run = Clone();
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out.substr(run.out.size() - kWriteError.size()), kWriteError);
  EXPECT_EQ(run.err, "vadazud: cannot write guide.doc: No space left on device\n");
  EXPECT_EQ(files::Read(dir_ / "guide.doc"), older);
  EXPECT_EQ(Names(), before) << "a partial copy was left";
}

}  // namespace
