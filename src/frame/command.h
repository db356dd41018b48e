// Command dispatch: the one key the main loop takes each time round.
#ifndef VADAZUD_FRAME_COMMAND_H
#define VADAZUD_FRAME_COMMAND_H

// Reads and carries out one command; returns true when the viewer shall
// quit. Otherwise NextLine holds the line that shall become the top, and
// RedrawPending says whether to draw the page again.
bool GetCommand();

#endif
