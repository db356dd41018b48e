#include "html_image.h"

#include "native_image.h"
#include "platform/web/base64.h"
#include "platform/web/page_marks.h"

namespace gen {

namespace {

std::string HtmlText(std::string_view text) {
  std::string html;
  for (const char c : text) {
    switch (c) {
      case '&':
        html += "&amp;";
        break;
      case '<':
        html += "&lt;";
        break;
      case '>':
        html += "&gt;";
        break;
      default:
        html += c;
    }
  }
  return html;
}

// The built page holds each mark once (vadazud-make-page sees to it).
void Fill(std::string* page, std::string_view mark, const std::string& with) {
  page->replace(page->find(mark), mark.size(), with);
}

}  // namespace

std::string MakeHtmlImage(std::string_view page, const Document& document, std::string_view title) {
  std::string html(page);
  Fill(&html, web::kDocumentMark, web::Base64(MakeImageBlock(document)));
  Fill(&html, web::kTitleMark, HtmlText(title));
  return html;
}

}  // namespace gen
