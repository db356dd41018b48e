// The emulated PC: video memory of both adapters, the BIOS cursor and data
// area, the DOS console with its teletype, the key stream, the printer and
// the files on a disk of its host's. The native build, the web page and the
// tests run the viewer over it; a front end (terminal, page, test, CPU
// emulator) watches it through the hooks.
#ifndef VADAZUD_PLATFORM_EMULATED_PC_H
#define VADAZUD_PLATFORM_EMULATED_PC_H

#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace emu {

constexpr uint32_t kVideoBytes = 0x8000;  // 32 KB window per adapter
// The screen's size (platform.h) as the front ends count.
constexpr int kRows = kScreenRows;
constexpr int kColumns = kScreenColumns;

// The display card the PC carries; it fixes the mode byte, the equipment
// word and the EGA/VGA answer, which tests may still override one by one.
enum class Adapter { kCga, kEgaColour, kEgaMono, kMda };

// Where DosCreate makes files: a folder of the host's (files.h), or the
// downloads of a web page.
class Disk {
 public:
  // Creates or truncates `name`, a plain file name; false on failure.
  virtual bool Create(const char* name, uint16_t* handle) = 0;
  // The count written, less when the file cannot take more, -1 when the
  // handle is no open file.
  virtual long Write(uint16_t handle, const uint8_t* bytes, uint16_t count) = 0;
  // False when the file did not reach its name.
  virtual bool Close(uint16_t handle) = 0;
  virtual bool IsOpen(uint16_t handle) const = 0;

 protected:
  ~Disk() = default;
};

// How a run of the program ended.
struct Outcome {
  int exit_code = -1;     // the code passed to DosExit, kBreakExitCode, or -1 when stopped
  bool by_break = false;  // ended by Ctrl-C at a break-checking key read
  bool stopped = false;   // ended from outside by Stop, before the program ended itself
};

// Exit status of a program ended by the break handling, as a shell reports
// a program stopped by an interrupt.
constexpr int kBreakExitCode = 130;

// Ends the running program with `outcome`, leaving its stack at once. Each
// host defines it: a long jump back to Run (run.h), a thrown exception in the
// web page's script.
[[noreturn]] void End(const Outcome& outcome);

class Pc {
 public:
  explicit Pc(Adapter adapter = Adapter::kCga);

  // ---- Configuration --------------------------------------------------------
  uint8_t video_mode;  // BIOS data area 0040h:0049h
  uint16_t equipment;  // INT 11h answer
  uint16_t ega_info;   // BX after INT 10h AH=12h BL=10h
  bool stdout_redirected = false;
  Disk* disk = nullptr;  // where DosCreate makes files; none: it makes none

  // Builds the command tail as a DOS shell does from the arguments.
  void SetArguments(const std::vector<std::string>& args);
  // Appends bytes to the key stream.
  void PushKeys(const std::string& bytes);

  // ---- Hooks ----------------------------------------------------------------
  // Called when the key stream is empty; returns false at its end, after
  // which every key read yields ESC.
  std::function<bool()> on_key_wait;
  // Receives standard output while it is redirected; returns the count written
  // (less than asked or -1 on failure). Unset, the bytes collect in `stdout_bytes`.
  std::function<long(const uint8_t*, uint32_t)> on_stdout;
  // Receives the printer stream; same contract. Unset, it collects in `printer`.
  std::function<long(const uint8_t*, uint32_t)> on_printer;
  // Ends the print job the printer stream has carried since the last end;
  // returns whether it printed. Unset, every job prints.
  std::function<bool()> on_print_job_end;
  std::function<void()> on_beep;
  // Called once, at the program's first drawing through the BIOS or video
  // memory (a cursor move, a clear, a cell, the border, the mode register):
  // from then on it owns the screen.
  std::function<void()> on_screen_use;
  // Receives every character given to the console teletype, before it acts.
  std::function<void(uint8_t)> on_teletype;
  // Called after each page the program draws, with its first line.
  std::function<void(uint16_t top_line)> on_page_shown;

  // ---- Machine state (read by front ends and tests) -------------------------
  uint8_t colour_memory[kVideoBytes];
  uint8_t mono_memory[kVideoBytes];
  uint8_t cursor_row = 0, cursor_column = 0;
  uint16_t cursor_shape = 0x0607;
  uint8_t border = 0;
  int mode_control = -1;      // last byte written to port 3D8h, -1 if none
  int blink = -1;             // last state set with INT 10h AX=1003h, -1 if none
  uint8_t command_tail[128];  // PSP offsets 80h-FFh
  std::string stdout_bytes;
  std::string printer;
  int beeps = 0;
  long retrace_waits = 0;  // completed waits: reads that saw bit 3 set
  long key_reads = 0;
  int shown_top_line = -1;  // the first line of the page drawn last; -1 before the first

  uint8_t* VideoSegment(uint16_t segment);  // nullptr for any other segment
  // Page 0 of the active adapter, the cells the screen shows: each row's
  // characters and attributes in turn, kRowBytes a row.
  const uint8_t* Page() const;
  uint8_t Cell(int row, int column) const;  // character of the active page 0
  uint8_t Attr(int row, int column) const;
  std::string Row(int row) const;  // the 80 characters of a row
  bool Monochrome() const { return video_mode == 7; }
  bool HasEgaBios() const { return ega_info != 0x0010; }
  // Whether attribute bit 7 makes a cell blink rather than brighten its
  // background, both adapters blinking from power-on: an EGA or later as
  // its BIOS was last told, a CGA as its mode register's bit 5 says. An
  // MDA's own register is not among the services, so it keeps blinking.
  bool Blinking() const;

  // ---- Services -------------------------------------------------------------
  // Every service the program asks for (services.def), carried out here under
  // its own name: the seam's functions and a CPU emulator only pass the
  // arguments. The ones that draw call UseScreen first; DosExit and the
  // break of DosGetKeyBreak end the program through End.
#define SERVICE(name, result, parameters, arguments, ...) result name parameters;
#include "platform/services.def"
#undef SERVICE

  // DosGetKeyBreak short of ending: false after the break handling, which
  // echoes ^C and a line end on the console. The scan code after a 00h is
  // never a break, 03h (the NUL key's) too.
  bool GetKeyOrBreak(uint8_t* key);
  void Teletype(uint8_t ch);  // BIOS teletype at the cursor
  // The program's first drawing: a CPU emulator whose stores reach video
  // memory directly calls it at the first one.
  void UseScreen() {
    if (screen_used_) return;
    screen_used_ = true;
    if (on_screen_use) on_screen_use();
  }

 private:
  uint8_t* ActivePage();
  void StoreChar(uint8_t ch);  // at the cursor, as the teletype and AH=0Ah do
  void ScrollUp();
  long Sink(const std::function<long(const uint8_t*, uint32_t)>& hook, std::string& store,
            const uint8_t* bytes, uint32_t count);

  std::string keys_;  // the key stream, read from `next_key_` on
  size_t next_key_ = 0;
  bool keys_ended_ = false;
  bool scan_code_next_ = false;  // the last key byte read was 00h: a scan code follows
  bool screen_used_ = false;
  uint8_t retrace_ = 0;
};

// The PC the platform services reach (services.cpp), which its host sets.
extern Pc* running;

}  // namespace emu

#endif
