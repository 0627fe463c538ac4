// The game's console routines, on top of the door kit.
//
// Writers that turn the backtick colour codes of stored texts into colour
// changes, the pause and key tests of every menu, column fitting of names and
// numbers, the two text-file pagers, the standard screen layout (header,
// divider, menu rows, prompt) and two small file routines.
//
// Sections, by file:
//   console.cpp   writers, pause, key tests, fitting, text helpers
//   pagers.cpp    ShowNews, ShowTextFile, ColourHelp
//   screen.cpp    the standard layout: Header, Divider, MenuRow, Prompt
//   menu.cpp      RunMenu, the one runner of every inner menu
//   files.cpp     FileExists, DeleteFile (through the kit's name resolver),
//                 and the DOS and I/O error numbers of file errors
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "shared/fileerror.h"

struct Visit;

// The sixteen PC colours by name, as the screens' rows give them.  A text's
// backtick codes name the same colours 1..15 (shared/colourcodes.h).
namespace Colour {
inline constexpr int Black = 0;
inline constexpr int Blue = 1;
inline constexpr int Green = 2;
inline constexpr int Cyan = 3;
inline constexpr int Red = 4;
inline constexpr int Magenta = 5;
inline constexpr int Brown = 6;
inline constexpr int LightGrey = 7;
inline constexpr int DarkGrey = 8;
inline constexpr int LightBlue = 9;
inline constexpr int LightGreen = 10;
inline constexpr int LightCyan = 11;
inline constexpr int LightRed = 12;
inline constexpr int LightMagenta = 13;
inline constexpr int Yellow = 14;
inline constexpr int White = 15;
}  // namespace Colour

// ---------------------------------------------------------------- console.cpp
void WriteColoured(Visit& v, std::string_view text);
void WriteColouredLine(Visit& v, std::string_view text);
void WriteLineInColour(Visit& v, std::string_view text, int colour);
// The colour set, then a text with colour codes (a line, for the second):
// the fight screens' way of writing their figures.
void WriteColouredIn(Visit& v, int colour, std::string_view text);
void WriteColouredLineIn(Visit& v, int colour, std::string_view text);
// `lines` empty lines.
void BlankLines(Visit& v, int lines = 1);
void WriteLineLeadColour(Visit& v, std::string_view text);
void Pause(Visit& v);
// An outcome the caller is told: `apply` changes the visit's roster, then
// `tell` writes the screen that announces it, then the caller's key is
// awaited.  The change comes first because the end of the visit saves the
// visit's roster: a caller who hangs up at that wait keeps exactly what he
// was told, where a change made after the wait could be dodged.  A screen
// that goes on after the wait (a gain told on the next line) is applied
// whole here, before its first wait.
template <class Apply, class Tell>
void ApplyThenTell(Visit& v, Apply&& apply, Tell&& tell) {
  apply();
  tell();
  Pause(v);
}
bool KeyInSet(std::string_view allowed, char key);
// Waits until the upper-cased key is in `allowed` and returns it.
char AskKey(Visit& v, std::string_view allowed);
std::string LongToText(int64_t number);
std::string PadNumber(int64_t number, int width);
std::string PadName(std::string_view text, int width);
std::string WidenForCodes(std::string_view text);
std::string TrimRight(std::string_view text);
std::string UpperText(std::string_view text);
char UpperKey(char key);
std::string StripCodes(std::string_view text);
bool SameInitial(std::string_view name, std::string_view typed);

// ---------------------------------------------------------------- pagers.cpp
void ShowNews(Visit& v, const std::string& fileName);
void ShowTextFile(Visit& v, const std::string& fileName);
// ShowTextFile in two steps, for a file read under a lock that no key wait
// may hold: the file's bytes (false when there is no such file; any other
// failure ends the visit), then the screen of them.
[[nodiscard]] bool ReadTextFile(const std::string& fileName, std::string& bytes);
void ShowTextBytes(Visit& v, const std::string& bytes);
void ColourHelp(Visit& v);
// The fifteen colour codes, five rows of three, each in its own colour.
void ColourCodeTable(Visit& v);

// ---------------------------------------------------------------- screen.cpp
// 7 blanks and 67 characters of the motif, beginning and ending with its
// first character.
std::string DividerText(std::string_view motif);
// The standard layout: ClearScreen, "       Gullwrack: " in 9 and the title
// in 15; the divider of 7 blanks and 67 characters of a two-character motif
// ("=+", "=|", "||", "#|", "~|", "=~") in the given colour.
void Header(Visit& v, std::string_view title);
void Divider(Visit& v, std::string_view motif, int colour = 6);
// The same header and "=+" divider after a cleared screen and a blank line,
// as the status screen, the player list, the shops and the announcement
// have it.
void SpacedHeader(Visit& v, std::string_view title, int dividerColour = 6);
// "       (" key ")" label in the standard colours; the key may carry its own
// colour code ("`%V").
void MenuRow(Visit& v, std::string_view key, std::string_view label, int labelColour);
// A menu as data: a row per entry, every label in one colour.  A location's
// rows name only key and label (what a key does there is its route); an
// inner menu's rows also carry what the key does and whether it leaves.
struct MenuItem {
  std::string_view key;     // may carry its own colour code ("`%V")
  std::string_view label;
  void (*handler)(Visit&) = nullptr;   // none: the menu is shown again
  bool leaves = false;                 // the menu ends after the handler
};
void MenuRows(Visit& v, std::span<const MenuItem> menu, int labelColour);
// A blank line, "       Enter Choice: ", one key, a blank line; the key upper-cased.
char Prompt(Visit& v);

// ---------------------------------------------------------------- menu.cpp
// An inner menu (a shop, an office, a counter): the screen above the rows,
// the rows, and the prompt that reads the key.  The runner draws it, reads
// one key, runs that row's handler, and goes round again until a leaving
// row, until `stays` says no (thrown out), the player dies or the visit
// has ended.  A key no row names shows the menu again.
struct Menu {
  void (*draw)(Visit&) = nullptr;      // header and narrative; none: nothing
  std::span<const MenuItem> rows;
  int labelColour = 2;
  char (*prompt)(Visit&) = Prompt;     // reads one key, upper-cased
  // Asked once before the menu is shown: false turns the player away (the
  // check shows its own refusal).
  bool (*enter)(Visit&) = nullptr;
  // Asked after every handler: false ends the menu.
  bool (*stays)(Visit&) = nullptr;
  // Writes one row where the menu's rows are laid out otherwise than the
  // standard MenuRow (the cellar's rows stand as written); none: MenuRow.
  void (*writeRow)(Visit&, const MenuItem&) = nullptr;
};
// The MenuKey a menu row's key gives ("`%V" gives V).
[[nodiscard]] char MenuKeyOf(std::string_view key);
// The row whose key a MenuKey is, or none.
[[nodiscard]] const MenuItem* FindMenuRow(std::span<const MenuItem> rows, char key);
// One round's screen: the draw, the rows and the prompt; the key upper-cased.
char ShowMenu(Visit& v, const Menu& menu);
// Runs `menu` until it ends; returns the key of the row that left it (0 when
// it was left otherwise).
char RunMenu(Visit& v, const Menu& menu);

// ---------------------------------------------------------------- files.cpp
// The file errors (FileOp, DosErrorNumber, FileError) are shared/fileerror.h's.
// The path of a file of the game directory (the working directory), through
// the kit's case-blind resolver.
std::string GamePath(const std::string& name);

bool FileExists(Visit& v, const std::string& name);
// Erases the file; failing to is a run-time error (2 when it is not there).
void DeleteFile(Visit& v, const std::string& name);
