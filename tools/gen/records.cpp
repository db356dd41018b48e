#include "records.h"

#include "latin.h"
#include "substitutes.h"

namespace gen {

namespace {

constexpr char32_t kByteOrderMark = 0xFEFF;

}  // namespace

/*** Opening ***/

std::optional<RecordReader> RecordReader::Open(const TextOptions& options, std::string* error) {
  if (options.form == InputForm::kRaw)
    return RecordReader(options, std::nullopt, std::nullopt, '?');
  std::optional<Cp437Converter> converter = Cp437Converter::Open(error);
  if (!converter) return std::nullopt;
  std::optional<TextDecoder> decoder = TextDecoder::Open(options.charset, error);
  if (!decoder) return std::nullopt;
  int replacement = '?';
  if (!options.replacement.empty()) {
    replacement = ReplacementByte(options.replacement, *converter);
    if (replacement < 0) {
      *error = "--replace takes one character that code page 437 holds, not \"" +
               options.replacement + "\"";
      return std::nullopt;
    }
  }
  return RecordReader(options, std::move(converter), std::move(decoder),
                      static_cast<char>(replacement));
}

RecordReader::RecordReader(const TextOptions& options, std::optional<Cp437Converter> converter,
                           std::optional<TextDecoder> decoder, char replacement)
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
  const bool decoded = decoder_->Decode(bytes, &decoded_);
  if (!TakeDecoded(false)) return false;
  return decoded || StopAtBadByte();
}

Findings RecordReader::Finish() {
  if (decoder_ && findings_.limit == Limit::kNone) {
    decoded_.clear();
    if (!decoder_->Finish())
      StopAtBadByte();
    else
      TakeDecoded(true);
  }
  if (findings_.limit == Limit::kNone && line_.started) EndLine();
  if (findings_.limit == Limit::kNone && findings_.records.empty() && findings_.faulty_lines == 0)
    Stop(Limit::kNoLines);
  return std::move(findings_);
}

// The characters decoded_ holds, made plain and composed; `at_end` takes
// those still held too.
bool RecordReader::TakeDecoded(bool at_end) {
  plain_.clear();
  for (const char32_t c : decoded_) plain_text_.Take(c, &plain_);
  if (at_end) plain_text_.Flush(&plain_);
  composed_.clear();
  for (const char32_t c : plain_) composer_.Take(c, &composed_);
  if (at_end) composer_.Flush(&composed_);
  for (const char32_t c : composed_)
    if (!TakeCharacter(c)) return false;
  return true;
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
  if (++line_.column > kMostLineCharacters && !options_.wrap) return Stop(Limit::kEndlessLine);
  if (!converter_) return Put(static_cast<char>(c));
  return TakeConverted(c);
}

// A character of text in a charset: as it stands in code page 437, held
// to go into Latin with its neighbours, changed by the table, or at fault.
bool RecordReader::TakeConverted(char32_t c) {
  if (c == '\t') {
    if (!EndRun()) return false;
    do
      if (!Put(' ')) return false;
    while (line_.width % kTabStop != 0);
    return true;
  }
  const int byte = converter_->ByteOf(c);
  if (!options_.strict) {
    const bool lacking = byte < 0 && !SubstituteFor(c);
    if (lacking || (c > 0x7F && byte >= 0 && IsLetterOfOtherScript(c))) {
      if (line_.run.empty()) line_.run_column = line_.column;
      line_.run += c;
      line_.run_lacking |= lacking;
      return true;
    }
  }
  if (!EndRun()) return false;
  if (byte >= 0) return Put(static_cast<char>(byte));
  if (options_.strict) {
    NoteFault(Fault::kNoForm, c);
    return true;
  }
  const std::u32string character(1, c);
  const StandIn stand_in = converter_->StandInFor(character, replacement_);
  NoteChange(character, stand_in, line_.column);
  return PutAll(stand_in.bytes);
}

// The characters held go into Latin together, or where code page 437
// holds them all (a Greek letter alone), stay as they are.
bool RecordReader::EndRun() {
  if (line_.run.empty()) return true;
  const std::u32string run = std::move(line_.run);
  const bool lacking = line_.run_lacking;
  line_.run.clear();
  line_.run_lacking = false;
  if (!lacking) {
    for (const char32_t c : run)
      if (!Put(static_cast<char>(converter_->ByteOf(c)))) return false;
    return true;
  }
  const StandIn stand_in = converter_->StandInFor(run, replacement_);
  NoteChange(run, stand_in, line_.run_column);
  return PutAll(stand_in.bytes);
}

void RecordReader::NoteChange(std::u32string_view from, const StandIn& stand_in, size_t column) {
  ++findings_.change_count;
  findings_.changed += from.size();
  findings_.unformed += stand_in.unformed;
  line_.changed = true;
  if (findings_.changes.size() < kListedChanges)
    findings_.changes.push_back(
        {line_.number, column, converter_->Utf8Of(from), converter_->Utf8Of(stand_in.bytes)});
}

void RecordReader::NoteFault(Fault::Kind kind, char32_t c) {
  if (line_.fault)
    ++line_.fault->more;
  else
    line_.fault = Fault{kind, line_.number, line_.column, c};
}

/*** Making the records ***/

bool RecordReader::PutAll(std::string_view bytes) {
  for (const char b : bytes)
    if (!Put(b)) return false;
  return true;
}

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
  if (converter_ && !EndRun()) return false;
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
  if (line_.changed) ++findings_.changed_lines;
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

// The characters before the byte count towards its column.
bool RecordReader::StopAtBadByte() {
  decoded_.clear();
  if (!TakeDecoded(true)) return false;
  findings_.limit_column = line_.column + 1;
  findings_.bad_byte = decoder_->bad_byte();
  return Stop(Limit::kNotInCharset);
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
