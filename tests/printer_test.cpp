// The printer sinks VADAZUD_PRINTER names.
#include "platform/native/printer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

class PrinterSink : public testing::Test {
 protected:
  void SetUp() override {
    signal(SIGPIPE, SIG_IGN);  // as the viewer has it
    char pattern[] = "/tmp/vadazud-printer-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    const char* path = getenv("PATH");
    saved_path_ = path ? path : "";
  }
  void TearDown() override {
    setenv("PATH", saved_path_.c_str(), 1);
    const std::string remove = "rm -rf " + dir_;
    EXPECT_EQ(system(remove.c_str()), 0);
  }

  static long Write(native::Printer& printer, const std::string& text) {
    return printer.Write(reinterpret_cast<const uint8_t*>(text.data()),
                         static_cast<uint32_t>(text.size()));
  }
  std::string Read(const std::string& name) const {
    std::ifstream file(dir_ + "/" + name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  std::string dir_;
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

TEST_F(PrinterSink, FileThatCannotBeOpenedFailsEveryWriteOfTheJob) {
  const std::string path = Path("missing/printer");
  native::Printer printer(path.c_str());
  EXPECT_EQ(Write(printer, "a"), -1);
  EXPECT_EQ(Write(printer, "b"), -1);
  printer.EndJob();
  EXPECT_NE(printer.messages().find("cannot open \"" + path + "\""), std::string::npos);
}

TEST_F(PrinterSink, CommandThatEndsMakesTheWritesFail) {
  native::Printer printer("|exit 3");
  // The first writes may still fit into the pipe; once the command is gone
  // they fail.
  long result = 0;
  for (int i = 0; i < 200 && result >= 0; ++i) {
    result = Write(printer, std::string(1024, 'x'));
    usleep(10000);
  }
  EXPECT_EQ(result, -1);
  printer.EndJob();
  EXPECT_NE(printer.messages().find("\"exit 3\" failed (exit status 3)"), std::string::npos);
}

}  // namespace
