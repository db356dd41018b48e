// The built viewer's clone file in a real folder: what it replaces, follows
// or refuses, and a disk that is full, where the file it was to replace
// stays byte for byte and the reason follows on standard error.
#include <errno.h>
#include <gtest/gtest.h>
#include <string.h>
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
