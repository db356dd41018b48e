// The frame writer against a real terminal emulator (libvterm): seeded
// random sequences of frames, on the terminal types the viewer meets, each
// screen compared cell for cell with the frame that made it.
#include "platform/terminal/frame_writer.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/terminal/terminfo.h"
#include "support/virtual_terminal.h"

namespace {

using terminal::Cell;
using terminal::Frame;
using terminal::Glyph;
using terminal::PlainBlank;
using terminal::Style;

constexpr int kFrames = 60;    // in each sequence
constexpr int kSequences = 4;  // of each terminal type, each of its own size

struct TerminalType {
  const char* name;
  bool utf8;  // the glyphs are UTF-8; else ASCII and the line-drawing set
};
void PrintTo(const TerminalType& type, std::ostream* out) {
  *out << type.name << (type.utf8 ? " UTF-8" : " 8-bit");
}

Glyph GlyphOf(const std::string& text, bool line_drawing = false) {
  Glyph glyph;
  for (int i = 0; i < Glyph::kMostBytes; ++i)
    glyph.bytes[i] = i < static_cast<int>(text.size()) ? text[static_cast<size_t>(i)] : '\0';
  glyph.size = static_cast<uint8_t>(text.size());
  glyph.line_drawing = line_drawing;
  return glyph;
}

class Frames {
 public:
  Frames(const terminal::Capabilities& caps, bool utf8, unsigned seed) : random_(seed) {
    colours_ = caps.colours >= 8 && !caps.setaf.empty() ? caps.colours : 0;
    for (const char* text : {"a", "Z", "0", "~", " ", " ", " "}) glyphs_.push_back(GlyphOf(text));
    if (utf8) {
      for (const char* text : {"é", "═", "│", "☺", "▒"}) glyphs_.push_back(GlyphOf(text));
    } else {
      // The letters of the terminal's line-drawing set.
      for (size_t at = 0; at + 1 < caps.acsc.size() && !caps.smacs.empty(); at += 2)
        if (strchr("qxlkmjnta", caps.acsc[at]))
          glyphs_.push_back(GlyphOf({caps.acsc[at + 1]}, true));
    }
  }

  int Pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random_); }
  bool OneIn(int times) { return Pick(times) == 0; }

  Style RandomStyle() {
    Style style;
    if (colours_ > 0) {
      // Mostly a few colours, as a page has, and now and then any of them.
      const int colours = OneIn(4) ? colours_ : 4;
      style.foreground = static_cast<int16_t>(Pick(colours + 1) - 1);
      style.background = static_cast<int16_t>(Pick(colours + 1) - 1);
    }
    style.bold = OneIn(4);
    style.underline = OneIn(6);
    style.reverse = OneIn(5);
    return style;
  }

  Cell RandomCell(const Style& style) {
    Cell cell{glyphs_[static_cast<size_t>(Pick(static_cast<int>(glyphs_.size())))], style};
    return cell;
  }

  // The next frame: some of the ways a screen changes, at random.
  void Change(Frame* frame) {
    const int rows = frame->rows, columns = frame->columns;
    const Style style = RandomStyle();
    switch (Pick(7)) {
      case 0:  // cells here and there
        for (int n = Pick(20); n >= 0; --n)
          frame->At(Pick(rows), Pick(columns)) = RandomCell(OneIn(2) ? style : RandomStyle());
        break;
      case 1:  // runs of cells in one style, as text is
        for (int n = Pick(rows); n >= 0; --n) {
          const int row = Pick(rows), from = Pick(columns);
          for (int column = from; column < columns && column < from + Pick(columns); ++column)
            frame->At(row, column) = RandomCell(style);
        }
        break;
      case 2: {  // rows ending in blanks of one colour, as a page's lines do
        Cell blank = {GlyphOf(" "), style};
        blank.style.underline = blank.style.reverse = false;
        for (int row = Pick(rows); row < rows; row += 1 + Pick(3))
          for (int column = Pick(columns); column < columns; ++column)
            frame->At(row, column) = blank;
        break;
      }
      case 3: {  // a band of rows moved up or down, as a line's move does
        const int top = Pick(rows - 1), bottom = top + 2 + Pick(rows - top - 1);
        const int lines = 1 + Pick(bottom - top - 1);
        const Frame before = *frame;
        for (int row = top; row < bottom; ++row) {
          const int from = OneIn(2) ? row + lines : row - lines;
          for (int column = 0; column < columns; ++column)
            frame->At(row, column) =
                from >= top && from < bottom ? before.At(from, column) : RandomCell(style);
        }
        break;
      }
      case 4:  // a new screen
        for (Cell& cell : frame->cells) cell = RandomCell(OneIn(8) ? RandomStyle() : style);
        break;
      case 5:  // the last cell, which some terminals scroll on
        frame->At(rows - 1, columns - 1) = RandomCell(style);
        frame->At(rows - 1, columns - 2) = RandomCell(RandomStyle());
        break;
      default:  // only the cursor
        break;
    }
    frame->cursor_visible = OneIn(2);
    frame->cursor_row = Pick(rows);
    frame->cursor_column = Pick(columns);
  }

 private:
  std::mt19937 random_;
  int colours_;
  std::vector<Glyph> glyphs_;
};

class FrameWriterOnTerminal : public testing::TestWithParam<TerminalType> {
 protected:
  void SetUp() override {
    unibi_term* entry = unibi_from_term(GetParam().name);
    ASSERT_NE(entry, nullptr) << "no terminfo entry for " << GetParam().name;
    caps_ = terminal::CapabilitiesOf(entry);
    unibi_destroy(entry);
    if (!GetParam().utf8) LearnLineDrawing();
  }

  // What the emulator shows for each letter of its line-drawing set.
  void LearnLineDrawing() {
    vt::Emulator emulator(1, 2, false);
    for (const char letter : std::string("qxlkmjnta")) {
      const std::string bytes = std::string("\033(0") + letter + "\033(B\r";
      emulator.Write(bytes.data(), bytes.size());
      line_drawing_[letter] = emulator.At(0, 0).text;
    }
  }

  // The screen shows the frame: every cell, and the cursor.
  testing::AssertionResult Shows(const vt::Emulator& screen, const Frame& frame) {
    for (int row = 0; row < frame.rows; ++row)
      for (int column = 0; column < frame.columns; ++column) {
        const Cell& cell = frame.At(row, column);
        const vt::Cell shown = screen.At(row, column);
        const std::string text = cell.glyph.line_drawing
                                     ? line_drawing_[cell.glyph.bytes[0]]
                                     : std::string(cell.glyph.bytes, cell.glyph.size);
        const bool alike = PlainBlank(cell)
                               ? shown.text == " " && shown.background == cell.style.background &&
                                     !shown.underline && !shown.reverse
                               : shown.text == text && shown.foreground == cell.style.foreground &&
                                     shown.background == cell.style.background &&
                                     shown.bold == cell.style.bold &&
                                     shown.underline == cell.style.underline &&
                                     shown.reverse == cell.style.reverse;
        if (!alike)
          return testing::AssertionFailure()
                 << "cell " << row << "," << column << " shows \"" << shown.text << "\" "
                 << shown.foreground << "/" << shown.background << (shown.bold ? " bold" : "")
                 << (shown.underline ? " underline" : "") << (shown.reverse ? " reverse" : "")
                 << ", not \"" << text << "\" " << cell.style.foreground << "/"
                 << cell.style.background << (cell.style.bold ? " bold" : "")
                 << (cell.style.underline ? " underline" : "")
                 << (cell.style.reverse ? " reverse" : "");
      }
    // A terminal without a way to hide its cursor shows it.
    if (screen.cursor_visible() != (frame.cursor_visible || caps_.civis.empty()))
      return testing::AssertionFailure() << "cursor shown: " << screen.cursor_visible();
    if (frame.cursor_visible &&
        (screen.cursor().row != frame.cursor_row || screen.cursor().col != frame.cursor_column))
      return testing::AssertionFailure()
             << "cursor at " << screen.cursor().row << "," << screen.cursor().col << ", not "
             << frame.cursor_row << "," << frame.cursor_column;
    return testing::AssertionSuccess();
  }

  terminal::Capabilities caps_;
  std::map<char, std::string> line_drawing_;
};

TEST_P(FrameWriterOnTerminal, ScreenShowsEveryFrame) {
  for (int sequence = 0; sequence < kSequences; ++sequence) {
    const unsigned seed = 1000u * static_cast<unsigned>(sequence) + 7;
    Frames frames(caps_, GetParam().utf8, seed);
    const int rows = 4 + frames.Pick(22), columns = 10 + frames.Pick(71);
    SCOPED_TRACE(testing::Message() << "sequence " << sequence << ", " << columns << "x" << rows);
    vt::Emulator screen(rows, columns, GetParam().utf8);
    terminal::FrameWriter writer(caps_);
    Frame frame(rows, columns);
    for (int n = 0; n < kFrames; ++n) {
      SCOPED_TRACE(testing::Message() << "frame " << n);
      frames.Change(&frame);
      // Now and then the terminal was the shell's meanwhile.
      if (frames.OneIn(10)) writer.Forget();
      std::string bytes;
      writer.Draw(frame, &bytes);
      screen.Write(bytes.data(), bytes.size());
      ASSERT_TRUE(Shows(screen, frame)) << testing::PrintToString(bytes);
      // A frame as it was needs nothing more.
      bytes.clear();
      writer.Draw(frame, &bytes);
      ASSERT_EQ(bytes, "");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Types, FrameWriterOnTerminal,
    testing::Values(TerminalType{"xterm-256color", true}, TerminalType{"xterm-256color", false},
                    TerminalType{"xterm", true}, TerminalType{"xterm", false},
                    TerminalType{"vt100", true}, TerminalType{"vt100", false},
                    TerminalType{"linux", true}, TerminalType{"linux", false},
                    TerminalType{"screen", true}, TerminalType{"screen", false}),
    [](const testing::TestParamInfo<TerminalType>& info) {
      std::string name = std::string(info.param.name) + (info.param.utf8 ? "Utf8" : "EightBit");
      for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

}  // namespace
