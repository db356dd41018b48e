// The terminal type's capabilities, read from its terminfo entry through
// unibilium: the ones the frame writer and the session use, each string
// without its padding (a pseudo-terminal needs no delays).
#ifndef VADAZUD_PLATFORM_TERMINAL_TERMINFO_H
#define VADAZUD_PLATFORM_TERMINAL_TERMINFO_H

#include <string>

// unibilium's header declares C functions without saying so.
extern "C" {
#include <unibilium.h>
}

namespace terminal {

struct Capabilities {
  // The cursor wraps at the right margin (am), and after the last column
  // waits at it for the next character (xenl); an erase fills with the
  // current background (bce); moving in a colour or attribute is safe (msgr).
  bool am = false, xenl = false, bce = false, msgr = false;
  int colours = 0;             // 0: none
  int lines = 0, columns = 0;  // the entry's own size, for a terminal that tells none
  // Strings with parameters, as formats for Format.
  std::string cup, cuf, cub, cud, cuu, setaf, setab, ich, csr, dl, il;
  // Strings without parameters; empty where the terminal has none.
  std::string cuf1, cub1, cud1, cuu1, cr, home, el, clear, dl1, il1, ind, ri;
  std::string sgr0, bold, smul, rev, op;
  std::string smacs, rmacs, enacs, acsc;
  std::string civis, cnorm, smcup, rmcup, smkx, rmkx, smam, rmam, ich1, smir, rmir, bel;
};

// The capabilities of a terminfo entry.
Capabilities CapabilitiesOf(const unibi_term* entry);

// A format string run with its parameters (terminfo counts rows and
// columns from 0).
std::string Format(const std::string& format, int first, int second = 0);

}  // namespace terminal

#endif
