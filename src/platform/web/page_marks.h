// The marks in the page template (page.html). vadazud-make-page fills the
// scripts and the module; vadazud-gen --html fills the document (the image
// block in base64) and the title (HTML text) of each page it writes.
#ifndef VADAZUD_PLATFORM_WEB_PAGE_MARKS_H
#define VADAZUD_PLATFORM_WEB_PAGE_MARKS_H

namespace web {

inline constexpr char kScriptsMark[] = "/*@VADAZUD-SCRIPTS@*/";
inline constexpr char kModuleMark[] = "@VADAZUD-MODULE@";
inline constexpr char kDocumentMark[] = "@VADAZUD-DOCUMENT@";
inline constexpr char kTitleMark[] = "@VADAZUD-TITLE@";

}  // namespace web

#endif
