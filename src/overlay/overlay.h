// The commands that write over the page (help, print, clone) and the hard
// copy from the command line.
#ifndef VADAZUD_OVERLAY_OVERLAY_H
#define VADAZUD_OVERLAY_OVERLAY_H

#include "viewer/navigation.h"

// Each returns the key code the dispatcher goes on with: the answer to a
// question it declined, or once it has run one of these. They are extended
// codes that name no command, so that the dispatcher only brings the page
// back at its top. Help and clone hand back 00h, a print 02h, as the design
// gives them; any code that names no command would do the same.
constexpr KeyCode kHelpDone = {0x00, true};
constexpr KeyCode kPrintDone = {0x02, true};
constexpr KeyCode kCloneDone = {0x00, true};

KeyCode ShowHelp();
KeyCode PrintDocument();
KeyCode CloneDocument();
// Prints the document when the user says yes, then ends the program.
[[noreturn]] void HardCopy();

#endif
