// Any bytes as the block at the end of a viewer's own file, as they are and
// with their CRC made right. The loader either refuses them with the message
// the viewer prints before it exits with 1, or installs a document that the
// viewer then pages, searches and prints.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "frame/frame.h"
#include "image/image.h"
#include "image/image_block.h"
#include "platform/emulated/run.h"
#include "platform/native/image_file.h"

namespace {

void Require(bool holds, const char* what) {
  if (holds) return;
  fprintf(stderr, "image_block_fuzzer: %s\n", what);
  abort();
}

// What stands in front of the block in a real image.
constexpr char kViewerStandIn[] = "stand-in for the bare viewer";

// The image file, removed at the end of the run. Never destroyed, so that it
// outlives the removal.
const std::string& ImagePath() {
  static const std::string* const path = [] {
    std::string name = std::filesystem::temp_directory_path() / "vadazud-block-fuzz-XXXXXX";
    const int fd = mkstemp(name.data());
    Require(fd >= 0, "cannot make a temporary file");
    close(fd);
    atexit([] { unlink(ImagePath().c_str()); });
    return new std::string(name);
  }();
  return *path;
}

// Keys that reach every record: the pages to the end and back, a find that
// fails across the document, the help, and a print.
const std::string kKeys = std::string("\0Q\0Q\0O\0I\0G", 10) + "Fzzqx\r" + "R" +
                          std::string("\0;", 2) + "\x1b" + std::string("\0#", 2) + "y" + "\x1b";

// Writes the image and runs the viewer on it, as the user's program would.
void RunImage(const std::string& block) {
  const std::string& path = ImagePath();
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << kViewerStandIn << block;
  }
  ResetViewerState();
  std::string error;
  if (!native::LoadImage(path, &error)) {
    Require(error == path + " carries no document; make a viewer with vadazud-gen" ||
                error == "the document in " + path + " is damaged",
            "refused without the message");
    return;
  }
  Require(Header.LineCount >= 1 && Header.LineCount <= kMostLines, "line count out of range");

  emu::Pc pc;
  pc.PushKeys(kKeys);
  const emu::Outcome outcome = emu::Run(pc, ViewerMain);
  Require(outcome.exit_code == 0 && !outcome.by_break, "the viewer did not quit");
  std::string stream;
  const uint8_t* record = RecordBase;
  for (uint16_t i = 0; i < Header.LineCount; ++i) {
    stream.append(reinterpret_cast<const char*>(record + 1), record[0]);
    stream += "\r\n";
    record += 1 + record[0];
  }
  Require(pc.printer == stream, "the printout is not the document");
}

// The same bytes with the trailer's CRC made right for the block it claims,
// so that the checks behind the CRC see changed blocks too; empty when there
// is no such trailer.
std::string Sealed(const std::string& bytes) {
  const std::string image = kViewerStandIn + bytes;
  if (bytes.size() < kTrailerBytes) return "";
  const size_t trailer = image.size() - kTrailerBytes;
  uint32_t length;
  if (!ReadTrailer(reinterpret_cast<const uint8_t*>(image.data()) + trailer, &length) ||
      length > trailer)
    return "";
  const uint32_t crc = static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(image.data()) + trailer - length, length));
  std::string sealed = bytes;
  for (int i = 0; i < 4; ++i) sealed[sealed.size() - 4 + i] = static_cast<char>(crc >> (8 * i));
  return sealed == bytes ? "" : sealed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  RunImage(bytes);
  if (const std::string sealed = Sealed(bytes); !sealed.empty()) RunImage(sealed);
  return 0;
}
