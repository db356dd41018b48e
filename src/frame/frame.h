// Start-up, the option word, the main loop and the ways the viewer ends.
#ifndef VADAZUD_FRAME_FRAME_H
#define VADAZUD_FRAME_FRAME_H

// The entry point: starts the viewer and never returns; the program ends
// through DosExit.
[[noreturn]] void ViewerMain();

// Quitting (ESC): clear through the BIOS, the status bar, the screen reset.
[[noreturn]] void QuitViewer();
// The screen reset: 07h blanks over the adapter, border 0, mode register 09h;
// then the plain exit.
[[noreturn]] void ResetScreenAndExit();
// The plain exit: normal cursor shape, return code 0.
[[noreturn]] void PlainExit();

// Puts every state record back to its initial value, as a fresh load of the
// image would. A DOS image starts that way; the emulated PC runs many times.
void ResetViewerState();

#endif
