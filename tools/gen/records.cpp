#include "records.h"

#include <stdio.h>

#include <optional>

#include "cp437.h"
#include "image/image_block.h"

namespace gen {

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The lines of `input` without their line ends.
std::vector<std::string_view> SplitLines(std::string_view input) {
  std::vector<std::string_view> lines;
  while (!input.empty()) {
    const size_t end = input.find('\n');
    std::string_view line = input.substr(0, end);
    if (end == std::string_view::npos) {
      lines.push_back(line);
      break;
    }
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    input.remove_prefix(end + 1);
  }
  return lines;
}

// Columns count characters of code page 437, one byte each.
std::string ExpandTabs(const std::string& text) {
  std::string expanded;
  for (const char c : text) {
    if (c != '\t') {
      expanded += c;
      continue;
    }
    do expanded += ' ';
    while (expanded.size() % kTabStop != 0);
  }
  return expanded;
}

std::string At(size_t line, size_t column) {
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
}

std::string Describe(const Conversion& conversion, size_t line) {
  if (conversion.outcome == Conversion::kInvalidUtf8)
    return At(line, conversion.column) + "invalid UTF-8";
  char code_point[16];
  snprintf(code_point, sizeof code_point, "U+%04X", static_cast<unsigned>(conversion.code_point));
  return At(line, conversion.column) + code_point + " has no code page 437 form";
}

}  // namespace

bool MakeRecords(std::string_view input, InputForm form, std::vector<std::string>* records,
                 std::string* error) {
  std::optional<Cp437Converter> converter;
  if (form == InputForm::kUtf8) {
    converter = Cp437Converter::Open(error);
    if (!converter) return false;
    // An editor's byte order mark is no character of the first line.
    if (input.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark)
      input.remove_prefix(kUtf8ByteOrderMark.size());
  }

  const std::vector<std::string_view> lines = SplitLines(input);
  if (lines.empty()) {
    *error = "no lines: the input is empty";
    return false;
  }
  if (lines.size() > kMostLines) {
    *error = "line " + std::to_string(kMostLines + 1) + ": more than " +
             std::to_string(kMostLines) +
             " lines; page numbers and find reach only 256 pages of 24 lines";
    return false;
  }

  records->clear();
  for (size_t i = 0; i < lines.size(); ++i) {
    const size_t line = i + 1;
    std::string record;
    if (converter) {
      const Conversion conversion = converter->Convert(lines[i]);
      if (conversion.outcome != Conversion::kConverted) {
        *error = Describe(conversion, line);
        return false;
      }
      record = ExpandTabs(conversion.bytes);
    } else {
      record = lines[i];
    }
    if (record.size() > kMostRecordBytes) {
      *error = "line " + std::to_string(line) + " is " + std::to_string(record.size()) +
               (converter ? " bytes long in code page 437" : " bytes long") +
               "; a line holds at most " + std::to_string(kMostRecordBytes);
      return false;
    }
    records->push_back(std::move(record));
  }
  return true;
}

}  // namespace gen
