// The terminal session: which terminal shows the screen and gives the keys,
// as DOS redirection would have it, and the terminal's two modes. The
// screen is always the controlling terminal; keys come from it unless
// standard input is redirected, when they are standard input's bytes.
// Until the program first draws through the BIOS or video memory it is a
// command-line program whose console text is written where the shell
// prompt was (line mode); from then on it runs full screen, with the
// reader's position in the title and under the screen. A terminal that
// cannot place the cursor stays in line mode. Every way out puts the
// terminal back as it was found.
#ifndef VADAZUD_PLATFORM_TERMINAL_SESSION_H
#define VADAZUD_PLATFORM_TERMINAL_SESSION_H

#include <stdint.h>

#include <string>

#include "platform/emulated/pc.h"

namespace terminal {

// Finds the terminal; the document is `document_name`, of `document_lines`
// lines. Without a terminal nothing is shown and keys are standard input's
// bytes (headless).
void Open(const std::string& document_name, int document_lines);

// The terminal reads lines: its type cannot place the cursor (TERM unset,
// unknown, or a type such as dumb). It then never shows the screen, and no
// escape sequence is written to it: the pages are to go to it as text,
// through ShowText, as standard output's "/s" listing.
bool ReadsLines();

// The emulated PC shall be a monochrome adapter: NO_COLOR is set, or the
// terminal has no colours.
bool WantsMonochrome();

// Standard output is the terminal that shows the screen (not redirected).
bool ShowsStandardOutput();

// Hooks of the emulated PC.
// The program draws: full screen from now on, where the terminal can.
void UseScreen();
// The core has drawn the page whose top is `top_line`.
void PageShown(uint16_t top_line);
// Code page 437 text for a terminal that reads lines, in the locale's form.
void ShowText(const uint8_t* bytes, uint32_t count);
void ShowConsole(uint8_t ch);  // a character through the console teletype
void Beep();
// Before a key wait: shows the screen as the PC has it, or the console
// text written since the last wait.
void ShowOutput(const emu::Pc& pc);
// Waits for keys and hands them to `pc`; false at the end of the keys.
bool WaitForKeys(emu::Pc& pc);

// While the program waits for something other than keys (a print job): the
// descriptor on which the terminal's keys arrive, or -1 when the keys do not
// come from the terminal.
int PendingKeysFd();
// Takes the keys that have arrived, waiting no longer than the escape delay
// to finish one, acting on resizes, Ctrl-Z and stop signals as the key wait
// does. Returns true when one is ESC
// or Ctrl-C, which cancel the wait; the others go to `pc`, typed ahead.
bool TakeCancelKey(emu::Pc& pc);

// Puts the terminal back as it was; after full screen, writes the console
// text of the program's last moments (such as "DOS Write Error.") to it.
void Close();

}  // namespace terminal

#endif
