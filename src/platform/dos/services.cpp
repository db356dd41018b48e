// The platform services on a real PC under MS-DOS: INT 21h, INT 10h and
// INT 11h, the BIOS data area, video memory and the adapter's ports.
//
// Compiled code runs with CS = DS = ES = SS, the program's one segment, and
// relies on ES staying equal to DS. It keeps 32-bit values in every general
// register, and DOS, the BIOS or a resident program may leave the upper half
// of any register changed. So every interrupt runs between pushal and popal,
// and a register that carries a result is written into the frame pushal
// made before popal restores them all. Memory outside the segment is reached
// through FS, or through ES for the string stores of one statement.
#include "platform/platform.h"

// The frame pushal leaves at ESP, as the operands of a store.
#define SAVED_EAX "28(%%esp)"
#define SAVED_EDX "20(%%esp)"
#define SAVED_EBX "16(%%esp)"

namespace {

// The offset of a byte of the program's segment, as DOS takes it in DX.
uint16_t Near(const void* pointer) {
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(pointer));
}

uint8_t FarRead(uint16_t segment, uint16_t offset) {
  uint8_t value;
  asm volatile("movw %w1, %%fs; movb %%fs:(%2), %0"
               : "=q"(value)
               : "r"(segment), "r"(static_cast<uint32_t>(offset)));
  return value;
}

}  // namespace

// ---- DOS console, files and exit (INT 21h) ---------------------------------

void DosPutChar(uint8_t ch) {
  asm volatile("pushal; int $0x21; popal" : : "a"(0x0200), "d"(ch));
}

uint8_t DosGetKey() {
  uint16_t ax = 0x0700;
  asm volatile("pushal; int $0x21; movw %%ax, " SAVED_EAX "; popal" : "+a"(ax));
  return static_cast<uint8_t>(ax);
}

uint8_t DosGetKeyBreak() {
  uint16_t ax = 0x0800;
  asm volatile("pushal; int $0x21; movw %%ax, " SAVED_EAX "; popal" : "+a"(ax));
  return static_cast<uint8_t>(ax);
}

bool DosCreate(const char* name, uint16_t* handle) {
  uint16_t ax = 0x3C00;
  bool failed;
  asm volatile("pushal; int $0x21; movw %%ax, " SAVED_EAX "; popal"
               : "+a"(ax), "=@ccc"(failed)
               : "c"(0), "d"(Near(name))
               : "memory");
  *handle = ax;
  return !failed;
}

bool DosClose(uint16_t handle) {
  bool failed;
  asm volatile("pushal; int $0x21; popal" : "=@ccc"(failed) : "a"(0x3E00), "b"(handle));
  return !failed;
}

bool DosWrite(uint16_t handle, const void* bytes, uint16_t count, uint16_t* written) {
  uint16_t ax = 0x4000;
  bool failed;
  asm volatile("pushal; int $0x21; movw %%ax, " SAVED_EAX "; popal"
               : "+a"(ax), "=@ccc"(failed)
               : "b"(handle), "c"(count), "d"(Near(bytes))
               : "memory");
  *written = failed ? 0 : ax;
  return !failed;
}

// A printer write has waited for the printer already: the job is over.
bool DosEndPrintJob() {
  return true;
}

void DosExit(uint8_t code) {
  asm volatile("int $0x21" : : "a"(static_cast<uint16_t>(0x4C00 | code)));
  __builtin_unreachable();
}

const uint8_t* CommandTail() {
  // Offset 80h of the program segment prefix, which starts the segment.
  return reinterpret_cast<const uint8_t*>(0x80);
}

uint16_t DosDeviceInfo(uint16_t handle) {
  uint16_t dx;
  bool failed;
  asm volatile("pushal; int $0x21; movw %%dx, " SAVED_EDX "; popal"
               : "=d"(dx), "=@ccc"(failed)
               : "a"(0x4400), "b"(handle));
  return failed ? 0 : dx;
}

// ---- PC BIOS (INT 10h, INT 11h, data area) ---------------------------------

void BiosCursorShape(uint16_t shape) {
  asm volatile("pushal; int $0x10; popal" : : "a"(0x0100), "c"(shape));
}

void BiosSetCursor(uint8_t row, uint8_t column) {
  asm volatile("pushal; int $0x10; popal"
               :
               : "a"(0x0200), "b"(0), "d"(static_cast<uint16_t>(row << 8 | column)));
}

void BiosGetCursor(uint8_t* row, uint8_t* column) {
  uint16_t dx;
  asm volatile("pushal; int $0x10; movw %%dx, " SAVED_EDX "; popal"
               : "=d"(dx)
               : "a"(0x0300), "b"(0));
  *row = static_cast<uint8_t>(dx >> 8);
  *column = static_cast<uint8_t>(dx);
}

void BiosClearWindow(uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right) {
  asm volatile("pushal; int $0x10; popal"
               :
               : "a"(0x0600), "b"(static_cast<uint16_t>(attr << 8)),
                 "c"(static_cast<uint16_t>(top << 8 | left)),
                 "d"(static_cast<uint16_t>(bottom << 8 | right)));
}

void BiosPutCharAttr(uint8_t ch, uint8_t attr) {
  asm volatile("pushal; int $0x10; popal"
               :
               : "a"(static_cast<uint16_t>(0x0900 | ch)), "b"(static_cast<uint16_t>(attr)), "c"(1));
}

void BiosPutChar(uint8_t ch) {
  asm volatile("pushal; int $0x10; popal"
               :
               : "a"(static_cast<uint16_t>(0x0A00 | ch)), "b"(0), "c"(1));
}

void BiosBorder(uint8_t colour) {
  asm volatile("pushal; int $0x10; popal" : : "a"(0x0B00), "b"(static_cast<uint16_t>(colour)));
}

uint16_t BiosEgaInfo() {
  uint16_t bx = 0x0010;
  asm volatile("pushal; int $0x10; movw %%bx, " SAVED_EBX "; popal" : "+b"(bx) : "a"(0x1200));
  return bx;
}

void BiosBlink(bool blink) {
  asm volatile("pushal; int $0x10; popal" : : "a"(0x1003), "b"(static_cast<uint16_t>(blink)));
}

uint16_t BiosEquipment() {
  uint16_t ax;
  asm volatile("pushal; int $0x11; movw %%ax, " SAVED_EAX "; popal" : "=a"(ax));
  return ax;
}

uint8_t BiosVideoMode() {
  return FarRead(0x0040, 0x0049);
}

// ---- Video memory and adapter registers ------------------------------------

void VideoMemoryWrite(uint16_t segment, uint16_t offset, uint8_t value) {
  asm volatile("movw %w0, %%fs; movb %b1, %%fs:(%2)"
               :
               : "r"(segment), "q"(value), "r"(static_cast<uint32_t>(offset)));
}

void VideoMemoryWriteText(uint16_t segment, uint16_t offset, const uint8_t* text, uint16_t count,
                          uint8_t attr) {
  // A character into AL, the cell out of AX: the segment stays in ES.
  uint32_t source = Near(text), cell = offset, left = count, ax = attr << 8;
  asm volatile(
      "pushw %%es; movw %w4, %%es\n\t"
      "jcxz 2f\n"
      "1:\tlodsb; stosw; loop 1b\n"
      "2:\tpopw %%es"
      : "+S"(source), "+D"(cell), "+c"(left), "+a"(ax)
      : "r"(segment)
      : "memory");
}

void VideoMemoryFillCells(uint16_t segment, uint16_t offset, uint16_t count, uint8_t value) {
  uint32_t byte = offset, left = count;
  asm volatile(
      "pushw %%es; movw %w3, %%es\n\t"
      "jcxz 2f\n"
      "1:\tstosb; incw %%di; loop 1b\n"
      "2:\tpopw %%es"
      : "+D"(byte), "+c"(left)
      : "a"(value), "r"(segment));
}

uint8_t RetraceStatus() {
  uint8_t value;
  asm volatile("inb %w1, %0" : "=a"(value) : "d"(static_cast<uint16_t>(0x3DA)));
  return value;
}

void ModeControl(uint8_t value) {
  asm volatile("outb %0, %w1" : : "a"(value), "d"(static_cast<uint16_t>(0x3D8)));
}

// ---- What the host may show beside the screen ------------------------------

// A DOS screen is the PC's alone: there is nowhere else to say which page it shows.
void HostPageShown(uint16_t) {}
