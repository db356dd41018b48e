// The terminal's keys as the PC keyboard gives them to DOS: an ordinary key
// as its character, an extended key (function, cursor and Alt keys) as 00h
// followed by its scan code. Terminfo decodes what it knows; the sequences
// it misses for xterm, rxvt, the Linux console, screen/tmux and PuTTY, and
// Alt as an ESC prefix, are bound here.
#ifndef VADAZUD_PLATFORM_TERMINAL_KEYS_H
#define VADAZUD_PLATFORM_TERMINAL_KEYS_H

#include <curses.h>

#include <string>

namespace terminal {

// Binds the extra sequences on the running curses screen.
void DefineKeys();

// The DOS bytes for what wget_wch gave (`result` OK or KEY_CODE_YES);
// empty for a key the PC keyboard does not have.
std::string DosKeyBytes(int result, wint_t key);

}  // namespace terminal

#endif
