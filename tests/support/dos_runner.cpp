// The DOS machine under Unicorn: the MZ loader, the memory map that makes a
// stray access a fault, and the interrupts and ports handed to emu::Pc.
#include "support/dos_runner.h"

#include <stdio.h>
#include <unicorn/unicorn.h>

#include "gen/dos_image.h"

namespace dos {

namespace {

constexpr uint32_t kSegmentBytes = 0x10000;
constexpr uint32_t kProgramBase = kProgramSegment * 16u;
constexpr uint16_t kPspParagraphs = 0x10;
constexpr uint32_t kMzHeaderFields = 0x1C;
// The BIOS data area is the only part of the first page a program may touch.
constexpr uint32_t kLowPageBytes = 0x1000;
constexpr uint32_t kBiosDataStart = 0x400, kBiosDataEnd = 0x500;
constexpr uint32_t kMonoBase = kMonoSegment * 16u, kColourBase = kColourSegment * 16u;
// What DOS leaves in the upper halves of the 32-bit registers is no promise:
// the program must not rely on it.
constexpr uint32_t kUpperGarbage = 0x5A5A0000;

std::string Hex(uint32_t value, int digits) {
  char text[16];
  snprintf(text, sizeof text, "%0*Xh", digits, value);
  return text;
}

// The program as DOS would load it: the image behind the header, and the
// registers it starts with.
struct LoadModule {
  std::string image;
  uint16_t cs, ip, ss, sp;
};

// Reads and checks the MZ header. Returns an empty string or the fault.
std::string ReadMzFile(const std::string& exe, LoadModule* module) {
  if (exe.size() < kMzHeaderFields || exe[0] != 'M' || exe[1] != 'Z') return "no MZ header";
  const auto field = [&exe](gen::MzField at) { return gen::ReadMzField(exe, at); };
  const uint16_t last_page = field(gen::kMzLastPageBytes), pages = field(gen::kMzPages),
                 relocations = field(gen::kMzRelocations),
                 header_paragraphs = field(gen::kMzHeaderParagraphs),
                 min_alloc = field(gen::kMzLeastParagraphs);
  const uint32_t file_bytes = pages * 512u - (last_page ? 512u - last_page : 0u);
  const uint32_t header_bytes = header_paragraphs * 16u;
  if (file_bytes != exe.size())
    return "the MZ header gives " + std::to_string(file_bytes) + " bytes, the file has " +
           std::to_string(exe.size());
  if (relocations != 0) return "the image has relocations";
  if (header_bytes < kMzHeaderFields || header_bytes > file_bytes) return "bad MZ header size";
  module->image = exe.substr(header_bytes);
  if (0x100 + module->image.size() > kSegmentBytes) return "the image overflows its segment";
  const uint32_t image_paragraphs = (static_cast<uint32_t>(module->image.size()) + 15) / 16;
  if (kPspParagraphs + image_paragraphs + min_alloc < kSegmentBytes / 16)
    return "the MZ header asks for less memory than a whole segment";
  // DOS adds the load segment, right behind the prefix, to CS and SS.
  const uint16_t load_segment = kProgramSegment + kPspParagraphs;
  module->ss = static_cast<uint16_t>(load_segment + field(gen::kMzSs));
  module->sp = field(gen::kMzSp);
  module->ip = field(gen::kMzIp);
  module->cs = static_cast<uint16_t>(load_segment + field(gen::kMzCs));
  if (module->cs != kProgramSegment || module->ss != kProgramSegment)
    return "CS and SS do not start on the program segment prefix";
  return "";
}

// One run: the CPU, the PC that answers it, and what the run has shown.
class Machine {
 public:
  Machine(emu::Pc& pc, bool stop_when_keys_run_out, Cpu cpu, Execution& execution)
      : pc_(pc), stop_when_keys_run_out_(stop_when_keys_run_out), cpu_(cpu), run_(execution) {}
  // No flush of the translated code first: it would free the code bitmaps
  // that uc_close leaves behind (scripts/lsan.supp), but it touches the
  // whole 1 GB translation buffer, and parallel tests then run out of memory.
  ~Machine() {
    if (uc_) uc_close(uc_);
  }

  void Run(const LoadModule& module, const Limits& limits);

 private:
  /*** Set-up ***/
  bool Check(uc_err err, const char* what);
  void LoadProgram(const LoadModule& module);
  void AddHooks(const LoadModule& module);

  /*** Registers and memory ***/
  uint16_t Reg(int reg);
  void SetReg(int reg, uint16_t value);
  uint8_t High(int reg) { return static_cast<uint8_t>(Reg(reg) >> 8); }
  uint8_t Low(int reg) { return static_cast<uint8_t>(Reg(reg)); }
  void SetLow(int reg, uint8_t value) { SetReg(reg, (Reg(reg) & 0xFF00) | value); }
  void SetCarry(bool carry);
  // Bytes at DS:offset; false (with a fault) when they leave the segment.
  bool ReadData(uint16_t offset, uint32_t count, std::string* bytes);
  bool ReadName(uint16_t offset, std::string* name);

  /*** Services ***/
  void Fault(const std::string& message);
  void End(emu::Outcome outcome);
  void Interrupt(uint32_t number);
  void Dos();
  void Video();
  void JunkUpperHalves();

  static void OnCode(uc_engine*, uint64_t, uint32_t, void* self);
  static void OnLesserCpuCode(uc_engine*, uint64_t address, uint32_t, void* self);
  static void OnInterrupt(uc_engine*, uint32_t number, void* self);
  static uint32_t OnIn(uc_engine*, uint32_t port, int size, void* self);
  static void OnOut(uc_engine*, uint32_t port, int size, uint32_t value, void* self);
  static void OnLowPage(uc_engine*, uc_mem_type, uint64_t address, int size, int64_t, void* self);
  static void OnFreeMemory(uc_engine*, uc_mem_type, uint64_t address, int size, int64_t,
                           void* self);
  static bool OnBadAccess(uc_engine*, uc_mem_type type, uint64_t address, int size, int64_t,
                          void* self);

  emu::Pc& pc_;
  const bool stop_when_keys_run_out_;
  const Cpu cpu_;
  Execution& run_;
  uc_engine* uc_ = nullptr;
  bool ended_ = false;
  bool keys_ran_out_ = false;  // set by the key wait when the run is to stop there
  bool flags_pushed_ = false;  // the last instruction was PUSHF
};

bool Machine::Check(uc_err err, const char* what) {
  if (err == UC_ERR_OK) return true;
  Fault(std::string(what) + ": " + uc_strerror(err));
  return false;
}

void Machine::Fault(const std::string& message) {
  if (run_.fault.empty()) run_.fault = message;
  if (uc_) uc_emu_stop(uc_);
}

void Machine::End(emu::Outcome outcome) {
  run_.outcome = outcome;
  ended_ = true;
  uc_emu_stop(uc_);
}

/*** Set-up ***/

void Machine::LoadProgram(const LoadModule& module) {
  // The program's segment: the prefix, then the image; the rest is the
  // memory DOS gave it, holding whatever was there.
  std::string segment(kSegmentBytes, '\xCC');
  std::string psp(0x100, '\0');
  psp[0] = '\xCD';  // INT 20h, where a program returning to offset 0 would end
  psp[1] = 0x20;
  const uint16_t memory_top = kProgramSegment + kSegmentBytes / 16;
  psp[2] = static_cast<char>(memory_top & 0xFF);
  psp[3] = static_cast<char>(memory_top >> 8);
  psp.replace(0x80, sizeof pc_.command_tail, reinterpret_cast<const char*>(pc_.command_tail),
              sizeof pc_.command_tail);
  segment.replace(0, psp.size(), psp);
  segment.replace(0x100, module.image.size(), module.image);
  uc_mem_write(uc_, kProgramBase, segment.data(), segment.size());

  const uint8_t video_mode = pc_.video_mode;
  uc_mem_write(uc_, 0x449, &video_mode, 1);
  const uint8_t equipment[2] = {static_cast<uint8_t>(pc_.equipment),
                                static_cast<uint8_t>(pc_.equipment >> 8)};
  uc_mem_write(uc_, 0x410, equipment, 2);

  // DOS starts an MZ program with DS and ES on the prefix.
  for (int reg : {UC_X86_REG_EAX, UC_X86_REG_EBX, UC_X86_REG_ECX, UC_X86_REG_EDX, UC_X86_REG_ESI,
                  UC_X86_REG_EDI, UC_X86_REG_EBP}) {
    uint32_t value = kUpperGarbage;
    uc_reg_write(uc_, reg, &value);
  }
  uint32_t esp = kUpperGarbage | module.sp;
  uc_reg_write(uc_, UC_X86_REG_ESP, &esp);
  SetReg(UC_X86_REG_SS, module.ss);
  SetReg(UC_X86_REG_DS, kProgramSegment);
  SetReg(UC_X86_REG_ES, kProgramSegment);
  SetReg(UC_X86_REG_FS, 0);
  SetReg(UC_X86_REG_GS, 0);
  SetReg(UC_X86_REG_CS, module.cs);
}

void Machine::AddHooks(const LoadModule& module) {
  uc_hook hook;
  uc_hook_add(uc_, &hook, UC_HOOK_CODE, reinterpret_cast<void*>(OnCode), this, kProgramBase,
              kProgramBase + kSegmentBytes - 1);
  if (cpu_ != Cpu::k80386)
    uc_hook_add(uc_, &hook, UC_HOOK_CODE, reinterpret_cast<void*>(OnLesserCpuCode), this,
                kProgramBase, kProgramBase + kSegmentBytes - 1);
  uc_hook_add(uc_, &hook, UC_HOOK_INTR, reinterpret_cast<void*>(OnInterrupt), this, 1, 0);
  uc_hook_add(uc_, &hook, UC_HOOK_INSN, reinterpret_cast<void*>(OnIn), this, 1, 0, UC_X86_INS_IN);
  uc_hook_add(uc_, &hook, UC_HOOK_INSN, reinterpret_cast<void*>(OnOut), this, 1, 0, UC_X86_INS_OUT);
  uc_hook_add(uc_, &hook, UC_HOOK_MEM_READ | UC_HOOK_MEM_WRITE, reinterpret_cast<void*>(OnLowPage),
              this, 0, kLowPageBytes - 1);
  uc_hook_add(uc_, &hook, UC_HOOK_MEM_INVALID, reinterpret_cast<void*>(OnBadAccess), this, 1, 0);
  // Between the end of the image and the stack's kilobyte nothing is stored:
  // the state lives in the image, and the generator promises the stack no more.
  const uint32_t image_end = kProgramBase + 0x100 + static_cast<uint32_t>(module.image.size());
  const uint32_t stack_floor = kProgramBase + module.sp - kStackBytes;
  if (image_end < stack_floor)
    uc_hook_add(uc_, &hook, UC_HOOK_MEM_WRITE, reinterpret_cast<void*>(OnFreeMemory), this,
                image_end, stack_floor - 1);
}

void Machine::Run(const LoadModule& module, const Limits& limits) {
  if (!Check(uc_open(UC_ARCH_X86, UC_MODE_16, &uc_), "starting the CPU")) return;
  // Only the program's segment holds code. Video memory is the PC's own, so
  // that its teletype and the program's stores meet in one place.
  if (!Check(uc_mem_map(uc_, 0, kLowPageBytes, UC_PROT_READ | UC_PROT_WRITE), "mapping") ||
      !Check(uc_mem_map(uc_, kProgramBase, kSegmentBytes, UC_PROT_ALL), "mapping") ||
      !Check(uc_mem_map_ptr(uc_, kMonoBase, emu::kVideoBytes, UC_PROT_READ | UC_PROT_WRITE,
                            pc_.mono_memory),
             "mapping") ||
      !Check(uc_mem_map_ptr(uc_, kColourBase, emu::kVideoBytes, UC_PROT_READ | UC_PROT_WRITE,
                            pc_.colour_memory),
             "mapping"))
    return;
  LoadProgram(module);
  AddHooks(module);
  if (stop_when_keys_run_out_)
    pc_.on_key_wait = [this] {
      keys_ran_out_ = true;
      return false;
    };
  const uc_err err = uc_emu_start(uc_, module.cs * 16u + module.ip, 0xFFFFFFFF, limits.microseconds,
                                  limits.instructions);
  if (err != UC_ERR_OK && run_.fault.empty())
    run_.fault = std::string("the CPU stopped: ") + uc_strerror(err);
  if (!ended_ && run_.fault.empty())
    run_.fault = "the program did not end within " + std::to_string(limits.instructions) +
                 " instructions or " + std::to_string(limits.microseconds / 1000000) + " s";
}

/*** Registers and memory ***/

uint16_t Machine::Reg(int reg) {
  uint16_t value = 0;
  uc_reg_read(uc_, reg, &value);
  return value;
}

void Machine::SetReg(int reg, uint16_t value) {
  uc_reg_write(uc_, reg, &value);
}

void Machine::SetCarry(bool carry) {
  uint32_t flags;
  uc_reg_read(uc_, UC_X86_REG_EFLAGS, &flags);
  flags = carry ? flags | 1 : flags & ~1u;
  uc_reg_write(uc_, UC_X86_REG_EFLAGS, &flags);
}

bool Machine::ReadData(uint16_t offset, uint32_t count, std::string* bytes) {
  if (Reg(UC_X86_REG_DS) != kProgramSegment || offset + count > kSegmentBytes) {
    Fault("a DOS call passes bytes outside the program's segment");
    return false;
  }
  bytes->resize(count);
  uc_mem_read(uc_, kProgramBase + offset, bytes->data(), count);
  return true;
}

bool Machine::ReadName(uint16_t offset, std::string* name) {
  std::string rest;
  if (!ReadData(offset, kSegmentBytes - offset, &rest)) return false;
  const size_t end = rest.find('\0');
  if (end == std::string::npos) {
    Fault("a file name runs past the program's segment");
    return false;
  }
  *name = rest.substr(0, end);
  return true;
}

/*** Services ***/

void Machine::Dos() {
  switch (High(UC_X86_REG_AX)) {
    case 0x02:
      pc_.PutChar(Low(UC_X86_REG_DX));
      SetLow(UC_X86_REG_AX, Low(UC_X86_REG_DX));
      return;
    case 0x09: {
      std::string rest, text;
      const uint16_t offset = Reg(UC_X86_REG_DX);
      if (!ReadData(offset, kSegmentBytes - offset, &rest)) return;
      const size_t end = rest.find('$');
      if (end == std::string::npos) return Fault("a $-ended text runs past the program's segment");
      text = rest.substr(0, end);
      uint16_t written;
      pc_.Write(1, reinterpret_cast<const uint8_t*>(text.data()),
                static_cast<uint16_t>(text.size()), &written);
      SetLow(UC_X86_REG_AX, '$');
      return;
    }
    case 0x07: {
      const uint8_t key = pc_.GetKey();
      if (keys_ran_out_) return End({-1, false, true});
      SetLow(UC_X86_REG_AX, key);
      return;
    }
    case 0x08: {
      uint8_t key;
      const bool no_break = pc_.GetKeyOrBreak(&key);
      if (keys_ran_out_) return End({-1, false, true});
      if (!no_break) return End({emu::kBreakExitCode, true, false});
      SetLow(UC_X86_REG_AX, key);
      return;
    }
    case 0x3C: {
      std::string name;
      uint16_t handle;
      if (!ReadName(Reg(UC_X86_REG_DX), &name)) return;
      if (Reg(UC_X86_REG_CX) != 0) return Fault("a file created with attributes");
      const bool created = pc_.Create(name.c_str(), &handle);
      SetReg(UC_X86_REG_AX, created ? handle : 0x0005);  // access denied
      SetCarry(!created);
      return;
    }
    case 0x3E: {
      const bool closed = pc_.Close(Reg(UC_X86_REG_BX));
      if (!closed) SetReg(UC_X86_REG_AX, 0x0006);  // invalid handle
      SetCarry(!closed);
      return;
    }
    case 0x40: {
      std::string bytes;
      uint16_t written;
      if (!ReadData(Reg(UC_X86_REG_DX), Reg(UC_X86_REG_CX), &bytes)) return;
      const bool done =
          pc_.Write(Reg(UC_X86_REG_BX), reinterpret_cast<const uint8_t*>(bytes.data()),
                    static_cast<uint16_t>(bytes.size()), &written);
      SetReg(UC_X86_REG_AX, done ? written : 0x0005);
      SetCarry(!done);
      return;
    }
    case 0x44: {
      uint16_t info;
      if (Low(UC_X86_REG_AX) != 0x00) break;
      const bool open = pc_.DeviceInfo(Reg(UC_X86_REG_BX), &info);
      SetReg(UC_X86_REG_DX, open ? info : Reg(UC_X86_REG_DX));
      SetReg(UC_X86_REG_AX, open ? info : 0x0006);  // invalid handle
      SetCarry(!open);
      return;
    }
    case 0x4C:
      return End({Low(UC_X86_REG_AX), false, false});
  }
  Fault("unknown DOS function AX=" + Hex(Reg(UC_X86_REG_AX), 4));
}

void Machine::Video() {
  const uint8_t function = High(UC_X86_REG_AX);
  // Every call the viewer makes names page 0, and one character at a time.
  const bool page_zero = High(UC_X86_REG_BX) == 0;
  switch (function) {
    case 0x01:
      pc_.SetCursorShape(Reg(UC_X86_REG_CX));
      return;
    case 0x02:
      if (!page_zero) break;
      pc_.SetCursor(High(UC_X86_REG_DX), Low(UC_X86_REG_DX));
      return;
    case 0x03:
      if (!page_zero) break;
      SetReg(UC_X86_REG_DX, static_cast<uint16_t>(pc_.cursor_row << 8 | pc_.cursor_column));
      SetReg(UC_X86_REG_CX, pc_.cursor_shape);
      return;
    case 0x06:
      if (Low(UC_X86_REG_AX) != 0) break;
      pc_.ClearWindow(High(UC_X86_REG_BX), High(UC_X86_REG_CX), Low(UC_X86_REG_CX),
                      High(UC_X86_REG_DX), Low(UC_X86_REG_DX));
      return;
    case 0x09:
      if (!page_zero || Reg(UC_X86_REG_CX) != 1) break;
      pc_.PutCharAttr(Low(UC_X86_REG_AX), Low(UC_X86_REG_BX));
      return;
    case 0x0A:
      if (!page_zero || Reg(UC_X86_REG_CX) != 1) break;
      pc_.PutCellChar(Low(UC_X86_REG_AX));
      return;
    case 0x0B:
      if (!page_zero) break;
      pc_.SetBorder(Low(UC_X86_REG_BX));
      return;
    case 0x10:
      // Only an EGA or later BIOS has the blink switch.
      if (Low(UC_X86_REG_AX) != 0x03 || Low(UC_X86_REG_BX) > 1 ||
          !pc_.SetBlink(Low(UC_X86_REG_BX) != 0))
        break;
      return;
    case 0x12:
      if (Low(UC_X86_REG_BX) != 0x10) break;
      SetReg(UC_X86_REG_BX, pc_.ega_info);
      return;
  }
  Fault("unsupported video call AX=" + Hex(Reg(UC_X86_REG_AX), 4) +
        " BX=" + Hex(Reg(UC_X86_REG_BX), 4) + " CX=" + Hex(Reg(UC_X86_REG_CX), 4));
}

void Machine::Interrupt(uint32_t number) {
  run_.calls.push_back({run_.instructions, static_cast<uint8_t>(number), High(UC_X86_REG_AX)});
  switch (number) {
    case 0x21:
      Dos();
      break;
    case 0x10:
      Video();
      break;
    case 0x11:
      SetReg(UC_X86_REG_AX, pc_.equipment);
      break;
    default:
      return Fault("unexpected interrupt " + Hex(number, 2));
  }
  JunkUpperHalves();
}

void Machine::JunkUpperHalves() {
  // A different junk for every call and register, never 0.
  const uint32_t call = static_cast<uint32_t>(run_.calls.size());
  int index = 0;
  for (int reg : {UC_X86_REG_EAX, UC_X86_REG_EBX, UC_X86_REG_ECX, UC_X86_REG_EDX, UC_X86_REG_ESI,
                  UC_X86_REG_EDI, UC_X86_REG_EBP}) {
    uint32_t value;
    uc_reg_read(uc_, reg, &value);
    const uint32_t junk = 0x8000u | ((call * 7 + index++) & 0x7FFF);
    value = (junk << 16) | (value & 0xFFFF);
    uc_reg_write(uc_, reg, &value);
  }
}

void Machine::OnCode(uc_engine*, uint64_t, uint32_t, void* self) {
  ++static_cast<Machine*>(self)->run_.instructions;
}

void Machine::OnLesserCpuCode(uc_engine* uc, uint64_t address, uint32_t, void* self) {
  Machine& machine = *static_cast<Machine*>(self);
  if (machine.flags_pushed_) {
    // The word PUSHF has just stored at SS:SP, as the lesser CPU stores it.
    const uint32_t top = machine.Reg(UC_X86_REG_SS) * 16u + machine.Reg(UC_X86_REG_SP);
    uint16_t flags;
    uc_mem_read(uc, top, &flags, 2);
    flags = machine.cpu_ == Cpu::k8086 ? flags | 0xF000 : flags & 0x0FFF;
    uc_mem_write(uc, top, &flags, 2);
  }
  uint8_t opcode;
  uc_mem_read(uc, address, &opcode, 1);
  machine.flags_pushed_ = opcode == 0x9C;
}

void Machine::OnInterrupt(uc_engine*, uint32_t number, void* self) {
  static_cast<Machine*>(self)->Interrupt(number);
}

uint32_t Machine::OnIn(uc_engine*, uint32_t port, int size, void* self) {
  Machine& machine = *static_cast<Machine*>(self);
  if (port == 0x3DA && size == 1) return machine.pc_.ReadRetrace();
  machine.Fault("read from port " + Hex(port, 4));
  return 0xFF;
}

void Machine::OnOut(uc_engine*, uint32_t port, int size, uint32_t value, void* self) {
  Machine& machine = *static_cast<Machine*>(self);
  if (port == 0x3D8 && size == 1)
    machine.pc_.SetModeControl(static_cast<uint8_t>(value));
  else
    machine.Fault("write to port " + Hex(port, 4));
}

void Machine::OnLowPage(uc_engine*, uc_mem_type type, uint64_t address, int size, int64_t,
                        void* self) {
  if (address >= kBiosDataStart && address + size <= kBiosDataEnd) return;
  static_cast<Machine*>(self)->Fault(
      std::string(type == UC_MEM_WRITE ? "write to " : "read from ") +
      Hex(static_cast<uint32_t>(address), 5) + ", below the BIOS data area's end but outside it");
}

void Machine::OnFreeMemory(uc_engine*, uc_mem_type, uint64_t address, int, int64_t, void* self) {
  static_cast<Machine*>(self)->Fault(
      "write to " + Hex(static_cast<uint32_t>(address - kProgramBase), 4) +
      ", between the end of the image and the stack's last " + std::to_string(kStackBytes) +
      " bytes: the stack outgrew them, or a stray store");
}

bool Machine::OnBadAccess(uc_engine*, uc_mem_type type, uint64_t address, int size, int64_t,
                          void* self) {
  const char* what = type == UC_MEM_WRITE_UNMAPPED || type == UC_MEM_WRITE_PROT ? "write to "
                     : type == UC_MEM_FETCH_UNMAPPED || type == UC_MEM_FETCH_PROT
                         ? "code fetched from "
                         : "read from ";
  static_cast<Machine*>(self)->Fault(
      what + Hex(static_cast<uint32_t>(address), 5) + " (" + std::to_string(size) +
      " bytes), outside the program's segment, video memory and the BIOS data area");
  return false;
}

}  // namespace

Execution Execute(const std::string& exe, emu::Pc& pc, bool stop_when_keys_run_out,
                  const Limits& limits, Cpu cpu) {
  Execution run;
  LoadModule module;
  run.fault = ReadMzFile(exe, &module);
  if (!run.fault.empty()) return run;
  auto saved_key_wait = pc.on_key_wait;
  {
    Machine machine(pc, stop_when_keys_run_out, cpu, run);
    machine.Run(module, limits);
  }
  pc.on_key_wait = saved_key_wait;
  return run;
}

}  // namespace dos
