// The standard screen layout every location follows: the header, the
// divider, the menu rows and the one-key prompt.  Location screens are data
// drawn with these, so the look stays the same everywhere.
#include "game/console/console.h"

#include "game/visit/visit.h"

std::string DividerText(std::string_view motif) {
  // 67 characters of the motif, beginning and ending with its first one.
  std::string line(7, ' ');
  for (int i = 0; i < 67; ++i) line.push_back(motif.empty() ? '=' : motif[i % motif.size()]);
  return line;
}

void Header(Visit& v, std::string_view title) {
  v.door.ClearScreen();
  v.door.SetColour(9);
  WriteColoured(v, "       Gullwrack: ");
  v.door.SetColour(15);
  WriteColouredLine(v, title);
}

void SpacedHeader(Visit& v, std::string_view title, int dividerColour) {
  v.door.ClearScreen();
  WriteColouredLine(v, "");
  v.door.SetColour(9);
  WriteColoured(v, "       Gullwrack: ");
  v.door.SetColour(15);
  WriteColouredLine(v, title);
  Divider(v, "=+", dividerColour);
}

void Divider(Visit& v, std::string_view motif, int colour) {
  v.door.SetColour(colour);
  WriteColouredLine(v, DividerText(motif));
}

void MenuRow(Visit& v, std::string_view key, std::string_view label, int labelColour) {
  v.door.SetColour(6);
  WriteColoured(v, "       (");
  v.door.SetColour(7);
  WriteColoured(v, key);
  v.door.SetColour(6);
  WriteColoured(v, ")");
  v.door.SetColour(labelColour);
  WriteColouredLine(v, label);
}

void MenuRows(Visit& v, std::span<const MenuItem> menu, int labelColour) {
  for (const MenuItem& item : menu) MenuRow(v, item.key, item.label, labelColour);
}

char Prompt(Visit& v) {
  WriteColouredLine(v, "");
  WriteColoured(v, "       Enter Choice: ");
  char key = v.door.WaitKey();
  WriteColouredLine(v, "");
  return UpperKey(key);
}
