// What terminals send for the PC's keys, decoded by curses with the terminal
// type's terminfo entry and the extra bindings, as the DOS key stream.
#include "platform/terminal/keys.h"

#include <curses.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <locale.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

struct KeyCase {
  const char* name;
  std::string sent;
  std::string dos;
};

std::string Ext(int scan) {
  return std::string(1, '\0') + static_cast<char>(scan);
}

// Keys every terminal sends alike.
std::vector<KeyCase> CommonKeys() {
  return {
      {"Enter", "\r", "\r"},
      {"Backspace as DEL", "\x7f", "\b"},
      {"Backspace as BS", "\b", "\b"},
      {"Ctrl-C", "\x03", "\x03"},
      {"letter", "a", "a"},
      {"e acute", "\xc3\xa9", "\x82"},
      {"Alt+F", "\033f", Ext(0x21)},
      {"Alt+H", "\033h", Ext(0x23)},
      {"Alt+Shift+H", "\033H", Ext(0x23)},
      {"Alt+Q", "\033q", Ext(0x10)},
      {"Alt+M", "\033m", Ext(0x32)},
      {"Alt+1", "\0331", Ext(0x78)},
      {"Alt+0", "\0330", Ext(0x81)},
      {"Alt+]", "\033]", Ext(0x1B)},
      {"Ins", "\033[2~", Ext(0x52)},
      {"Del", "\033[3~", Ext(0x53)},
      {"PgUp", "\033[5~", Ext(0x49)},
      {"PgDn", "\033[6~", Ext(0x51)},
      {"F6", "\033[17~", Ext(0x40)},
      {"F10", "\033[21~", Ext(0x44)},
      // Last: a lone ESC is known only once the escape delay has passed.
      {"ESC", "\033", "\033"},
  };
}

struct TerminalKeys {
  const char* term;
  std::vector<KeyCase> keys;
};

const TerminalKeys kTerminals[] = {
    {"xterm",
     {
         {"F1", "\033OP", Ext(0x3B)},
         {"F4", "\033OS", Ext(0x3E)},
         {"F5", "\033[15~", Ext(0x3F)},
         {"Up (application mode)", "\033OA", Ext(0x48)},
         {"Up (cursor mode)", "\033[A", Ext(0x48)},
         {"Down", "\033OB", Ext(0x50)},
         {"Left", "\033OD", Ext(0x4B)},
         {"Right", "\033[C", Ext(0x4D)},
         {"Home", "\033OH", Ext(0x47)},
         {"Home (cursor mode)", "\033[H", Ext(0x47)},
         {"End", "\033OF", Ext(0x4F)},
         {"End (cursor mode)", "\033[F", Ext(0x4F)},
         {"keypad Home", "\033Ow", Ext(0x47)},
         {"Shift+F1", "\033[1;2P", Ext(0x54)},
         {"Shift+F4", "\033[1;2S", Ext(0x57)},
         {"Shift+F6", "\033[17;2~", Ext(0x59)},
         {"Shift+F10", "\033[21;2~", Ext(0x5D)},
         {"Shift+Tab", "\033[Z", Ext(0x0F)},
     }},
    {"linux",
     {
         {"F1", "\033[[A", Ext(0x3B)},
         {"F5", "\033[[E", Ext(0x3F)},
         {"Up", "\033[A", Ext(0x48)},
         {"Left", "\033[D", Ext(0x4B)},
         {"Home", "\033[1~", Ext(0x47)},
         {"End", "\033[4~", Ext(0x4F)},
         {"Shift+F1", "\033[23~", Ext(0x54)},
         {"Shift+F3", "\033[25~", Ext(0x56)},
         {"Shift+F6", "\033[29~", Ext(0x59)},
         {"Shift+F10", "\033[34~", Ext(0x5D)},
     }},
    {"rxvt",
     {
         {"F1", "\033[11~", Ext(0x3B)},
         {"Home", "\033[7~", Ext(0x47)},
         {"End", "\033[8~", Ext(0x4F)},
         {"Shift+F2", "\033[24~", Ext(0x55)},
     }},
    {"screen",
     {
         {"F1", "\033OP", Ext(0x3B)},
         {"Home", "\033[1~", Ext(0x47)},
         {"End", "\033[4~", Ext(0x4F)},
         {"Shift+F1 (tmux)", "\033[1;2P", Ext(0x54)},
     }},
    // PuTTY calls itself xterm but sends VT220 keys.
    {"xterm",
     {
         {"PuTTY F1", "\033[11~", Ext(0x3B)},
         {"PuTTY Home", "\033[1~", Ext(0x47)},
         {"PuTTY End", "\033[4~", Ext(0x4F)},
         {"PuTTY Shift+F1", "\033[23~", Ext(0x54)},
     }},
};

class KeysOfTerminal : public testing::TestWithParam<TerminalKeys> {
 protected:
  void SetUp() override {
    setlocale(LC_CTYPE, "C.UTF-8");
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    out_ = fdopen(dup(slave_), "w");
    in_ = fdopen(dup(slave_), "r");
    screen_ = newterm(GetParam().term, out_, in_);
    ASSERT_NE(screen_, nullptr) << "no terminfo entry for " << GetParam().term;
    set_term(screen_);
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    set_escdelay(50);
    terminal::DefineKeys();
  }

  void TearDown() override {
    if (screen_) {
      endwin();
      delscreen(screen_);
    }
    if (out_) fclose(out_);
    if (in_) fclose(in_);
    close(slave_);
    close(master_);
  }

  // Sends `bytes` as the terminal would and reads the DOS key back.
  std::string Decode(const std::string& bytes) {
    DrainScreenOutput();
    EXPECT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    wint_t key;
    const int result = wget_wch(stdscr, &key);
    return result == ERR ? "(none)" : terminal::DosKeyBytes(result, key);
  }

 private:
  // What curses writes to the terminal is of no interest here, but must not
  // fill the pseudo-terminal.
  void DrainScreenOutput() {
    pollfd fds = {master_, POLLIN, 0};
    char buffer[4096];
    while (poll(&fds, 1, 0) > 0 && read(master_, buffer, sizeof buffer) > 0) {
    }
  }

  int master_ = -1, slave_ = -1;
  FILE* out_ = nullptr;
  FILE* in_ = nullptr;
  SCREEN* screen_ = nullptr;
};

TEST_P(KeysOfTerminal, DecodeToDosKeys) {
  std::vector<KeyCase> keys = GetParam().keys;
  for (const KeyCase& key : CommonKeys()) keys.push_back(key);
  for (const KeyCase& key : keys) {
    SCOPED_TRACE(key.name);
    EXPECT_EQ(testing::PrintToString(Decode(key.sent)), testing::PrintToString(key.dos));
  }
}

INSTANTIATE_TEST_SUITE_P(Terminals, KeysOfTerminal, testing::ValuesIn(kTerminals),
                         [](const testing::TestParamInfo<TerminalKeys>& info) {
                           return std::string(info.param.term) + std::to_string(info.index);
                         });

}  // namespace
