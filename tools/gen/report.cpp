/*
 * Turns the Findings of a reading into text, one line for each message. DescribeFindings takes one
 * of two paths: a refused text gets its faults and the limit that stopped it, an accepted one its
 * changes and wide lines, so the changes of a refused text go unsaid. The lists in Findings are
 * capped, and the counts kept beside them supply the closing words about the rest. Only Refuse
 * prints; the others build strings.
 */
#include "report.h"

#include <stdio.h>

namespace gen {

namespace {

constexpr char kProgram[] = "vadazud-gen: ";
constexpr char kWrapHint[] = "--wrap folds lines at 80 columns\n";
// Characters of a change the summary shows, of what was there and of what
// took its place.
constexpr size_t kShownCharacters = 20;

std::string Count(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Pads to four hex digits and grows beyond them: U+00A0, U+1F600. Even eight digits fit the
// buffer.
std::string CodePoint(char32_t c) {
  char text[16];
  snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

std::string At(size_t line, size_t column) {
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
}

// The first kShownCharacters characters of UTF-8 `text`, and "…" for the rest.
std::string Shortened(const std::string& text) {
  size_t characters = 0;
  // Bytes of the form 10xxxxxx continue a character, so only the others count. The cut falls
  // before the first byte of the 21st character: 20 pass whole, and no character is split.
  for (size_t i = 0; i < text.size(); ++i)
    if ((static_cast<uint8_t>(text[i]) & 0xC0) != 0x80 && characters++ == kShownCharacters)
      return text.substr(0, i) + "\u2026";
  return text;
}

// The one character `utf8` holds, or 0 for more.
char32_t OnlyCharacter(const std::string& utf8) {
  // An empty string reads as a NUL here; its size of 0 then differs from the length of 1, and the
  // result is 0.
  const uint8_t lead = static_cast<uint8_t>(utf8[0]);
  const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (utf8.size() != length) return 0;
  // The shift leaves the payload bits of the lead byte. For C2 A0 the length is 2 and the mask
  // 1Fh, which gives 2; then 2 << 6 | 20h makes U+00A0.
  char32_t c = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) c = c << 6 | (static_cast<uint8_t>(utf8[i]) & 0x3F);
  return c;
}

std::string DescribeFault(const Fault& fault, InputForm form) {
  std::string text;
  switch (fault.kind) {
    case Fault::kNoForm:
      text =
          At(fault.line, fault.column) + CodePoint(fault.character) + " has no code page 437 form";
      break;
    case Fault::kTooLong:
      // Returns at once, since a fault of length has no column and no further faults to count.
      return "line " + std::to_string(fault.line) + " is " + std::to_string(fault.bytes) +
             (form == InputForm::kText ? " bytes long in code page 437" : " bytes long") +
             "; a line holds at most " + std::to_string(kMostRecordBytes);
  }
  if (fault.more > 0)
    text += " (and " + Count(fault.more, "more fault", "more faults") + " on this line)";
  return text;
}

std::string DescribeLimit(const Findings& findings, const TextOptions& options) {
  const std::string line = "line " + std::to_string(findings.limit_line);
  switch (findings.limit) {
    case Limit::kNone:
      break;
    case Limit::kNoLines:
      return "no lines: the input is empty";
    case Limit::kTooManyLines:
      // With folding one input line can make many records, so the line named may come well before
      // kMostLines.
      return line + ": more than " + std::to_string(kMostLines) + " lines" +
             (options.wrap ? " once folded" : "") + ", the most a document holds";
    case Limit::kEndlessLine:
      return line + " runs past " + std::to_string(kMostLineCharacters) +
             " characters with no line end; reading stopped";
    case Limit::kTooMuchInput:
      return line + ": the input runs past " + std::to_string(kMostInputBytes) +
             " bytes, more than any document of " + std::to_string(kMostLines) +
             " lines comes from; reading stopped";
    case Limit::kNotInCharset: {
      char byte[8];
      snprintf(byte, sizeof byte, "%02Xh", findings.bad_byte);
      return At(findings.limit_line, findings.limit_column) + "byte " + byte + " is not " +
             options.charset;
    }
  }
  return "";
}

// A character that shows nothing, or a space of another width, by its code.
std::string DescribeChange(const Change& change) {
  const std::string at = At(change.line, change.column);
  const char32_t only = OnlyCharacter(change.from);
  // Several characters left out together have no single code, so they are shown as they are.
  if (change.to.empty())
    return at + (only ? CodePoint(only) : Shortened(change.from)) + " left out";
  if (change.to == " " && only) return at + CodePoint(only) + " \u2192 a blank";
  return at + Shortened(change.from) + " \u2192 " + Shortened(change.to);
}

// Every faulty line, the limit that stopped the reading, and what would
// take what was refused.
std::string DescribeRefusal(const Findings& findings, const TextOptions& options,
                            const std::string& about) {
  std::string text;
  for (const Fault& fault : findings.faults)
    text += about + DescribeFault(fault, options.form) + "\n";
  // Counted from faulty_lines, not from the size of the list, because a line that is both faulty
  // and too long has two entries there. With 23 faulty lines this says 3 more.
  if (findings.faulty_lines > kListedLines)
    text += about + "and " +
            Count(findings.faulty_lines - kListedLines, "more line", "more lines") +
            " with faults\n";
  if (findings.limit != Limit::kNone) text += about + DescribeLimit(findings, options) + "\n";
  // UTF-8 is the default, so the charset may never have been named.
  if (findings.limit == Limit::kNotInCharset && options.charset == kUtf8)
    text += std::string(kProgram) +
            "a text in another charset needs its name: --from latin1, --from cp1252, ...\n";
  // The flag also covers lines past the listed ones. Folding lifts the limit on endless lines as
  // well, so both cases share the hint, given once.
  if (findings.too_long || findings.limit == Limit::kEndlessLine)
    text += std::string(kProgram) + kWrapHint;
  return text;
}

// One line for the characters changed, then the lines wider than the
// screen.
std::string DescribeAccepted(const Findings& findings, const TextOptions& options,
                             const std::string& about) {
  std::string text;
  if (findings.changed > 0) {
    text += about + "changed " + Count(findings.changed, "character", "characters") +
            " that code page 437 lacks, on " + Count(findings.changed_lines, "line", "lines");
    if (findings.unformed > 0)
      text += " (" + std::to_string(findings.unformed) + " without any form into " +
              (options.replacement.empty() ? "?" : options.replacement) + ")";
    for (size_t i = 0; i < findings.changes.size(); ++i)
      text += (i == 0 ? ": " : "; ") + DescribeChange(findings.changes[i]);
    // Neighbours changed together make one change, so the ellipsis depends on change_count and not
    // on the number of characters.
    if (findings.change_count > findings.changes.size()) text += "; \u2026";
    text += "\n";
  }
  for (const WideLine& wide : findings.wide_lines)
    text += about + "line " + std::to_string(wide.line) + " is " + std::to_string(wide.columns) +
            " columns: it spills into the next screen row\n";
  // The list holds the first kListedLines wide lines at most: 25 of them leave 5 unlisted.
  const size_t unlisted = findings.wide_line_count - findings.wide_lines.size();
  if (unlisted > 0)
    text += about + "and " + Count(unlisted, "more line", "more lines") + " over 80 columns\n";
  // Wide lines are counted only when folding is off, so the hint never reaches someone who already
  // uses it.
  if (findings.wide_line_count > 0) text += std::string(kProgram) + kWrapHint;
  return text;
}

}  // namespace

int Refuse(const std::string& message) {
  fprintf(stderr, "%s%s\n", kProgram, message.c_str());
  return 1;
}

std::string DescribeFindings(const Findings& findings, const TextOptions& options,
                             const std::string& input) {
  // Starts each line about the text; the hints on options begin with kProgram alone.
  const std::string about = kProgram + input + ": ";
  return findings.Refused() ? DescribeRefusal(findings, options, about)
                            : DescribeAccepted(findings, options, about);
}

}  // namespace gen
