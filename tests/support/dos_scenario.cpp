/*
 * Turns a scenario's document into a DOS image, has the CPU emulator run it on the PC that RunOnPc
 * passes in, and gathers result, execution and fault in one DosRun.
 */
#include "support/dos_scenario.h"

#include <stdexcept>

#include "gen/dos_image.h"
#include "support/files.h"
#include "support/process.h"

namespace scenario {

namespace {

std::string ReadBuilt(const std::string& name) {
  const std::string path = process::Built(name);
  const std::string bytes = files::Read(path);
  // An empty file counts as unreadable too, since RunDos takes an empty image to mean that the
  // document does not fit.
  if (bytes.empty()) throw std::runtime_error("cannot read " + path);
  return bytes;
}

}  // namespace

const std::string& DosViewer() {
  // Read at the first call only; if that throws, the next call tries again.
  static const std::string viewer = ReadBuilt("vadazud-dos.bin");
  return viewer;
}

const std::string& DosManual() {
  static const std::string manual = ReadBuilt("VADAZUD.EXE");
  return manual;
}

std::string DosImage(const Document& document, std::string* error) {
  if (document == Manual()) return DosManual();
  std::string image;
  if (!gen::MakeDosImage(DosViewer(), document, &image, error)) return "";
  return image;
}

DosRun RunDos(const Scenario& scenario) {
  DosRun run;
  const std::string image = DosImage(scenario.document, &run.fault);
  if (image.empty()) {
    run.fits = false;
    return run;
  }
  run.result = RunOnPc(scenario, [&](emu::Pc& pc) {
    // The callback returns just the outcome, so the calls, instruction count and fault are kept
    // through the captured `run`.
    run.execution = dos::Execute(image, pc, scenario.stop_when_keys_run_out);
    return run.execution.outcome;
  });
  run.fault = run.execution.fault;
  return run;
}

}  // namespace scenario
