// The viewer's WebAssembly module: the core on the emulated PC, as the native
// build runs it, in a page's script (module.js). The PC's hooks are the
// module's imports from the script ("host"); its state, for the script to
// draw and the tests to compare, is read through the exports. A run ends by
// the script's End, which throws: the module's stack is left as it stands.
#include <stdlib.h>
#include <string.h>

#include "frame/frame.h"
#include "image/image_block.h"
#include "image/state.h"
#include "platform/emulated/pc.h"
#include "platform/position.h"
#include "platform/web/page_text.h"

#define HOST_IMPORT(name) __attribute__((import_module("host"), import_name(#name)))
#define EXPORT(name) __attribute__((export_name(#name)))

// The script's side of each hook, imported from "host" under the name given.
namespace script {
// Called when the key stream is empty: the script pushes keys (PushKeys)
// and returns true, or returns false at the stream's end. It may suspend
// the module meanwhile (asyncify): the page waits for the reader's keys.
HOST_IMPORT(KeyWait) bool KeyWait();
HOST_IMPORT(PrinterWrite) int32_t PrinterWrite(const uint8_t* bytes, uint32_t count);
HOST_IMPORT(PrintJobEnd) bool PrintJobEnd();
HOST_IMPORT(Beep) void Beep();
HOST_IMPORT(PageShown) void PageShown(uint16_t top_line);
// The disk: a file by `name` (ASCIIZ), its handle, or -1 when none is made.
HOST_IMPORT(FileCreate) int32_t FileCreate(const char* name);
HOST_IMPORT(FileWrite) int32_t FileWrite(uint16_t handle, const uint8_t* bytes, uint16_t count);
// Whether the file got its name.
HOST_IMPORT(FileClose) bool FileClose(uint16_t handle);
// Ends the run; never returns.
HOST_IMPORT(End) void End(int32_t exit_code, bool by_break);
}  // namespace script

namespace {

// The script's disk, which a page downloads a closed file from. Like DOS it
// keeps a few files open at once; the viewer opens one.
class HostDisk final : public emu::Disk {
 public:
  bool Create(const char* name, uint16_t* handle) override {
    uint16_t* const free = Find(kNoFile);
    if (!free) return false;  // too many open files
    const int32_t made = script::FileCreate(name);
    if (made < 0) return false;
    *handle = *free = static_cast<uint16_t>(made);
    return true;
  }
  long Write(uint16_t handle, const uint8_t* bytes, uint16_t count) override {
    return IsOpen(handle) ? script::FileWrite(handle, bytes, count) : -1;
  }
  bool Close(uint16_t handle) override {
    uint16_t* const file = Find(handle);
    if (!file) return false;
    *file = kNoFile;
    return script::FileClose(handle);
  }
  bool IsOpen(uint16_t handle) const override {
    return handle != kNoFile && const_cast<HostDisk*>(this)->Find(handle);
  }

 private:
  static constexpr uint16_t kNoFile = 0;  // handle 0 is standard input's
  uint16_t* Find(uint16_t handle) {
    for (uint16_t& file : open_)
      if (file == handle) return &file;
    return nullptr;
  }
  uint16_t open_[8] = {};  // the open files' handles
};

// The PC of this run; a module instance runs the viewer once.
emu::Pc* pc = nullptr;

}  // namespace

void emu::End(const Outcome& outcome) {
  script::End(outcome.exit_code, outcome.by_break);
  __builtin_trap();
}

namespace exports {

// Runs the viewer of the document a page carries (page_text.h): the image
// block's fields and trailer at `head`, its records as the text at `text`,
// on a PC with display card `adapter` (emu::Adapter) and the 128-byte command
// tail at `tail` (none: no arguments), standard output redirected or not.
// Returns only when the document is missing or damaged (the BlockCheck as a
// number); the viewer itself ends through End.
EXPORT(Start)
int Start(const uint8_t* head, uint32_t head_size, const uint8_t* text, uint32_t text_size,
          int adapter, const uint8_t* tail, bool stdout_redirected) {
  uint8_t* const block = static_cast<uint8_t*>(malloc(head_size + text_size + 1));
  if (!block) __builtin_trap();  // as operator new does when the heap cannot grow
  const uint32_t size = web::BlockOfPage(head, head_size, text, text_size, block);
  if (size == 0) return static_cast<int>(BlockCheck::kDamaged);
  ImageBlock image;
  const BlockCheck check = FindImageBlock(block, size, &image);
  if (check != BlockCheck::kValid) return static_cast<int>(check);
  InstallImageBlock(image);
  pc = new emu::Pc(static_cast<emu::Adapter>(adapter));
  if (tail) memcpy(pc->command_tail, tail, sizeof pc->command_tail);
  pc->stdout_redirected = stdout_redirected;
  pc->disk = new HostDisk;
  pc->on_key_wait = script::KeyWait;
  pc->on_printer = script::PrinterWrite;
  pc->on_print_job_end = script::PrintJobEnd;
  pc->on_beep = script::Beep;
  pc->on_page_shown = script::PageShown;
  emu::running = pc;
  ViewerMain();
}

// Room for `size` bytes the script passes in.
EXPORT(Allocate) void* Allocate(uint32_t size) {
  return malloc(size);
}

EXPORT(PushKeys) void PushKeys(const char* bytes, uint32_t count) {
  pc->PushKeys(std::string(bytes, count));
}

// Where the reader is with the page from `top_line` (WritePosition), as
// text the script reads up to its zero.
EXPORT(Position) const char* Position(uint16_t top_line, bool lines) {
  static char text[kPositionBytes];
  WritePosition(top_line, Header.LineCount, lines, text);
  return text;
}

// ---- The machine, for the script to draw and the tests to compare ---------------

// Each an export of its name, which returns `value`.
#define STATE(name, type, value) \
  EXPORT(name) type name() {     \
    return value;                \
  }
// clang-format off
STATE(Page, const uint8_t*, pc->Page())  // page 0 of the active adapter
STATE(ColourMemory, const uint8_t*, pc->colour_memory)
STATE(MonoMemory, const uint8_t*, pc->mono_memory)
STATE(Monochrome, bool, pc->Monochrome())
STATE(Blinking, bool, pc->Blinking())
STATE(CursorRow, int, pc->cursor_row)
STATE(CursorColumn, int, pc->cursor_column)
STATE(CursorShape, int, pc->cursor_shape)
STATE(Border, int, pc->border)
STATE(ModeControl, int, pc->mode_control)
STATE(Blink, int, pc->blink)
STATE(StdoutBytes, const char*, pc->stdout_bytes.data())
STATE(StdoutSize, uint32_t, pc->stdout_bytes.size())
STATE(Beeps, int, pc->beeps)
STATE(RetraceWaits, int, static_cast<int>(pc->retrace_waits))
STATE(LineCount, int, Header.LineCount)
// clang-format on
#undef STATE

}  // namespace exports
