// Turning the input text into the document's line records.
#ifndef VADAZUD_TOOLS_GEN_RECORDS_H
#define VADAZUD_TOOLS_GEN_RECORDS_H

#include <stddef.h>

#include <string>
#include <string_view>
#include <vector>

namespace gen {

constexpr size_t kMostRecordBytes = 255;  // a record's length is one byte
constexpr size_t kTabStop = 8;

enum class InputForm {
  kUtf8,  // converted to code page 437, tabs expanded
  kRaw,   // code page 437 already: every byte as it stands
};

// One record a line; a line ends with LF or CR LF, which is not part of the
// record, and a last line without a line end still counts. Refuses bad text,
// an over-long line, no lines and too many lines: returns false with a
// message naming the line (and the column where one applies) in `error`.
bool MakeRecords(std::string_view input, InputForm form, std::vector<std::string>* records,
                 std::string* error);

}  // namespace gen

#endif
