// Running the viewer on the emulated PC from a test: a document, an option
// word, a key stream and a machine go in; the whole machine comes out.
#ifndef VADAZUD_TESTS_SUPPORT_SCENARIO_H
#define VADAZUD_TESTS_SUPPORT_SCENARIO_H

#include <stdint.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "gen/document.h"
#include "platform/emulated/pc.h"
#include "platform/emulated/run.h"

namespace scenario {

// A document as the generator would append it.
struct Document {
  std::vector<std::string> lines;  // record texts, code page 437 bytes
  uint8_t text_attr = 0x1F;
  uint8_t highlight_attr = 0xF1;
  std::string clone_name = "guide.doc";
};

// The built-in manual, read back from the records inside build/vadazud.
const Document& Manual();

// The same document as vadazud-gen holds it, to make images of it exactly
// as the generator does.
gen::Document GeneratorDocument(const Document& document);

struct Scenario {
  std::string name;
  Document document = Manual();
  std::vector<std::string> args;  // the words after the program name
  std::string keys;               // DOS key bytes; past their end every read is ESC
  // Ends the run where it stands when the keys are used up, instead of
  // reading ESC, so that the result shows the screen the user looks at.
  bool stop_when_keys_run_out = false;
  emu::Adapter adapter = emu::Adapter::kCga;
  bool stdout_redirected = false;
  long printer_capacity = -1;    // bytes the printer takes before it fails; -1 no limit
  bool print_job_fails = false;  // the printer takes every byte, then the job fails
  // Runs in the current directory of the program before it starts.
  std::function<void(const std::string& directory)> prepare;
};

// Scenarios print as their names in test output.
inline void PrintTo(const Scenario& scenario, std::ostream* out) {
  *out << scenario.name;
}

struct Result {
  std::vector<uint8_t> colour_memory;
  std::vector<uint8_t> mono_memory;
  bool monochrome = false;
  uint8_t cursor_row = 0, cursor_column = 0;
  uint16_t cursor_shape = 0;
  uint8_t border = 0;
  int mode_control = -1;
  int blink = -1;
  std::string stdout_bytes;
  std::string printer;
  // The printer stream's length at each end of a print job (the DOS build
  // ends none: its printer writes wait for the printer).
  std::vector<size_t> print_job_ends;
  std::vector<std::string> file_errors;  // why files could not be written
  // Regular files left in the directory and below it, by their relative paths.
  std::map<std::string, std::string> files;
  int exit_code = -1;
  bool by_break = false;
  bool stopped = false;  // stopped when the keys ran out; the program had not ended
  int beeps = 0;
  long retrace_waits = 0;

  // Cells of page 0 of the active adapter.
  uint8_t Cell(int row, int column) const;
  uint8_t Attr(int row, int column) const;
  std::string Row(int row) const;  // the 80 characters
  std::string Text(int row, int column, int length) const;
};

Result RunNative(const Scenario& scenario);
// Sets up an emulated PC and its current directory as `scenario` asks, lets
// `start` run a build of the viewer on it, and collects what it left.
Result RunOnPc(const Scenario& scenario, const std::function<emu::Outcome(emu::Pc&)>& start);

// Scenarios that other builds of the viewer replay and compare.
std::vector<Scenario>& ReplayableScenarios();
struct Replayable {
  explicit Replayable(const std::vector<Scenario>& table);
};
// The scenarios of a table of cases, each of which holds its own in `run`.
template <typename Case>
std::vector<Scenario> RunsOf(const std::vector<Case>& cases) {
  std::vector<Scenario> runs;
  for (const Case& one : cases) runs.push_back(one.run);
  return runs;
}
// A test name for a case of such a table: its scenario's name less the table's
// prefix ("Find.RepeatAgain" gives "RepeatAgain").
struct CaseName {
  template <typename Info>
  std::string operator()(const Info& info) const {
    const std::string& name = info.param.run.name;
    return name.substr(name.find('.') + 1);
  }
};

// The DOS key stream of extended keys.
// Inline, so that tables of scenarios in other files may use them at start-up.
namespace key {
inline std::string Extended(uint8_t scan_code) {
  return std::string(1, '\0') + static_cast<char>(scan_code);
}
inline const std::string kEsc = "\x1b", kEnter = "\r", kBackspace = "\b";
inline const std::string kF1 = Extended(0x3B), kF2 = Extended(0x3C), kF3 = Extended(0x3D),
                         kF5 = Extended(0x3F), kF7 = Extended(0x41), kF8 = Extended(0x42),
                         kHome = Extended(0x47), kUp = Extended(0x48), kPgUp = Extended(0x49),
                         kEnd = Extended(0x4F), kDown = Extended(0x50), kPgDn = Extended(0x51),
                         kAltF = Extended(0x21), kAltH = Extended(0x23),
                         kAltCloseBracket = Extended(0x1B);
}  // namespace key

// A document of `count` lines reading "line 0", "line 1", ...
Document NumberedLines(int count);

}  // namespace scenario

#endif
