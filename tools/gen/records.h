// Turning the input text into the document's line records, as the text
// arrives: every fault found on the way, the characters substituted and
// the lines too wide for the screen.
#ifndef VADAZUD_TOOLS_GEN_RECORDS_H
#define VADAZUD_TOOLS_GEN_RECORDS_H

#include <stddef.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cp437.h"
#include "image/image_block.h"
#include "utf8.h"

namespace gen {

constexpr size_t kMostRecordBytes = 255;  // a record's length is one byte
constexpr size_t kTabStop = 8;
constexpr size_t kScreenColumns = 80;
// A folded line's continuations keep an indentation up to this deep.
constexpr size_t kMostKeptIndent = 40;
// What the longest valid document can take: a byte order mark, and its
// lines of 255 characters of four UTF-8 bytes each with CR LF.
constexpr size_t kMostInputBytes = 3 + kMostLines * (kMostRecordBytes * 4 + 2);
// Faulty or over-wide lines named one by one; the rest are counted.
constexpr size_t kListedLines = 20;
constexpr size_t kListedSubstitutions = 5;

enum class InputForm {
  kUtf8,  // converted to code page 437, tabs expanded
  kRaw,   // code page 437 already: every byte as it stands
};

struct TextOptions {
  InputForm form = InputForm::kUtf8;
  bool strict = false;      // refuse a character code page 437 lacks, never substitute it
  std::string replacement;  // UTF-8, one character put in place of those with no
                            // plain form; empty: such characters are refused
  bool wrap = false;        // fold lines wider than the screen
};

// One faulty line's first fault, or its length.
struct Fault {
  enum Kind {
    kInvalidUtf8,
    kNoForm,        // a character code page 437 lacks, under --strict
    kNoSubstitute,  // a character with no plain form either
    kTooLong,       // over 255 bytes in code page 437
  };
  Kind kind;
  size_t line;
  size_t column = 0;       // 1-based, in characters of the input line; 0 for kTooLong
  char32_t character = 0;  // kNoForm, kNoSubstitute
  size_t more = 0;         // faulty characters on the line after this one
  size_t bytes = 0;        // kTooLong: the line's length
};

struct Substituted {
  size_t line, column;
  char32_t character;
  std::string from, to;  // UTF-8; `to` empty where the character is left out
};

struct WideLine {
  size_t line, columns;
};

// A limit that refuses the whole text.
enum class Limit { kNone, kNoLines, kTooManyLines, kTooMuchInput };

struct Findings {
  std::vector<std::string> records;  // code page 437, one a record
  std::vector<Fault> faults;         // of the first kListedLines faulty lines
  size_t faulty_lines = 0;
  bool unsubstitutable = false;  // some fault was kNoSubstitute
  bool too_long = false;         // some fault was kTooLong
  Limit limit = Limit::kNone;
  size_t limit_line = 0;                   // the input line where the limit was passed
  std::vector<Substituted> substitutions;  // the first kListedSubstitutions
  size_t substituted = 0;                  // characters
  size_t substituted_lines = 0;
  std::vector<WideLine> wide_lines;  // the first kListedLines over the screen's width
  size_t wide_line_count = 0;

  bool Refused() const { return faulty_lines > 0 || limit != Limit::kNone; }
};

// A line ends with LF, CR LF or a lone CR, none of which is part of the
// record; a last line without a line end still counts.
class RecordReader {
 public:
  // On failure (iconv missing, a bad replacement) says why in `error`.
  static std::optional<RecordReader> Open(const TextOptions& options, std::string* error);

  // Takes the next bytes of the text. False once a limit is passed: read
  // no more.
  bool Take(std::string_view bytes);
  // Ends the text and hands over what was found.
  Findings Finish();

 private:
  RecordReader(const TextOptions& options, std::optional<Cp437Converter> converter,
               std::optional<Utf8Decoder> decoder, int replacement);

  bool TakeCharacter(char32_t c);
  bool TakeConverted(char32_t c);
  void NoteFault(Fault::Kind kind, char32_t c);
  void NoteSubstitution(char32_t c, std::string_view bytes);
  bool Put(char byte);
  bool Fold();
  bool EndLine();
  bool AddRecord(std::string record);
  bool Stop(Limit limit);

  TextOptions options_;
  std::optional<Cp437Converter> converter_;  // none for raw input
  std::optional<Utf8Decoder> decoder_;
  int replacement_;         // the byte for --replace, or -1
  std::u32string decoded_;  // the characters of the piece being taken
  size_t taken_ = 0;        // input bytes so far
  bool at_start_ = true;    // nothing taken yet: a byte order mark may come
  bool after_cr_ = false;   // the last character was a CR, which an LF may complete
  Findings findings_;

  // The line being read.
  struct Line {
    size_t number = 1;
    bool started = false;        // it holds a character, so it counts at the end
    size_t column = 0;           // characters taken
    size_t width = 0;            // code page 437 bytes, tabs expanded, before folding
    std::string row;             // the record being made, at most 255 bytes kept
    size_t indent = 0;           // leading blanks
    bool in_indent = true;       // only blanks so far
    bool folded = false;         // `row` is a continuation
    size_t kept_indent = 0;      // the indentation continuations start with
    std::optional<Fault> fault;  // its first faulty character
    bool substituted = false;
  };
  Line line_;
};

// The whole text at once. Returns false with the reason in `error` when
// the reader cannot open.
bool MakeRecords(std::string_view text, const TextOptions& options, Findings* findings,
                 std::string* error);

}  // namespace gen

#endif
