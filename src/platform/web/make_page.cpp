// vadazud-make-page TEMPLATE MODULE OUTPUT CONSTANTS SCRIPT...: makes the web
// page without its document. CONSTANTS receives what the scripts need of the
// C++ headers (the glyph table, the PC's colours, the key codes, the screen's
// size, the shapes of the line glyphs); the template's scripts mark receives
// those and the scripts, less their comments and indentation, its module
// mark the module in base64. The module must import nothing but the hooks
// of "host", each of which the scripts name as a property ("KeyWait:").
// The document's marks stay for vadazud-gen --html; each must be there once.
#include <stdio.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "image/image.h"
#include "platform/emulated/pc.h"
#include "platform/scan_codes.h"
#include "platform/terminal/cp437.h"
#include "platform/web/base64.h"
#include "platform/web/colours.h"
#include "platform/web/page_marks.h"
#include "platform/web/shapes.h"

namespace {

bool Read(const std::string& path, std::string* bytes) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  bytes->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return !file.bad();
}

bool Write(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  out.close();
  return !out.fail();
}

size_t Count(const std::string& text, const std::string& piece) {
  size_t count = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
    ++count;
  return count;
}

// ---- What the scripts need of the C++ headers -----------------------------------

std::string Number(double value) {
  char text[32];
  snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string Hex(unsigned value) {
  char text[16];
  snprintf(text, sizeof text, "0x%02X", value);
  return text;
}

// "const name = {key: value, ...};" of the entries given.
std::string Table(const char* name,
                  const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string table = std::string("const ") + name + " = {";
  for (size_t i = 0; i < entries.size(); ++i) {
    table += i % 6 == 0 ? "\n  " : " ";
    table += entries[i].first + ": " + entries[i].second + ",";
  }
  return table + "\n};\n";
}

// The glyph of each code page 437 byte, as a string the screen indexes by byte.
std::string GlyphTable() {
  std::string table = "const kGlyphs =\n  '";
  for (int byte = 0; byte < 256; ++byte) {
    char escape[8];
    snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(terminal::kCp437[byte]));
    table += escape;
    if (byte % 16 == 15 && byte < 255) table += "' +\n  '";
  }
  return table + "';\n";
}

// The DOS key bytes of the keys the page hands the viewer: ordinary keys'
// characters, extended keys' scan codes.
std::string KeyTables() {
  const auto code = [](uint8_t value) { return Hex(value); };
  return Table("kKey", {{"backspace", code(kKeyBackspace)},
                        {"enter", code(kKeyEnter)},
                        {"esc", code(kKeyEsc)}}) +
         Table("kScan", {{"f1", code(kScanF1)},
                         {"home", code(kScanHome)},
                         {"up", code(kScanUp)},
                         {"pgUp", code(kScanPgUp)},
                         {"end", code(kScanEnd)},
                         {"down", code(kScanDown)},
                         {"pgDn", code(kScanPgDn)},
                         {"altF", code(kScanAltF)},
                         {"altH", code(kScanAltH)},
                         {"altCloseBracket", code(kScanAltCloseBracket)}});
}

std::string ShapeTables() {
  std::vector<std::pair<std::string, std::string>> shades, boxes, blocks;
  for (size_t i = 0; i < std::size(web::kShades); ++i)
    shades.push_back({Hex(web::kFirstShade + i), Number(web::kShades[i])});
  for (size_t i = 0; i < std::size(web::kBoxArms); ++i)
    boxes.push_back({Hex(web::kFirstBox + i), std::string("'") + web::kBoxArms[i] + "'"});
  for (size_t i = 0; i < std::size(web::kBlocks); ++i) {
    std::string part = "[";
    for (const double fraction : web::kBlocks[i]) {
      if (part.size() > 1) part += ", ";
      part += Number(fraction);
    }
    blocks.push_back({Hex(web::kFirstBlock + i), part + "]"});
  }
  return Table("kShades", shades) + Table("kBoxArms", boxes) + Table("kBlocks", blocks);
}

// The PC's colours, as CSS colours by number.
std::string ColourTable() {
  std::string table = "const kPcColours = [";
  for (const char* colour : web::kPcColours) table += std::string("'") + colour + "', ";
  return table + "];\n";
}

std::string Constants() {
  return "// Made by vadazud-make-page from the C++ headers.\n" + GlyphTable() + ColourTable() +
         "const kRows = " + std::to_string(kScreenRows) +
         ", kColumns = " + std::to_string(kScreenColumns) +
         ", kRowBytes = " + std::to_string(kRowBytes) +
         ", kVideoBytes = " + std::to_string(emu::kVideoBytes) +
         ", kPageLines = " + std::to_string(kPageLines) + ";\n" + KeyTables() + ShapeTables();
}

// ---- The module's imports -------------------------------------------------------

// An unsigned LEB128 number of the module at `at`, which moves past it.
uint32_t ReadNumber(const std::string& bytes, size_t* at) {
  uint32_t value = 0;
  for (int shift = 0; *at < bytes.size() && shift < 35; shift += 7) {
    const uint8_t byte = static_cast<uint8_t>(bytes[(*at)++]);
    value |= (byte & 0x7Fu) << shift;
    if (!(byte & 0x80)) break;
  }
  return value;
}

std::string ReadName(const std::string& bytes, size_t* at) {
  const uint32_t length = ReadNumber(bytes, at);
  const std::string name = bytes.substr(*at, length);
  *at += length;
  return name;
}

// Each import of the module, as "module.name"; empty when the module holds
// no import section.
std::vector<std::string> Imports(const std::string& module) {
  std::vector<std::string> imports;
  constexpr uint8_t kImportSection = 2, kFunction = 0;
  for (size_t at = 8; at < module.size();) {  // behind the magic number and the version
    const uint8_t section = static_cast<uint8_t>(module[at++]);
    const uint32_t size = ReadNumber(module, &at);
    if (section != kImportSection) {
      at += size;
      continue;
    }
    for (uint32_t count = ReadNumber(module, &at); count > 0; --count) {
      const std::string from = ReadName(module, &at);
      const std::string name = ReadName(module, &at);
      imports.push_back(from + "." + name);
      // The hooks are functions: a type index follows. Anything else is no hook.
      if (module[at++] != kFunction) return {"(an import that is no function)"};
      ReadNumber(module, &at);
    }
    break;
  }
  return imports;
}

// ---- The page -------------------------------------------------------------------

// A script as the page carries it: without its comment lines, blank lines
// and indentation, which only its reader needs. False when a template
// literal runs across lines, whose text that would change.
bool Compact(const std::string& script, std::string* compact) {
  size_t start = 0;
  while (start < script.size()) {
    size_t end = script.find('\n', start);
    if (end == std::string::npos) end = script.size();
    std::string line = script.substr(start, end - start);
    start = end + 1;
    if (Count(line, "`") % 2 != 0) return false;
    line.erase(0, line.find_first_not_of(' '));
    if (line.empty() || line.rfind("//", 0) == 0) continue;
    *compact += line + "\n";
  }
  return true;
}

bool Replace(std::string* page, const std::string& mark, const std::string& with) {
  const size_t at = page->find(mark);
  if (at == std::string::npos || Count(*page, mark) != 1) return false;
  page->replace(at, mark.size(), with);
  return true;
}

int Fail(const std::string& message) {
  fprintf(stderr, "vadazud-make-page: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) return Fail("usage: vadazud-make-page TEMPLATE MODULE OUTPUT CONSTANTS SCRIPT...");
  std::string page, module;
  if (!Read(argv[1], &page)) return Fail(std::string("cannot read ") + argv[1]);
  if (!Read(argv[2], &module)) return Fail(std::string("cannot read ") + argv[2]);

  const std::string constants = Constants();
  if (!Write(argv[4], constants)) return Fail(std::string("cannot write ") + argv[4]);
  std::string scripts = "'use strict';\n";
  if (!Compact(constants, &scripts)) return Fail("the constants hold a template literal");
  for (int i = 5; i < argc; ++i) {
    std::string script;
    if (!Read(argv[i], &script)) return Fail(std::string("cannot read ") + argv[i]);
    // Inside the page's script element these would end it or be filled in.
    std::vector<std::string> marks = {"</script", web::kModuleMark};
    marks.insert(marks.end(), std::begin(web::kDocumentMarks), std::end(web::kDocumentMarks));
    for (const std::string& mark : marks)
      if (script.find(mark) != std::string::npos)
        return Fail(std::string(argv[i]) + " holds \"" + mark + "\"");
    if (!Compact(script, &scripts))
      return Fail(std::string(argv[i]) + " holds a template literal across lines");
  }
  for (const std::string& import : Imports(module)) {
    if (import.rfind("host.", 0) != 0)
      return Fail(std::string(argv[2]) + " imports " + import + ", which no page offers");
    if (scripts.find(import.substr(5) + ":") == std::string::npos)
      return Fail("no script answers " + import + ", which " + argv[2] + " imports");
  }
  if (!Replace(&page, web::kScriptsMark, scripts) ||
      !Replace(&page, web::kModuleMark, web::Base64(module)))
    return Fail(std::string(argv[1]) + " needs each of its marks once");
  for (const char* mark : web::kDocumentMarks)
    if (Count(page, mark) != 1) return Fail(std::string(argv[1]) + " needs one " + mark);
  if (!Write(argv[3], page)) return Fail(std::string("cannot write ") + argv[3]);
  return 0;
}
