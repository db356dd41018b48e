// Shows the emulated screen in the terminal: page 0 of the active adapter's
// video memory in the top-left 80×25 cells, with the BIOS cursor; a short
// notice instead while the terminal is smaller.
#ifndef VADAZUD_PLATFORM_TERMINAL_DISPLAY_H
#define VADAZUD_PLATFORM_TERMINAL_DISPLAY_H

#include "platform/emulated/pc.h"

namespace terminal {

// Draws onto the running curses screen and sends what changed; nothing
// when the PC's screen is as last shown.
void ShowScreen(const emu::Pc& pc);

// The same, however alike: for a terminal whose contents are not known.
void ShowScreenAnew(const emu::Pc& pc);

// The running curses screen holds the PC's 80×25 cells.
bool ScreenFits();

}  // namespace terminal

#endif
