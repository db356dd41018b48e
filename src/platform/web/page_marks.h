// The marks in the page template (page.html). vadazud-make-page fills the
// scripts and the module; vadazud-gen --html fills the others in each page
// it writes, with HTML text.
#ifndef VADAZUD_PLATFORM_WEB_PAGE_MARKS_H
#define VADAZUD_PLATFORM_WEB_PAGE_MARKS_H

namespace web {

inline constexpr char kScriptsMark[] = "/*@VADAZUD-SCRIPTS@*/";
inline constexpr char kModuleMark[] = "@VADAZUD-MODULE@";

// The page's title with the first page's position, and the title alone,
// the screen's name.
inline constexpr char kTitleMark[] = "@VADAZUD-TITLE@";
inline constexpr char kNameMark[] = "@VADAZUD-NAME@";
// The first screen, as the viewer draws it before its first key: the
// screen's colours (CSS properties), its rows, where the reader is, and
// what a screen reader is told first.
inline constexpr char kScreenStyleMark[] = "@VADAZUD-SCREEN-STYLE@";
inline constexpr char kRowsMark[] = "@VADAZUD-ROWS@";
inline constexpr char kPositionMark[] = "@VADAZUD-POSITION@";
inline constexpr char kSpokenMark[] = "@VADAZUD-SPOKEN@";
// The document (page_text.h): its text, and the block's head in base64.
inline constexpr char kTextMark[] = "@VADAZUD-TEXT@";
inline constexpr char kHeadMark[] = "@VADAZUD-HEAD@";

// Every mark vadazud-gen fills, each of which the page holds once.
inline constexpr const char* kDocumentMarks[] = {kTitleMark, kNameMark,     kScreenStyleMark,
                                                 kRowsMark,  kPositionMark, kSpokenMark,
                                                 kTextMark,  kHeadMark};

}  // namespace web

#endif
