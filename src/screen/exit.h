// The ways the viewer ends, each leaving the screen as it must be left. The
// frame's main loop, the dispatcher and the overlay commands end through
// these.
#ifndef VADAZUD_SCREEN_EXIT_H
#define VADAZUD_SCREEN_EXIT_H

#include <stdint.h>

// Exit statuses: 0 when the viewer did what was asked (quit, the end of pause
// mode, a hard copy printed or declined), 1 after a bad option or a failed
// write, so that a script can tell. A break at a prompt leaves the status to
// the system.
enum : uint8_t { kExitDone = 0, kExitFailed = 1 };

// Quitting (ESC): clear through the BIOS, the status bar, the screen reset.
[[noreturn]] void QuitViewer();
// The screen reset: 07h blanks over the adapter, border 0, mode register 09h;
// then the plain exit.
[[noreturn]] void ResetScreenAndExit();
// The plain exit: normal cursor shape, then the end with `status`.
[[noreturn]] void PlainExit(uint8_t status);

#endif
