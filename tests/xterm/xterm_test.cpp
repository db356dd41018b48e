// The manual's viewer in a real xterm on a virtual X server (Xvfb), typed
// at with xdotool and photographed with ImageMagick's import: xterm as it
// comes, which sends Alt+letter as an 8-bit character unless the program
// asks for ESC-prefixed Alt keys, in a UTF-8 and an 8-bit locale.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/process.h"
#include "support/scenario.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kPatienceMs = 30000;  // a loaded machine may be slow; nothing waits longer
constexpr int kPollMs = 50;

// Waits until `condition` holds; false after kPatienceMs.
bool WaitUntil(const std::function<bool()>& condition) {
  return process::WaitUntil(condition, kPatienceMs, kPollMs);
}

// Starts `argv` with `environment` added to this program's; -1 on failure.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {},
            posix_spawn_file_actions_t* actions = nullptr) {
  std::vector<char*> args, env;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  for (char** at = environ; *at; ++at) env.push_back(*at);
  for (const std::string& setting : environment) env.push_back(const_cast<char*>(setting.c_str()));
  env.push_back(nullptr);
  pid_t pid;
  return posix_spawn(&pid, args[0], actions, nullptr, args.data(), env.data()) == 0 ? pid : -1;
}

// Ends a process started here and collects it.
void End(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

// The mean colour of a picture, or of a strip of it at its top or bottom
// (`gravity` North or South, `part` a size such as "100%x2%"), as
// ImageMagick works it out: red, green, blue from 0 to 255.
struct Colour {
  int red = -1, green = -1, blue = -1;
  bool Blue() const { return blue > 150 && red < 80 && green < 80; }
  bool Light() const { return red > 130 && green > 130 && blue > 130; }
};

Colour MeanColour(const std::string& picture, const std::string& gravity = "",
                  const std::string& part = "") {
  std::vector<std::string> argv = {VADAZUD_CONVERT, picture};
  if (!part.empty())
    argv.insert(argv.end(), {"-gravity", gravity, "-crop", part + "+0+0", "+repage"});
  argv.insert(argv.end(), {"-resize", "1x1!", "-depth", "8", "-format",
                           "%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]", "info:"});
  const process::Finished run = process::Run(argv);
  Colour colour;
  if (run.status == 0)
    sscanf(run.out.c_str(), "%d %d %d", &colour.red, &colour.green, &colour.blue);
  return colour;
}

// The locales the viewer runs in: their settings of LC_ALL.
struct Locale {
  const char* name;
  std::string picture;  // the screenshot's name
  std::string setting;
};
void PrintTo(const Locale& locale, std::ostream* out) {
  *out << locale.setting;
}

class ViewerInXterm : public testing::TestWithParam<Locale> {
 protected:
  static void SetUpTestSuite() {
    // The server writes its display number to the descriptor it is given
    // once it takes clients.
    int ready[2];
    if (pipe(ready) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, ready[0]);
    // -noreset: by default the server starts afresh whenever its last client
    // leaves, and an xterm connecting meanwhile cannot open the display.
    server_ = Spawn({VADAZUD_XVFB, "-displayfd", std::to_string(ready[1]), "-noreset", "-screen",
                     "0", "1024x768x24", "-nolisten", "tcp"},
                    {}, &actions);
    posix_spawn_file_actions_destroy(&actions);
    close(ready[1]);
    std::string number;
    pollfd wait = {ready[0], POLLIN, 0};
    char ch;
    while (server_ > 0 && poll(&wait, 1, kPatienceMs) > 0 && read(ready[0], &ch, 1) == 1 &&
           ch != '\n')
      number += ch;
    close(ready[0]);
    if (number.empty()) return;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    server_ready_ = true;
  }
  static void TearDownTestSuite() { End(server_); }

  void SetUp() override {
    if (!server_ready_) GTEST_SKIP() << "no X server could start (" VADAZUD_XVFB ")";
  }
  void TearDown() override { End(xterm_); }

  // Starts the viewer in a new xterm of `geometry` (empty: xterm's own,
  // 80x24) and waits until its page shows.
  void StartViewer(const std::string& locale, const std::string& geometry = "80x25+0+0") {
    const std::string name = "vadazud-test-" + std::to_string(getpid());
    // Once the viewer has ended: its exit status, then a line typed at the
    // terminal as it is left.
    const std::string command = "\"$0\"; echo $? > \"$1\"; head -n 1 > \"$2\"";
    std::vector<std::string> argv = {VADAZUD_XTERM, "-name", name};
    if (!geometry.empty()) argv.insert(argv.end(), {"-geometry", geometry});
    argv.insert(argv.end(), {"-fa", "DejaVu Sans Mono", "-fs", "11", "-e", "/bin/sh", "-c", command,
                             process::Built("vadazud"), (folder_.path() / "status").string(),
                             (folder_.path() / "typed").string()});
    xterm_ = Spawn(
        argv, {"LC_ALL=" + locale, "VADAZUD_PRINTER=" + (folder_.path() / "printer").string()});
    ASSERT_GT(xterm_, 0);
    ASSERT_TRUE(WaitUntil([&] {
      const process::Finished search =
          process::Run({VADAZUD_XDOTOOL, "search", "--classname", name});
      window_ = search.out.substr(0, search.out.find('\n'));
      return search.status == 0 && !window_.empty();
    })) << "no xterm window";
    ASSERT_TRUE(WaitUntil([&] {
      return MeanColour(Screenshot("start"), "Center", "50%x50%").Blue();
    })) << "the viewer's page never showed";
    ASSERT_EQ(process::Run({VADAZUD_XDOTOOL, "windowfocus", "--sync", window_}).status, 0);
  }

  // The window as a picture in the test's folder; its path. Without a
  // window import would wait for a click, so there is then no picture.
  std::string Screenshot(const std::string& name) {
    const std::string path = (folder_.path() / (name + ".png")).string();
    if (!window_.empty()) process::Run({VADAZUD_IMPORT, "-window", window_, path});
    return path;
  }

  // The window as a picture, a copy kept in the build folder as
  // NAME-LOCALE.png for a look afterwards; the picture's path.
  std::string KeptScreenshot(const std::string& name) {
    const std::string picture = Screenshot(name);
    fs::copy_file(picture, process::Built(name + "-" + GetParam().picture + ".png"),
                  fs::copy_options::overwrite_existing);
    return picture;
  }

  // ESC ends the viewer with status 0 and gives the shell back its keys.
  void EndWithEscape() {
    Press({"Escape"});
    EXPECT_EQ(WaitForEnd(), 0);
    TypedAfterwards({});
  }

  // The picture's pixels as a number (ImageMagick's signature).
  std::string Pixels(const std::string& picture) {
    return process::Run({VADAZUD_CONVERT, picture, "-format", "%#", "info:"}).out;
  }

  // Turns the mouse wheel over the window: button 5 down, 4 up.
  void Wheel(int button, int clicks) {
    std::vector<std::string> argv = {VADAZUD_XDOTOOL, "mousemove", "--window",
                                     window_,         "200",       "150"};
    for (int i = 0; i < clicks; ++i) argv.insert(argv.end(), {"click", std::to_string(button)});
    ASSERT_EQ(process::Run(argv).status, 0);
  }

  void Press(const std::vector<std::string>& keys) {
    std::vector<std::string> argv = {VADAZUD_XDOTOOL, "key", "--delay", "20"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    ASSERT_EQ(process::Run(argv).status, 0);
  }

  // The viewer's exit status once it has ended; -1 if it does not.
  int WaitForEnd() {
    const fs::path status = folder_.path() / "status";
    if (!WaitUntil([&] { return !files::Read(status).empty(); })) return -1;
    return atoi(files::Read(status).c_str());
  }

  // What xterm sends for `keys` and Return after the viewer has ended.
  std::string TypedAfterwards(const std::vector<std::string>& keys) {
    std::vector<std::string> line = keys;
    line.push_back("Return");
    Press(line);
    if (!WaitUntil([&] { return waitpid(xterm_, nullptr, WNOHANG) == xterm_; })) return "";
    xterm_ = -1;
    return files::Read(folder_.path() / "typed");
  }

  static pid_t server_;
  static bool server_ready_;  // it took clients, on the display in DISPLAY
  pid_t xterm_ = -1;
  std::string window_;
  files::TemporaryFolder folder_{"xterm"};
};

pid_t ViewerInXterm::server_ = -1;
bool ViewerInXterm::server_ready_ = false;

TEST_P(ViewerInXterm, AltHPrintsTheWholeDocument) {
  scenario::Scenario print;
  print.keys = scenario::key::kAltH + "y";
  const std::string stream = scenario::RunNative(print).printer;
  ASSERT_FALSE(stream.empty());

  ASSERT_NO_FATAL_FAILURE(StartViewer(GetParam().setting));
  Press({"alt+h", "y"});
  const fs::path printer = folder_.path() / "printer";
  EXPECT_TRUE(WaitUntil([&] {
    return fs::exists(printer) && fs::file_size(printer) >= stream.size();
  })) << "the printer file never filled";
  EXPECT_EQ(files::Read(printer), stream);
  Press({"Escape"});
  EXPECT_EQ(WaitForEnd(), 0);
  // The viewer asked for ESC-prefixed Alt keys; xterm's own setting is back.
  EXPECT_EQ(TypedAfterwards({"alt+h"}), GetParam().setting == "C" ? "\xe8\n" : "\xc3\xa8\n");
}

// The page in the document's colours and the status bar in its own, kept
// in the build folder (xterm-utf8.png, xterm-8bit.png) for people to see.
TEST_P(ViewerInXterm, ScreenshotShowsThePageAndTheStatusBar) {
  ASSERT_NO_FATAL_FAILURE(StartViewer(GetParam().setting));
  const std::string picture = KeptScreenshot("xterm");
  EXPECT_TRUE(MeanColour(picture, "North", "100%x90%").Blue()) << "the page";
  EXPECT_TRUE(MeanColour(picture, "South", "100%x2%").Light()) << "the status bar";
  EndWithEscape();
}

// xterm as it opens, 80x24: the page's 24 rows, and the wheel moves them
// as the cursor keys do (a way there and back shows the same screen).
// The picture is kept in the build folder (xterm-80x24-utf8.png, ...).
TEST_P(ViewerInXterm, DefaultWindowShowsThePageAndTheWheelMovesIt) {
  ASSERT_NO_FATAL_FAILURE(StartViewer(GetParam().setting, ""));
  const std::string picture = KeptScreenshot("xterm-80x24");
  EXPECT_TRUE(MeanColour(picture, "South", "100%x2%").Blue()) << "the page's last row";
  const std::string first = Pixels(picture);
  Wheel(5, 3);
  EXPECT_TRUE(WaitUntil([&] { return Pixels(Screenshot("down")) != first; })) << "no move";
  Wheel(4, 3);
  EXPECT_TRUE(WaitUntil([&] { return Pixels(Screenshot("back")) == first; })) << "not back";
  EndWithEscape();
}

// A large window: the screen in its middle, the terminal's own colours
// around it (xterm's are light). Kept as xterm-large-utf8.png, ...
TEST_P(ViewerInXterm, LargeWindowShowsTheScreenCentred) {
  ASSERT_NO_FATAL_FAILURE(StartViewer(GetParam().setting, "120x40+0+0"));
  const std::string picture = KeptScreenshot("xterm-large");
  for (const char* side : {"North", "South"})
    EXPECT_TRUE(MeanColour(picture, side, "100%x10%").Light()) << side;
  for (const char* side : {"West", "East"})
    EXPECT_TRUE(MeanColour(picture, side, "10%x100%").Light()) << side;
  EndWithEscape();
}

INSTANTIATE_TEST_SUITE_P(Locales, ViewerInXterm,
                         testing::Values(Locale{"Utf8", "utf8", "C.UTF-8"},
                                         Locale{"EightBit", "8bit", "C"}),
                         scenario::CaseName());

}  // namespace
