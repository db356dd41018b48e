// The commands that write over the page (help, print, clone) and the hard
// copy from the command line.
#ifndef VADAZUD_OVERLAY_OVERLAY_H
#define VADAZUD_OVERLAY_OVERLAY_H

#include <stdint.h>

#include "viewer/command.h"

// Each returns the key code the dispatcher goes on with.
KeyCode ShowHelp();
KeyCode PrintDocument();
KeyCode CloneDocument();
// Prints the document when the user says yes, then ends the program.
[[noreturn]] void HardCopy();

// Writes every record's text and CR LF to `handle`; a failed or short write
// ends the program with "DOS Write Error.".
void WriteDocument(uint16_t handle);

#endif
