// The key tables.
#include "platform/terminal/keys.h"

#include <stdint.h>

#include "platform/terminal/cp437.h"

namespace terminal {

namespace {

// Sequences bound here come back from curses as this base plus the scan
// code of the PC key they stand for.
constexpr int kScanKeyBase = KEY_MAX + 1;

// PC scan codes.
enum : uint8_t {
  kF1 = 0x3B,  // F1-F10: 3Bh-44h
  kHome = 0x47,
  kUp = 0x48,
  kPgUp = 0x49,
  kLeft = 0x4B,
  kRight = 0x4D,
  kEnd = 0x4F,
  kDown = 0x50,
  kPgDn = 0x51,
  kIns = 0x52,
  kDel = 0x53,
  kShiftF1 = 0x54,  // Shift+F1-F10: 54h-5Dh
  kShiftTab = 0x0F,
  kAltBracket = 0x1B,
  kAlt1 = 0x78,  // Alt+1-9, Alt+0: 78h-81h
};

// Alt+letter: the scan code of the letter's key, A to Z.
constexpr uint8_t kAltLetter[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                    0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                    0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

struct Sequence {
  const char* bytes;
  uint8_t scan;
};

// What terminals send beside their terminfo entries (or under a TERM that
// is not theirs, as PuTTY's "xterm").
constexpr Sequence kSequences[] = {
    // xterm and its kin, tmux: Shift+F1-F10 with the modifier parameter,
    // cursor-mode and application-mode Home/End, the VT220 editing keys.
    {"\033[1;2P", kShiftF1},
    {"\033[1;2Q", kShiftF1 + 1},
    {"\033[1;2R", kShiftF1 + 2},
    {"\033[1;2S", kShiftF1 + 3},
    {"\033O2P", kShiftF1},
    {"\033O2Q", kShiftF1 + 1},
    {"\033O2R", kShiftF1 + 2},
    {"\033O2S", kShiftF1 + 3},
    {"\033[15;2~", kShiftF1 + 4},
    {"\033[17;2~", kShiftF1 + 5},
    {"\033[18;2~", kShiftF1 + 6},
    {"\033[19;2~", kShiftF1 + 7},
    {"\033[20;2~", kShiftF1 + 8},
    {"\033[21;2~", kShiftF1 + 9},
    {"\033OP", kF1},
    {"\033OQ", kF1 + 1},
    {"\033OR", kF1 + 2},
    {"\033OS", kF1 + 3},
    {"\033[15~", kF1 + 4},
    {"\033[17~", kF1 + 5},
    {"\033[18~", kF1 + 6},
    {"\033[19~", kF1 + 7},
    {"\033[20~", kF1 + 8},
    {"\033[21~", kF1 + 9},
    {"\033[A", kUp},
    {"\033[B", kDown},
    {"\033[C", kRight},
    {"\033[D", kLeft},
    {"\033OA", kUp},
    {"\033OB", kDown},
    {"\033OC", kRight},
    {"\033OD", kLeft},
    {"\033[H", kHome},
    {"\033[F", kEnd},
    {"\033OH", kHome},
    {"\033OF", kEnd},
    {"\033[2~", kIns},
    {"\033[3~", kDel},
    {"\033[5~", kPgUp},
    {"\033[6~", kPgDn},
    // The Linux console, screen, tmux and PuTTY: Home and End as VT220
    // Find/Select; the console's F1-F5.
    {"\033[1~", kHome},
    {"\033[4~", kEnd},
    {"\033[[A", kF1},
    {"\033[[B", kF1 + 1},
    {"\033[[C", kF1 + 2},
    {"\033[[D", kF1 + 3},
    {"\033[[E", kF1 + 4},
    // rxvt and PuTTY's default mode: F1-F4 and Home/End as VT100+ codes.
    {"\033[11~", kF1},
    {"\033[12~", kF1 + 1},
    {"\033[13~", kF1 + 2},
    {"\033[14~", kF1 + 3},
    {"\033[7~", kHome},
    {"\033[8~", kEnd},
    // The Linux console, rxvt and PuTTY send Shift+F1-F10 as F11-F20, VT220
    // style; on xterm F11 and F12 thus act as Shift+F1 and Shift+F2.
    {"\033[23~", kShiftF1},
    {"\033[24~", kShiftF1 + 1},
    {"\033[25~", kShiftF1 + 2},
    {"\033[26~", kShiftF1 + 3},
    {"\033[28~", kShiftF1 + 4},
    {"\033[29~", kShiftF1 + 5},
    {"\033[31~", kShiftF1 + 6},
    {"\033[32~", kShiftF1 + 7},
    {"\033[33~", kShiftF1 + 8},
    {"\033[34~", kShiftF1 + 9},
    {"\033[Z", kShiftTab},
};

// Keys terminfo decodes, by their curses codes.
struct CursesKey {
  int code;
  uint8_t scan;
};

constexpr CursesKey kCursesKeys[] = {
    {KEY_HOME, kHome},
    {KEY_UP, kUp},
    {KEY_PPAGE, kPgUp},
    {KEY_LEFT, kLeft},
    {KEY_RIGHT, kRight},
    {KEY_END, kEnd},
    {KEY_DOWN, kDown},
    {KEY_NPAGE, kPgDn},
    {KEY_IC, kIns},
    {KEY_DC, kDel},
    {KEY_BTAB, kShiftTab},
    // The keypad's corners, in application mode.
    {KEY_A1, kHome},
    {KEY_A3, kPgUp},
    {KEY_C1, kEnd},
    {KEY_C3, kPgDn},
};

void Bind(const std::string& bytes, uint8_t scan) {
  // A sequence that is the start of a longer one (ESC O, Alt+Shift+O) cannot
  // be bound; curses refuses it and the key stays as it was.
  define_key(bytes.c_str(), kScanKeyBase + scan);
}

std::string Extended(uint8_t scan) {
  return std::string(1, '\0') + static_cast<char>(scan);
}

}  // namespace

void DefineKeys() {
  for (const Sequence& sequence : kSequences) Bind(sequence.bytes, sequence.scan);
  // Alt arrives as ESC before the key.
  for (int letter = 0; letter < 26; ++letter) {
    Bind(std::string("\033") + static_cast<char>('a' + letter), kAltLetter[letter]);
    Bind(std::string("\033") + static_cast<char>('A' + letter), kAltLetter[letter]);
  }
  for (int digit = 1; digit <= 10; ++digit)
    Bind(std::string("\033") + static_cast<char>('0' + digit % 10), kAlt1 + digit - 1);
  Bind("\033]", kAltBracket);
}

std::string DosKeyBytes(int result, wint_t key) {
  if (result == KEY_CODE_YES) {
    const int code = static_cast<int>(key);
    if (code >= kScanKeyBase && code < kScanKeyBase + 0x100) return Extended(code - kScanKeyBase);
    if (code >= KEY_F(1) && code <= KEY_F(10)) return Extended(kF1 + code - KEY_F(1));
    if (code == KEY_BACKSPACE) return "\b";
    if (code == KEY_ENTER) return "\r";
    for (const CursesKey& entry : kCursesKeys)
      if (entry.code == code) return Extended(entry.scan);
    return "";
  }
  if (key == 0x7F) return "\b";  // terminals that send DEL for Backspace
  if (key < 0x80) return std::string(1, static_cast<char>(key));
  uint8_t byte;
  if (Cp437Byte(static_cast<char32_t>(key), &byte)) return std::string(1, static_cast<char>(byte));
  return "";
}

}  // namespace terminal
