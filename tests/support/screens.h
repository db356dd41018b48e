// What the viewer's drawing leaves on the screen and in its output streams,
// worked out from a document, to compare with what a run shows.
#ifndef VADAZUD_TESTS_SUPPORT_SCREENS_H
#define VADAZUD_TESTS_SUPPORT_SCREENS_H

#include <gtest/gtest.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "support/scenario.h"

namespace scenario {

// The two status bars, columns 0-78 of row 24.
inline const std::string kNormalBar =
    " ESC:Exit   F1:Help   F/R:Find/Repeat   #:Page   Home   End   PgUp  \x18\x19  PgDn   ";
inline const std::string kPauseBar =
    " Press Any Key to Continue" + std::string(41, ' ') + "ESC to Quit ";

// The test of a table of cases that each hold their scenario in `run`: the
// scenario has run natively before the body starts, leaving `result`.
template <typename Case>
class ScenarioTest : public testing::TestWithParam<Case> {
 protected:
  const Result result = RunNative(this->GetParam().run);
};

// Rows 0-23 after a direct page from `top`: each line is written from column
// 0 of its row and runs on into the rows below; cells no line reached hold 00h.
std::vector<std::string> DirectPage(const Document& document, int top);
// The bytes a page from `top` sends to a redirected standard output.
std::string StdoutPage(const Document& document, int top);
// Every record's text and CR LF: what print, clone and hard copy write.
std::string DocumentStream(const Document& document);

// Rows 0-23 of the run show the direct page from `top`; on failure names the
// top the screen does show, if any.
testing::AssertionResult ShowsPage(const Result& result, const Document& document, int top);
// Columns 0-78 of row 24 hold the status bar in the status attribute.
testing::AssertionResult ShowsStatusBar(const Result& result, const std::string& bar,
                                        uint8_t status_attr);

// Cell numbers (80 · row + column) of rows 0-24 whose attribute is `attr`.
std::vector<int> CellsWithAttr(const Result& result, uint8_t attr);
// The cell numbers first, first + 1, ... first + count - 1.
std::vector<int> CellRun(int row, int column, int count);

}  // namespace scenario

#endif
