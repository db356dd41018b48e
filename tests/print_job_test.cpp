// The built viewer printing to real sinks that fail or hang: every failure
// is "DOS Write Error." with the reason on standard error, whatever the
// timing; nothing the job started is left running, and the job has neither
// the viewer's terminal nor its files.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "support/failing_printers.h"
#include "support/files.h"
#include "support/process.h"
#include "support/scenario.h"
#include "support/virtual_terminal.h"

namespace {

namespace key = scenario::key;

const std::string kPrintThenQuit = key::kAltH + "y" + key::kEsc;
const std::string kWriteError = "DOS Write Error.\r\n";

class PrintJob : public testing::Test {
 protected:
  void SetUp() override { process::AdoptOrphans(); }
  void TearDown() override {
    EXPECT_TRUE(process::NoneLeft()) << "the print job left a process running";
  }
  files::TemporaryFolder folder_{"vadazud-print"};
  const std::string dir_ = folder_.path().string();
};

// Each fault (tests/support/failing_printers.h), run 20 times at once, fails
// every time: the outcome of a job does not depend on which of the viewer
// and the command gets ahead.
TEST_F(PrintJob, EveryFaultIsAWriteErrorEveryTime) {
  constexpr int kRuns = 20;
  for (const FailingPrinter& printer : FailingPrinters(dir_)) {
    SCOPED_TRACE(printer.name);
    const std::string& setting = printer.setting;
    const std::string& reason = printer.reason;
    std::vector<std::future<process::Finished>> runs;
    for (int i = 0; i < kRuns; ++i)
      runs.push_back(std::async(std::launch::async, [&] {
        return process::Run(
            {"/usr/bin/env", "VADAZUD_PRINTER=" + setting, process::Built("vadazud"), "/s"},
            kPrintThenQuit);
      }));
    int failed = 0;
    for (auto& run : runs) {
      const process::Finished finished = run.get();
      const bool write_error =
          finished.out.size() >= kWriteError.size() &&
          finished.out.substr(finished.out.size() - kWriteError.size()) == kWriteError;
      failed +=
          write_error && finished.status == 1 && finished.err.find(reason) != std::string::npos;
      if (!write_error || finished.status != 1)
        ADD_FAILURE() << "status " << finished.status << ", standard error: " << finished.err;
    }
    EXPECT_EQ(failed, kRuns);
  }
}

// Whatever the job's shell leaves running when it exits is ended then, by
// a print that succeeds or fails: nothing prints after the viewer has
// ended. The marker is a process the command starts in the background.
TEST_F(PrintJob, NothingTheJobStartedOutlivesIt) {
  const std::string marker = dir_ + "/marker", late = dir_ + "/late";
  const struct {
    const char* name;
    std::string command;
    bool printed;
  } cases[] = {
      {"PrintedWithAChildLeft", "cat > /dev/null; sleep 1000 & echo $! > " + marker, true},
      {"LeftTheStreamToAChild",
       "exec 3<&0; (sleep 0.2; cat <&3 > " + late + ") & echo $! > " + marker + "; exit 0", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const process::Finished run = process::Run(
        {"/usr/bin/env", "VADAZUD_PRINTER=|" + c.command, process::Built("vadazud"), "/s"},
        kPrintThenQuit);
    EXPECT_EQ(run.status, c.printed ? 0 : 1) << run.err;
    EXPECT_EQ(run.out.find(kWriteError) == std::string::npos, c.printed);
    pid_t child = 0;
    std::ifstream(marker) >> child;
    ASSERT_GT(child, 0);
    // Killed as the viewer ended, it is gone as soon as the system has
    // carried the signal out.
    EXPECT_TRUE(process::Ended(child)) << "the job's child outlived the viewer";
    EXPECT_EQ(files::Read(late), "") << "the job printed after the viewer ended";
  }
}

// The job gets its standard input, output and error and no other
// descriptor of the viewer's.
TEST_F(PrintJob, TheJobGetsOnlyTheStandardDescriptors) {
  const process::Finished run =
      process::Run({"/usr/bin/env", "VADAZUD_PRINTER=|cat > /dev/null; ls /proc/$$/fd; exit 1",
                    process::Built("vadazud"), "/s"},
                   kPrintThenQuit);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.substr(0, 6), "0\n1\n2\n") << run.err;
}

// What the command writes is kept to its last 64 KB, with a line that says
// how much is left out, in little memory however much it writes.
TEST_F(PrintJob, TheCommandsOutputIsKeptToItsTail) {
  const std::string command =
      "cat > /dev/null; yes | head -c 300000000 >&2; echo the last line >&2";
  // Less address space than the output, where the sanitizers do not need
  // more for their own.
#ifdef VADAZUD_SANITIZED
  const std::string limit = "";
#else
  const std::string limit = "ulimit -v 100000; ";
#endif
  const process::Finished run =
      process::Run({"/usr/bin/env", "VADAZUD_PRINTER=|" + command, "/bin/sh", "-c",
                    limit + "exec \"$0\" /s", process::Built("vadazud")},
                   kPrintThenQuit);
  EXPECT_EQ(run.status, 0) << run.err.substr(0, 200);
  EXPECT_NE(run.err.find("vadazud: printer: \"" + command +
                         "\" wrote 300000014 bytes; the first 299934478 are left out\n"),
            std::string::npos)
      << run.err.substr(0, 200);
  EXPECT_LT(run.err.size(), 65536u + 1024u);
  EXPECT_EQ(run.err.substr(run.err.size() - 14), "the last line\n");
}

// A job runs in a session of its own, without the viewer's terminal: a
// command that asks there fails at once, and says why.
TEST_F(PrintJob, TheJobHasNoTerminal) {
  const struct {
    const char* name;
    std::string command;
    std::string reason;
  } cases[] = {
      {"Asks", "cat > /dev/null; read answer < /dev/tty", "cannot open /dev/tty"},
      {"Tells", "cat > /dev/null; echo hello > /dev/tty", "cannot create /dev/tty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vt::VirtualTerminal terminal(25, 80);
    terminal.Start({process::Built("vadazud")}, {"VADAZUD_PRINTER=|" + c.command});
    ASSERT_TRUE(terminal.WaitForText("PgDn"));
    terminal.Type("\033h");
    ASSERT_TRUE(terminal.WaitForText("Printer ready? <y/n>: "));
    terminal.Type("y");
    EXPECT_EQ(terminal.WaitForExit(10000), 1);
    std::string text = terminal.Text();
    std::erase(text, '\n');
    EXPECT_NE(text.find("DOS Write Error."), std::string::npos) << text;
    EXPECT_NE(text.find(c.reason + ": No such device or address"), std::string::npos) << text;
  }
}

// A job that never ends waits with the terminal alive: ESC or Ctrl-C cancels
// it as a failed write, and a signal that ends the viewer ends the job too.
// Either way the job's own output and the reason show once the terminal is
// back.
TEST_F(PrintJob, AHangingJobEndsByKeyOrWithTheViewer) {
  struct Ending {
    const char* name;
    std::string key;  // typed while the job hangs; empty: the signal instead
    int sig;
    int status;
    std::string reason;
  };
  const std::vector<Ending> endings = {
      {"Esc", "\x1b", 0, 1, "cancelled"},
      {"CtrlC", "\x03", 0, 1, "cancelled"},
      {"Terminate", "", SIGTERM, 128 + SIGTERM, "ended with the viewer (Terminated)"},
      {"HangUp", "", SIGHUP, 128 + SIGHUP, "ended with the viewer (Hangup)"},
  };
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.name);
    const std::string started = dir_ + "/started-" + ending.name;
    vt::VirtualTerminal terminal(25, 80);
    terminal.Start({process::Built("vadazud")}, {"VADAZUD_PRINTER=|echo queued; touch " + started +
                                                 "; sleep 1000 & sleep 1000"});
    ASSERT_TRUE(terminal.WaitForText("PgDn"));
    terminal.Type("\033h");
    ASSERT_TRUE(terminal.WaitForText("Printer ready? <y/n>: "));
    terminal.Type("y");
    ASSERT_TRUE(terminal.WaitUntil([&] { return access(started.c_str(), F_OK) == 0; }, 10000));
    if (ending.key.empty())
      terminal.Signal(ending.sig);
    else
      terminal.Type(ending.key);
    EXPECT_EQ(terminal.WaitForExit(10000), ending.status);
    EXPECT_FALSE(terminal.alternate_screen());
    EXPECT_TRUE(vt::SameModes(terminal.modes(), terminal.modes_at_start()));
    // The rows run on into each other, as a line too long for a row does.
    std::string text = terminal.Text();
    std::erase(text, '\n');
    EXPECT_EQ(text.find("DOS Write Error.") != std::string::npos, ending.key.size() > 0) << text;
    EXPECT_NE(text.find("queued"), std::string::npos) << text;
    EXPECT_NE(text.find("vadazud: printer: \"echo queued; touch " + started), std::string::npos)
        << text;
    EXPECT_NE(text.find(ending.reason), std::string::npos) << text;
    EXPECT_TRUE(process::NoneLeft()) << "the job is still running";
  }
}

}  // namespace
