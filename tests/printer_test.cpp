// The printer sinks VADAZUD_PRINTER names.
#include "platform/native/printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/failing_printers.h"
#include "support/files.h"
#include "support/process.h"

namespace {

class PrinterSink : public testing::Test {
 protected:
  void SetUp() override {
    signal(SIGPIPE, SIG_IGN);  // as the viewer has it
    const char* path = getenv("PATH");
    saved_path_ = path ? path : "";
  }
  void TearDown() override { setenv("PATH", saved_path_.c_str(), 1); }

  static long Write(native::Printer& printer, const std::string& text) {
    return printer.Write(reinterpret_cast<const uint8_t*>(text.data()),
                         static_cast<uint32_t>(text.size()));
  }
  std::string Read(const std::string& name) const { return files::Read(Path(name)); }
  std::string Path(const std::string& name) const { return folder_.Path(name); }

  files::TemporaryFolder folder_{"vadazud-printer"};
  const std::string dir_ = folder_.path().string();
  std::string saved_path_;
};

TEST_F(PrinterSink, FileGetsEveryJobAppended) {
  std::ofstream(Path("printer")) << "earlier\n";
  native::Printer printer(Path("printer").c_str());
  EXPECT_EQ(Write(printer, "first\r\n"), 7);
  printer.EndJob();
  EXPECT_EQ(Write(printer, "second\f\f"), 8);
  printer.EndJob();
  EXPECT_EQ(Read("printer"), "earlier\nfirst\r\nsecond\f\f");
  EXPECT_EQ(printer.messages(), "");
}

TEST_F(PrinterSink, CommandGetsTheStreamAndItsOutputIsKept) {
  const std::string setting = "|echo queued; cat > " + Path("out");
  native::Printer printer(setting.c_str());
  EXPECT_EQ(Write(printer, "line\r\n"), 6);
  printer.EndJob();
  EXPECT_EQ(Read("out"), "line\r\n");
  EXPECT_EQ(printer.messages(), "queued\n");
}

TEST_F(PrinterSink, UnsetMeansLpFromPath) {
  std::ofstream(Path("lp")) << "#!/bin/sh\ncat > " << Path("printed") << "\n";
  chmod(Path("lp").c_str(), 0755);
  setenv("PATH", (dir_ + ":/usr/bin:/bin").c_str(), 1);
  native::Printer printer(nullptr);
  EXPECT_EQ(Write(printer, "page"), 4);
  printer.EndJob();
  EXPECT_EQ(Read("printed"), "page");
}

TEST_F(PrinterSink, UnsetWithoutLpFails) {
  setenv("PATH", dir_.c_str(), 1);
  native::Printer printer(nullptr);
  EXPECT_EQ(Write(printer, "page"), -1);
  EXPECT_NE(printer.messages().find("lp is not on PATH"), std::string::npos);
}

// Sinks that fail (tests/support/failing_printers.h): each fails the job
// with its reason, whether the stream is short enough to wait in the pipe
// until the end of the job or so long that the writes must wait for the
// command.
TEST_F(PrinterSink, FailingSinksFailTheJobWithTheReason) {
  for (const FailingPrinter& sink : FailingPrinters(dir_)) {
    for (const size_t size : {size_t{6}, size_t{300000}}) {
      SCOPED_TRACE(std::string(sink.name) + ", " + std::to_string(size) + " bytes");
      native::Printer printer(sink.setting.c_str());
      const std::string stream(size, 'x');
      const long written = Write(printer, stream);
      EXPECT_TRUE(written == -1 || !printer.EndJob()) << "the job printed";
      EXPECT_NE(printer.messages().find(sink.reason), std::string::npos) << printer.messages();
    }
  }
}

// A job may wait on keys: ESC cancels it and ends its whole process group,
// any other key is kept and the job goes on.
TEST_F(PrinterSink, KeysCancelAJobThatWaits) {
  struct Case {
    std::string keys, command;
    bool printed;
    std::string reason;
  };
  const std::string pid_file = Path("pid");
  const std::vector<Case> cases = {
      {"\x1b", "|sleep 1000 & echo $! > " + pid_file + "; wait", false, "cancelled"},
      {"x", "|cat > /dev/null", true, ""},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(one.keys);
    int keys[2];
    ASSERT_EQ(pipe(keys), 0);
    ASSERT_EQ(write(keys[1], one.keys.data(), one.keys.size()), 1);
    std::string kept;
    native::Printer printer(one.command.c_str());
    // The keys are read only once the command has started what it runs in
    // the background, so that cancelling has a group to end.
    const auto started = [&] {
      std::ifstream file(pid_file);
      return one.printed || file.peek() != std::ifstream::traits_type::eof();
    };
    printer.WatchKeys([&] { return keys[0]; },
                      [&] {
                        if (!started()) return false;
                        char key;
                        while (read(keys[0], &key, 1) == 1) {
                          if (key == 0x1b) return true;
                          kept += key;
                        }
                        return false;
                      });
    fcntl(keys[0], F_SETFL, O_NONBLOCK);
    ASSERT_EQ(Write(printer, "page\r\n"), 6);
    EXPECT_EQ(printer.EndJob(), one.printed);
    EXPECT_NE(printer.messages().find(one.reason), std::string::npos) << printer.messages();
    close(keys[0]);
    close(keys[1]);
    if (one.printed) {
      EXPECT_EQ(kept, one.keys);
      continue;
    }
    // What the command started in the background ended with it.
    std::ifstream file(pid_file);
    pid_t background = 0;
    file >> background;
    ASSERT_GT(background, 0);
    EXPECT_TRUE(process::Ended(background));
  }
}

}  // namespace
