// vadazud-make-page TEMPLATE MODULE OUTPUT SCRIPT...: makes the web page
// without its document. The template's scripts mark receives the glyph table
// and the scripts, its module mark the module in base64; the document's and
// the title's marks stay for vadazud-gen --html, which checks that each is
// there exactly once.
#include <stdio.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/terminal/cp437.h"
#include "platform/web/base64.h"
#include "platform/web/page_marks.h"

namespace {

bool Read(const std::string& path, std::string* bytes) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  bytes->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return !file.bad();
}

size_t Count(const std::string& text, const std::string& piece) {
  size_t count = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
    ++count;
  return count;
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
  if (argc < 4) return Fail("usage: vadazud-make-page TEMPLATE MODULE OUTPUT SCRIPT...");
  std::string page, module;
  if (!Read(argv[1], &page)) return Fail(std::string("cannot read ") + argv[1]);
  if (!Read(argv[2], &module)) return Fail(std::string("cannot read ") + argv[2]);

  std::string scripts = "'use strict';\n" + GlyphTable();
  for (int i = 4; i < argc; ++i) {
    std::string script;
    if (!Read(argv[i], &script)) return Fail(std::string("cannot read ") + argv[i]);
    // Inside the page's script element these would end it or be filled in.
    for (const char* mark : {"</script", web::kDocumentMark, web::kTitleMark, web::kModuleMark})
      if (script.find(mark) != std::string::npos)
        return Fail(std::string(argv[i]) + " holds \"" + mark + "\"");
    scripts += "\n" + script;
  }
  if (!Replace(&page, web::kScriptsMark, scripts) ||
      !Replace(&page, web::kModuleMark, web::Base64(module)))
    return Fail(std::string(argv[1]) + " needs each of its marks once");
  if (Count(page, web::kDocumentMark) != 1 || Count(page, web::kTitleMark) != 1)
    return Fail(std::string(argv[1]) + " needs one document mark and one title mark");

  std::ofstream out(argv[3], std::ios::binary);
  out << page;
  out.close();
  if (!out) return Fail(std::string("cannot write ") + argv[3]);
  return 0;
}
