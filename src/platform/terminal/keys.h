// The terminal's keys as the PC keyboard gives them to DOS: an ordinary key
// as its character, an extended key (function, cursor and Alt keys) as 00h
// followed by its scan code.
//
// The decoder reads the terminal's bytes itself, one at a time, so that no
// byte can wedge it and no sequence is mistaken for ESC: a byte that is not
// valid in the locale's character set is dropped and decoding goes on; a
// control sequence (CSI, SS3, the OSC, DCS and other strings, a mouse
// report) is read to its end and dropped whole unless it is a key of the
// PC's; ESC is the ESC key when nothing follows it within the escape delay
// or when another ESC follows, and any sequence still unfinished then is
// dropped. The sequences
// come from the terminal type's terminfo entry and from a table of what
// xterm, rxvt, the Linux console, screen/tmux and PuTTY send beside their
// entries. Alt arrives as ESC before the key. In an 8-bit locale it may also
// come as 8-bit meta (the key's character with bit 7 set); in UTF-8 every
// character is the character typed, è as è and not Alt+H.
#ifndef VADAZUD_PLATFORM_TERMINAL_KEYS_H
#define VADAZUD_PLATFORM_TERMINAL_KEYS_H

#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/terminal/terminfo.h"

namespace terminal {

class KeyDecoder {
 public:
  // `utf8`: the terminal sends UTF-8. Otherwise each byte is one character
  // of the locale in effect (LC_CTYPE), and the C1 controls 9Bh, 8Fh, 90h,
  // 98h, 9Dh-9Fh open control sequences as their ESC forms do.
  explicit KeyDecoder(bool utf8 = true);

  // Adds the key sequences of a terminal type's terminfo entry.
  void AddTerminfoKeys(const unibi_term* entry);

  // The DOS bytes of the key that `byte` completes; empty while a key is
  // unfinished, and for bytes that make no key.
  std::string Feed(uint8_t byte);
  // Some bytes wait for more: call Expire once the escape delay has passed
  // without another byte.
  bool Pending() const { return state_ != State::kGround; }
  std::string Expire();

 private:
  enum class State {
    kGround,        // between keys
    kUtf8,          // inside a multi-byte character
    kEscape,        // after ESC
    kCsi,           // ESC [ (or 9Bh): parameters, intermediates, a final byte
    kSs3,           // ESC O: parameters and a final byte
    kString,        // OSC, DCS, SOS, PM, APC: up to BEL or ESC backslash
    kStringEscape,  // ESC inside a string
    kMouse,         // ESC [ M: three bytes of a mouse report follow
  };

  // One handler for each state: the key `byte` completes, if any.
  std::string Ground(uint8_t byte);
  std::string Utf8Byte(uint8_t byte);
  std::string EscapeByte(uint8_t byte);
  std::string SequenceByte(uint8_t byte);
  std::string StringByte(uint8_t byte);
  // Back between keys with `key`, or nothing after an ESC that made it Alt.
  std::string Finish(const std::string& key);
  // Drops the unfinished key; `byte` starts afresh.
  std::string Restart(uint8_t byte);
  void Begin(State state, uint8_t introducer);
  void Keep(uint8_t byte);     // adds to `sequence_`
  std::string Lookup() const;  // the key `sequence_` stands for

  bool utf8_;
  State state_ = State::kGround;
  bool meta_ = false;        // ESC came before this key: an Alt key the PC has no code for
  std::string sequence_;     // the control sequence so far, its introducer first
  char32_t code_point_ = 0;  // kUtf8: the character so far
  int bytes_left_ = 0;       // kUtf8: continuation bytes still to come; kMouse: report bytes
  uint8_t next_low_ = 0, next_high_ = 0;  // kUtf8: the range of the next continuation byte
  std::string eight_bit_[256];            // without UTF-8: each byte's key
  std::vector<std::pair<std::string, std::string>> sequences_;  // bytes, DOS key
};

}  // namespace terminal

#endif
