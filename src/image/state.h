// The viewer's state: everything it keeps from one call to the next, with
// the initial values an image holds. The document's header and records are
// installed by the platform's start-up; the working state is one record,
// `State`, which a fresh image holds as kInitialState. In the DOS image the
// header stands at 103h and the state right behind it
// (platform/dos/viewer.ld). The records are laid out byte by byte, as in the
// image, with no padding.
#ifndef VADAZUD_IMAGE_STATE_H
#define VADAZUD_IMAGE_STATE_H

#include <stdint.h>

#include "image/image.h"

// ---- The screen (screen/) -------------------------------------------------------

struct __attribute__((packed, aligned(1))) DisplayState {
  uint16_t VideoSegment;  // kColourSegment or kMonoSegment; set at start-up
  uint8_t TextAttr;       // attribute of document text
  bool DirectVideo;       // pages go into video memory; off: through standard output
  bool RetraceWait;       // wait for vertical retrace before clearing and each line
  bool EgaBios;           // the BIOS answers for an EGA or later; set at start-up
};

// ---- Where the view stands (viewer/, frame/) ------------------------------------

struct __attribute__((packed, aligned(1))) ViewState {
  LineIndex TopLine;    // first line on the screen
  LineIndex NextLine;   // after a redraw the line after the last drawn; after a
                        // command the line that shall become the top
  uint16_t PageLength;  // lines a redraw draws at most
  bool RedrawPending;   // the main loop must draw the page again
  bool ScreenOverlaid;  // help, print or clone wrote over the page
  bool PauseMode;       // "/p": page once through the document
};

// ---- A prompt on the status row (viewer/entry) ------------------------------------

constexpr uint8_t kMostEntrySlots = 12;

struct __attribute__((packed, aligned(1))) EntryBuffer {
  uint8_t MaxLength;               // character slots this prompt takes
  uint8_t Count;                   // characters stored by the last entry not cancelled
  uint8_t Slots[kMostEntrySlots];  // slots past Count keep an earlier entry's characters
  uint8_t LowBound;                // lowest character accepted
  uint8_t HighBound;               // highest character accepted
};

// ---- The find and its match (find/) -----------------------------------------------

struct __attribute__((packed, aligned(1))) FindState {
  EntryBuffer FindEntry;  // the find text, letters folded; its Count is the text's length
  uint16_t FindLine;      // the next pass starts at the line after this one
  uint16_t FindEnd;       // the bound of the current pass
  uint16_t WrapEnd;       // the top line the find started from
  bool WrapPending;       // one pass from the start of the document is to come
  uint8_t MatchRow;       // screen row of the match's first character
  uint8_t MatchCol;       // and its column
  bool MatchShown;        // the match is highlighted
  bool MarkerStart;       // set by the 00h and FFh finds; cleared by a failed search
};

// ---- The whole record -----------------------------------------------------------

struct __attribute__((packed, aligned(1))) ViewerState {
  EntryBuffer PageEntry;  // the go-to-page prompt: up to three digits
  FindState Find;         // the find text, the passes and the match
  ViewState View;         // the lines on the screen and what the loop does next
  DisplayState Display;   // the adapter and the form pages are drawn in
};

// Every field by name: one inserted or moved cannot take another's value.
constexpr ViewerState kInitialState = {
    .PageEntry = {.MaxLength = 3, .Count = 0, .Slots = {}, .LowBound = '0', .HighBound = '9'},
    .Find = {.FindEntry = {.MaxLength = kMostEntrySlots,
                           .Count = 0,
                           .Slots = {},
                           .LowBound = 0x20,
                           .HighBound = 0xFF},
             .FindLine = 0,
             .FindEnd = 0,
             .WrapEnd = 0,
             .WrapPending = false,
             .MatchRow = 0,
             .MatchCol = 0,
             .MatchShown = false,
             .MarkerStart = false},
    .View = {.TopLine = 0,
             .NextLine = 0,
             .PageLength = kPageLines,
             .RedrawPending = true,
             .ScreenOverlaid = false,
             .PauseMode = false},
    .Display = {.VideoSegment = 0,
                .TextAttr = 0x07,
                .DirectVideo = true,
                .RetraceWait = false,
                .EgaBios = false},
};

// The header with the document's fields, the clone handle and the help
// text (image/header.cpp).
extern ImageHeader Header;
// The first line record; the platform's start-up points it at the records
// before the viewer starts.
extern const uint8_t* RecordBase;
extern ViewerState State;

// Puts the working state back to kInitialState, as a fresh load of the image
// holds it. A DOS image starts that way; the emulated PC runs many times.
void ResetViewerState();

#endif
