// vadazud-gen: makes a viewer of a text file. The viewer it writes is a copy
// of the bare viewer it carries, with the file's lines behind it.
#include <errno.h>
#include <getopt.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <optional>
#include <string>

#include "document.h"
#include "dos_image.h"
#include "embedded_viewer.h"
#include "html_image.h"
#include "image/image.h"
#include "native_image.h"
#include "output_file.h"
#include "records.h"

namespace {

constexpr char kUsage[] =
    "usage: vadazud-gen [--raw] [--dos | --html] [--text-attr HH] [--highlight-attr HH] "
    "[--clone-name NAME] INPUT OUTPUT\n";

constexpr char kHelp[] =
    "Makes OUTPUT, a viewer of the text file INPUT (UTF-8, one line a record).\n"
    "  --raw                INPUT is code page 437 already: every byte as it stands\n"
    "  --dos                OUTPUT is an MS-DOS program (an .EXE for a 386 or later)\n"
    "  --html               OUTPUT is a web page (one .html file that needs nothing else)\n"
    "  --text-attr HH       text colours on a colour screen, two hex digits (1F)\n"
    "  --highlight-attr HH  colours of a found match, before brightening (F1)\n"
    "  --clone-name NAME    file the viewer's clone command writes (guide.doc)\n"
    "  --version            print the version\n"
    "  --help               print this list\n";

struct Options {
  gen::InputForm form = gen::InputForm::kUtf8;
  bool dos = false;        // write the DOS image instead of the native one
  bool html = false;       // write the web page instead of the native image
  gen::Document document;  // the header fields the options set, no records yet
  std::string input;
  std::string output;
};

int Refuse(const std::string& message) {
  fprintf(stderr, "vadazud-gen: %s\n", message.c_str());
  return 1;
}

int RefuseUsage(const std::string& message) {
  fprintf(stderr, "vadazud-gen: %s\n%s", message.c_str(), kUsage);
  return 2;
}

/*** Options ***/

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// An attribute is exactly two hex digits, background then foreground.
bool ParseAttribute(const char* text, uint8_t* attribute) {
  if (strlen(text) != 2 || HexDigit(text[0]) < 0 || HexDigit(text[1]) < 0) return false;
  *attribute = static_cast<uint8_t>(HexDigit(text[0]) << 4 | HexDigit(text[1]));
  return true;
}

// The viewer creates the clone file in the current folder, on DOS too: the
// name may hold no folder and no drive.
bool CheckCloneName(const std::string& name, std::string* error) {
  if (name.empty()) {
    *error = "the clone name is empty";
  } else if (name.size() > kCloneNameBytes - 1u) {
    *error = "the clone name \"" + name + "\" is longer than " +
             std::to_string(kCloneNameBytes - 1) + " bytes";
  } else if (name.find_first_of("/\\:") != std::string::npos || name == "." || name == "..") {
    *error = "the clone name \"" + name + "\" is not a plain file name (no folder, no drive)";
  } else {
    return true;
  }
  return false;
}

// Fills `options`; returns the exit status when the program ends here.
std::optional<int> ParseOptions(int argc, char** argv, Options* options) {
  enum { kRaw = 1, kDos, kHtml, kTextAttr, kHighlightAttr, kCloneName, kVersion, kHelpOption };
  static const option kLongOptions[] = {
      {"raw", no_argument, nullptr, kRaw},
      {"dos", no_argument, nullptr, kDos},
      {"html", no_argument, nullptr, kHtml},
      {"text-attr", required_argument, nullptr, kTextAttr},
      {"highlight-attr", required_argument, nullptr, kHighlightAttr},
      {"clone-name", required_argument, nullptr, kCloneName},
      {"version", no_argument, nullptr, kVersion},
      {"help", no_argument, nullptr, kHelpOption},
      {nullptr, 0, nullptr, 0},
  };
  gen::Document& document = options->document;
  opterr = 0;  // the messages below name the program without its path
  int choice;
  while ((choice = getopt_long(argc, argv, ":", kLongOptions, nullptr)) != -1) {
    switch (choice) {
      case kRaw:
        options->form = gen::InputForm::kRaw;
        break;
      case kDos:
        options->dos = true;
        break;
      case kHtml:
        options->html = true;
        break;
      case kTextAttr:
        if (!ParseAttribute(optarg, &document.ColourTextAttr))
          return Refuse(std::string("--text-attr takes two hex digits, not \"") + optarg + "\"");
        break;
      case kHighlightAttr:
        if (!ParseAttribute(optarg, &document.HighlightAttr))
          return Refuse(std::string("--highlight-attr takes two hex digits, not \"") + optarg +
                        "\"");
        break;
      case kCloneName: {
        std::string error;
        if (!CheckCloneName(optarg, &error)) return Refuse(error);
        document.CloneName = optarg;
        break;
      }
      case kVersion:
        printf("vadazud-gen %s\n", VADAZUD_VERSION);
        return 0;
      case kHelpOption:
        printf("%s%s", kUsage, kHelp);
        return 0;
      case ':':
        return RefuseUsage(std::string("option ") + argv[optind - 1] + " needs a value");
      default:
        return RefuseUsage(std::string("unknown option ") + argv[optind - 1]);
    }
  }
  if (options->dos && options->html) return RefuseUsage("give --dos or --html, not both");
  if (argc - optind != 2) return RefuseUsage("give one INPUT and one OUTPUT");
  options->input = argv[optind];
  options->output = argv[optind + 1];
  return std::nullopt;
}

/*** Input and output ***/

bool ReadFile(const std::string& path, std::string* text, std::string* error) {
  FILE* file = fopen(path.c_str(), "rb");
  if (file) {
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) text->append(buffer, n);
    const bool failed = ferror(file);
    const int fault = errno;
    fclose(file);
    if (!failed) return true;
    errno = fault;
  }
  *error = "cannot read " + path + ": " + strerror(errno);
  return false;
}

// Writing the viewer over its own input would lose the text.
bool IsSameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (const std::optional<int> status = ParseOptions(argc, argv, &options)) return *status;

  std::string text, error;
  if (!ReadFile(options.input, &text, &error)) return Refuse(error);
  if (IsSameFile(options.input, options.output))
    return Refuse(options.output + " is the input itself; it would be lost");
  if (!gen::MakeRecords(text, options.form, &options.document.Records, &error))
    return Refuse(options.input + ": " + error);

  if (options.html) {
    const std::string page = gen::MakeHtmlImage(gen::EmbeddedPage(), options.document);
    if (!gen::WriteFile(options.output, page, &error)) return Refuse(error);
    return 0;
  }
  std::string image;
  if (!options.dos)
    image = gen::MakeNativeImage(gen::EmbeddedViewer(), options.document);
  else if (!gen::MakeDosImage(gen::EmbeddedDosViewer(), options.document, &image, &error))
    return Refuse(options.input + ": " + error);
  if (!gen::WriteExecutable(options.output, image, &error)) return Refuse(error);
  return 0;
}
