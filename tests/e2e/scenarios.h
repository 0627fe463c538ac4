// What the scenario groups share: the shipped title screen as a caller's
// terminal draws it, and a short small title screen of the tests' own for
// scenarios whose point is not the picture.
#pragma once

#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace e2e {

// The rows the shipped "Enter.tsk" draws on a cleared 80x25 terminal.
inline std::vector<std::string> ShippedTitleRows() {
  // A DOS screen file ends at its first Ctrl-Z (a SAUCE record may follow).
  std::string file = SourceFile("assets/Enter.tsk");
  file = file.substr(0, file.find('\x1a'));
  Screen screen;
  screen.Feed(file);
  std::vector<std::string> rows;
  for (int row = 1; row <= screen.rows(); ++row) rows.push_back(screen.Row(row));
  return rows;
}

// The last row of the shipped title with text on it: once it shows, the
// whole picture has arrived.
inline std::string ShippedTitleMark() {
  const std::vector<std::string> rows = ShippedTitleRows();
  for (auto row = rows.rbegin(); row != rows.rend(); ++row)
    if (row->find_first_not_of(' ') != std::string::npos) return row->substr(row->find_first_not_of(' '));
  return "(Q)";
}

// A title screen of the tests' own: plain text, no colour of its own.
inline constexpr const char* kTestTitleMark = "TEST TITLE: (E)nter (L)ist (Q)uit";
inline File TestTitle() { return File{"Enter.tsk", std::string(kTestTitleMark) + "\r\n"}; }

}  // namespace e2e
