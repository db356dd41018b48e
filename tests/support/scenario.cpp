#include "support/scenario.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "frame/frame.h"
#include "image/image.h"
#include "image/image_block.h"
#include "platform/emulated/run.h"

namespace scenario {

namespace {

Document LoadManual() {
  const std::string path = VADAZUD_BUILD_DIR "/vadazud";
  std::ifstream file(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                             std::istreambuf_iterator<char>());
  ImageBlock block;
  if (FindImageBlock(bytes.data(), static_cast<uint32_t>(bytes.size()), &block) !=
      BlockCheck::kValid)
    throw std::runtime_error("no valid document in " + path);
  Document manual;
  manual.text_attr = block.Fields[2];
  manual.highlight_attr = block.Fields[3];
  manual.clone_name = reinterpret_cast<const char*>(block.Fields + 4);
  const uint8_t* record = block.Records;
  for (uint16_t i = 0; i < block.LineCount; ++i) {
    manual.lines.emplace_back(reinterpret_cast<const char*>(record + 1), record[0]);
    record += 1 + record[0];
  }
  return manual;
}

std::map<std::string, std::string> ReadFiles(const std::string& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream file(entry.path(), std::ios::binary);
    files[std::filesystem::relative(entry.path(), directory)] =
        std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  }
  return files;
}

}  // namespace

const Document& Manual() {
  static const Document manual = LoadManual();
  return manual;
}

uint8_t Result::Cell(int row, int column) const {
  const auto& page = monochrome ? mono_memory : colour_memory;
  return page[row * 160 + column * 2];
}

uint8_t Result::Attr(int row, int column) const {
  const auto& page = monochrome ? mono_memory : colour_memory;
  return page[row * 160 + column * 2 + 1];
}

std::string Result::Row(int row) const {
  return Text(row, 0, 80);
}

std::string Result::Text(int row, int column, int length) const {
  std::string text;
  for (int i = 0; i < length; ++i) {
    const int cell = row * 80 + column + i;
    text += static_cast<char>(Cell(cell / 80, cell % 80));
  }
  return text;
}

Result RunOnPc(const Scenario& scenario, const std::function<emu::Outcome(emu::Pc&)>& start) {
  char directory_template[] = "/tmp/vadazud-scenario-XXXXXX";
  const std::string directory = mkdtemp(directory_template);
  if (scenario.prepare) scenario.prepare(directory);

  emu::Pc pc(scenario.adapter);
  pc.SetArguments(scenario.args);
  pc.PushKeys(scenario.keys);
  pc.stdout_redirected = scenario.stdout_redirected;
  pc.directory_fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (scenario.printer_capacity >= 0) {
    pc.on_printer = [&pc, capacity = scenario.printer_capacity](const uint8_t* bytes,
                                                                uint32_t count) -> long {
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
  const emu::Outcome outcome = start(pc);
  close(pc.directory_fd);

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
  result.file_errors = pc.file_errors();
  result.printer = pc.printer;
  result.files = ReadFiles(directory);
  result.exit_code = outcome.exit_code;
  result.by_break = outcome.by_break;
  result.stopped = outcome.stopped;
  result.beeps = pc.beeps;
  result.retrace_waits = pc.retrace_waits;
  std::filesystem::remove_all(directory);
  return result;
}

Result RunNative(const Scenario& scenario) {
  // The records as the generator lays them out.
  std::vector<uint8_t> records;
  for (const std::string& line : scenario.document.lines) {
    if (line.size() > 255) throw std::invalid_argument("a record holds at most 255 bytes");
    records.push_back(static_cast<uint8_t>(line.size()));
    records.insert(records.end(), line.begin(), line.end());
  }
  ResetViewerState();
  Header.LineCount = static_cast<uint16_t>(scenario.document.lines.size());
  Header.ColourTextAttr = scenario.document.text_attr;
  Header.HighlightAttr = scenario.document.highlight_attr;
  std::fill(std::begin(Header.CloneName), std::end(Header.CloneName), '\0');
  scenario.document.clone_name.copy(Header.CloneName, kCloneNameBytes - 1);
  RecordBase = records.data();
  const Result result = RunOnPc(scenario, [&](emu::Pc& pc) {
    if (scenario.stop_when_keys_run_out) pc.on_key_wait = []() -> bool { emu::Stop(); };
    return emu::Run(pc, ViewerMain);
  });
  RecordBase = nullptr;
  return result;
}

std::vector<Scenario>& ReplayableScenarios() {
  static std::vector<Scenario> all;
  return all;
}

Replayable::Replayable(const std::vector<Scenario>& table) {
  auto& all = ReplayableScenarios();
  all.insert(all.end(), table.begin(), table.end());
}

gen::Document GeneratorDocument(const Document& document) {
  gen::Document records;
  records.ColourTextAttr = document.text_attr;
  records.HighlightAttr = document.highlight_attr;
  records.CloneName = document.clone_name;
  records.Records = document.lines;
  return records;
}

Document NumberedLines(int count) {
  Document document;
  for (int i = 0; i < count; ++i) document.lines.push_back("line " + std::to_string(i));
  return document;
}

}  // namespace scenario
