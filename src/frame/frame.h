// Start-up, the option word and the main loop.
#ifndef VADAZUD_FRAME_FRAME_H
#define VADAZUD_FRAME_FRAME_H

// The entry point: starts the viewer and never returns; the program ends
// through DosExit (screen/exit.h). C linkage, so that the DOS start-up and
// other callers outside C++ name it plainly.
extern "C" [[noreturn]] void ViewerMain();

#endif
