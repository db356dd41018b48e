// Running a scenario on the DOS build: the scenario's document in a DOS
// image, run under the CPU emulator on the same emulated PC that runs the
// native build.
#ifndef VADAZUD_TESTS_SUPPORT_DOS_SCENARIO_H
#define VADAZUD_TESTS_SUPPORT_DOS_SCENARIO_H

#include <string>

#include "support/dos_runner.h"
#include "support/scenario.h"

namespace scenario {

struct DosRun {
  Result result;
  bool fits = true;   // false: the document does not fit in a DOS image
  std::string fault;  // why it does not fit, or the rule the run broke
  dos::Execution execution;
};

// The bare DOS viewer and the manual's DOS program, as the build made them.
const std::string& DosViewer();
const std::string& DosManual();
// The DOS image of `document`: build/VADAZUD.EXE for the manual, else one
// made as the generator makes it. Empty, with the reason in `error`, when
// the document does not fit.
std::string DosImage(const Document& document, std::string* error);

DosRun RunDos(const Scenario& scenario);

}  // namespace scenario

#endif
