// Files replaced by the clone and the generator: what stays of the file
// replaced, and no temporary file left when a signal ends the program
// halfway. The signal comes at the flush of the temporary file, when it is
// whole but not yet in place: strace sends it there.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/process.h"
#include "support/scenario.h"

namespace {

namespace fs = std::filesystem;

class Replace : public testing::Test {
 protected:
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_.path()))
      names.insert(entry.path().filename());
    return names;
  }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(folder_.Path(name), std::ios::binary) << bytes;
  }

  files::TemporaryFolder folder_{"replace"};
};

TEST_F(Replace, TheGeneratorKeepsThePermissionsOfTheOutputItReplaces) {
  Write("in.txt", "text\n");
  const struct {
    std::vector<std::string> options;
    fs::perms older;
  } cases[] = {
      {{}, fs::perms(0600)},
      {{}, fs::perms(0640)},
      {{}, fs::perms(0700)},
      {{"--dos"}, fs::perms(0600)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.older)) + (c.options.empty() ? "" : " --dos"));
    Write("out", "an older file");
    fs::permissions(folder_.Path("out"), c.older);
    std::vector<std::string> argv = {process::Built("vadazud-gen")};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    argv.insert(argv.end(), {"in.txt", "out"});
    const process::Finished run = process::Run(argv, "", folder_.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(files::Read(folder_.Path("out")), "an older file");
    EXPECT_EQ(fs::status(folder_.Path("out")).permissions(), c.older);
  }
}

TEST_F(Replace, NoTemporaryFileOutlivesASignalThatEndsTheProgram) {
#ifndef VADAZUD_STRACE
  GTEST_SKIP() << "strace, which sends the signal at the flush, is not installed";
#else
  namespace key = scenario::key;
  Write("in.txt", "text\n");
  const struct {
    const char* name;
    std::vector<std::string> argv;
    const char* signal;  // as strace names it
    int number;
  } cases[] = {
      {"CloneTerminated", {process::Built("vadazud")}, "TERM", SIGTERM},
      {"CloneHungUp", {process::Built("vadazud")}, "HUP", SIGHUP},
      {"GeneratorUser1", {process::Built("vadazud-gen"), "in.txt", "guide.doc"}, "USR1", SIGUSR1},
      {"GeneratorAlarm", {process::Built("vadazud-gen"), "in.txt", "guide.doc"}, "ALRM", SIGALRM},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write("guide.doc", "an older file");
    // Each signal's default action, whatever the shell of this test ignores.
    std::vector<std::string> argv = {
        "/usr/bin/env", "--default-signal",
        VADAZUD_STRACE, "-qq",
        "-o",           "/dev/null",
        "-e",           "trace=fsync",
        "-e",           std::string("inject=fsync:signal=") + c.signal};
    argv.insert(argv.end(), c.argv.begin(), c.argv.end());
    const process::Finished run =
        process::Run(argv, key::kAltF + "y" + key::kEsc, folder_.path().string());
    EXPECT_EQ(run.status, 128 + c.number) << run.err;
    EXPECT_EQ(Names(), (std::set<std::string>{"guide.doc", "in.txt"}));
    EXPECT_EQ(files::Read(folder_.Path("guide.doc")), "an older file");
  }
#endif
}

}  // namespace
