/*
 * Tests file names against the rules of DOS, makes a default clone name and picks a title from the
 * records. CloneNameRefusal and IsDosName share one set of refused characters, while
 * DefaultCloneName keeps so few characters that its result is an 8.3 name by construction.
 */
#include "names.h"

#include <stdio.h>
#include <string.h>
#include <strings.h>

#include <algorithm>

#include "image/image.h"

namespace gen {

namespace {

constexpr char kRefusedByDos[] = " \"*+,/:;<=>?[\\]|";
constexpr char kFallbackStem[] = "document";
constexpr size_t kMostStem = 8;
constexpr size_t kMostExtension = 3;

bool IsControl(char c) {
  // The cast keeps bytes from 80h up out of the control range where char is signed.
  return static_cast<uint8_t>(c) < 0x20 || c == 0x7F;
}

bool IsStemCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

// DOS takes these for its devices, whatever extension follows.
bool IsDeviceName(std::string_view name) {
  const std::string stem(name.substr(0, name.find('.')));
  for (const char* device : {"CON", "PRN", "AUX", "NUL"})
    if (strcasecmp(stem.c_str(), device) == 0) return true;
  // "com1.txt" has the stem "com1" and is a device's name; "com0" and "com10" are not.
  return stem.size() == 4 &&
         (strncasecmp(stem.c_str(), "COM", 3) == 0 || strncasecmp(stem.c_str(), "LPT", 3) == 0) &&
         stem[3] >= '1' && stem[3] <= '9';
}

}  // namespace

std::string CloneNameRefusal(const std::string& name, bool dos) {
  const std::string quoted = "the clone name \"" + name + "\"";
  if (name.empty()) return "the clone name is empty";
  if (name.size() > kCloneNameBytes - 1u)
    return quoted + " is longer than " + std::to_string(kCloneNameBytes - 1) + " bytes";
  for (const char c : name) {
    // Tested before the messages below, so that they never print a raw control character; a
    // newline is told as 0Ah.
    if (IsControl(c)) {
      char code[8];
      snprintf(code, sizeof code, "%02Xh", static_cast<uint8_t>(c));
      return std::string("the clone name holds the control character ") + code;
    }
    if (strchr(kRefusedByDos, c))
      return quoted + " holds '" + c + "', which DOS refuses in a file name";
  }
  if (name[0] == '.') return quoted + " starts with '.', which DOS refuses in a file name";
  if (IsDeviceName(name))
    return quoted + " is a DOS device's (" + name.substr(0, name.find('.')) + "), not a file's";
  if (dos && !IsDosName(name)) return quoted + " is no 8.3 name, which a DOS program needs";
  return "";
}

std::string DefaultCloneName(const std::string& path) {
  // "/tmp/my notes.v2.txt" becomes "my notes.v2", then "mynotesv.doc". Without a slash, npos + 1
  // is 0 and the whole path is the base.
  std::string base = path.substr(path.find_last_of('/') + 1);
  base.erase(0, base.find_first_not_of('.'));
  base = base.substr(0, base.rfind('.'));
  std::string stem;
  for (const char c : base)
    if (IsStemCharacter(c) && stem.size() < kMostStem) stem += c;
  // Nothing may be left, as of a name all in Cyrillic, and "con.txt" would leave a device's name.
  if (stem.empty() || IsDeviceName(stem)) stem = kFallbackStem;
  return stem + ".doc";
}

bool IsDosName(std::string_view name) {
  const size_t dot = name.find('.');
  const std::string_view stem = name.substr(0, dot);
  const std::string_view extension =
      dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (stem.empty() || stem.size() > kMostStem || extension.size() > kMostExtension) return false;
  if (dot != std::string_view::npos && extension.empty()) return false;
  // The count matters for "a.b.c", whose extension "b.c" is short enough to pass above.
  return std::count(name.begin(), name.end(), '.') <= 1 &&
         std::none_of(name.begin(), name.end(),
                      [](char c) { return IsControl(c) || strchr(kRefusedByDos, c); });
}

std::string DefaultTitle(const std::vector<std::string>& records, Cp437Converter& converter) {
  for (std::string line : records) {
    std::replace_if(line.begin(), line.end(), IsControl, ' ');
    line.erase(0, line.find_first_not_of(' '));
    line.resize(std::min(line.size(), kMostTitleCharacters));
    // On a blank line npos + 1 is 0, which empties it, and the next record is tried.
    line.erase(line.find_last_not_of(' ') + 1);
    if (!line.empty()) return converter.Utf8Of(std::string_view(line));
  }
  return "";
}

}  // namespace gen
