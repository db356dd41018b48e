/*
 * Runs a scenario on an emulated PC and gathers what it leaves behind. RunNative makes an image
 * block of the document, installs it in the viewer's global state and hands ViewerMain to RunOnPc.
 * RunOnPc prepares a temporary folder and the machine, calls the start function it was given, and
 * copies screen, output and files into a Result. Because the viewer's state is global, native runs
 * in one process must follow one another.
 */
#include "support/scenario.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "frame/frame.h"
#include "gen/native_image.h"
#include "image/image_block.h"
#include "image/state.h"
#include "platform/emulated/files.h"
#include "support/files.h"
#include "support/process.h"

namespace scenario {

namespace {

const uint8_t* Bytes(const std::string& bytes) {
  return reinterpret_cast<const uint8_t*>(bytes.data());
}

Document LoadManual() {
  const std::string path = process::Built("vadazud");
  const std::string bytes = files::Read(path);
  ImageBlock block;
  if (FindImageBlock(Bytes(bytes), static_cast<uint32_t>(bytes.size()), &block) !=
      BlockCheck::kValid)
    throw std::runtime_error("no valid document in " + path);
  return gen::ReadDocument(block);
}

std::map<std::string, std::string> ReadFiles(const std::filesystem::path& directory) {
  std::map<std::string, std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory))
    if (entry.is_regular_file())
      found[std::filesystem::relative(entry.path(), directory)] = files::Read(entry.path());
  return found;
}

// The one copy of the manual, which every scenario of it shares.
const std::shared_ptr<const Document>& SharedManual() {
  // Loaded at the first call, so tables of scenarios built at start-up can use it whatever the
  // order of their files. If loading throws, the next call tries again.
  static const std::shared_ptr<const Document> manual =
      std::make_shared<const Document>(LoadManual());
  return manual;
}

}  // namespace

const Document& Manual() {
  return *SharedManual();
}

SharedDocument::SharedDocument() : document_(SharedManual()) {}

// The address decides, not the contents: Manual() itself is shared, while an equal document held
// elsewhere is copied.
SharedDocument::SharedDocument(const Document& document)
    : document_(&document == &Manual() ? SharedManual()
                                       : std::make_shared<const Document>(document)) {}

SharedDocument::SharedDocument(Document&& document)
    : document_(std::make_shared<const Document>(std::move(document))) {}

// With rows of 160 bytes, row 24, column 3 is byte 3846 and its attribute 3847. Neither is checked
// against the screen's size.
uint8_t Result::Cell(int row, int column) const {
  const auto& page = monochrome ? mono_memory : colour_memory;
  return page[row * kRowBytes + column * 2];
}

uint8_t Result::Attr(int row, int column) const {
  const auto& page = monochrome ? mono_memory : colour_memory;
  return page[row * kRowBytes + column * 2 + 1];
}

std::string Result::Row(int row) const {
  return Text(row, 0, kScreenColumns);
}

// Cells are counted through the whole screen, so text runs on into the next row: with 80 columns,
// four characters from row 1, column 78 end at row 2, column 1.
std::string Result::Text(int row, int column, int length) const {
  std::string text;
  for (int i = 0; i < length; ++i) {
    const int cell = row * kScreenColumns + column + i;
    text += static_cast<char>(Cell(cell / kScreenColumns, cell % kScreenColumns));
  }
  return text;
}

Result RunOnPc(const Scenario& scenario, const std::function<emu::Outcome(emu::Pc&)>& start) {
  const files::TemporaryFolder folder("vadazud-scenario");
  const std::string directory = folder.path().string();
  // Before the machine starts, so that the program finds the prepared files in place.
  if (scenario.prepare) scenario.prepare(directory);

  emu::Pc pc(scenario.adapter);
  pc.SetArguments(scenario.args);
  pc.PushKeys(scenario.keys);
  pc.stdout_redirected = scenario.stdout_redirected;
  const int directory_fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  emu::Files disk(directory_fd);
  pc.disk = &disk;
  if (scenario.printer_capacity >= 0) {
    pc.on_printer = [&pc, capacity = scenario.printer_capacity](const uint8_t* bytes,
                                                                uint32_t count) -> long {
      // A write that only partly fits is cut short: with a capacity of 10 and 7 bytes printed, a
      // write of 5 takes 3, and the next one fails.
      const long room = capacity - static_cast<long>(pc.printer.size());
      const long taken = std::min<long>(room, count);
      if (count > 0 && taken <= 0) return -1;  // full; an empty write still succeeds
      pc.printer.append(reinterpret_cast<const char*>(bytes), taken);
      return taken;
    };
  }
  Result result;
  pc.on_print_job_end = [&pc, &result, fails = scenario.print_job_fails] {
    result.print_job_ends.push_back(pc.printer.size());
    return !fails;
  };
  pc.on_page_shown = [&result](uint16_t top_line) { result.pages_shown.push_back(top_line); };
  // Assigns only the Outcome part; assigning a whole Result would lose the print job ends and
  // pages that the callbacks recorded during the run.
  static_cast<emu::Outcome&>(result) = start(pc);
  close(directory_fd);

  result.colour_memory.assign(pc.colour_memory, pc.colour_memory + emu::kVideoBytes);
  result.mono_memory.assign(pc.mono_memory, pc.mono_memory + emu::kVideoBytes);
  result.monochrome = pc.Monochrome();
  result.cursor_row = pc.cursor_row;
  result.cursor_column = pc.cursor_column;
  result.cursor_shape = pc.cursor_shape;
  result.border = pc.border;
  result.mode_control = pc.mode_control;
  result.blink = pc.blink;
  result.stdout_bytes = pc.stdout_bytes;
  result.file_errors = disk.errors();
  result.printer = pc.printer;
  // Read here, while `folder` still exists; it is deleted on return.
  result.files = ReadFiles(directory);
  result.beeps = pc.beeps;
  result.retrace_waits = pc.retrace_waits;
  result.shown_top_line = pc.shown_top_line;
  return result;
}

Result RunNative(const Scenario& scenario) {
  for (const std::string& record : scenario.document->Records)
    if (record.size() > 255) throw std::invalid_argument("a record holds at most 255 bytes");
  // The block the generator would write, installed as the native viewer's
  // loader installs it.
  const std::string bytes = gen::MakeImageBlock(scenario.document);
  ImageBlock block;
  if (FindImageBlock(Bytes(bytes), static_cast<uint32_t>(bytes.size()), &block) !=
      BlockCheck::kValid)
    throw std::invalid_argument("no document the generator makes");
  // Reset before installing, since a reset afterwards could undo the installation.
  ResetViewerState();
  InstallImageBlock(block);
  const Result result = RunOnPc(scenario, [&](emu::Pc& pc) {
    // The lambda returns no value, so it relies on emu::Stop never coming back: the run ends
    // inside the wait for a key.
    if (scenario.stop_when_keys_run_out) pc.on_key_wait = []() -> bool { emu::Stop(); };
    return emu::Run(pc, ViewerMain);
  });
  // `bytes` goes when this function returns, so the global must not go on pointing into the block.
  RecordBase = nullptr;
  return result;
}

std::vector<Scenario>& ReplayableScenarios() {
  // A static inside the function exists by its first use, so Replayable objects in any file can
  // add to it at start-up.
  static std::vector<Scenario> all;
  return all;
}

Replayable::Replayable(const std::vector<Scenario>& table) {
  auto& all = ReplayableScenarios();
  all.insert(all.end(), table.begin(), table.end());
}

std::string ReplayName(const Scenario& scenario, size_t index) {
  std::string name = scenario.name.empty() ? "Unnamed" : scenario.name;
  // "Find.Repeat" at index 4 becomes "Find_Repeat_4". The cast matters because isalnum is
  // undefined for negative characters.
  for (char& c : name)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return name + "_" + std::to_string(index);
}

Document NumberedLines(int count) {
  Document document;
  for (int i = 0; i < count; ++i) document.Records.push_back("line " + std::to_string(i));
  return document;
}

}  // namespace scenario
