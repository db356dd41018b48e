// Running the viewer on the emulated PC from a test: a document, an option
// word, a key stream and a machine go in; the whole machine comes out.
#ifndef VADAZUD_TESTS_SUPPORT_SCENARIO_H
#define VADAZUD_TESTS_SUPPORT_SCENARIO_H

#include <stdint.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "gen/document.h"
#include "platform/emulated/pc.h"
#include "platform/emulated/run.h"
#include "platform/scan_codes.h"
#include "support/text.h"

namespace scenario {

// A document as the generator makes it: the fields and the records.
using Document = gen::Document;

// The built-in manual, read back from the records inside build/vadazud.
const Document& Manual();

// A scenario's document, shared by every copy of the scenario rather than
// copied with it: scenarios are copied into tables, the replays' list and
// each test's parameter, and the manual alone is 321 records. It stands
// where a document is read (`ShowsPage(result, run.document, 0)`) and is
// set from one (`.document = NumberedLines(30)`); the manual is never
// copied, so a run of it costs nothing to set up.
class SharedDocument {
 public:
  SharedDocument();  // the manual
  SharedDocument(const Document& document);
  SharedDocument(Document&& document);

  operator const Document&() const { return *document_; }
  const Document* operator->() const { return document_.get(); }

 private:
  std::shared_ptr<const Document> document_;
};

// A scenario, written with designated initializers:
//   {.name = "Find.Repeat", .document = ..., .keys = "Fdoc\rR"}
struct Scenario {
  std::string name;
  SharedDocument document;        // the manual unless set
  std::vector<std::string> args;  // the words after the program name
  std::string keys;               // DOS key bytes (namespace key below)
  // When the keys are used up the run stops where it stands, so that the
  // result shows the screen the user looks at. Off, every read past their
  // end is ESC, as when the user leaves the viewer.
  bool stop_when_keys_run_out = true;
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

// How the run ended (stopped: when the keys ran out, before the program
// ended), and what it left on the machine.
struct Result : emu::Outcome {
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
  int beeps = 0;
  long retrace_waits = 0;
  // The first line of each page drawn, in turn, as the host heard of them
  // (the DOS build tells its host of none), and the last one, -1 for none.
  std::vector<int> pages_shown;
  int shown_top_line = -1;

  // Cells of page 0 of the active adapter.
  uint8_t Cell(int row, int column) const;
  uint8_t Attr(int row, int column) const;
  std::string Row(int row) const;  // the 80 characters
  std::string Text(int row, int column, int length) const;
};

// Runs the core as the native viewer does, its document installed from the
// block the generator makes of it.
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

// The name of a parameterised test's case: its scenario's name less the
// table's prefix ("Find.RepeatAgain" gives "RepeatAgain") for a case that
// holds one in `run`, its `name` for any other. A scenario itself, as the
// replays take them from many tables, gets its whole name made fit for a
// test name and its place in the list, which keeps it unique.
std::string ReplayName(const Scenario& scenario, size_t index);
struct CaseName {
  template <typename Info>
  std::string operator()(const Info& info) const {
    using Param = std::decay_t<decltype(info.param)>;
    if constexpr (std::is_same_v<Param, Scenario>) {
      return ReplayName(info.param, info.index);
    } else if constexpr (requires(const Param& param) { param.run.name; }) {
      return info.param.run.name.substr(info.param.run.name.find('.') + 1);
    } else {
      return std::string(info.param.name);
    }
  }
};

// The DOS key stream of the keys the tests type.
// Inline, so that tables of scenarios in other files may use them at start-up.
namespace key {
inline std::string Extended(uint8_t scan_code) {
  return std::string(1, '\0') + static_cast<char>(scan_code);
}
inline const std::string kEsc(1, kKeyEsc), kEnter(1, kKeyEnter), kBackspace(1, kKeyBackspace),
    kCtrlC(1, kKeyCtrlC);
inline const std::string kF1 = Extended(kScanF1), kF2 = Extended(FunctionKey(kScanF1, 2)),
                         kF3 = Extended(FunctionKey(kScanF1, 3)),
                         kF5 = Extended(FunctionKey(kScanF1, 5)),
                         kF7 = Extended(FunctionKey(kScanF1, 7)),
                         kF8 = Extended(FunctionKey(kScanF1, 8)), kHome = Extended(kScanHome),
                         kUp = Extended(kScanUp), kPgUp = Extended(kScanPgUp),
                         kEnd = Extended(kScanEnd), kDown = Extended(kScanDown),
                         kPgDn = Extended(kScanPgDn), kAltF = Extended(kScanAltF),
                         kAltH = Extended(kScanAltH),
                         kAltCloseBracket = Extended(kScanAltCloseBracket);
}  // namespace key

// PgDn from the manual's first page to its last: top 312, nine lines, and
// NextLine 321.
inline const std::string kToLastPage = Repeat(key::kPgDn, 13);

// A document of `count` lines reading "line 0", "line 1", ...
Document NumberedLines(int count);

}  // namespace scenario

#endif
