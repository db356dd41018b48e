// The platform services as the WebAssembly module's imports: each one hands
// its arguments to the page's script (pc.js and services.js), which keeps the
// PC. Pointers pass as addresses in the module's memory.
#include "platform/platform.h"

// The script's side of each service, imported from the module "pc" under the
// service's own name.
#define PC_IMPORT(name) __attribute__((import_module("pc"), import_name(#name)))

namespace js {
extern "C" {
// WebAssembly has no 8-bit or 16-bit parameters, so ch, like the other small arguments below,
// crosses to the script as a 32-bit number.
PC_IMPORT(DosPutChar) void DosPutChar(uint8_t ch);
// An extended key takes two calls, 00h and then its scan code, as ReadKey expects; the second byte
// has to wait until it is asked for.
PC_IMPORT(DosGetKey) uint8_t DosGetKey();
PC_IMPORT(DosGetKeyBreak) uint8_t DosGetKeyBreak();
// The name comes as an address without a length, and the handle goes back through the second
// address as two bytes, low byte first.
PC_IMPORT(DosCreate) bool DosCreate(const char* name, uint16_t* handle);
PC_IMPORT(DosClose) bool DosClose(uint16_t handle);
PC_IMPORT(DosWrite)
bool DosWrite(uint16_t handle, const void* bytes, uint16_t count, uint16_t* written);
PC_IMPORT(DosEndPrintJob) bool DosEndPrintJob();
PC_IMPORT(DosExit) void DosExit(uint8_t code);
PC_IMPORT(DosDeviceInfo) uint16_t DosDeviceInfo(uint16_t handle);
// The result is an address too, so the bytes have to lie in the module's own memory before the
// script returns it.
PC_IMPORT(CommandTail) const uint8_t* CommandTail();
PC_IMPORT(BiosCursorShape) void BiosCursorShape(uint16_t shape);
PC_IMPORT(BiosSetCursor) void BiosSetCursor(uint8_t row, uint8_t column);
PC_IMPORT(BiosGetCursor) void BiosGetCursor(uint8_t* row, uint8_t* column);
PC_IMPORT(BiosClearWindow)
void BiosClearWindow(uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right);
PC_IMPORT(BiosPutCharAttr) void BiosPutCharAttr(uint8_t ch, uint8_t attr);
PC_IMPORT(BiosPutChar) void BiosPutChar(uint8_t ch);
PC_IMPORT(BiosBorder) void BiosBorder(uint8_t colour);
PC_IMPORT(BiosEgaInfo) uint16_t BiosEgaInfo();
PC_IMPORT(BiosBlink) void BiosBlink(bool blink);
PC_IMPORT(BiosEquipment) uint16_t BiosEquipment();
PC_IMPORT(BiosVideoMode) uint8_t BiosVideoMode();
// Segment and offset name a byte of the adapter's memory and are plain numbers, not an address in
// the module's memory.
PC_IMPORT(VideoMemoryWrite) void VideoMemoryWrite(uint16_t segment, uint16_t offset, uint8_t value);
PC_IMPORT(VideoMemoryWriteText)
void VideoMemoryWriteText(uint16_t segment, uint16_t offset, const uint8_t* text, uint16_t count,
                          uint8_t attr);
// One byte goes into each cell: offset 0 fills the characters and offset 1 the attributes, so
// ClearScreenDirect needs two calls.
PC_IMPORT(VideoMemoryFillCells)
void VideoMemoryFillCells(uint16_t segment, uint16_t offset, uint16_t count, uint8_t value);
// WaitRetrace polls this until bit 3 is set and has no other way out, so a script that never set
// it would hang the module.
PC_IMPORT(RetraceStatus) uint8_t RetraceStatus();
PC_IMPORT(ModeControl) void ModeControl(uint8_t value);
PC_IMPORT(HostPageShown) void HostPageShown(uint16_t top_line);
}
}  // namespace js

// The js:: prefix matters in all these wrappers: without it the name would mean the wrapper
// itself, which would call itself without end.
void DosPutChar(uint8_t ch) {
  js::DosPutChar(ch);
}

uint8_t DosGetKey() {
  return js::DosGetKey();
}

uint8_t DosGetKeyBreak() {
  return js::DosGetKeyBreak();
}

bool DosCreate(const char* name, uint16_t* handle) {
  return js::DosCreate(name, handle);
}

bool DosClose(uint16_t handle) {
  return js::DosClose(handle);
}

bool DosWrite(uint16_t handle, const void* bytes, uint16_t count, uint16_t* written) {
  return js::DosWrite(handle, bytes, count, written);
}

bool DosEndPrintJob() {
  return js::DosEndPrintJob();
}

void DosExit(uint8_t code) {
  // The script ends the run by throwing; coming back here is a fault.
  js::DosExit(code);
  // PlainExit is declared [[noreturn]] and ends with this call, so running on from here would be
  // undefined behaviour; the trap stops the module instead.
  __builtin_trap();
}

uint16_t DosDeviceInfo(uint16_t handle) {
  return js::DosDeviceInfo(handle);
}

const uint8_t* CommandTail() {
  return js::CommandTail();
}

void BiosCursorShape(uint16_t shape) {
  js::BiosCursorShape(shape);
}

void BiosSetCursor(uint8_t row, uint8_t column) {
  js::BiosSetCursor(row, column);
}

void BiosGetCursor(uint8_t* row, uint8_t* column) {
  js::BiosGetCursor(row, column);
}

void BiosClearWindow(uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right) {
  js::BiosClearWindow(attr, top, left, bottom, right);
}

void BiosPutCharAttr(uint8_t ch, uint8_t attr) {
  js::BiosPutCharAttr(ch, attr);
}

void BiosPutChar(uint8_t ch) {
  js::BiosPutChar(ch);
}

void BiosBorder(uint8_t colour) {
  js::BiosBorder(colour);
}

uint16_t BiosEgaInfo() {
  return js::BiosEgaInfo();
}

void BiosBlink(bool blink) {
  js::BiosBlink(blink);
}

uint16_t BiosEquipment() {
  return js::BiosEquipment();
}

uint8_t BiosVideoMode() {
  return js::BiosVideoMode();
}

void VideoMemoryWrite(uint16_t segment, uint16_t offset, uint8_t value) {
  js::VideoMemoryWrite(segment, offset, value);
}

// Only text points into the module's memory; the destination is the adapter's. DrawPageDirect
// passes row * kRowBytes, so offset counts bytes while count counts characters.
void VideoMemoryWriteText(uint16_t segment, uint16_t offset, const uint8_t* text, uint16_t count,
                          uint8_t attr) {
  js::VideoMemoryWriteText(segment, offset, text, count, attr);
}

void VideoMemoryFillCells(uint16_t segment, uint16_t offset, uint16_t count, uint8_t value) {
  js::VideoMemoryFillCells(segment, offset, count, value);
}

uint8_t RetraceStatus() {
  return js::RetraceStatus();
}

void ModeControl(uint8_t value) {
  js::ModeControl(value);
}

void HostPageShown(uint16_t top_line) {
  js::HostPageShown(top_line);
}
