// The emulated PC: video memory of both adapters, the BIOS cursor and data
// area, the DOS console with its teletype, the key stream, the printer and
// files. The native build and the tests run the viewer over it; a front end
// (terminal, test, CPU emulator) watches it through the hooks.
#ifndef VADAZUD_PLATFORM_EMULATED_PC_H
#define VADAZUD_PLATFORM_EMULATED_PC_H

#include <stdint.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/emulated/files.h"
#include "platform/platform.h"

namespace emu {

constexpr uint32_t kVideoBytes = 0x8000;  // 32 KB window per adapter
// The screen's size (platform.h) as the front ends count.
constexpr int kRows = kScreenRows;
constexpr int kColumns = kScreenColumns;

// The display card the PC carries; it fixes the mode byte, the equipment
// word and the EGA/VGA answer, which tests may still override one by one.
enum class Adapter { kCga, kEgaColour, kEgaMono, kMda };

class Pc {
 public:
  explicit Pc(Adapter adapter = Adapter::kCga);

  // ---- Configuration --------------------------------------------------------
  uint8_t video_mode;  // BIOS data area 0040h:0049h
  uint16_t equipment;  // INT 11h answer
  uint16_t ega_info;   // BX after INT 10h AH=12h BL=10h
  bool stdout_redirected = false;
  int directory_fd;  // where DosCreate makes files (AT_FDCWD by default)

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
  // Called when a file written straight through (a FIFO whose reader lags)
  // cannot take more yet: returns once `fd` takes bytes, or false when the
  // wait is cancelled, which fails the write. Unset, the write waits.
  WaitForRoom on_file_wait;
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
  // Why files could not be written; for the user once the screen is gone.
  const std::vector<std::string>& file_errors() const { return files_.errors(); }

  uint8_t* VideoSegment(uint16_t segment);  // nullptr for any other segment
  // Page 0 of the active adapter, the cells the screen shows: each row's
  // characters and attributes in turn, kRowBytes a row.
  const uint8_t* Page() const;
  uint8_t Cell(int row, int column) const;  // character of the active page 0
  uint8_t Attr(int row, int column) const;
  std::string Row(int row) const;  // the 80 characters of a row
  bool Monochrome() const { return video_mode == 7; }

  // ---- Services -------------------------------------------------------------
  // Every service the program asks for, carried out here: the native build's
  // platform layer and the CPU emulator only decode the arguments. The ones
  // that draw call UseScreen first.

  void PutChar(uint8_t ch);  // DOS AH=02h
  uint8_t GetKey();          // DOS AH=07h
  // DOS AH=08h: a key as GetKey, except that Ctrl-C (03h) runs the system's
  // break handling, which echoes ^C and a line end on the console; it then
  // returns false and the program is to end with kBreakExitCode (run.h).
  // The scan code after a 00h is never a break, 03h (the NUL key's) too.
  bool GetKeyOrBreak(uint8_t* key);
  bool Write(uint16_t handle, const uint8_t* bytes, uint16_t count, uint16_t* written);
  bool EndPrintJob() { return !on_print_job_end || on_print_job_end(); }
  bool Create(const char* name, uint16_t* handle);
  bool Close(uint16_t handle);  // false when the file did not reach its name
  // DOS AX=4400h: false for a handle that is not open.
  bool DeviceInfo(uint16_t handle, uint16_t* info) const;

  void SetCursorShape(uint16_t shape) { cursor_shape = shape; }  // INT 10h AH=01h
  void SetCursor(uint8_t row, uint8_t column);                   // AH=02h
  void ClearWindow(uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom,
                   uint8_t right);             // AH=06h
  void PutCharAttr(uint8_t ch, uint8_t attr);  // AH=09h
  void PutCellChar(uint8_t ch);                // AH=0Ah
  void SetBorder(uint8_t colour);              // AH=0Bh
  // AX=1003h; a BIOS older than the EGA's has no such function: false, and
  // nothing happens.
  bool SetBlink(bool blinking);
  bool HasEgaBios() const { return ega_info != 0x0010; }

  // Video memory: a byte, a text's cells, one byte of many cells
  // (platform.h). Offsets wrap inside the adapter's window, as its address
  // lines do; a segment that is no adapter's takes nothing.
  void WriteVideo(uint16_t segment, uint16_t offset, uint8_t value);
  void WriteText(uint16_t segment, uint16_t offset, const uint8_t* text, uint16_t count,
                 uint8_t attr);
  void FillCells(uint16_t segment, uint16_t offset, uint16_t count, uint8_t value);
  uint8_t ReadRetrace();               // port 3DAh
  void SetModeControl(uint8_t value);  // port 3D8h
  void PageShown(uint16_t top_line);   // the host's HostPageShown
  void Teletype(uint8_t ch);           // BIOS teletype at the cursor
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

  std::deque<uint8_t> keys_;
  bool keys_ended_ = false;
  bool scan_code_next_ = false;  // the last key byte read was 00h: a scan code follows
  bool screen_used_ = false;
  uint8_t retrace_ = 0;
  Files files_;
};

}  // namespace emu

#endif
