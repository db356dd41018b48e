#include "records.h"

namespace gen {

namespace {

constexpr char32_t kByteOrderMark = 0xFEFF;

// The byte of --replace's character: one character that code page 437
// shows, not a control character.
int ReplacementByte(const std::string& replacement, Cp437Converter& converter, std::string* error) {
  std::optional<Utf8Decoder> decoder = Utf8Decoder::Open(error);
  if (!decoder) return -1;
  std::u32string characters;
  decoder->Decode(replacement, &characters);
  decoder->Finish(&characters);
  const int byte = characters.size() == 1 ? converter.ByteOf(characters[0]) : -1;
  if (byte < 0x20 || byte == 0x7F) {
    *error = "--replace takes one character that code page 437 holds, not \"" + replacement + "\"";
    return -1;
  }
  return byte;
}

}  // namespace

/*** Opening ***/

std::optional<RecordReader> RecordReader::Open(const TextOptions& options, std::string* error) {
  if (options.form == InputForm::kRaw) return RecordReader(options, std::nullopt, std::nullopt, -1);
  std::optional<Cp437Converter> converter = Cp437Converter::Open(error);
  std::optional<Utf8Decoder> decoder = Utf8Decoder::Open(error);
  if (!converter || !decoder) return std::nullopt;
  int replacement = -1;
  if (!options.replacement.empty()) {
    replacement = ReplacementByte(options.replacement, *converter, error);
    if (replacement < 0) return std::nullopt;
  }
  return RecordReader(options, std::move(converter), std::move(decoder), replacement);
}

RecordReader::RecordReader(const TextOptions& options, std::optional<Cp437Converter> converter,
                           std::optional<Utf8Decoder> decoder, int replacement)
    : options_(options),
      converter_(std::move(converter)),
      decoder_(std::move(decoder)),
      replacement_(replacement) {}

/*** Taking the text ***/

bool RecordReader::Take(std::string_view bytes) {
  if (findings_.limit != Limit::kNone) return false;
  taken_ += bytes.size();
  if (taken_ > kMostInputBytes) return Stop(Limit::kTooMuchInput);
  if (!decoder_) {
    for (const char b : bytes)
      if (!TakeCharacter(static_cast<uint8_t>(b))) return false;
    return true;
  }
  decoded_.clear();
  decoder_->Decode(bytes, &decoded_);
  for (const char32_t c : decoded_)
    if (!TakeCharacter(c)) return false;
  return true;
}

Findings RecordReader::Finish() {
  if (decoder_ && findings_.limit == Limit::kNone) {
    decoded_.clear();
    decoder_->Finish(&decoded_);
    for (const char32_t c : decoded_)
      if (!TakeCharacter(c)) break;
  }
  if (findings_.limit == Limit::kNone && line_.started) EndLine();
  if (findings_.limit == Limit::kNone && findings_.records.empty() && findings_.faulty_lines == 0)
    Stop(Limit::kNoLines);
  return std::move(findings_);
}

bool RecordReader::TakeCharacter(char32_t c) {
  const bool first = at_start_;
  const bool after_cr = after_cr_;
  at_start_ = false;
  after_cr_ = c == '\r';
  if (c == '\n') return after_cr || EndLine();  // the LF of a CR LF ends nothing more
  if (c == '\r') return EndLine();
  // An editor's byte order mark is no character of the first line.
  if (first && decoder_ && c == kByteOrderMark) return true;
  line_.started = true;
  ++line_.column;
  if (!converter_) return Put(static_cast<char>(c));
  return TakeConverted(c);
}

// A character of UTF-8 input: as it stands in code page 437, substituted,
// replaced or at fault.
bool RecordReader::TakeConverted(char32_t c) {
  if (c == Utf8Decoder::kInvalid) {
    NoteFault(Fault::kInvalidUtf8, 0);
    return true;
  }
  if (c == '\t') {
    do
      if (!Put(' ')) return false;
    while (line_.width % kTabStop != 0);
    return true;
  }
  if (const int byte = converter_->ByteOf(c); byte >= 0) return Put(static_cast<char>(byte));
  std::string bytes;
  if (const StandIn stand_in = options_.strict ? StandIn{} : converter_->StandInOf(c);
      stand_in.found)
    bytes = stand_in.bytes;
  else if (replacement_ >= 0)
    bytes = std::string(1, static_cast<char>(replacement_));
  else {
    NoteFault(options_.strict ? Fault::kNoForm : Fault::kNoSubstitute, c);
    return true;
  }
  NoteSubstitution(c, bytes);
  for (const char b : bytes)
    if (!Put(b)) return false;
  return true;
}

void RecordReader::NoteFault(Fault::Kind kind, char32_t c) {
  findings_.unsubstitutable |= kind == Fault::kNoSubstitute;
  if (line_.fault)
    ++line_.fault->more;
  else
    line_.fault = Fault{kind, line_.number, line_.column, c};
}

void RecordReader::NoteSubstitution(char32_t c, std::string_view bytes) {
  ++findings_.substituted;
  line_.substituted = true;
  if (findings_.substitutions.size() < kListedSubstitutions)
    findings_.substitutions.push_back({line_.number, line_.column, c,
                                       converter_->Utf8Of(std::u32string(1, c)),
                                       converter_->Utf8Of(bytes)});
}

/*** Making the records ***/

// Adds one byte to the line; false once a limit is passed.
bool RecordReader::Put(char byte) {
  ++line_.width;
  if (line_.in_indent && byte == ' ')
    ++line_.indent;
  else
    line_.in_indent = false;
  if (options_.wrap && line_.row.size() == kScreenColumns && !Fold()) return false;
  if (line_.row.size() < kMostRecordBytes) line_.row += byte;
  return true;
}

// Ends the full row after its last blank that follows some text, or hard
// at the screen's edge where there is none. The rest goes on in the next
// row behind the line's indentation, so that no byte is lost.
bool RecordReader::Fold() {
  if (!line_.folded)
    line_.kept_indent = !line_.in_indent && line_.indent <= kMostKeptIndent ? line_.indent : 0;
  const size_t text_from = line_.folded ? line_.kept_indent : line_.indent;
  const size_t blank = line_.row.find_last_of(' ');
  const size_t cut = blank != std::string::npos && blank > text_from ? blank + 1 : line_.row.size();
  std::string rest = std::string(line_.kept_indent, ' ') + line_.row.substr(cut);
  line_.row.resize(cut);
  if (!AddRecord(std::move(line_.row))) return false;
  line_.row = std::move(rest);
  line_.folded = true;
  return true;
}

bool RecordReader::EndLine() {
  const bool too_long = !options_.wrap && line_.width > kMostRecordBytes;
  if (line_.fault || too_long) {
    ++findings_.faulty_lines;
    findings_.too_long |= too_long;
    if (findings_.faulty_lines <= kListedLines) {
      if (line_.fault) findings_.faults.push_back(*line_.fault);
      if (too_long)
        findings_.faults.push_back({Fault::kTooLong, line_.number, 0, 0, 0, line_.width});
    }
  } else if (!options_.wrap && line_.width > kScreenColumns) {
    ++findings_.wide_line_count;
    if (findings_.wide_lines.size() < kListedLines)
      findings_.wide_lines.push_back({line_.number, line_.width});
  }
  if (line_.substituted) ++findings_.substituted_lines;
  const bool added = AddRecord(std::move(line_.row));
  const size_t next = line_.number + 1;
  line_ = Line();
  line_.number = next;
  return added;
}

bool RecordReader::AddRecord(std::string record) {
  if (findings_.records.size() == kMostLines) return Stop(Limit::kTooManyLines);
  findings_.records.push_back(std::move(record));
  return true;
}

bool RecordReader::Stop(Limit limit) {
  findings_.limit = limit;
  findings_.limit_line = line_.number;
  return false;
}

/*** The whole text at once ***/

bool MakeRecords(std::string_view text, const TextOptions& options, Findings* findings,
                 std::string* error) {
  std::optional<RecordReader> reader = RecordReader::Open(options, error);
  if (!reader) return false;
  reader->Take(text);
  *findings = reader->Finish();
  return true;
}

}  // namespace gen
