// The emulated PC's devices. Everything here follows what a DOS program sees
// of a real PC; nothing of it is visible to the core but through platform.h.
#include "platform/emulated/pc.h"

#include <string.h>

#include "platform/scan_codes.h"

namespace emu {

Pc::Pc(Adapter adapter) {
  const bool mono = adapter == Adapter::kEgaMono || adapter == Adapter::kMda;
  video_mode = mono ? 7 : 3;
  equipment = mono ? 0x0030 : 0x0020;
  switch (adapter) {
    case Adapter::kCga:
    case Adapter::kMda:
      ega_info = 0x0010;  // no EGA BIOS: BX comes back unchanged
      break;
    case Adapter::kEgaColour:
      ega_info = 0x0003;  // BH 0 colour, BL 256 KB
      break;
    case Adapter::kEgaMono:
      ega_info = 0x0103;
      break;
  }
  cursor_shape = mono ? 0x0C0D : 0x0607;
  // Power-on screen: blanks in light grey on black.
  for (uint32_t i = 0; i < kVideoBytes; i += 2) {
    colour_memory[i] = mono_memory[i] = ' ';
    colour_memory[i + 1] = mono_memory[i + 1] = 0x07;
  }
  // No arguments: an empty command tail.
  memset(command_tail, 0, sizeof command_tail);
  command_tail[1] = '\r';
}

void Pc::SetArguments(const std::vector<std::string>& args) {
  // A DOS shell passes a blank and then the words joined by single blanks.
  std::string text;
  for (const std::string& arg : args) text += " " + arg;
  if (text.size() > 126) text.resize(126);
  memset(command_tail, 0, sizeof command_tail);
  command_tail[0] = static_cast<uint8_t>(text.size());
  memcpy(command_tail + 1, text.data(), text.size());
  command_tail[1 + text.size()] = '\r';
}

void Pc::PushKeys(const std::string& bytes) {
  keys_ += bytes;
}

// ---- Video ------------------------------------------------------------------

uint8_t* Pc::VideoSegment(uint16_t segment) {
  if (segment == kColourSegment) return colour_memory;
  if (segment == kMonoSegment) return mono_memory;
  return nullptr;
}

uint8_t* Pc::ActivePage() {
  return Monochrome() ? mono_memory : colour_memory;
}

const uint8_t* Pc::Page() const {
  return Monochrome() ? mono_memory : colour_memory;
}

uint8_t Pc::Cell(int row, int column) const {
  return Page()[row * kRowBytes + column * 2];
}

uint8_t Pc::Attr(int row, int column) const {
  return Page()[row * kRowBytes + column * 2 + 1];
}

std::string Pc::Row(int row) const {
  std::string text;
  for (int column = 0; column < kColumns; ++column) text += static_cast<char>(Cell(row, column));
  return text;
}

bool Pc::Blinking() const {
  if (HasEgaBios()) return blink != 0;
  if (Monochrome()) return true;
  return mode_control < 0 || (mode_control & 0x20) != 0;
}

// ---- BIOS -------------------------------------------------------------------

void Pc::BiosCursorShape(uint16_t shape) {
  cursor_shape = shape;
}

void Pc::BiosSetCursor(uint8_t row, uint8_t column) {
  UseScreen();
  cursor_row = row;
  cursor_column = column;
}

void Pc::BiosGetCursor(uint8_t* row, uint8_t* column) {
  *row = cursor_row;
  *column = cursor_column;
}

void Pc::BiosClearWindow(uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right) {
  UseScreen();
  uint8_t* page = ActivePage();
  for (int row = top; row <= bottom && row < kRows; ++row)
    for (int column = left; column <= right && column < kColumns; ++column) {
      page[row * kRowBytes + column * 2] = ' ';
      page[row * kRowBytes + column * 2 + 1] = attr;
    }
}

void Pc::BiosPutCharAttr(uint8_t ch, uint8_t attr) {
  UseScreen();
  uint8_t* cell = ActivePage() + cursor_row * kRowBytes + cursor_column * 2;
  cell[0] = ch;
  cell[1] = attr;
}

void Pc::BiosPutChar(uint8_t ch) {
  UseScreen();
  StoreChar(ch);
}

void Pc::StoreChar(uint8_t ch) {
  ActivePage()[cursor_row * kRowBytes + cursor_column * 2] = ch;
}

void Pc::BiosBorder(uint8_t colour) {
  UseScreen();
  border = colour;
}

uint16_t Pc::BiosEgaInfo() {
  return ega_info;
}

uint16_t Pc::BiosEquipment() {
  return equipment;
}

uint8_t Pc::BiosVideoMode() {
  return video_mode;
}

// A BIOS older than the EGA's has no such function: nothing happens.
void Pc::BiosBlink(bool blinking) {
  if (!HasEgaBios()) return;
  UseScreen();
  blink = blinking;
}

// ---- Video memory and adapter registers --------------------------------------

// Offsets wrap inside the adapter's window, as its address lines do; a
// segment that is no adapter's takes nothing.

void Pc::VideoMemoryWrite(uint16_t segment, uint16_t offset, uint8_t value) {
  UseScreen();
  if (uint8_t* memory = VideoSegment(segment)) memory[offset % kVideoBytes] = value;
}

// The segment is looked up once for a run of cells: these two draw every
// page, the cells of a full screen at a time.
void Pc::VideoMemoryWriteText(uint16_t segment, uint16_t offset, const uint8_t* text,
                              uint16_t count, uint8_t attr) {
  if (count == 0) return;
  UseScreen();
  uint8_t* const memory = VideoSegment(segment);
  if (!memory) return;
  for (uint16_t i = 0; i < count; ++i) {
    memory[offset++ % kVideoBytes] = text[i];
    memory[offset++ % kVideoBytes] = attr;
  }
}

void Pc::VideoMemoryFillCells(uint16_t segment, uint16_t offset, uint16_t count, uint8_t value) {
  if (count == 0) return;
  UseScreen();
  uint8_t* const memory = VideoSegment(segment);
  if (!memory) return;
  // Every other byte of a word, in the host's byte order: four cells at a
  // time, their other bytes kept.
  uint8_t every_other[8], others[8];
  for (int i = 0; i < 8; ++i) {
    every_other[i] = i % 2 ? 0 : value;
    others[i] = i % 2 ? 0xFF : 0;
  }
  uint64_t fill, keep;
  memcpy(&fill, every_other, sizeof fill);
  memcpy(&keep, others, sizeof keep);
  // A run at a time, up to where the offsets wrap round the window.
  while (count > 0) {
    const uint32_t at = offset % kVideoBytes;
    const uint32_t room = (kVideoBytes - at + 1) / 2;
    const uint16_t run = count < room ? count : static_cast<uint16_t>(room);
    uint8_t* const cells = memory + at;
    uint32_t i = 0;
    for (; i + 4 <= run && at + 2 * i + 8 <= kVideoBytes; i += 4) {
      uint64_t word;
      memcpy(&word, cells + 2 * i, sizeof word);
      word = (word & keep) | fill;
      memcpy(cells + 2 * i, &word, sizeof word);
    }
    for (; i < run; ++i) cells[2 * i] = value;
    count = static_cast<uint16_t>(count - run);
    offset = static_cast<uint16_t>(offset + 2 * run);
  }
}

void Pc::ModeControl(uint8_t value) {
  UseScreen();
  mode_control = value;
}

uint8_t Pc::RetraceStatus() {
  // Each read flips between display and retrace, so every wait ends.
  retrace_ ^= 0x08;
  if (retrace_) ++retrace_waits;
  return retrace_ | 0x01;
}

void Pc::ScrollUp() {
  uint8_t* page = ActivePage();
  uint8_t* const last_row = page + (kRows - 1) * kRowBytes;
  const uint8_t fill = last_row[cursor_column * 2 + 1];
  memmove(page, page + kRowBytes, (kRows - 1) * kRowBytes);
  for (int column = 0; column < kColumns; ++column) {
    last_row[column * 2] = ' ';
    last_row[column * 2 + 1] = fill;
  }
}

void Pc::Teletype(uint8_t ch) {
  if (on_teletype) on_teletype(ch);
  switch (ch) {
    case 0x07:
      ++beeps;
      if (on_beep) on_beep();
      return;
    case 0x08:
      if (cursor_column > 0) --cursor_column;
      return;
    case '\r':
      cursor_column = 0;
      return;
    case '\n':
      break;
    default:
      StoreChar(ch);
      if (++cursor_column < kColumns) return;
      cursor_column = 0;
      break;
  }
  if (cursor_row < kRows - 1)
    ++cursor_row;
  else
    ScrollUp();
}

// ---- The host ---------------------------------------------------------------------

void Pc::HostPageShown(uint16_t top_line) {
  shown_top_line = top_line;
  if (on_page_shown) on_page_shown(top_line);
}

// ---- DOS ----------------------------------------------------------------------

long Pc::Sink(const std::function<long(const uint8_t*, uint32_t)>& hook, std::string& store,
              const uint8_t* bytes, uint32_t count) {
  if (hook) return hook(bytes, count);
  store.append(reinterpret_cast<const char*>(bytes), count);
  return count;
}

void Pc::DosPutChar(uint8_t ch) {
  uint16_t written;
  DosWrite(1, &ch, 1, &written);
}

uint8_t Pc::DosGetKey() {
  ++key_reads;
  while (next_key_ == keys_.size() && !keys_ended_) {
    if (!on_key_wait || !on_key_wait()) keys_ended_ = true;
  }
  const bool scan_code = scan_code_next_;
  // Past the end of the stream: ESC for ever.
  const uint8_t key =
      next_key_ == keys_.size() ? kKeyEsc : static_cast<uint8_t>(keys_[next_key_++]);
  if (next_key_ == keys_.size()) {
    keys_.clear();
    next_key_ = 0;
  }
  scan_code_next_ = !scan_code && key == 0x00;
  return key;
}

bool Pc::GetKeyOrBreak(uint8_t* key) {
  // The scan code of an extended key is no break, though the NUL key's is 03h.
  const bool scan_code = scan_code_next_;
  *key = DosGetKey();
  if (scan_code || *key != kKeyCtrlC) return true;
  for (const char* echo = "^C\r\n"; *echo; ++echo) Teletype(static_cast<uint8_t>(*echo));
  return false;
}

uint8_t Pc::DosGetKeyBreak() {
  uint8_t key;
  if (!GetKeyOrBreak(&key)) End({kBreakExitCode, true, false});
  return key;
}

void Pc::DosExit(uint8_t code) {
  End({code, false, false});
}

const uint8_t* Pc::CommandTail() {
  return command_tail;
}

bool Pc::DosWrite(uint16_t handle, const void* data, uint16_t count, uint16_t* written) {
  const uint8_t* const bytes = static_cast<const uint8_t*>(data);
  *written = 0;
  long done;
  if (handle == 1 && !stdout_redirected) {
    for (uint16_t i = 0; i < count; ++i) Teletype(bytes[i]);
    done = count;
  } else if (handle == 1) {
    done = Sink(on_stdout, stdout_bytes, bytes, count);
  } else if (handle == 4) {
    done = Sink(on_printer, printer, bytes, count);
  } else {
    done = disk ? disk->Write(handle, bytes, count) : -1;
    if (done == 0 && count > 0) return false;
  }
  if (done < 0) return false;
  *written = static_cast<uint16_t>(done);
  return true;
}

bool Pc::DosEndPrintJob() {
  return !on_print_job_end || on_print_job_end();
}

bool Pc::DosCreate(const char* name, uint16_t* handle) {
  // Only a plain name in the current directory: a path is no DOS file name here.
  if (!*name) return false;
  for (const char* ch = name; *ch; ++ch)
    if (*ch == '/' || *ch == '\\' || *ch == ':') return false;
  return disk && disk->Create(name, handle);
}

// 0 for a handle that is not open.
uint16_t Pc::DosDeviceInfo(uint16_t handle) {
  constexpr uint16_t kConsole = 0x80D3;  // a device: console input and output
  constexpr uint16_t kPrinter = 0x80A0;  // a device, not the console
  constexpr uint16_t kFileOnC = 0x0002;  // a file on drive C
  if (handle <= 2) return handle == 1 && stdout_redirected ? kFileOnC : kConsole;
  if (handle == 4) return kPrinter;
  return disk && disk->IsOpen(handle) ? kFileOnC : 0;
}

bool Pc::DosClose(uint16_t handle) {
  return disk && disk->Close(handle);
}

}  // namespace emu
