// The document image: the header fields at the start of the image and the
// line records behind the viewer's routines.
#ifndef VADAZUD_IMAGE_IMAGE_H
#define VADAZUD_IMAGE_IMAGE_H

#include <stddef.h>
#include <stdint.h>

constexpr uint16_t kHelpTextBytes = 656;  // 16 rows of 39 characters and CR LF
constexpr uint8_t kCloneNameBytes = 24;

// Lines a page shows, on the rows above the status bar. The moving keys,
// go-to-page and the find work in pages of this many lines.
constexpr uint16_t kPageLines = 24;

// The header as it stands from image offset 3, right behind the near jump to
// the start-up routine. The generator fills the first four fields.
constexpr size_t kHeaderOffset = 3;
struct __attribute__((packed, aligned(1))) ImageHeader {
  uint16_t LineCount;                // offset 3: number of line records
  uint8_t ColourTextAttr;            // offset 5: text attribute on a colour adapter
  uint8_t HighlightAttr;             // offset 6: match attribute before OR 08h
  char CloneName[kCloneNameBytes];   // offset 7: ASCIIZ clone file name
  uint16_t CloneHandle;              // offset 31: the open clone file
  uint8_t HelpText[kHelpTextBytes];  // offset 33: the help window
};
static_assert(kHeaderOffset + offsetof(ImageHeader, ColourTextAttr) == 5 &&
                  kHeaderOffset + offsetof(ImageHeader, HighlightAttr) == 6 &&
                  kHeaderOffset + offsetof(ImageHeader, CloneName) == 7 &&
                  kHeaderOffset + offsetof(ImageHeader, CloneHandle) == 31 &&
                  kHeaderOffset + offsetof(ImageHeader, HelpText) == 33 &&
                  sizeof(ImageHeader) == 33 - kHeaderOffset + kHelpTextBytes,
              "header layout");

// A 0-based record number.
typedef int16_t LineIndex;

// One record as read: its length, its text and the record behind it.
struct LineRecord {
  uint8_t Length;
  const uint8_t* Text;
  const uint8_t* Next;
};

// Position of record n (0 <= n < LineCount), walking from record 0.
const uint8_t* LocateLine(LineIndex n);
LineRecord ReadRecord(const uint8_t* position);

#endif
