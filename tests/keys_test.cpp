// What terminals send for the PC's keys, decoded with the terminal type's
// terminfo entry and the extra sequences into the DOS key stream; and what
// must never wedge the decoder or pass for ESC.
#include "platform/terminal/keys.h"

#include <gtest/gtest.h>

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
      {"u umlaut", "\xc3\xbc", "\x81"},
      {"Greek alpha", "\xce\xb1", "\xe0"},
      {"Euro sign, which the PC lacks", "\xe2\x82\xac", ""},
      {"Ctrl-Space", std::string(1, '\0'), Ext(0x03)},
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

// Feeds `chunks` to `decoder` as the terminal would send them, the escape
// delay passing after each, and gives back the DOS key stream.
std::string Decode(terminal::KeyDecoder& decoder, const std::vector<std::string>& chunks) {
  std::string keys;
  for (const std::string& chunk : chunks) {
    for (const char byte : chunk) keys += decoder.Feed(static_cast<uint8_t>(byte));
    keys += decoder.Expire();
  }
  return keys;
}

// A decoder for terminal type `term`, with its terminfo keys.
terminal::KeyDecoder DecoderFor(const char* term, bool utf8 = true) {
  terminal::KeyDecoder decoder(utf8);
  if (unibi_term* entry = unibi_from_term(term)) {
    decoder.AddTerminfoKeys(entry);
    unibi_destroy(entry);
  } else {
    ADD_FAILURE() << "no terminfo entry for " << term;
  }
  return decoder;
}

class KeysOfTerminal : public testing::TestWithParam<TerminalKeys> {};

TEST_P(KeysOfTerminal, DecodeToDosKeys) {
  terminal::KeyDecoder decoder = DecoderFor(GetParam().term);
  std::vector<KeyCase> keys = GetParam().keys;
  for (const KeyCase& key : CommonKeys()) keys.push_back(key);
  for (const KeyCase& key : keys) {
    SCOPED_TRACE(key.name);
    EXPECT_EQ(testing::PrintToString(Decode(decoder, {key.sent})), testing::PrintToString(key.dos));
  }
}

INSTANTIATE_TEST_SUITE_P(Terminals, KeysOfTerminal, testing::ValuesIn(kTerminals),
                         [](const testing::TestParamInfo<TerminalKeys>& info) {
                           return std::string(info.param.term) + std::to_string(info.index);
                         });

// Whatever came before, the next key is decoded as it would be on its own:
// at once after bytes that are not UTF-8, after the escape delay when a
// sequence was cut short (until then the key's bytes may still belong to it).
TEST(KeyDecoder, NothingBeforeAKeyWedgesIt) {
  struct Before {
    const char* name;
    std::string sent;
    bool delay;
  };
  const Before before[] = {
      {"byte FFh", "\xff", false},
      {"a lone continuation byte", "\x80", false},
      {"Latin-1 e acute", "\xe9", false},
      {"8-bit meta Alt+H", "\xe8", false},
      {"overlong slash", "\xc0\xaf", false},
      {"surrogate", "\xed\xa0\x80", false},
      {"past 10FFFFh", "\xf4\x90\x80\x80", false},
      {"a character cut short", "\xe2\x82", false},
      {"a control sequence cut short", "\033[1;", true},
      {"a string cut short", "\033]11;rgb:00", true},
      {"a mouse report cut short", "\033[M ", true},
  };
  const KeyCase after[] = {
      {"ESC", "\033", "\033"}, {"letter", "a", "a"},       {"digit", "7", "7"},
      {"Enter", "\r", "\r"},   {"Ctrl-C", "\x03", "\x03"}, {"PgDn", "\033[6~", Ext(0x51)},
  };
  for (const Before& bad : before)
    for (const KeyCase& key : after) {
      SCOPED_TRACE(std::string(bad.name) + ", then " + key.name);
      terminal::KeyDecoder decoder;
      const std::vector<std::string> chunks = bad.delay
                                                  ? std::vector<std::string>{bad.sent, key.sent}
                                                  : std::vector<std::string>{bad.sent + key.sent};
      EXPECT_EQ(testing::PrintToString(Decode(decoder, chunks)), testing::PrintToString(key.dos));
    }
}

// Sequences that are no PC key vanish whole, also when the next key
// follows at once, and never count as ESC.
TEST(KeyDecoder, UnknownSequencesVanishWhole) {
  const KeyCase unknown[] = {
      {"device attributes answer", "\033[?1;2c", ""},
      {"cursor position answer", "\033[12;40R", ""},
      {"xterm Shift+F11", "\033[23;2~", ""},
      {"xterm Ctrl+F1", "\033[1;5P", ""},
      {"VT220 F20", "\033[34;2~", ""},
      {"Shift+Up", "\033[1;2A", ""},
      {"Ctrl+Right", "\033[1;5C", ""},
      {"rxvt Ctrl+Up", "\033Oa", ""},
      {"kitty Alt+H", "\033[104;3u", ""},
      {"focus in", "\033[I", ""},
      {"SGR mouse press", "\033[<0;12;5M", ""},
      {"SGR mouse release", "\033[<0;12;5m", ""},
      {"old mouse report", "\033[M !!", ""},
      {"OSC answer ended by ST", "\033]11;rgb:0000/0000/0000\033\\", ""},
      {"OSC answer ended by BEL", "\033]10;rgb:ffff/ffff/ffff\a", ""},
      {"DCS answer", "\033P1$r0m\033\\", ""},
      {"Alt+e acute", "\033\xc3\xa9", ""},
  };
  for (const KeyCase& sequence : unknown) {
    SCOPED_TRACE(sequence.name);
    terminal::KeyDecoder decoder;
    EXPECT_EQ(testing::PrintToString(Decode(decoder, {sequence.sent})), "\"\"");
    EXPECT_EQ(testing::PrintToString(Decode(decoder, {sequence.sent + "\033[6~"})),
              testing::PrintToString(Ext(0x51)));
  }
}

// ESC is the ESC key when nothing follows within the escape delay, or when
// another ESC follows at once; the chunks here arrive that far apart.
TEST(KeyDecoder, EscapeDelayDecides) {
  struct TimedCase {
    const char* name;
    std::vector<std::string> chunks;
    std::string dos;
  };
  const TimedCase cases[] = {
      {"ESC", {"\033"}, "\033"},
      {"ESC twice", {"\033", "\033"}, "\033\033"},
      {"ESC twice at once", {"\033\033"}, "\033\033"},
      {"ESC four times at once", {"\033\033\033\033"}, "\033\033\033\033"},
      {"ESC and ESC with a key at once", {"\033\033[6~"}, "\033" + Ext(0x51)},
      {"ESC and Alt+H at once", {"\033\033h"}, "\033" + Ext(0x23)},
      {"ESC then a letter", {"\033", "h"}, "\033h"},
      {"Alt+Shift+O", {"\033O"}, Ext(0x18)},
      {"Alt+Shift+P", {"\033P"}, Ext(0x19)},
      {"Alt+]", {"\033]"}, Ext(0x1B)},
      {"Alt+Enter", {"\033\r"}, ""},
      {"a sequence cut by the delay", {"\033[6", "~"}, "~"},
      {"a string cut by ESC", {"\033]0;title\033[6~"}, Ext(0x51)},
      {"a string cut by Ctrl-C", {"\033]0;ti\x03"}, "\x03"},
  };
  for (const TimedCase& timed : cases) {
    SCOPED_TRACE(timed.name);
    terminal::KeyDecoder decoder;
    EXPECT_EQ(testing::PrintToString(Decode(decoder, timed.chunks)),
              testing::PrintToString(timed.dos));
  }
}

// Alt as 8-bit meta, the key's character with bit 7 set, in an 8-bit locale
// (here C), where the C1 controls also open sequences. In UTF-8 those
// characters are typed on keyboards of their own (è in French and Italian):
// they are the characters, never Alt.
TEST(KeyDecoder, EightBitMetaIsAltOutsideUtf8) {
  struct MetaCase {
    const char* name;
    bool utf8;
    std::string sent;
    std::string dos;
  };
  const MetaCase cases[] = {
      {"e grave, UTF-8", true, "\xc3\xa8", "\x8a"},
      {"ae, UTF-8", true, "\xc3\xa6", "\x91"},
      {"E grave, which the PC lacks, UTF-8", true, "\xc3\x88", ""},
      {"Y acute, which the PC lacks, UTF-8", true, "\xc3\x9d", ""},
      {"plus-minus, UTF-8", true, "\xc2\xb1", "\xf1"},
      {"Alt+H, 8-bit", false, "\xe8", Ext(0x23)},
      {"Alt+F, 8-bit", false, "\xe6", Ext(0x21)},
      {"Alt+#, no PC key, 8-bit", false, "\xa3", ""},
      {"letter, 8-bit", false, "a", "a"},
      {"C1 CSI PgDn, 8-bit", false,
       "\x9b"
       "6~",
       Ext(0x51)},
      {"C1 SS3 F1, 8-bit", false, "\x8fP", Ext(0x3B)},
      {"C1 OSC answer, 8-bit", false,
       "\x9d"
       "11;rgb:0/0/0\a"
       "a",
       "a"},
      {"C1 NEL, 8-bit", false,
       "\x85"
       "a",
       "a"},
  };
  for (const MetaCase& meta : cases) {
    SCOPED_TRACE(meta.name);
    terminal::KeyDecoder decoder(meta.utf8);
    EXPECT_EQ(testing::PrintToString(Decode(decoder, {meta.sent})),
              testing::PrintToString(meta.dos));
  }
}

}  // namespace
