// The generator as a user runs it, options and input together. The input
// reads: option words, each ended by a zero byte, then one more zero byte,
// then the text of INPUT (without the double zero byte all of it is text).
// Every run ends in a clean image or in a refusal that says why and leaves
// no file behind.
#include <getopt.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "document.h"
#include "dos_image.h"
#include "embedded_viewer.h"
#include "image/image.h"
#include "image/image_block.h"
#include "names.h"
#include "options.h"
#include "platform/native/document_section.h"
#include "records.h"
#include "support/from_base64.h"

int GeneratorMain(int argc, char** argv);

namespace {

void Require(bool holds, const char* what) {
  if (holds) return;
  fprintf(stderr, "generator_fuzzer: %s\n", what);
  abort();
}

struct Call {
  std::vector<std::string> words;
  std::string text;
};

Call Split(std::string_view input) {
  Call call;
  const size_t end = input.find(std::string_view("\0\0", 2));
  if (end == std::string_view::npos) {
    call.text = input;
    return call;
  }
  std::string_view words = input.substr(0, end + 1);
  while (!words.empty()) {
    const size_t zero = words.find('\0');
    call.words.emplace_back(words.substr(0, zero));
    words.remove_prefix(zero + 1);
  }
  call.text = input.substr(end + 2);
  return call;
}

// A folder of its own for the whole run, removed at its end; each input's
// files are removed again. Never destroyed, so that it outlives the removal.
const std::filesystem::path& Folder() {
  static const std::filesystem::path* const folder = [] {
    std::string name = (std::filesystem::temp_directory_path() / "vadazud-gen-fuzz-XXXXXX");
    Require(mkdtemp(name.data()) != nullptr, "cannot make a temporary folder");
    atexit([] { std::filesystem::remove_all(Folder()); });
    return new std::filesystem::path(name);
  }();
  return *folder;
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

struct Outcome {
  int status;
  std::string out, err;
};

// Runs the generator's main with its standard streams caught in memory.
Outcome RunGenerator(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  char *out_text = nullptr, *err_text = nullptr;
  size_t out_size = 0, err_size = 0;
  FILE* const real_out = stdout;
  FILE* const real_err = stderr;
  stdout = open_memstream(&out_text, &out_size);
  stderr = open_memstream(&err_text, &err_size);
  optind = 0;  // getopt starts afresh, as in a new process
  Outcome outcome;
  outcome.status = GeneratorMain(static_cast<int>(args.size()), argv.data());
  fclose(stdout);
  fclose(stderr);
  stdout = real_out;
  stderr = real_err;
  outcome.out.assign(out_text, out_size);
  outcome.err.assign(err_text, err_size);
  free(out_text);
  free(err_text);
  return outcome;
}

// The records of an accepted image are the text's records as the options
// that made it shape them, and the clone name is a plain file name.
void CheckDocument(const HeaderFields& fields, const uint8_t* records, const std::string& text,
                   std::vector<std::string> args) {
  const gen::Document document = gen::ReadDocument(fields, records);
  const std::vector<std::string>& lines = document.Records;
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  gen::Options options;
  optind = 0;
  Require(!gen::ParseOptions(static_cast<int>(args.size()), argv.data(), &options),
          "an image made from options that do not parse");
  Require(gen::CloneNameRefusal(document.CloneName, options.dos).empty(),
          "clone name that DOS does not take");
  gen::Findings expected;
  std::string error;
  Require(gen::MakeRecords(text, options.text, &expected, &error) && !expected.Refused() &&
              expected.records == lines,
          "records are not the input's lines");
  for (const std::string& line : lines)
    Require(!options.text.wrap || line.size() <= gen::kScreenColumns, "a folded row is too wide");
}

// Whatever a run says begins with the program's name and ends a line.
bool SaysItsWay(const std::string& err) {
  return err.empty() || (err.rfind("vadazud-gen: ", 0) == 0 && err.back() == '\n');
}

void CheckNativeImage(const std::string& image, const std::string& text,
                      const std::vector<std::string>& args) {
  // The viewer as it is but for its document section's header, which points
  // at everything behind it.
  const std::string_view viewer = gen::EmbeddedViewer();
  native::DocumentSection section;
  Require(native::FindDocumentSection(native::MemoryReader(image), image.size(), &section) ==
                  native::SectionLookup::kFound &&
              section.offset == viewer.size() && section.size == image.size() - viewer.size(),
          "document section does not hold what follows the viewer");
  std::string expected(viewer);
  expected.replace(section.header_at, sizeof(native::SectionHeader), image, section.header_at,
                   sizeof(native::SectionHeader));
  Require(image.compare(0, viewer.size(), expected) == 0,
          "image changed the viewer beyond its document section's header");
  ImageBlock block;
  Require(FindImageBlock(reinterpret_cast<const uint8_t*>(image.data()),
                         static_cast<uint32_t>(image.size()), &block) == BlockCheck::kValid,
          "image block is not valid");
  Require(block.Bytes == reinterpret_cast<const uint8_t*>(image.data()) + viewer.size(),
          "image block does not start right behind the viewer");
  CheckDocument(block.Fields, block.Records, text, args);
}

// An MZ header of 64 bytes, the viewer with its header fields filled in,
// and the records to the last byte, all inside one segment with room for
// the stack.
void CheckDosImage(const std::string& image, const std::string& text,
                   const std::vector<std::string>& args) {
  const std::string_view viewer = gen::EmbeddedDosViewer();
  constexpr size_t kMzBytes = 64;
  constexpr size_t kFieldsEnd = kHeaderOffset + kBlockFieldBytes;
  Require(image.size() >= kMzBytes + viewer.size() && image.compare(0, 2, "MZ") == 0,
          "DOS image has no MZ header");
  Require(gen::ReadMzField(image, gen::kMzLastPageBytes) == image.size() % 512 &&
              gen::ReadMzField(image, gen::kMzPages) == (image.size() + 511) / 512,
          "MZ header gives the wrong file size");
  const std::string body = image.substr(kMzBytes);
  Require(body.size() <= 0xFFFE - 0x100 - 1024, "DOS image leaves no room for the stack");
  Require(body.compare(0, kHeaderOffset, viewer.substr(0, kHeaderOffset)) == 0 &&
              body.compare(kFieldsEnd, viewer.size() - kFieldsEnd, viewer.substr(kFieldsEnd)) == 0,
          "DOS image changed the viewer beyond its header fields");
  const HeaderFields fields =
      ReadHeaderFields(reinterpret_cast<const uint8_t*>(body.data()) + kHeaderOffset);
  const uint8_t* records = reinterpret_cast<const uint8_t*>(body.data()) + viewer.size();
  Require(fields.CloneName[kCloneNameBytes - 1] == 0, "clone name is not terminated");
  Require(
      CountRecords(records, static_cast<uint32_t>(body.size() - viewer.size())) == fields.LineCount,
      "DOS image records do not match its line count");
  CheckDocument(fields, records, text, args);
}

// The page with its marks filled: the title, the first screen, and the
// document as its text and the head of the block a native image carries.
void CheckHtmlImage(const std::string& page, const std::string& text,
                    const std::vector<std::string>& args) {
  // A mark's text in the page comes from the input, or it is a mark left
  // unfilled.
  bool marks_given = text.find("@VADAZUD-") != std::string::npos;
  for (const std::string& arg : args) marks_given |= arg.find("@VADAZUD-") != std::string::npos;
  Require(marks_given || page.find("@VADAZUD-") == std::string::npos, "page marks left unfilled");
  const std::string head = FromBase64(ElementText(page, "head"));
  const std::string page_text = UnescapedText(ElementText(page, "text"));
  const std::string block = PageBlock(head, page_text);
  ImageBlock found;
  Require(FindImageBlock(reinterpret_cast<const uint8_t*>(block.data()),
                         static_cast<uint32_t>(block.size()), &found) == BlockCheck::kValid,
          "page's image block is not valid");
  CheckDocument(found.Fields, found.Records, text, args);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Call call = Split(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::filesystem::path input = Folder() / "input.txt";
  const std::filesystem::path output = Folder() / "viewer";
  std::ofstream(input, std::ios::binary) << call.text;

  std::vector<std::string> args = {"vadazud-gen"};
  args.insert(args.end(), call.words.begin(), call.words.end());
  args.push_back(input);
  args.push_back(output);
  const Outcome outcome = RunGenerator(args);
  Require(SaysItsWay(outcome.err), "a message that does not name the program");

  Require(ReadAll(input) == call.text, "the input file changed");
  const bool made = std::filesystem::exists(output);
  if (outcome.status == 0) {
    if (made) {
      Require(outcome.out.empty(), "an image made with output");
      const std::string image = ReadAll(output);
      const bool page = image.compare(0, 7, "<title>") == 0;
      Require((access(output.c_str(), X_OK) == 0) != page,
              page ? "the page is executable" : "the image is not executable");
      if (page)
        CheckHtmlImage(image, call.text, args);
      else if (image.compare(0, 2, "MZ") == 0)
        CheckDosImage(image, call.text, args);
      else
        CheckNativeImage(image, call.text, args);
    } else {
      Require(!outcome.out.empty(), "success without an image, a version or the help");
    }
  } else {
    Require(outcome.status == 1 || outcome.status == 2, "refused with an unexpected status");
    Require(!made, "refused and left an image");
    Require(!outcome.err.empty(), "refused without saying why");
  }
  // The generator's temporary file is renamed or removed, never left.
  for (const auto& entry : std::filesystem::directory_iterator(Folder()))
    Require(entry.path() == input || entry.path() == output, "a file was left behind");
  std::filesystem::remove(output);
  return 0;
}
