// The machine as the viewer sees it: the DOS and PC BIOS services, video
// memory and the two adapter registers. The core reaches the machine through
// these names only. Three layers implement them: the emulated PC (native
// build and tests), the real DOS services (DOS build) and the PC in the web
// page's script (src/platform/web).
#ifndef VADAZUD_PLATFORM_PLATFORM_H
#define VADAZUD_PLATFORM_PLATFORM_H

#include <stddef.h>
#include <stdint.h>

// DOS handles the viewer uses.
enum : uint16_t { kStdoutHandle = 1, kPrinterHandle = 4 };

// The text screen: 25 rows of 80 cells, each its character and then its
// attribute, in the video memory of the colour or the monochrome adapter.
enum : uint16_t { kColourSegment = 0xB800, kMonoSegment = 0xB000 };
constexpr uint8_t kScreenRows = 25;
constexpr uint8_t kScreenColumns = 80;
constexpr uint16_t kRowBytes = 2 * kScreenColumns;

// ---- DOS console, files and exit (INT 21h) ---------------------------------

// AH=02h: one character to standard output; BEL (07h) beeps.
void DosPutChar(uint8_t ch);
// AH=07h: one key byte, no echo, no break test. 00h announces an extended
// key; the next call returns its scan code.
uint8_t DosGetKey();
// AH=08h: as DosGetKey, but Ctrl-C (03h) runs the system's break handling,
// which ends the program.
uint8_t DosGetKeyBreak();
// AH=3Ch: creates or truncates `name` (ASCIIZ) in the current directory.
// Returns false when the system reports failure (carry set).
bool DosCreate(const char* name, uint16_t* handle);
// AH=3Eh: returns false when the system reports failure (carry set): the
// file's last bytes may not have reached the disk.
bool DosClose(uint16_t handle);
// AH=40h: returns false when the system reports failure (carry set);
// `written` receives the count the system wrote.
bool DosWrite(uint16_t handle, const void* bytes, uint16_t count, uint16_t* written);
// The end of a print job on the standard printer (handle 4). Every byte
// written to handle 4 since the previous end, or since the start, belongs to
// one job; the next write after this call starts a new one. Returns once the
// printer has finished the job: true when it printed, false when it failed
// (as a write's carry flag says), though every write of the job may have
// succeeded (the printer took the bytes but could not print them, or the
// user cancelled while it worked). An empty job succeeds. It may take as
// long as the printer does. The viewer calls it once after the last write of
// each print and of the hard copy, never after a failed write. Under DOS a
// write to the printer returns only once the printer has taken the bytes, so
// there it does nothing and returns true.
bool DosEndPrintJob();
// AH=4Ch: the program ends with exit status `code`; never returns.
[[noreturn]] void DosExit(uint8_t code);
// Program segment prefix offset 80h: the length byte, then the text, ended by CR.
const uint8_t* CommandTail();

// ---- What a handle reaches (INT 21h AX=4400h) ------------------------------

// IOCTL "get device information" of an open handle: the word DOS returns in
// DX. Bit 7 set: the handle reaches a device, and then bit 0 marks the
// console's input and bit 1 its output. Bit 7 clear: a file (DOS makes a pipe
// a file too). 0 when the system refuses (carry set, as for a handle that is
// not open). The core asks it of standard output only.
uint16_t DosDeviceInfo(uint16_t handle);

// ---- PC BIOS (INT 10h, INT 11h, data area) ---------------------------------

// AH=01h: start/end scan lines in high/low byte; 2000h hides the cursor.
void BiosCursorShape(uint16_t shape);
// AH=02h / AH=03h on page 0.
void BiosSetCursor(uint8_t row, uint8_t column);
void BiosGetCursor(uint8_t* row, uint8_t* column);
// AH=06h AL=0: blanks in `attr` from (top, left) to (bottom, right).
void BiosClearWindow(uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right);
// AH=09h count 1: character and attribute at the cursor; cursor not moved.
void BiosPutCharAttr(uint8_t ch, uint8_t attr);
// AH=0Ah count 1: character at the cursor, cell keeps its attribute.
void BiosPutChar(uint8_t ch);
// AH=0Bh BH=0: border colour.
void BiosBorder(uint8_t colour);
// AH=12h BL=10h, called with BX=0010h: returns BX afterwards. An EGA/VGA
// changes it (BH 0 colour, 1 monochrome); otherwise it stays 0010h.
uint16_t BiosEgaInfo();
// INT 11h: equipment word; bits 4-5 hold the initial video mode (3 = mono).
uint16_t BiosEquipment();
// Byte 0040h:0049h: the current video mode (7 = monochrome text).
uint8_t BiosVideoMode();

// ---- Blinking on an EGA or later (INT 10h AX=1003h) ------------------------

// BL=01h (`blink` true): attribute bit 7 makes a cell blink, as after power-on;
// BL=00h: bit 7 gives a bright background instead. Only a BIOS that answers
// BiosEgaInfo (an EGA or later) offers it; the core asks no other. Where the
// screen is drawn from video memory rather than by the adapter, the state
// is only to be kept: a renderer may use it or always show bit 7 bright.
void BiosBlink(bool blink);

// ---- Video memory and adapter registers ------------------------------------

// Segment kColourSegment or kMonoSegment; cell (r, c) at kRowBytes * r + 2c.
// Offsets wrap within the adapter's memory.
void VideoMemoryWrite(uint16_t segment, uint16_t offset, uint8_t value);
// The cells of a text: for each of its `count` characters that character
// and `attr`, from `offset` on, two bytes a cell and on across row ends.
void VideoMemoryWriteText(uint16_t segment, uint16_t offset, const uint8_t* text, uint16_t count,
                          uint8_t attr);
// `value` into one byte of each of `count` cells: the bytes at `offset`,
// `offset` + 2, ... From an even offset it fills the characters, from an
// odd one the attributes; the other byte of every cell stays.
void VideoMemoryFillCells(uint16_t segment, uint16_t offset, uint16_t count, uint8_t value);
// Port 3DAh in: bit 3 set during vertical retrace.
uint8_t RetraceStatus();
// Port 3D8h out.
void ModeControl(uint8_t value);

// ---- What the host may show beside the screen ------------------------------

// The core has drawn the page whose first line is `top_line` (0-based); it
// calls this after every page it draws. A host that can say where the reader
// is (a terminal's title, a line under the screen) learns it here; DOS has
// nowhere to say it and does nothing.
void HostPageShown(uint16_t top_line);

#endif
