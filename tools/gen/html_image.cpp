#include "html_image.h"

#include <algorithm>
#include <map>
#include <vector>

#include "frame/frame.h"
#include "image/image_block.h"
#include "image/state.h"
#include "native_image.h"
#include "platform/emulated/run.h"
#include "platform/position.h"
#include "platform/terminal/cp437.h"
#include "platform/web/base64.h"
#include "platform/web/colours.h"
#include "platform/web/page_marks.h"
#include "platform/web/page_text.h"

namespace gen {

namespace {

// `text` as HTML text, and with `attribute` as an attribute's value in
// double quotes.
std::string HtmlText(std::string_view text, bool attribute = false) {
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
      case '"':
        html += attribute ? "&quot;" : "\"";
        break;
      default:
        html += c;
    }
  }
  return html;
}

// The built page holds each mark once (vadazud-make-page sees to it).
// Each mark's place is found in the template itself, so that a document or
// title that holds a mark's text fills nothing.
struct Filling {
  std::string_view mark;
  std::string with;
};
std::string Filled(std::string_view page, const std::vector<Filling>& fillings) {
  std::vector<std::pair<size_t, const Filling*>> places;
  for (const Filling& filling : fillings) places.push_back({page.find(filling.mark), &filling});
  std::sort(places.begin(), places.end());
  std::string filled;
  size_t copied = 0;
  for (const auto& [at, filling] : places) {
    filled.append(page, copied, at - copied);
    filled += filling->with;
    copied = at + filling->mark.size();
  }
  filled.append(page.substr(copied));
  return filled;
}

// ---- The first screen ------------------------------------------------------------

// The screen the viewer of `block` shows before it reads its first key, on
// the page's PC: a colour adapter, no arguments.
struct FirstScreen {
  uint8_t cells[kScreenRows * kRowBytes];  // each row's characters and attributes
  uint8_t border;
  bool blinking;
};

FirstScreen RunToFirstKey(const std::string& block) {
  ImageBlock image;
  FindImageBlock(reinterpret_cast<const uint8_t*>(block.data()),
                 static_cast<uint32_t>(block.size()), &image);
  InstallImageBlock(image);
  ResetViewerState();  // as a program starts, however often this one has run the viewer
  emu::Pc pc;
  pc.on_key_wait = []() -> bool { emu::Stop(); };
  emu::Run(pc, ViewerMain);
  FirstScreen screen;
  std::copy_n(pc.Page(), sizeof screen.cells, screen.cells);
  screen.border = pc.border;
  screen.blinking = pc.Blinking();
  return screen;
}

// The CSS colours of an attribute on the colour adapter: bit 7 brightens
// the background only while blinking is off, as screen.js's ColourStyle
// has it once the script runs.
std::string Colours(uint8_t attr, bool blinking) {
  std::string colours = "color:";
  colours += web::kPcColours[attr & 0x0F];
  colours += ";background:";
  colours += web::kPcColours[blinking ? (attr >> 4) & 0x07 : attr >> 4];
  return colours;
}

bool Blank(uint8_t ch) {
  return ch == ' ' || ch == 0;  // 00h shows as a blank
}

// The text of a run of cells of row `row`, their glyphs as HTML.
std::string CellText(const FirstScreen& screen, int row, int from, int to) {
  std::string text;
  for (int column = from; column < to; ++column)
    text += terminal::Utf8Glyph(screen.cells[row * kRowBytes + column * 2]);
  return HtmlText(text);
}

// The attribute most cells have: the screen's own colours, which need no
// element of their own.
uint8_t CommonAttr(const FirstScreen& screen) {
  std::map<uint8_t, int> counts;
  for (int cell = 0; cell < kScreenRows * kScreenColumns; ++cell)
    ++counts[screen.cells[cell * 2 + 1]];
  uint8_t common = 0;
  for (const auto& [attr, count] : counts)
    if (count > counts[common]) common = attr;
  return common;
}

// The rows' text, a line each; runs in other colours than the screen's in
// spans, the blanks at the end of a row in the screen's colours left out.
std::string Rows(const FirstScreen& screen, uint8_t common) {
  std::string rows;
  for (int row = 0; row < kScreenRows; ++row) {
    const auto attr = [&](int column) { return screen.cells[row * kRowBytes + column * 2 + 1]; };
    int end = kScreenColumns;
    while (end > 0 && Blank(screen.cells[row * kRowBytes + (end - 1) * 2]) &&
           attr(end - 1) == common)
      --end;
    if (row > 0) rows += '\n';
    for (int from = 0, to; from < end; from = to) {
      for (to = from + 1; to < end && attr(to) == attr(from);) ++to;
      if (attr(from) == common)
        rows += CellText(screen, row, from, to);
      else
        rows += "<span style=\"" + Colours(attr(from), screen.blinking) + "\">" +
                CellText(screen, row, from, to) + "</span>";
    }
  }
  return rows;
}

// The first words a screen reader hears: where the reader is, the page's
// lines and the status bar, a div each.
std::string Spoken(const FirstScreen& screen, const std::string& position) {
  std::string spoken = "<div>" + position + "</div>";
  for (int row = 0; row < kScreenRows; ++row) {
    int end = kScreenColumns;
    while (end > 0 && Blank(screen.cells[row * kRowBytes + (end - 1) * 2])) --end;
    if (end > 0) spoken += "<div>" + CellText(screen, row, 0, end) + "</div>";
  }
  return spoken;
}

}  // namespace

std::string MakeHtmlImage(std::string_view page, const Document& document, std::string_view title) {
  const std::string block = MakeImageBlock(document);
  const web::PageDocument carried = web::PageDocumentOfBlock(block);
  const FirstScreen screen = RunToFirstKey(block);
  const uint8_t common = CommonAttr(screen);
  const uint16_t lines = static_cast<uint16_t>(document.Records.size());
  char position[kPositionBytes], page_position[kPositionBytes];
  WritePosition(0, lines, true, position);
  WritePosition(0, lines, false, page_position);

  // Built by appending, which GCC's optimiser does not misread as it does
  // some chains of + (-Wrestrict).
  std::string full_title(title);
  full_title += " - ";
  full_title += page_position;
  std::string style = "--border:";
  style += web::kPcColours[screen.border & 0x0F];
  style += ";";
  style += Colours(common, screen.blinking);
  // The line feed right behind <pre> is no part of its text.
  std::string text = "\n";
  text += HtmlText(carried.text);

  return Filled(page, {{web::kTitleMark, HtmlText(full_title)},
                       {web::kNameMark, HtmlText(title, true)},
                       {web::kScreenStyleMark, style},
                       {web::kRowsMark, Rows(screen, common)},
                       {web::kPositionMark, position},
                       {web::kSpokenMark, Spoken(screen, position)},
                       {web::kTextMark, text},
                       {web::kHeadMark, web::Base64(carried.head)}});
}

}  // namespace gen
