// Shows the emulated screen in the terminal: page 0 of the active adapter's
// video memory with the BIOS cursor, centred in the terminal, and the
// reader's position in the row under it where one is spare. A terminal of
// 24 rows shows the PC's status row in its last row only while it differs
// from the plain status bar, the page's last row the rest of the time; a
// smaller one gets a short notice instead.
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

// Appends the bytes that show the PC's screen, with `position` under it,
// to `bytes`: none when all is as last shown.
void AppendScreen(const emu::Pc& pc, const std::string& position, std::string* bytes);

// The terminal has room for the PC's screen: 80×24 or more.
bool ScreenFits();

}  // namespace terminal

#endif
