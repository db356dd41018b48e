// Any bytes as the document section's contents of a viewer's own file, as
// they are and with their CRC made right. The loader either refuses them with
// the message the viewer prints before it exits with 1, or installs a
// document that the viewer then pages, searches and prints.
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
#include "gen/document.h"
#include "gen/embedded_viewer.h"
#include "gen/section_pointer.h"
#include "image/image_block.h"
#include "image/state.h"
#include "platform/emulated/run.h"
#include "platform/native/image_file.h"
#include "support/scenario.h"

namespace {

void Require(bool holds, const char* what) {
  if (holds) return;
  fprintf(stderr, "image_block_fuzzer: %s\n", what);
  abort();
}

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

namespace key = scenario::key;

// Keys that reach every record: the pages to the end and back, a find that
// fails across the document, the help, and a print.
const std::string kKeys = key::kPgDn + key::kPgDn + key::kEnd + key::kPgUp + key::kHome +
                          "Fzzqx\r" + "R" + key::kF1 + key::kEsc + key::kAltH + "y" + key::kEsc;

// Writes the image and runs the viewer on it, as the user's program would.
void RunImage(const std::string& block) {
  const std::string& path = ImagePath();
  {
    // The stand-in for the viewer, with the section pointed at the bytes.
    std::string image(gen::EmbeddedViewer());
    const size_t at = image.size();
    image += block;
    gen::PointDocumentSection(&image, at, block.size());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << image;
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

  // As the viewer does: the rest of the document is checked at the first
  // key wait, once the first screen is out, and the keys come after it.
  emu::Pc pc;
  bool waited = false, refused = false;
  pc.on_key_wait = [&]() -> bool {
    if (waited) return false;  // the keys used up: ESC from now on
    waited = true;
    if (!native::CheckRestOfDocument(&error)) {
      refused = true;
      emu::Stop();
    }
    pc.PushKeys(kKeys);
    return true;
  };
  const emu::Outcome outcome = emu::Run(pc, ViewerMain);
  if (refused) {
    Require(error == "the document in " + path + " is damaged", "refused without the message");
    return;
  }
  Require(outcome.exit_code == 0 && !outcome.by_break, "the viewer did not quit");
  std::string stream;
  const HeaderFields installed = {Header.LineCount, Header.ColourTextAttr, Header.HighlightAttr,
                                  Header.CloneName};
  for (const std::string& record : gen::ReadDocument(installed, RecordBase).Records)
    stream += record + "\r\n";
  Require(pc.printer == stream, "the printout is not the document");
}

// The same bytes with the trailer's CRC made right for the block it claims,
// so that the checks behind the CRC see changed blocks too; empty when there
// is no such trailer.
std::string Sealed(const std::string& bytes) {
  if (bytes.size() < kTrailerBytes) return "";
  std::string sealed = bytes;
  uint8_t* const at = reinterpret_cast<uint8_t*>(sealed.data());
  const size_t end = bytes.size() - kTrailerBytes;
  Trailer trailer;
  if (!ReadTrailer(at + end, &trailer) || trailer.Length > end) return "";
  trailer.Crc = static_cast<uint32_t>(crc32(0, at + end - trailer.Length, trailer.Length));
  WriteTrailer(at + end, trailer);
  return sealed == bytes ? "" : sealed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  RunImage(bytes);
  if (const std::string sealed = Sealed(bytes); !sealed.empty()) RunImage(sealed);
  return 0;
}
