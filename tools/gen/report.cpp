#include "report.h"

#include <stdio.h>

namespace gen {

namespace {

constexpr char kProgram[] = "vadazud-gen: ";
constexpr char kWrapHint[] = "--wrap folds lines at 80 columns\n";

std::string Count(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string CodePoint(char32_t c) {
  char text[16];
  snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

std::string At(size_t line, size_t column) {
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
}

std::string DescribeFault(const Fault& fault, InputForm form) {
  std::string text;
  switch (fault.kind) {
    case Fault::kInvalidUtf8:
      text = At(fault.line, fault.column) + "invalid UTF-8";
      break;
    case Fault::kNoForm:
      text =
          At(fault.line, fault.column) + CodePoint(fault.character) + " has no code page 437 form";
      break;
    case Fault::kNoSubstitute:
      text = At(fault.line, fault.column) + CodePoint(fault.character) +
             " has no code page 437 form and no plain stand-in";
      break;
    case Fault::kTooLong:
      return "line " + std::to_string(fault.line) + " is " + std::to_string(fault.bytes) +
             (form == InputForm::kUtf8 ? " bytes long in code page 437" : " bytes long") +
             "; a line holds at most " + std::to_string(kMostRecordBytes);
  }
  if (fault.more > 0)
    text += " (and " + Count(fault.more, "more fault", "more faults") + " on this line)";
  return text;
}

std::string DescribeLimit(const Findings& findings, const TextOptions& options) {
  const std::string line = "line " + std::to_string(findings.limit_line) + ": ";
  switch (findings.limit) {
    case Limit::kNone:
      break;
    case Limit::kNoLines:
      return "no lines: the input is empty";
    case Limit::kTooManyLines:
      return line + "more than " + std::to_string(kMostLines) + " lines" +
             (options.wrap ? " once folded" : "") +
             "; page numbers and find reach only 256 pages of 24 lines";
    case Limit::kTooMuchInput:
      return line + "the input runs past " + std::to_string(kMostInputBytes) +
             " bytes, more than a document of " + std::to_string(kMostLines) +
             " lines can hold; reading stopped";
  }
  return "";
}

// A character that shows nothing, or a space of another width, by its code.
std::string DescribeSubstitution(const Substituted& substituted) {
  const std::string at = "  " + At(substituted.line, substituted.column);
  if (substituted.to.empty()) return at + CodePoint(substituted.character) + " left out";
  if (substituted.to == " ") return at + CodePoint(substituted.character) + " \u2192 a blank";
  return at + substituted.from + " \u2192 " + substituted.to;
}

// Every faulty line, the limit that stopped the reading, and the options
// that would take what was refused.
std::string DescribeRefusal(const Findings& findings, const TextOptions& options,
                            const std::string& about) {
  std::string text;
  for (const Fault& fault : findings.faults)
    text += about + DescribeFault(fault, options.form) + "\n";
  if (findings.faulty_lines > kListedLines)
    text += about + "and " +
            Count(findings.faulty_lines - kListedLines, "more line", "more lines") +
            " with faults\n";
  if (findings.limit != Limit::kNone) text += about + DescribeLimit(findings, options) + "\n";
  if (findings.unsubstitutable)
    text += std::string(kProgram) +
            "--replace C puts C in place of each character without a stand-in\n";
  if (findings.too_long) text += std::string(kProgram) + kWrapHint;
  return text;
}

// One summary of the substitutions, then the lines wider than the screen.
std::string DescribeAccepted(const Findings& findings, const std::string& about) {
  std::string text;
  if (findings.substituted > 0) {
    text += about + "substituted " + Count(findings.substituted, "character", "characters") +
            " on " + Count(findings.substituted_lines, "line", "lines") + ":\n";
    for (const Substituted& substituted : findings.substitutions)
      text += DescribeSubstitution(substituted) + "\n";
    if (findings.substituted > findings.substitutions.size())
      text += "  and " + std::to_string(findings.substituted - findings.substitutions.size()) +
              " more\n";
  }
  for (const WideLine& wide : findings.wide_lines)
    text += about + "line " + std::to_string(wide.line) + " is " + std::to_string(wide.columns) +
            " columns: it spills into the next screen row\n";
  const size_t unlisted = findings.wide_line_count - findings.wide_lines.size();
  if (unlisted > 0)
    text += about + "and " + Count(unlisted, "more line", "more lines") + " over 80 columns\n";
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
  const std::string about = kProgram + input + ": ";
  return findings.Refused() ? DescribeRefusal(findings, options, about)
                            : DescribeAccepted(findings, about);
}

}  // namespace gen
