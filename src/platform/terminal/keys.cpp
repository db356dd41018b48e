// The key tables and the decoder's states.
#include "platform/terminal/keys.h"

#include <wchar.h>

#include "platform/scan_codes.h"
#include "platform/terminal/cp437.h"

namespace terminal {

namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kBel = 0x07;
constexpr uint8_t kDel = 0x7F;
constexpr size_t kLongestSequence = 32;  // longer ones are no key: kept no further

struct Sequence {
  const char* bytes;
  uint8_t scan;
};

// What terminals send beside their terminfo entries (or under a TERM that
// is not theirs, as PuTTY's "xterm").
constexpr Sequence kSequences[] = {
    // xterm and its kin, tmux: Shift+F1-F10 with the modifier parameter,
    // cursor-mode and application-mode Home/End, the VT220 editing keys.
    {"\033[1;2P", kScanShiftF1},
    {"\033[1;2Q", kScanShiftF1 + 1},
    {"\033[1;2R", kScanShiftF1 + 2},
    {"\033[1;2S", kScanShiftF1 + 3},
    {"\033O2P", kScanShiftF1},
    {"\033O2Q", kScanShiftF1 + 1},
    {"\033O2R", kScanShiftF1 + 2},
    {"\033O2S", kScanShiftF1 + 3},
    {"\033[15;2~", kScanShiftF1 + 4},
    {"\033[17;2~", kScanShiftF1 + 5},
    {"\033[18;2~", kScanShiftF1 + 6},
    {"\033[19;2~", kScanShiftF1 + 7},
    {"\033[20;2~", kScanShiftF1 + 8},
    {"\033[21;2~", kScanShiftF1 + 9},
    {"\033OP", kScanF1},
    {"\033OQ", kScanF1 + 1},
    {"\033OR", kScanF1 + 2},
    {"\033OS", kScanF1 + 3},
    {"\033[15~", kScanF1 + 4},
    {"\033[17~", kScanF1 + 5},
    {"\033[18~", kScanF1 + 6},
    {"\033[19~", kScanF1 + 7},
    {"\033[20~", kScanF1 + 8},
    {"\033[21~", kScanF1 + 9},
    {"\033[A", kScanUp},
    {"\033[B", kScanDown},
    {"\033[C", kScanRight},
    {"\033[D", kScanLeft},
    {"\033OA", kScanUp},
    {"\033OB", kScanDown},
    {"\033OC", kScanRight},
    {"\033OD", kScanLeft},
    {"\033[H", kScanHome},
    {"\033[F", kScanEnd},
    {"\033OH", kScanHome},
    {"\033OF", kScanEnd},
    {"\033[2~", kScanIns},
    {"\033[3~", kScanDel},
    {"\033[5~", kScanPgUp},
    {"\033[6~", kScanPgDn},
    // The Linux console, screen, tmux and PuTTY: Home and End as VT220
    // Find/Select; the console's F1-F5.
    {"\033[1~", kScanHome},
    {"\033[4~", kScanEnd},
    {"\033[[A", kScanF1},
    {"\033[[B", kScanF1 + 1},
    {"\033[[C", kScanF1 + 2},
    {"\033[[D", kScanF1 + 3},
    {"\033[[E", kScanF1 + 4},
    // rxvt and PuTTY's default mode: F1-F4 and Home/End as VT100+ codes.
    {"\033[11~", kScanF1},
    {"\033[12~", kScanF1 + 1},
    {"\033[13~", kScanF1 + 2},
    {"\033[14~", kScanF1 + 3},
    {"\033[7~", kScanHome},
    {"\033[8~", kScanEnd},
    // The Linux console, rxvt and PuTTY send Shift+F1-F10 as F11-F20, VT220
    // style; on xterm F11 and F12 thus act as Shift+F1 and Shift+F2.
    {"\033[23~", kScanShiftF1},
    {"\033[24~", kScanShiftF1 + 1},
    {"\033[25~", kScanShiftF1 + 2},
    {"\033[26~", kScanShiftF1 + 3},
    {"\033[28~", kScanShiftF1 + 4},
    {"\033[29~", kScanShiftF1 + 5},
    {"\033[31~", kScanShiftF1 + 6},
    {"\033[32~", kScanShiftF1 + 7},
    {"\033[33~", kScanShiftF1 + 8},
    {"\033[34~", kScanShiftF1 + 9},
    {"\033[Z", kScanShiftTab},
};

// Keys in terminfo: the cursor and editing keys, the keypad's corners in
// application mode, F1-F10.
struct TerminfoKey {
  unibi_string capability;
  uint8_t scan;
};

constexpr TerminfoKey kTerminfoKeys[] = {
    {unibi_key_home, kScanHome},  {unibi_key_up, kScanUp},         {unibi_key_ppage, kScanPgUp},
    {unibi_key_left, kScanLeft},  {unibi_key_right, kScanRight},   {unibi_key_end, kScanEnd},
    {unibi_key_down, kScanDown},  {unibi_key_npage, kScanPgDn},    {unibi_key_ic, kScanIns},
    {unibi_key_dc, kScanDel},     {unibi_key_btab, kScanShiftTab}, {unibi_key_a1, kScanHome},
    {unibi_key_a3, kScanPgUp},    {unibi_key_c1, kScanEnd},        {unibi_key_c3, kScanPgDn},
    {unibi_key_f1, kScanF1},      {unibi_key_f2, kScanF1 + 1},     {unibi_key_f3, kScanF1 + 2},
    {unibi_key_f4, kScanF1 + 3},  {unibi_key_f5, kScanF1 + 4},     {unibi_key_f6, kScanF1 + 5},
    {unibi_key_f7, kScanF1 + 6},  {unibi_key_f8, kScanF1 + 7},     {unibi_key_f9, kScanF1 + 8},
    {unibi_key_f10, kScanF1 + 9},
};

std::string Extended(uint8_t scan) {
  return std::string(1, '\0') + static_cast<char>(scan);
}

// The Alt key of an ordinary key `ch` (ESC before it, or 8-bit meta): the
// letters, digits and "]" have one; empty for the rest.
std::string AltKey(uint8_t ch) {
  if (ch >= 'a' && ch <= 'z') return Extended(kScanAltLetter[ch - 'a']);
  if (ch >= 'A' && ch <= 'Z') return Extended(kScanAltLetter[ch - 'A']);
  if (ch >= '1' && ch <= '9') return Extended(kScanAlt1 + ch - '1');
  if (ch == '0') return Extended(kScanAlt1 + 9);
  if (ch == ']') return Extended(kScanAltCloseBracket);
  return "";
}

// 8-bit meta, in an 8-bit locale: a byte of A0h-FFh is Alt with the key of
// its low 7 bits.
std::string MetaKey(char32_t ch) {
  return ch >= 0xA0 && ch <= 0xFF ? AltKey(static_cast<uint8_t>(ch - 0x80)) : "";
}

// A typed character: ASCII as it stands, the PC's NUL key for NUL,
// Backspace for DEL, the code page 437 byte of any other character the PC
// has; empty for the rest.
std::string CharacterKey(char32_t ch) {
  if (ch == 0) return Extended(kScanCtrl2);
  if (ch == kDel) return "\b";
  if (ch < 0x80) return std::string(1, static_cast<char>(ch));
  uint8_t byte;
  if (Cp437Byte(ch, &byte)) return std::string(1, static_cast<char>(byte));
  return "";
}

// The C1 controls that open a sequence, as the ESC form's second byte.
char C1Introducer(uint8_t byte) {
  switch (byte) {
    case 0x9B:  // CSI
    case 0x8F:  // SS3
    case 0x90:  // DCS
    case 0x98:  // SOS
    case 0x9D:  // OSC
    case 0x9E:  // PM
    case 0x9F:  // APC
      return static_cast<char>(byte - 0x40);
    default:
      return 0;
  }
}

}  // namespace

KeyDecoder::KeyDecoder(bool utf8) : utf8_(utf8) {
  for (const Sequence& sequence : kSequences)
    sequences_.emplace_back(sequence.bytes, Extended(sequence.scan));
  if (utf8_) return;
  for (int byte = 0; byte < 0x100; ++byte) {
    if (byte >= 0x80 && byte < 0xA0) continue;  // C1 controls: no keys
    std::string key = MetaKey(static_cast<char32_t>(byte));
    if (key.empty()) {
      const wint_t ch = btowc(byte);
      if (ch != WEOF) key = CharacterKey(static_cast<char32_t>(ch));
    }
    eight_bit_[byte] = key;
  }
}

void KeyDecoder::AddTerminfoKeys(const unibi_term* entry) {
  // After the table, which thereby wins where the two differ.
  for (const TerminfoKey& key : kTerminfoKeys) {
    const char* bytes = unibi_get_str(entry, key.capability);
    if (bytes && bytes[0] == kEsc) sequences_.emplace_back(bytes, Extended(key.scan));
  }
  const char* enter =
      unibi_get_str(entry, unibi_key_enter);  // the keypad's Enter in application mode
  if (enter && enter[0] == kEsc) sequences_.emplace_back(enter, "\r");
}

std::string KeyDecoder::Feed(uint8_t byte) {
  switch (state_) {
    case State::kGround:
      return Ground(byte);
    case State::kUtf8:
      return Utf8Byte(byte);
    case State::kEscape:
      return EscapeByte(byte);
    case State::kCsi:
    case State::kSs3:
      return SequenceByte(byte);
    case State::kString:
    case State::kStringEscape:
      return StringByte(byte);
    case State::kMouse:
      return --bytes_left_ > 0 ? "" : Finish("");
  }
  return "";
}

std::string KeyDecoder::Expire() {
  switch (state_) {
    case State::kGround:
      return "";
    case State::kEscape:
      return Finish(std::string(1, static_cast<char>(kEsc)));
    case State::kCsi:
    case State::kSs3:
    case State::kString:
      // ESC and an introducer alone: Alt with that key (ESC O is Alt+Shift+O).
      if (sequence_.size() == 2 && static_cast<uint8_t>(sequence_[0]) == kEsc)
        return Finish(AltKey(static_cast<uint8_t>(sequence_[1])));
      return Finish("");
    default:
      return Finish("");
  }
}

// ---- The states ------------------------------------------------------------------

std::string KeyDecoder::Finish(const std::string& key) {
  state_ = State::kGround;
  const bool meta = meta_;
  meta_ = false;
  return meta ? "" : key;
}

std::string KeyDecoder::Restart(uint8_t byte) {
  meta_ = false;
  state_ = State::kGround;
  return Ground(byte);
}

void KeyDecoder::Begin(State state, uint8_t introducer) {
  state_ = state;
  sequence_.assign(1, static_cast<char>(introducer));
}

void KeyDecoder::Keep(uint8_t byte) {
  if (sequence_.size() <= kLongestSequence) sequence_ += static_cast<char>(byte);
}

std::string KeyDecoder::Lookup() const {
  std::string bytes = sequence_;
  if (!bytes.empty() && static_cast<uint8_t>(bytes[0]) != kEsc)
    bytes.replace(0, 1, {static_cast<char>(kEsc), C1Introducer(static_cast<uint8_t>(bytes[0]))});
  for (const auto& [known, key] : sequences_)
    if (known == bytes) return key;
  return "";
}

std::string KeyDecoder::Ground(uint8_t byte) {
  if (byte == kEsc) {
    Begin(State::kEscape, byte);
    return "";
  }
  if (!utf8_) {
    if (const char introducer = C1Introducer(byte)) {
      Begin(introducer == '['   ? State::kCsi
            : introducer == 'O' ? State::kSs3
                                : State::kString,
            byte);
      return "";
    }
    return Finish(eight_bit_[byte]);
  }
  if (byte < 0x80) return Finish(CharacterKey(byte));
  // A lead byte, and the range its first continuation byte must lie in:
  // that rules out overlong forms, surrogates and code points past 10FFFFh.
  next_low_ = 0x80;
  next_high_ = 0xBF;
  if (byte >= 0xC2 && byte <= 0xDF) {
    bytes_left_ = 1;
    code_point_ = byte & 0x1F;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    bytes_left_ = 2;
    code_point_ = byte & 0x0F;
    if (byte == 0xE0) next_low_ = 0xA0;
    if (byte == 0xED) next_high_ = 0x9F;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    bytes_left_ = 3;
    code_point_ = byte & 0x07;
    if (byte == 0xF0) next_low_ = 0x90;
    if (byte == 0xF4) next_high_ = 0x8F;
  } else {
    return Finish("");  // a continuation byte on its own, or never valid
  }
  state_ = State::kUtf8;
  return "";
}

std::string KeyDecoder::Utf8Byte(uint8_t byte) {
  // Out of range: the character so far is dropped, the byte starts afresh.
  if (byte < next_low_ || byte > next_high_) return Restart(byte);
  code_point_ = code_point_ << 6 | (byte & 0x3F);
  next_low_ = 0x80;
  next_high_ = 0xBF;
  if (--bytes_left_ > 0) return "";
  // A character, whatever it is: Alt comes as ESC before the key in UTF-8.
  return Finish(CharacterKey(code_point_));
}

std::string KeyDecoder::EscapeByte(uint8_t byte) {
  switch (byte) {
    case '[':
      state_ = State::kCsi;
      break;
    case 'O':
      state_ = State::kSs3;
      break;
    case 'P':  // DCS
    case ']':  // OSC
    case 'X':  // SOS
    case '^':  // PM
    case '_':  // APC
      state_ = State::kString;
      break;
    case kEsc:
      // ESC ESC, however fast: the first is the ESC key, the second begins
      // afresh (a key of its own, or what follows it).
      Begin(State::kEscape, byte);
      return std::string(1, static_cast<char>(kEsc));
    default:
      if (byte >= 0x20 && byte < kDel) return Finish(AltKey(byte));
      if (byte < 0x80) return Finish("");  // Alt with a control key: no PC key
      // Alt with a character outside ASCII, no PC key either.
      meta_ = true;
      state_ = State::kGround;
      return Ground(byte);
  }
  Keep(byte);
  return "";
}

std::string KeyDecoder::SequenceByte(uint8_t byte) {
  if (state_ == State::kCsi && sequence_.size() == 2) {
    // The Linux console's F1-F5 (ESC [ [ A) and the old mouse report (ESC
    // [ M and three bytes) do not follow the common form.
    if (byte == '[' && static_cast<uint8_t>(sequence_[0]) == kEsc) {
      Keep(byte);
      return "";
    }
    if (byte == 'M') {
      state_ = State::kMouse;
      bytes_left_ = 3;
      return "";
    }
  }
  // Parameters 30h-3Fh, intermediates 20h-2Fh (SS3 takes no intermediates),
  // then a final byte.
  if ((byte >= 0x30 && byte <= 0x3F) || (state_ == State::kCsi && byte >= 0x20 && byte < 0x30)) {
    Keep(byte);
    return "";
  }
  if (byte >= 0x40 && byte < kDel) {
    Keep(byte);
    return Finish(Lookup());
  }
  // Not part of a control sequence: it is dropped, and the byte starts
  // afresh, so that ESC, Enter and Ctrl-C still act.
  return Restart(byte);
}

std::string KeyDecoder::StringByte(uint8_t byte) {
  if (state_ == State::kStringEscape) {
    if (byte == '\\') return Finish("");  // ST
    // The string has ended without its terminator; ESC began something new.
    meta_ = false;
    Begin(State::kEscape, kEsc);
    return EscapeByte(byte);
  }
  if (byte == kBel) return Finish("");
  if (byte == kEsc) {
    state_ = State::kStringEscape;
    return "";
  }
  if (byte < 0x20 || byte == kDel) return Restart(byte);
  Keep(byte);
  return "";
}

}  // namespace terminal
