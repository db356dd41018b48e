/*
 * Works out what a page of a document should look like, as screen cells or as output bytes, and
 * checks a Result against it. DirectPage lays out the rows that ShowsPage compares with the
 * screen. CellsWithAttr and CellRun both number a cell as row times columns plus column, in rising
 * order, so their lists can be compared directly.
 */
#include "support/screens.h"

#include <algorithm>

#include "image/image.h"

namespace scenario {

namespace {

constexpr int kPageRows = kPageLines;
constexpr int kColumns = kScreenColumns;

int LinesOnPage(const Document& document, int top) {
  return std::clamp(static_cast<int>(document.Records.size()) - top, 0, kPageRows);
}

}  // namespace

std::vector<std::string> DirectPage(const Document& document, int top) {
  std::string cells(kPageRows * kColumns, '\0');
  for (int row = 0; row < LinesOnPage(document, top); ++row) {
    const std::string& line = document.Records[top + row];
    // A record wider than the row runs on into the next one, where the next record then overwrites
    // it from column 0; at the end of the page it is cut. Cells never written stay zero bytes, not
    // spaces, and the screen must match that too.
    for (size_t i = 0; i < line.size() && row * kColumns + i < cells.size(); ++i)
      cells[row * kColumns + i] = line[i];
  }
  std::vector<std::string> rows;
  for (int row = 0; row < kPageRows; ++row) rows.push_back(cells.substr(row * kColumns, kColumns));
  return rows;
}

std::string StdoutPage(const Document& document, int top) {
  std::string bytes;
  for (int row = 0; row < LinesOnPage(document, top); ++row)
    bytes += document.Records[top + row] + "\r\n";
  return bytes;
}

std::string DocumentStream(const Document& document) {
  std::string bytes;
  for (const std::string& line : document.Records) bytes += line + "\r\n";
  return bytes;
}

testing::AssertionResult ShowsPage(const Result& result, const Document& document, int top) {
  auto matches = [&](int candidate) {
    const std::vector<std::string> rows = DirectPage(document, candidate);
    for (int row = 0; row < kPageRows; ++row)
      if (result.Row(row) != rows[row]) return false;
    return true;
  };
  if (matches(top)) return testing::AssertionSuccess();
  // Only to make the failure clearer: looks for another top line whose page is the one on the
  // screen.
  for (int other = 0; other < static_cast<int>(document.Records.size()); ++other)
    if (matches(other))
      return testing::AssertionFailure() << "shows the page from line " << other << ", not " << top;
  const std::vector<std::string> rows = DirectPage(document, top);
  // Needs no bound: matches(top) has failed, so some row differs and the loop returns there.
  for (int row = 0;; ++row)
    if (result.Row(row) != rows[row])
      return testing::AssertionFailure()
             << "shows no page; row " << row << " is \"" << result.Row(row) << "\", not \""
             << rows[row] << "\" of the page from line " << top;
}

testing::AssertionResult ShowsStatusBar(const Result& result, const std::string& bar,
                                        uint8_t status_attr) {
  // Column 79 is left out of both checks, and `bar` must be exactly 79 characters long to match.
  if (result.Text(24, 0, 79) != bar)
    return testing::AssertionFailure() << "row 24 is \"" << result.Row(24) << "\"";
  for (int column = 0; column < 79; ++column)
    if (result.Attr(24, column) != status_attr)
      return testing::AssertionFailure()
             << "row 24 column " << column << " has attribute " << int{result.Attr(24, column)};
  return testing::AssertionSuccess();
}

std::vector<int> CellsWithAttr(const Result& result, uint8_t attr) {
  std::vector<int> cells;
  for (int cell = 0; cell < kScreenRows * kColumns; ++cell)
    if (result.Attr(cell / kColumns, cell % kColumns) == attr) cells.push_back(cell);
  return cells;
}

// A run past the last column goes on in the next row: with 80 columns, three cells from row 1,
// column 78 are 158, 159 and 160.
std::vector<int> CellRun(int row, int column, int count) {
  std::vector<int> cells;
  for (int i = 0; i < count; ++i) cells.push_back(row * kColumns + column + i);
  return cells;
}

}  // namespace scenario
