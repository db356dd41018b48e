// The names a viewer carries: the file its clone command writes, and a
// web page's title; and whether DOS takes a name.
#ifndef VADAZUD_TOOLS_GEN_NAMES_H
#define VADAZUD_TOOLS_GEN_NAMES_H

#include <string>
#include <string_view>
#include <vector>

#include "cp437.h"

namespace gen {

// The most characters of a title taken from the document.
constexpr size_t kMostTitleCharacters = 60;

// Why the viewer's clone command cannot write `name`, or "" when it can.
// The viewer creates the file in the current folder, on DOS too: the name
// holds no folder, no drive, nothing DOS refuses in a file name and no
// name of a DOS device. With `dos`, the name is also an 8.3 one.
std::string CloneNameRefusal(const std::string& name, bool dos);

// The clone name of a viewer written to `path` (or, with an empty path, of
// one made of standard input): the base name less its extension, the first
// 8 of its letters, digits, '_' and '-', then ".doc", which never names the
// text the viewer was made from.
std::string DefaultCloneName(const std::string& path);

// Whether `name` is an 8.3 name: up to 8 characters, then perhaps a dot and
// up to 3 more, none of them one that DOS refuses.
bool IsDosName(std::string_view name);

// The first line of `records` that holds more than blanks, without its
// blanks around and cut to kMostTitleCharacters, in UTF-8; empty when
// there is none.
std::string DefaultTitle(const std::vector<std::string>& records, Cp437Converter& converter);

}  // namespace gen

#endif
