// Turning the input text into the document's line records, as the text
// arrives: every fault found on the way, the characters changed and the
// lines too wide for the screen.
#ifndef VADAZUD_TOOLS_GEN_RECORDS_H
#define VADAZUD_TOOLS_GEN_RECORDS_H

#include <stddef.h>
#include <stdint.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "composer.h"
#include "cp437.h"
#include "image/image_block.h"
#include "plain_text.h"
#include "text_decoder.h"

namespace gen {

constexpr size_t kMostRecordBytes = 255;  // a record's length is one byte
constexpr size_t kTabStop = 8;
constexpr size_t kScreenColumns = 80;
// A folded line's continuations keep an indentation up to this deep.
constexpr size_t kMostKeptIndent = 40;
// A line without --wrap that runs this far is read no further: it is far
// too long already, and endless input such as /dev/zero ends here.
constexpr size_t kMostLineCharacters = 65536;
// Input past this is more than any document comes from, even one whose
// lines are full of overstrikes and colour sequences.
constexpr size_t kMostInputBytes = size_t{kMostLines} * 4096;
// Faulty or over-wide lines named one by one; the rest are counted.
constexpr size_t kListedLines = 20;
// Changes of characters the summary names.
constexpr size_t kListedChanges = 3;

enum class InputForm {
  kText,  // in a charset, converted to code page 437, tabs expanded
  kRaw,   // code page 437 already: every byte as it stands
};

struct TextOptions {
  InputForm form = InputForm::kText;
  std::string charset = kUtf8;  // the input's, as iconv names it
  bool strict = false;          // refuse a character code page 437 lacks, never change it
  std::string replacement;      // UTF-8, one character for those with no plain
                                // form; empty: '?'
  bool wrap = false;            // fold lines wider than the screen
};

// One faulty line's first fault, or its length.
struct Fault {
  enum Kind {
    kNoForm,   // a character code page 437 lacks, under --strict
    kTooLong,  // over 255 bytes in code page 437
  };
  Kind kind;
  size_t line;
  size_t column = 0;       // 1-based, in characters of the line as read (overstrikes and
                           // colour sequences taken out); 0 for kTooLong
  char32_t character = 0;  // kNoForm
  size_t more = 0;         // faulty characters on the line after this one
  size_t bytes = 0;        // kTooLong: the line's length
};

// Characters code page 437 lacks, and what took their place.
struct Change {
  size_t line, column;   // of the first
  std::string from, to;  // UTF-8; `to` empty where they were left out
};

struct WideLine {
  size_t line, columns;
};

// A limit that refuses the whole text, and stops its reading.
enum class Limit {
  kNone,
  kNoLines,
  kTooManyLines,
  kEndlessLine,   // a line past kMostLineCharacters
  kTooMuchInput,  // past kMostInputBytes
  kNotInCharset,  // a byte that is no character of the charset
};

struct Findings {
  std::vector<std::string> records;  // code page 437, one a record
  std::vector<Fault> faults;         // of the first kListedLines faulty lines
  size_t faulty_lines = 0;
  bool too_long = false;  // some fault was kTooLong
  Limit limit = Limit::kNone;
  size_t limit_line = 0;        // the input line where the limit was passed
  size_t limit_column = 0;      // kNotInCharset: where the byte is, 1-based
  uint8_t bad_byte = 0;         // kNotInCharset
  std::vector<Change> changes;  // the first kListedChanges
  size_t change_count = 0;
  size_t changed = 0;  // characters
  size_t changed_lines = 0;
  size_t unformed = 0;               // characters changed into the replacement, for want of a form
  std::vector<WideLine> wide_lines;  // the first kListedLines over the screen's width
  size_t wide_line_count = 0;

  bool Refused() const { return faulty_lines > 0 || limit != Limit::kNone; }
};

// A line ends with LF, CR LF or a lone CR, none of which is part of the
// record; a last line without a line end still counts.
class RecordReader {
 public:
  // On failure (iconv missing, an unknown charset, a bad replacement) says
  // why in `error`.
  static std::optional<RecordReader> Open(const TextOptions& options, std::string* error);

  // Takes the next bytes of the text. False once a limit is passed: read
  // no more.
  bool Take(std::string_view bytes);
  // Ends the text and hands over what was found.
  Findings Finish();

 private:
  RecordReader(const TextOptions& options, std::optional<Cp437Converter> converter,
               std::optional<TextDecoder> decoder, char replacement);

  bool TakeDecoded(bool at_end);
  bool TakeCharacter(char32_t c);
  bool TakeConverted(char32_t c);
  bool EndRun();
  void NoteChange(std::u32string_view from, const StandIn& stand_in, size_t column);
  void NoteFault(Fault::Kind kind, char32_t c);
  bool PutAll(std::string_view bytes);
  bool Put(char byte);
  bool Fold();
  bool EndLine();
  bool AddRecord(std::string record);
  bool Stop(Limit limit);
  bool StopAtBadByte();

  TextOptions options_;
  std::optional<Cp437Converter> converter_;  // none for raw input
  std::optional<TextDecoder> decoder_;       // likewise
  char replacement_;                         // the byte for characters without a form
  PlainText plain_text_;
  Composer composer_;
  std::u32string decoded_, plain_, composed_;  // the characters of the piece being taken
  size_t taken_ = 0;                           // input bytes so far
  bool at_start_ = true;                       // nothing taken yet: a byte order mark may come
  bool after_cr_ = false;  // the last character was a CR, which an LF may complete
  Findings findings_;

  // The line being read.
  struct Line {
    size_t number = 1;
    bool started = false;    // it holds a character, so it counts at the end
    size_t column = 0;       // characters taken
    size_t width = 0;        // code page 437 bytes, tabs expanded, before folding
    std::string row;         // the record being made, at most 255 bytes kept
    size_t indent = 0;       // leading blanks
    bool in_indent = true;   // only blanks so far
    bool folded = false;     // `row` is a continuation
    size_t kept_indent = 0;  // the indentation continuations start with
    // Characters held to go into Latin together (code page 437 lacks
    // some), from `run_column` on.
    std::u32string run;
    size_t run_column = 0;
    bool run_lacking = false;    // some character of `run` has no byte
    std::optional<Fault> fault;  // its first faulty character
    bool changed = false;
  };
  Line line_;
};

// The whole text at once. Returns false with the reason in `error` when
// the reader cannot open.
bool MakeRecords(std::string_view text, const TextOptions& options, Findings* findings,
                 std::string* error);

}  // namespace gen

#endif
