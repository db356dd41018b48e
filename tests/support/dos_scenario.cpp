#include "support/dos_scenario.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "gen/dos_image.h"

namespace scenario {

namespace {

std::string ReadBuilt(const std::string& name) {
  const std::string path = VADAZUD_BUILD_DIR "/" + name;
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

bool IsManual(const Document& document) {
  const Document& manual = Manual();
  return document.lines == manual.lines && document.text_attr == manual.text_attr &&
         document.highlight_attr == manual.highlight_attr &&
         document.clone_name == manual.clone_name;
}

}  // namespace

const std::string& DosViewer() {
  static const std::string viewer = ReadBuilt("vadazud-dos.bin");
  return viewer;
}

const std::string& DosManual() {
  static const std::string manual = ReadBuilt("VADAZUD.EXE");
  return manual;
}

std::string DosImage(const Document& document, std::string* error) {
  if (IsManual(document)) return DosManual();
  std::string image;
  if (!gen::MakeDosImage(DosViewer(), GeneratorDocument(document), &image, error)) return "";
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
    run.execution = dos::Execute(image, pc, scenario.stop_when_keys_run_out);
    return run.execution.outcome;
  });
  run.fault = run.execution.fault;
  return run;
}

}  // namespace scenario
