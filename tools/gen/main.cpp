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
#include "names.h"
#include "native_image.h"
#include "options.h"
#include "output_file.h"
#include "preview.h"
#include "records.h"
#include "report.h"

namespace {

/*** Input ***/

// Reads `fd` piece by piece into `reader`, and no further than a limit.
bool ReadInput(int fd, const std::string& name, gen::RecordReader* reader, std::string* error) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = "cannot read " + name + ": " + strerror(errno);
      return false;
    }
    if (n == 0 || !reader->Take(std::string_view(buffer, static_cast<size_t>(n)))) return true;
  }
}

bool ReadInput(const gen::Options& options, const std::string& name, gen::RecordReader* reader,
               std::string* error) {
  if (options.from_standard_input()) return ReadInput(STDIN_FILENO, name, reader, error);
  const int fd = open(options.input.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *error = "cannot read " + name + ": " + strerror(errno);
    return false;
  }
  const bool read_all = ReadInput(fd, name, reader, error);
  close(fd);
  return read_all;
}

// Writing the viewer over its own input would lose the text.
bool IsSameFile(const gen::Options& options) {
  struct stat a, b;
  const int got =
      options.from_standard_input() ? fstat(STDIN_FILENO, &a) : stat(options.input.c_str(), &a);
  return got == 0 && stat(options.output.c_str(), &b) == 0 && S_ISREG(a.st_mode) &&
         a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string BaseName(const std::string& path) {
  std::string copy = path;
  return basename(copy.data());
}

/*** Making the viewer ***/

std::string PageTitle(const gen::Options& options) {
  if (!options.title.empty()) return options.title;
  std::string error;
  std::optional<gen::Cp437Converter> converter = gen::Cp437Converter::Open(&error);
  const std::string title =
      converter ? gen::DefaultTitle(options.document.Records, *converter) : "";
  return title.empty() ? options.document.CloneName : title;
}

int Generate(int argc, char** argv) {
  gen::Options options;
  if (const std::optional<int> status = gen::ParseOptions(argc, argv, &options)) return *status;
  const std::string input_name = options.from_standard_input() ? "standard input" : options.input;

  // A build without clang, lld and binaryen carries no page.
  if (options.html && gen::EmbeddedPage().empty())
    return gen::Refuse("this vadazud-gen was built without its web page: --html is not available");

  std::string error;
  gen::OutputPlan plan;
  // The preview of standard input takes its keys from the terminal, which
  // must be there before the text is read.
  int keys = -1;
  if (options.preview && options.from_standard_input()) {
    keys = open("/dev/tty", O_RDONLY | O_CLOEXEC);
    if (keys < 0)
      return gen::Refuse(std::string("--preview - reads its keys from the terminal: /dev/tty: ") +
                         strerror(errno));
  }
  if (!options.preview) {
    if (!gen::PlanOutput(options.output, &plan, &error)) return gen::Refuse(error);
    if (IsSameFile(options))
      return gen::Refuse(options.output + " is the input itself; it would be lost");
    const std::string output_name = BaseName(options.output);
    if (options.dos && plan.how == gen::OutputPlan::kReplace && !gen::IsDosName(output_name))
      fprintf(stderr, "vadazud-gen: %s is no 8.3 name: DOS knows it only by a shortened one\n",
              output_name.c_str());
  }
  std::optional<gen::RecordReader> reader = gen::RecordReader::Open(options.text, &error);
  if (!reader) return gen::Refuse(error);
  if (!ReadInput(options, input_name, &*reader, &error)) return gen::Refuse(error);
  gen::Findings findings = reader->Finish();
  fputs(gen::DescribeFindings(findings, options.text, input_name).c_str(), stderr);
  if (findings.Refused()) return 1;
  options.document.Records = std::move(findings.records);

  std::string image;
  if (options.html)
    image = gen::MakeHtmlImage(gen::EmbeddedPage(), options.document, PageTitle(options));
  else if (!options.dos)
    image = gen::MakeNativeImage(gen::EmbeddedViewer(), options.document);
  else if (!gen::MakeDosImage(gen::EmbeddedDosViewer(), options.document, &image, &error))
    return gen::Refuse(input_name + ": " + error);
  if (options.preview) {
    gen::RunPreview(image, options.from_standard_input() ? "vadazud" : BaseName(options.input),
                    keys, &error);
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
