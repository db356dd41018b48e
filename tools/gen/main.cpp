// vadazud-gen: makes a viewer of a text file. The viewer it writes is a copy
// of the bare viewer it carries, with the file's lines behind it.
#include <errno.h>
#include <fcntl.h>
#include <libgen.h>
#include <locale.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <exception>
#include <new>
#include <string>

#include "dos_image.h"
#include "embedded_viewer.h"
#include "html_image.h"
#include "native_image.h"
#include "options.h"
#include "output_file.h"
#include "preview.h"
#include "records.h"
#include "report.h"

namespace {

/*** Input ***/

// Reads INPUT piece by piece into `reader`, and no further than a limit.
bool ReadInput(const std::string& path, gen::RecordReader* reader, std::string* error) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  bool read_all = fd >= 0;
  char buffer[65536];
  while (read_all) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || !reader->Take(std::string_view(buffer, static_cast<size_t>(n)))) {
      read_all = n >= 0;
      break;
    }
  }
  const int fault = errno;
  if (fd >= 0) close(fd);
  if (!read_all) *error = "cannot read " + path + ": " + strerror(fault);
  return read_all;
}

// Writing the viewer over its own input would lose the text.
bool IsSameFile(const std::string& input, const std::string& output) {
  struct stat a, b;
  return stat(input.c_str(), &a) == 0 && stat(output.c_str(), &b) == 0 && S_ISREG(a.st_mode) &&
         a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string BaseName(const std::string& path) {
  std::string copy = path;
  return basename(copy.data());
}

/*** Making the viewer ***/

int Generate(int argc, char** argv) {
  gen::Options options;
  if (const std::optional<int> status = gen::ParseOptions(argc, argv, &options)) return *status;

  // A build without clang, lld and binaryen carries no page.
  if (options.html && gen::EmbeddedPage().empty())
    return gen::Refuse("this vadazud-gen was built without its web page: --html is not available");

  std::string error;
  gen::OutputPlan plan;
  if (!options.preview) {
    if (!gen::PlanOutput(options.output, &plan, &error)) return gen::Refuse(error);
    if (IsSameFile(options.input, options.output))
      return gen::Refuse(options.output + " is the input itself; it would be lost");
  }
  std::optional<gen::RecordReader> reader = gen::RecordReader::Open(options.text, &error);
  if (!reader) return gen::Refuse(error);
  if (!ReadInput(options.input, &*reader, &error)) return gen::Refuse(error);
  gen::Findings findings = reader->Finish();
  fputs(gen::DescribeFindings(findings, options.text, options.input).c_str(), stderr);
  if (findings.Refused()) return 1;
  options.document.Records = std::move(findings.records);

  std::string image;
  if (options.html)
    image = gen::MakeHtmlImage(gen::EmbeddedPage(), options.document);
  else if (!options.dos)
    image = gen::MakeNativeImage(gen::EmbeddedViewer(), options.document);
  else if (!gen::MakeDosImage(gen::EmbeddedDosViewer(), options.document, &image, &error))
    return gen::Refuse(options.input + ": " + error);
  if (options.preview) {
    gen::RunPreview(image, BaseName(options.input), &error);
    return gen::Refuse(error);
  }
  const mode_t mode = options.html ? gen::kPageMode : gen::kProgramMode;
  if (!gen::WriteOutput(options.output, plan, image, mode, &error)) return gen::Refuse(error);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Past a file-size limit a write fails with EFBIG, and the temporary
  // file is removed, instead of the signal ending the program.
  signal(SIGXFSZ, SIG_IGN);
  // iconv's transliteration follows the locale: the same one for everyone.
  setlocale(LC_CTYPE, "C.UTF-8");
  try {
    return Generate(argc, argv);
  } catch (const std::bad_alloc&) {
    return gen::Refuse("out of memory");
  } catch (const std::exception& e) {
    return gen::Refuse(e.what());
  }
}
