// Any bytes as the key stream. The first three bytes pick the option word,
// the document and the machine (adapter, redirected standard output, a
// printer that fails); the rest are the keys, and ESC follows them for
// ever. Whatever the keys, the viewer ends, stays inside its machine (ASan
// watches the rest) and writes no file and no printout it was not asked for.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "image/image_block.h"
#include "platform/emulated/run.h"
#include "support/scenario.h"
#include "support/screens.h"

namespace {

using scenario::Document;

void Require(bool holds, const char* what) {
  if (holds) return;
  fprintf(stderr, "keys_fuzzer: %s\n", what);
  abort();
}

// Records of every length that matters: empty, one byte, the longest, with
// every byte value, and a word to find on most of them.
Document EdgeRecords() {
  Document document;
  for (int i = 0; i < 60; ++i) {
    std::string line;
    switch (i % 4) {
      case 0:
        break;
      case 1:
        while (line.size() < 255) line += "find me ";
        line.resize(255);
        break;
      case 2:
        for (int b = 0; b < 255; ++b) line += static_cast<char>((i + b) & 0xFF);
        break;
      case 3:
        line = static_cast<char>('a' + i % 26);
        break;
    }
    document.Records.push_back(line);
  }
  document.CloneName = "edge.txt";
  return document;
}

Document OneLine() {
  Document document;
  document.Records = {"the only line"};
  document.CloneName = "one.txt";
  return document;
}

const std::vector<scenario::SharedDocument>& Documents() {
  static const std::vector<scenario::SharedDocument> documents = {
      scenario::Manual(), EdgeRecords(), OneLine(), scenario::NumberedLines(kMostLines)};
  return documents;
}

const std::vector<std::vector<std::string>> kOptionWords = {{}, {"/s"}, {"/c"}, {"/p"}, {"/h"}};
// Bytes a failing printer takes before it reports the fault.
constexpr long kPrinterCapacity = 1000;
const emu::Adapter kAdapters[] = {emu::Adapter::kCga, emu::Adapter::kEgaColour,
                                  emu::Adapter::kEgaMono, emu::Adapter::kMda};

// The command `extended` was given, and later a byte that answers yes.
bool AskedFor(const std::string& keys, uint8_t extended) {
  const size_t command = keys.find(std::string{'\0', static_cast<char>(extended)});
  return command != std::string::npos && keys.find_first_of("yY", command + 2) != std::string::npos;
}

// Whole copies of `unit`, or with a printer that fails, the start of them.
bool IsCopiesOf(const std::string& text, const std::string& unit, bool may_stop_short) {
  if (unit.empty() || (!may_stop_short && text.size() % unit.size() != 0)) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] != unit[i % unit.size()]) return false;
  return true;
}

// The adapter's window the viewer does not use still holds the power-on blanks.
bool Untouched(const std::vector<uint8_t>& window) {
  for (size_t i = 0; i < window.size(); i += 2)
    if (window[i] != ' ' || window[i + 1] != 0x07) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t option = size > 0 ? data[0] : 0;
  const uint8_t document_choice = size > 1 ? data[1] : 0;
  const uint8_t machine = size > 2 ? data[2] : 0;
  const std::string keys(reinterpret_cast<const char*>(data) + (size > 3 ? 3 : size),
                         size > 3 ? size - 3 : 0);

  scenario::Scenario run;
  run.document = Documents()[document_choice % Documents().size()];
  run.args = kOptionWords[option % kOptionWords.size()];
  run.adapter = kAdapters[machine % 4];
  run.stdout_redirected = machine & 0x10;
  const bool printer_fails = machine & 0x20;
  if (printer_fails) run.printer_capacity = kPrinterCapacity;
  run.keys = keys;
  run.stop_when_keys_run_out = false;
  const scenario::Result result = scenario::RunNative(run);

  // It ends by itself: a quit, an exit or the break at a prompt; status 1
  // only after a write failed.
  Require(!result.stopped, "the run was stopped from outside");
  if (result.by_break)
    Require(result.exit_code == emu::kBreakExitCode && keys.find('\x03') != std::string::npos,
            "ended by a break nobody typed");
  else if (result.exit_code == 1)
    Require(printer_fails && result.printer.size() == kPrinterCapacity,
            "exit status 1 without a failed write");
  else
    Require(result.exit_code == 0, "exit status is neither 0 nor 1");

  Require(Untouched(result.monochrome ? result.colour_memory : result.mono_memory),
          "wrote into the video memory of the adapter not in use");

  const std::string stream = scenario::DocumentStream(run.document);
  const bool hard_copy = run.args == kOptionWords[4];
  if (hard_copy) {
    const size_t answer = keys.size() > 1 && keys[0] == '\0' ? 1 : 0;
    const bool yes = keys.size() > answer && (keys[answer] == 'y' || keys[answer] == 'Y');
    if (printer_fails)
      Require(result.printer == (yes ? (stream + "\f\f").substr(0, kPrinterCapacity) : ""),
              "hard copy is not the start of the document");
    else
      Require(result.printer == (yes ? stream + "\f\f" : ""), "hard copy is not the document");
  } else if (!result.printer.empty()) {
    Require(AskedFor(keys, kScanAltH), "printed without Alt+H and a yes");
    Require(IsCopiesOf(result.printer, stream, printer_fails),
            "printout is not copies of the document");
  }

  if (!result.files.empty()) {
    Require(!hard_copy && AskedFor(keys, kScanAltF), "wrote a file without Alt+F and a yes");
    Require(result.files.size() == 1 && result.files.begin()->first == run.document->CloneName,
            "wrote a file other than the clone file");
    Require(result.files.begin()->second == stream, "clone file is not the document");
  }
  return 0;
}
