// Shows the emulated screen in the terminal: page 0 of the active adapter's
// video memory in the top-left 80×25 cells, with the BIOS cursor; a short
// notice instead while the terminal is smaller.
#ifndef VADAZUD_PLATFORM_TERMINAL_DISPLAY_H
#define VADAZUD_PLATFORM_TERMINAL_DISPLAY_H

#include <string>

#include "platform/emulated/pc.h"
#include "platform/terminal/terminfo.h"

namespace terminal {

// Shows frames on a terminal of these capabilities, `rows` by `columns`
// cells, whose contents are not known.
void StartDisplay(const Capabilities& caps, int rows, int columns);
// The terminal's size has changed; its contents are not known.
void ResizeDisplay(int rows, int columns);
// The terminal's contents are not known (it was the shell's meanwhile).
void ForgetDisplay();

// Appends the bytes that show the PC's screen to `bytes`: none when the
// screen is as last shown.
void AppendScreen(const emu::Pc& pc, std::string* bytes);

// The terminal holds the PC's 80×25 cells.
bool ScreenFits();

}  // namespace terminal

#endif
