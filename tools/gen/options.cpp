/*
 * Turns the command line into Options, or into an exit status when the program should end.
 * ParseOptions builds getopt_long's tables from kOptionRows, and the matching row's function
 * stores its value and checks it at once. What depends on several options waits until all are
 * read: the help or version, then the combinations and the operand count, and last the clone name.
 * A refusal goes through RefuseUsage, which prints the message with the usage and gives 2.
 */
#include "options.h"

#include <getopt.h>
#include <stdio.h>
#include <string.h>

#include <vector>

#include "names.h"
#include "text_decoder.h"

namespace gen {

namespace {

constexpr char kUsage[] =
    "usage: vadazud-gen [OPTION]... INPUT OUTPUT\n"
    "       vadazud-gen --preview [OPTION]... INPUT\n";

constexpr char kAbout[] =
    "Makes OUTPUT, a viewer of the text file INPUT (- for standard input), one line a\n"
    "record, read as UTF-8 unless --from names its charset.\n";

/*** Checking values ***/

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// An attribute is exactly two hex digits, background then foreground.
std::string SetAttribute(const char* option, const char* text, uint8_t* attribute) {
  // The length is tested first, so both digits exist when they are read. "1F" gives 1 << 4 | 15,
  // which is 1Fh; on a refusal the attribute keeps its default.
  if (strlen(text) != 2 || HexDigit(text[0]) < 0 || HexDigit(text[1]) < 0)
    return std::string(option) + " takes two hex digits, not \"" + text + "\"";
  *attribute = static_cast<uint8_t>(HexDigit(text[0]) << 4 | HexDigit(text[1]));
  return "";
}

std::string CheckReplacement(const std::string& replacement) {
  std::string error;
  const std::optional<Cp437Converter> converter = Cp437Converter::Open(&error);
  if (!converter) return error;
  // The converter is opened only for this test and dropped; the option itself keeps the text, not
  // the byte.
  if (ReplacementByte(replacement, *converter) < 0)
    return "--replace takes one character that code page 437 holds, not \"" + replacement + "\"";
  return "";
}

// iconv takes "" for the locale's charset, which is no name.
std::string CheckCharset(const std::string& charset) {
  std::string error;
  if (charset.empty()) return "--from takes the name of a charset";
  // Opening a decoder is the test of the name; the decoder is dropped at once.
  return TextDecoder::Open(charset, &error) ? "" : "--from: " + error;
}

// A title is UTF-8 text of one line.
std::string CheckTitle(const std::string& title) {
  std::string error;
  std::optional<TextDecoder> decoder = TextDecoder::Open(kUtf8, &error);
  if (!decoder) return error;
  std::u32string characters;
  // Both calls must succeed: text is valid only once Finish, too, accepts the end of it.
  const bool valid = decoder->Decode(title, &characters) && decoder->Finish();
  bool control = false;
  // A newline is among these, which keeps the title to one line; a tab is refused as well.
  for (const char32_t c : characters) control |= c < 0x20 || c == 0x7F;
  if (title.empty() || !valid || control)
    return "--title takes a line of UTF-8 text, not \"" + title + "\"";
  return "";
}

/*** The options ***/

enum class Ending { kNone, kHelp, kVersion };

// What the parser must remember beside the options themselves: whether an option was given cannot
// be read from a field that may hold its default anyway.
struct Parsed {
  Options* options;
  // Only noted while parsing, so a bad option after --help is still refused; of --help and
  // --version, the last one given wins.
  Ending ending = Ending::kNone;
  bool clone_name_given = false;
  bool charset_given = false;  // --from, whatever charset it names
};

struct OptionRow {
  const char* name;
  char letter;        // a short form as well, or 0
  const char* value;  // what the value is called in the help; nullptr: the option takes none
  const char* help;
  // Applies the option; returns a refusal, or "".
  std::string (*apply)(const char* value, Parsed* parsed);
};

// The order here is the order of the help, and a row's index is also the code getopt_long returns
// for it. The functions without a value return std::string() rather than "", as a lambda's return
// type must match the apply pointer. Values are stored before they are checked, which does no harm
// since a refusal ends the program.
const OptionRow kOptionRows[] = {
    {"from", 0, "CHARSET", "INPUT is in CHARSET, any that iconv knows (latin1, cp1252)",
     [](const char* value, Parsed* p) {
       p->options->text.charset = value;
       p->charset_given = true;
       return CheckCharset(value);
     }},
    {"raw", 0, nullptr, "INPUT is code page 437 already: every byte as it stands",
     [](const char*, Parsed* p) {
       p->options->text.form = InputForm::kRaw;
       return std::string();
     }},
    {"strict", 0, nullptr, "refuse a character code page 437 lacks instead of changing it",
     [](const char*, Parsed* p) {
       p->options->text.strict = true;
       return std::string();
     }},
    {"replace", 0, "C", "put C, not ?, for a character with no plain form (an emoji)",
     [](const char* value, Parsed* p) {
       p->options->text.replacement = value;
       return CheckReplacement(value);
     }},
    {"wrap", 0, nullptr, "fold lines wider than 80 columns at a blank, indentation kept",
     [](const char*, Parsed* p) {
       p->options->text.wrap = true;
       return std::string();
     }},
    {"dos", 0, nullptr, "OUTPUT is an MS-DOS program (an .EXE for a 386 or later)",
     [](const char*, Parsed* p) {
       p->options->dos = true;
       return std::string();
     }},
    {"html", 0, nullptr, "OUTPUT is a web page (one .html file that needs nothing else)",
     [](const char*, Parsed* p) {
       p->options->html = true;
       return std::string();
     }},
    {"title", 0, "TEXT", "the web page's title (the document's first line)",
     [](const char* value, Parsed* p) {
       p->options->title = value;
       return CheckTitle(value);
     }},
    {"preview", 0, nullptr, "show the document in the viewer now; no OUTPUT is written",
     [](const char*, Parsed* p) {
       p->options->preview = true;
       return std::string();
     }},
    {"text-attr", 0, "HH", "text colours on a colour screen, two hex digits (1F)",
     [](const char* value, Parsed* p) {
       return SetAttribute("--text-attr", value, &p->options->document.ColourTextAttr);
     }},
    {"highlight-attr", 0, "HH", "colours of a found match, before brightening (F1)",
     [](const char* value, Parsed* p) {
       return SetAttribute("--highlight-attr", value, &p->options->document.HighlightAttr);
     }},
    {"clone-name", 0, "NAME", "file the viewer's clone command writes (OUTPUT's name.doc)",
     [](const char* value, Parsed* p) {
       p->options->document.CloneName = value;
       p->clone_name_given = true;
       // Checked without the 8.3 rule, since --dos may still follow; ParseOptions applies that
       // rule once all options are known.
       return CloneNameRefusal(value, false);
     }},
    {"version", 0, nullptr, "print the version",
     [](const char*, Parsed* p) {
       p->ending = Ending::kVersion;
       return std::string();
     }},
    {"help", 'h', nullptr, "print this list",
     [](const char*, Parsed* p) {
       p->ending = Ending::kHelp;
       return std::string();
     }},
};

std::string Help() {
  std::string help = std::string(kUsage) + kAbout;
  for (const OptionRow& row : kOptionRows) {
    std::string names = row.letter ? std::string("-") + row.letter + ", --" : "--";
    names += row.name;
    if (row.value) names += std::string(" ") + row.value;
    // Pads to 21 columns but leaves at least two blanks: "--highlight-attr HH" has 19 characters
    // and just fits, and a longer one would push its help to the right.
    names.resize(std::max<size_t>(names.size() + 2, 21), ' ');
    help += "  " + names + row.help + "\n";
  }
  return help;
}

int RefuseUsage(const std::string& message) {
  fprintf(stderr, "vadazud-gen: %s\n%s", message.c_str(), kUsage);
  return 2;
}

// Options that cannot go together, and the operands each use takes.
std::optional<int> CheckCombination(const Parsed& parsed, int operands) {
  const Options& options = *parsed.options;
  const TextOptions& text = options.text;
  if (text.form == InputForm::kRaw && (text.strict || !text.replacement.empty()))
    return RefuseUsage("--raw takes the bytes as they stand: --strict and --replace do not apply");
  if (text.form == InputForm::kRaw && parsed.charset_given)
    return RefuseUsage("--raw takes the bytes as they stand: give --raw or --from");
  if (text.strict && !text.replacement.empty())
    return RefuseUsage("--strict refuses what --replace would replace: give one of them");
  if (options.dos && options.html) return RefuseUsage("give --dos or --html, not both");
  // CheckTitle refuses an empty title, so a title that is not empty means that --title was given.
  if (!options.title.empty() && !options.html)
    return RefuseUsage("--title names a web page: give --html with it");
  if (options.preview && options.dos)
    return RefuseUsage("--preview shows the Linux viewer: make the DOS program without it");
  if (options.preview && options.html)
    return RefuseUsage("--preview shows the Linux viewer: make the web page without it");
  if (options.preview && operands != 1)
    return RefuseUsage("--preview takes one INPUT and no OUTPUT");
  // Together with the test above, this makes sure that the operands ParseOptions reads next are
  // there.
  if (!options.preview && operands != 2) return RefuseUsage("give one INPUT and one OUTPUT");
  return std::nullopt;
}

}  // namespace

std::optional<int> ParseOptions(int argc, char** argv, Options* options) {
  std::vector<option> long_options;
  std::string letters = ":";  // ':' first: a missing value is told apart
  for (const OptionRow& row : kOptionRows) {
    const int index = static_cast<int>(&row - kOptionRows);
    // Codes start at 100h, above any character, so they cannot meet a short letter or the ':' and
    // '?' that getopt_long returns for errors. The second row, "raw", gets 101h.
    long_options.push_back(
        {row.name, row.value ? required_argument : no_argument, nullptr, 0x100 + index});
    // No ':' follows the letter, so a short form takes no value; a row with both a letter and a
    // value would need one added here.
    if (row.letter) letters += row.letter;
  }
  // getopt_long finds the end of the table by this row of zeros.
  long_options.push_back({nullptr, 0, nullptr, 0});

  Parsed parsed{options};
  opterr = 0;  // the messages below name the program without its path
  int choice;
  while ((choice = getopt_long(argc, argv, letters.c_str(), long_options.data(), nullptr)) != -1) {
    const OptionRow* row = nullptr;
    for (const OptionRow& candidate : kOptionRows)
      if (choice == 0x100 + (&candidate - kOptionRows) ||
          (candidate.letter && choice == candidate.letter))
        row = &candidate;
    // Comes before the test of row, which is null here too and would call the option unknown.
    if (choice == ':')
      return RefuseUsage(std::string("option ") + argv[optind - 1] + " needs a value");
    if (!row) return RefuseUsage(std::string("unknown option ") + argv[optind - 1]);
    // For an option without a value optarg is null, and the functions of those rows ignore it.
    const std::string refusal = row->apply(optarg, &parsed);
    if (!refusal.empty()) return RefuseUsage(refusal);
  }
  // Comes before the operands are counted, so that --help works alone.
  switch (parsed.ending) {
    case Ending::kHelp:
      fputs(Help().c_str(), stdout);
      return 0;
    case Ending::kVersion:
      printf("vadazud-gen %s\n", VADAZUD_VERSION);
      return 0;
    case Ending::kNone:
      break;
  }
  const int operands = argc - optind;
  if (const std::optional<int> status = CheckCombination(parsed, operands)) return status;
  options->input = argv[optind];
  if (!options->preview) options->output = argv[optind + 1];
  Document& document = options->document;
  if (!parsed.clone_name_given) {
    // A preview shows the viewer that would be made of INPUT under its name.
    const std::string& named = options->preview ? options->input : options->output;
    // The output "notes.html" gives "notes.doc". Previewed standard input has no name to borrow,
    // and the empty path gives "document.doc".
    document.CloneName = DefaultCloneName(
        options->from_standard_input() && options->preview ? std::string() : named);
  } else if (options->dos) {
    // Only a name given by --clone-name needs this second check, as a default one is an 8.3 name
    // already.
    if (const std::string refusal = CloneNameRefusal(document.CloneName, true); !refusal.empty())
      return RefuseUsage(refusal);
  }
  return std::nullopt;
}

}  // namespace gen
