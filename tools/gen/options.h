// vadazud-gen's command line: one table of options, from which the parser,
// the usage text and the help are made.
#ifndef VADAZUD_TOOLS_GEN_OPTIONS_H
#define VADAZUD_TOOLS_GEN_OPTIONS_H

#include <optional>
#include <string>

#include "document.h"
#include "records.h"

namespace gen {

// INPUT that stands for standard input.
constexpr char kStandardInput[] = "-";

struct Options {
  TextOptions text;      // how the input becomes records
  Document document;     // the header fields the options set, no records yet
  bool dos = false;      // write the DOS program instead of the Linux one
  bool html = false;     // write the web page instead of the Linux viewer
  bool preview = false;  // show the document now instead of writing OUTPUT
  std::string title;     // the web page's; empty: the document's first line
  std::string input;     // a path, or kStandardInput
  std::string output;    // empty with --preview

  bool from_standard_input() const { return input == kStandardInput; }
};

// Fills `options` from the command line. Returns the exit status when the
// program ends here: after the help or the version (0), or a bad command
// line already said (2).
std::optional<int> ParseOptions(int argc, char** argv, Options* options);

}  // namespace gen

#endif
