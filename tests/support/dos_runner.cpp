// The DOS machine under Unicorn: the MZ loader, the memory map that makes a
// stray access a fault, and the interrupts and ports handed to emu::Pc.
#include "support/dos_runner.h"

#include <stdio.h>
#include <unicorn/unicorn.h>

#include <algorithm>
#include <iterator>
#include <tuple>
#include <type_traits>
#include <utility>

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

/*** The services' calls, as services.def gives them ***/

// What a call passes values in: a register, the byte an IN or OUT
// instruction moves (PORT), the carry flag (CARRY: set for a false result),
// or nothing (NONE).
enum Register { AL, AH, BL, BH, CL, CH, DL, DH, AX, BX, CX, DX, PORT, CARRY, NONE };

struct Fixed {
  Register reg;
  uint16_t value;
};

// How the DOS build reaches a service.
struct Via {
  int interrupt = -1;               // the software interrupt, or -1
  int port_in = -1;                 // the port it reads, or -1
  int port_out = -1;                // the port it writes, or -1
  std::vector<Fixed> fixed;         // the registers that select the call, AH first
  std::vector<Register> registers;  // where each parameter passes
  Register result = NONE;
};

// The forms of a service's call (services.def) as a Via.
// clang-format off
#define UNPARENTHESIZE(...) __VA_ARGS__
#define INT(number, fixed, registers, result) \
  Via{number, -1, -1, {UNPARENTHESIZE fixed}, {UNPARENTHESIZE registers}, result}
#define PORT_IN(port) Via{-1, port, -1, {}, {}, PORT}
#define PORT_OUT(port) Via{-1, -1, port, {}, {PORT}, NONE}
#define MEMORY Via{}
#define NOTHING Via{}
// clang-format on

class Machine;

struct Service {
  void (Machine::*serve)(const Via& via);  // decodes the registers, calls the PC's service
  Via via;
};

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
  uint16_t Reg(uc_x86_reg reg);
  void SetReg(uc_x86_reg reg, uint16_t value);
  uint8_t High(uc_x86_reg reg) { return static_cast<uint8_t>(Reg(reg) >> 8); }
  void SetLow(uc_x86_reg reg, uint8_t value) { SetReg(reg, (Reg(reg) & 0xFF00) | value); }
  void SetCarry(bool carry);
  // A value where a call passes it, and a value stored there.
  uint16_t Read(Register where);
  void Write(Register where, uint16_t value);
  // Bytes at DS:offset; false (with a fault) when they leave the segment.
  bool ReadData(uint16_t offset, uint32_t count, std::string* bytes);
  bool ReadName(uint16_t offset, std::string* name);

  /*** Services ***/
  template <typename T>
  friend struct Argument;
  void Fault(const std::string& message);
  void End(emu::Outcome outcome);
  void Interrupt(uint32_t number);
  // The service the registers select of those that interrupt `number` serves.
  const Service* Find(int number);
  void Serve(const Service& service);
  template <auto service>
  void Serve(const Via& via);
  template <typename Result, typename... Params, size_t... I>
  void Call(Result (emu::Pc::*service)(Params...), const Via& via, std::index_sequence<I...>);
  void WriteDollarText();
  void JunkUpperHalves();
  static const Service kServices[];  // every service, as services.def lists it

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
  uint8_t port_value_ = 0;     // the byte of the IN or OUT being served
};

// An argument of a service as its registers pass it: a number or a flag in
// its register.
template <typename T>
struct Argument {
  static_assert(std::is_integral_v<T>);
  Argument(Machine& machine, const Via& via, size_t index)
      : value(static_cast<T>(machine.Read(via.registers[index]))) {}
  T Pass() const { return value; }
  void Return(Machine&, Register) const {}
  T value;
};

// An out-parameter: its register receives the value after the call.
template <typename T>
struct Argument<T*> {
  Argument(Machine&, const Via&, size_t) {}
  T* Pass() { return &value; }
  void Return(Machine& machine, Register where) const { machine.Write(where, value); }
  T value = 0;
};

// Bytes at DS:register, as many as the parameter after them counts.
template <typename T>
struct Argument<const T*> {
  Argument(Machine& machine, const Via& via, size_t index) {
    machine.ReadData(machine.Read(via.registers[index]), machine.Read(via.registers[index + 1]),
                     &bytes);
  }
  const T* Pass() const { return static_cast<const T*>(static_cast<const void*>(bytes.data())); }
  void Return(Machine&, Register) const {}
  std::string bytes;
};

// A name at DS:register, up to its NUL.
template <>
struct Argument<const char*> {
  Argument(Machine& machine, const Via& via, size_t index) {
    machine.ReadName(machine.Read(via.registers[index]), &name);
  }
  const char* Pass() const { return name.c_str(); }
  void Return(Machine&, Register) const {}
  std::string name;
};

template <typename Result, typename... Params>
constexpr size_t ParameterCount(Result (emu::Pc::*)(Params...)) {
  return sizeof...(Params);
}

// Each of the service's arguments from its register, the service carried out
// by the PC, and its result and out-parameters into theirs.
template <auto service>
void Machine::Serve(const Via& via) {
  Call(service, via, std::make_index_sequence<ParameterCount(service)>());
}

template <typename Result, typename... Params, size_t... I>
void Machine::Call(Result (emu::Pc::*service)(Params...), const Via& via,
                   std::index_sequence<I...>) {
  std::tuple<Argument<Params>...> arguments{Argument<Params>(*this, via, I)...};
  if (!run_.fault.empty()) return;  // the arguments break the rules
  if constexpr (!std::is_integral_v<Result>) {
    // Nothing to pass back, or a pointer: a service of memory, which no call reaches.
    (pc_.*service)(std::get<I>(arguments).Pass()...);
  } else {
    const Result result = (pc_.*service)(std::get<I>(arguments).Pass()...);
    if (via.result == CARRY)
      SetCarry(!result);
    else if (via.result != NONE)
      Write(via.result, static_cast<uint16_t>(result));
  }
  (std::get<I>(arguments).Return(*this, via.registers[I]), ...);
}

// The two services that end the program end the CPU's run instead.
template <>
void Machine::Serve<&emu::Pc::DosExit>(const Via& via) {
  End({Read(via.registers[0]), false, false});
}

template <>
void Machine::Serve<&emu::Pc::DosGetKeyBreak>(const Via& via) {
  uint8_t key;
  if (!pc_.GetKeyOrBreak(&key)) return End({emu::kBreakExitCode, true, false});
  Write(via.result, key);
}

#define SERVICE(name, result, parameters, arguments, ...) \
  {&Machine::Serve<&emu::Pc::name>, __VA_ARGS__},
const Service Machine::kServices[] = {
#include "platform/services.def"
};
#undef SERVICE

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

uint16_t Machine::Reg(uc_x86_reg reg) {
  uint16_t value = 0;
  uc_reg_read(uc_, reg, &value);
  return value;
}

void Machine::SetReg(uc_x86_reg reg, uint16_t value) {
  uc_reg_write(uc_, reg, &value);
}

void Machine::SetCarry(bool carry) {
  uint32_t flags;
  uc_reg_read(uc_, UC_X86_REG_EFLAGS, &flags);
  flags = carry ? flags | 1 : flags & ~1u;
  uc_reg_write(uc_, UC_X86_REG_EFLAGS, &flags);
}

// The registers of the Register names: the word and the byte's place in it.
struct Place {
  uc_x86_reg word;
  int shift;  // 0 the low byte, 8 the high one, -1 the whole word
};
constexpr Place kPlaces[] = {
    {UC_X86_REG_AX, 0},  {UC_X86_REG_AX, 8},  {UC_X86_REG_BX, 0},  {UC_X86_REG_BX, 8},
    {UC_X86_REG_CX, 0},  {UC_X86_REG_CX, 8},  {UC_X86_REG_DX, 0},  {UC_X86_REG_DX, 8},
    {UC_X86_REG_AX, -1}, {UC_X86_REG_BX, -1}, {UC_X86_REG_CX, -1}, {UC_X86_REG_DX, -1},
};

uint16_t Machine::Read(Register where) {
  if (where == PORT) return port_value_;
  const Place place = kPlaces[where];
  const uint16_t word = Reg(place.word);
  return place.shift < 0 ? word : static_cast<uint8_t>(word >> place.shift);
}

void Machine::Write(Register where, uint16_t value) {
  if (where == PORT) {
    port_value_ = static_cast<uint8_t>(value);
    return;
  }
  const Place place = kPlaces[where];
  if (place.shift < 0) return SetReg(place.word, value);
  const uint16_t keep = static_cast<uint16_t>(0xFF00 >> place.shift);
  SetReg(place.word,
         static_cast<uint16_t>((Reg(place.word) & keep) | (value & 0xFF) << place.shift));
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

void Machine::Interrupt(uint32_t number) {
  run_.calls.push_back({run_.instructions, static_cast<uint8_t>(number), High(UC_X86_REG_AX)});
  const Service* const service = Find(static_cast<int>(number));
  if (number == 0x21 && Read(AH) == 0x09)
    WriteDollarText();
  else if (service)
    Serve(*service);
  else if (std::none_of(std::begin(kServices), std::end(kServices), [number](const Service& one) {
             return one.via.interrupt == static_cast<int>(number);
           }))
    return Fault("unexpected interrupt " + Hex(number, 2));
  else
    return Fault((number == 0x21 ? std::string("unknown DOS function")
                                 : "unsupported INT " + Hex(number, 2) + " call") +
                 " AX=" + Hex(Reg(UC_X86_REG_AX), 4) + " BX=" + Hex(Reg(UC_X86_REG_BX), 4) +
                 " CX=" + Hex(Reg(UC_X86_REG_CX), 4));
  JunkUpperHalves();
}

const Service* Machine::Find(int number) {
  for (const Service& service : kServices) {
    if (service.via.interrupt != number) continue;
    if (std::all_of(service.via.fixed.begin(), service.via.fixed.end(),
                    [this](const Fixed& fixed) { return Read(fixed.reg) == fixed.value; }))
      return &service;
  }
  return nullptr;
}

void Machine::Serve(const Service& service) {
  (this->*service.serve)(service.via);
  if (keys_ran_out_) End({-1, false, true});
}

// INT 21h AH=09h, which only start-up's message for a lesser processor uses:
// the text at DS:DX up to its '$' to standard output.
void Machine::WriteDollarText() {
  std::string rest;
  const uint16_t offset = Reg(UC_X86_REG_DX);
  if (!ReadData(offset, kSegmentBytes - offset, &rest)) return;
  const size_t end = rest.find('$');
  if (end == std::string::npos) return Fault("a $-ended text runs past the program's segment");
  uint16_t written;
  pc_.DosWrite(1, rest.data(), static_cast<uint16_t>(end), &written);
  SetLow(UC_X86_REG_AX, '$');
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
  for (const Service& service : kServices)
    if (service.via.port_in == static_cast<int>(port) && size == 1) {
      machine.Serve(service);
      return machine.port_value_;
    }
  machine.Fault("read from port " + Hex(port, 4));
  return 0xFF;
}

void Machine::OnOut(uc_engine*, uint32_t port, int size, uint32_t value, void* self) {
  Machine& machine = *static_cast<Machine*>(self);
  for (const Service& service : kServices)
    if (service.via.port_out == static_cast<int>(port) && size == 1) {
      machine.port_value_ = static_cast<uint8_t>(value);
      return machine.Serve(service);
    }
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
