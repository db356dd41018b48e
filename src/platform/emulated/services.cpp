// The platform services bound to the emulated PC that is running: each
// decodes its arguments and lets the PC carry it out.
#include <setjmp.h>

#include "platform/emulated/run.h"
#include "platform/platform.h"

namespace {

emu::Pc* running = nullptr;  // the PC the program runs on
jmp_buf* unwind = nullptr;   // where DosExit and the break handling return to
emu::Outcome outcome;

[[noreturn]] void End(int code, bool by_break, bool stopped = false) {
  outcome = {code, by_break, stopped};
  longjmp(*unwind, 1);
}

}  // namespace

namespace emu {

Outcome Run(Pc& pc, void (*entry)()) {
  jmp_buf here;
  Pc* const outer_pc = running;
  jmp_buf* const outer_unwind = unwind;
  running = &pc;
  unwind = &here;
  if (setjmp(here) == 0) {
    entry();
    outcome = {0, false, false};  // the entry point returned: not a way the viewer ends
  }
  running = outer_pc;
  unwind = outer_unwind;
  return outcome;
}

void Stop() {
  End(-1, false, true);
}

}  // namespace emu

void DosPutChar(uint8_t ch) {
  running->PutChar(ch);
}

uint8_t DosGetKey() {
  return running->GetKey();
}

uint8_t DosGetKeyBreak() {
  uint8_t key;
  if (!running->GetKeyOrBreak(&key)) End(emu::kBreakExitCode, true);
  return key;
}

bool DosCreate(const char* name, uint16_t* handle) {
  return running->Create(name, handle);
}

bool DosClose(uint16_t handle) {
  return running->Close(handle);
}

bool DosWrite(uint16_t handle, const void* bytes, uint16_t count, uint16_t* written) {
  return running->Write(handle, static_cast<const uint8_t*>(bytes), count, written);
}

bool DosEndPrintJob() {
  return running->EndPrintJob();
}

void DosExit(uint8_t code) {
  End(code, false);
}

uint16_t DosDeviceInfo(uint16_t handle) {
  uint16_t info;
  return running->DeviceInfo(handle, &info) ? info : 0;
}

const uint8_t* CommandTail() {
  return running->command_tail;
}

void BiosCursorShape(uint16_t shape) {
  running->SetCursorShape(shape);
}

void BiosSetCursor(uint8_t row, uint8_t column) {
  running->SetCursor(row, column);
}

void BiosGetCursor(uint8_t* row, uint8_t* column) {
  *row = running->cursor_row;
  *column = running->cursor_column;
}

void BiosClearWindow(uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right) {
  running->ClearWindow(attr, top, left, bottom, right);
}

void BiosPutCharAttr(uint8_t ch, uint8_t attr) {
  running->PutCharAttr(ch, attr);
}

void BiosPutChar(uint8_t ch) {
  running->PutCellChar(ch);
}

void BiosBorder(uint8_t colour) {
  running->SetBorder(colour);
}

uint16_t BiosEgaInfo() {
  return running->ega_info;
}

void BiosBlink(bool blink) {
  running->SetBlink(blink);
}

uint16_t BiosEquipment() {
  return running->equipment;
}

uint8_t BiosVideoMode() {
  return running->video_mode;
}

void VideoMemoryWrite(uint16_t segment, uint16_t offset, uint8_t value) {
  running->WriteVideo(segment, offset, value);
}

void VideoMemoryWriteText(uint16_t segment, uint16_t offset, const uint8_t* text, uint16_t count,
                          uint8_t attr) {
  running->WriteText(segment, offset, text, count, attr);
}

void VideoMemoryFillCells(uint16_t segment, uint16_t offset, uint16_t count, uint8_t value) {
  running->FillCells(segment, offset, count, value);
}

uint8_t RetraceStatus() {
  return running->ReadRetrace();
}

void ModeControl(uint8_t value) {
  running->SetModeControl(value);
}

void HostPageShown(uint16_t top_line) {
  running->PageShown(top_line);
}
