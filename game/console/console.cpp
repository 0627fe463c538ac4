// Writers, pause, key tests, column fitting and the small text helpers.
//
// The writers turn backtick colour codes into colour changes and show every
// other character through the kit's WriteText, which turns control bytes into
// "." so that a stored handle or board line can never steer a terminal.  A
// backtick that ends a text has no selector; it is dropped, and nothing past
// the end of the text is ever read.  Runs of plain characters go to the kit in
// one call: the screen shows the same as one call per character.
#include "game/console/console.h"

#include <algorithm>

#include "game/visit/visit.h"
#include "shared/colourcodes.h"

namespace {

using tesk::kColourCodeMark;

// Writes `text`, turning each code into SetColour with `fallback` for an
// unknown selector.
void ConsoleWriteCoded(Visit& v, std::string_view text, int fallback) {
  size_t i = 0;
  while (i < text.size()) {
    size_t mark = text.find(kColourCodeMark, i);
    if (mark == std::string_view::npos) mark = text.size();
    if (mark > i) v.door.WriteText(text.substr(i, mark - i));
    if (mark + 1 < text.size())
      v.door.SetColour(tesk::ColourForSelector(text[mark + 1], fallback));
    i = mark + 2;
  }
}

// Writes `text` with every code dropped, the colour untouched.
void ConsoleWritePlain(Visit& v, std::string_view text) {
  std::string plain = StripCodes(text);
  if (!plain.empty()) v.door.WriteText(plain);
}

// Removes the second-to-last character while the text is longer than the
// width, so that an over-long text keeps its first width-1 characters and its
// last one; then pads with blanks.
std::string ConsoleFit(std::string text, int width) {
  size_t w = width > 0 ? static_cast<size_t>(width) : 0;
  while (text.size() > w) {
    if (text.size() >= 2) text.erase(text.size() - 2, 1);
    else text.pop_back();
  }
  text.append(w - text.size(), ' ');
  return text;
}

}  // namespace

void WriteColoured(Visit& v, std::string_view text) { ConsoleWriteCoded(v, text, 14); }

void WriteColouredLine(Visit& v, std::string_view text) {
  ConsoleWriteCoded(v, text, 10);
  v.door.WriteLine("");
}

void WriteLineInColour(Visit& v, std::string_view text, int colour) {
  v.door.SetColour(colour);
  ConsoleWritePlain(v, text);
  v.door.WriteLine("");
}

void WriteColouredIn(Visit& v, int colour, std::string_view text) {
  v.door.SetColour(colour);
  WriteColoured(v, text);
}

void WriteColouredLineIn(Visit& v, int colour, std::string_view text) {
  v.door.SetColour(colour);
  WriteColouredLine(v, text);
}

void BlankLines(Visit& v, int lines) {
  for (int i = 0; i < lines; ++i) WriteColouredLine(v, "");
}

void WriteLineLeadColour(Visit& v, std::string_view text) {
  // The second character is the selector whatever the first one is; a text
  // too short to hold one gets the fallback colour.
  v.door.SetColour(tesk::ColourForSelector(text.size() >= 2 ? text[1] : '\0', 6));
  if (text.size() > 2) ConsoleWritePlain(v, text.substr(2));
  v.door.WriteLine("");
}

void Pause(Visit& v) { (void)v.door.WaitKey(); }

bool KeyInSet(std::string_view allowed, char key) {
  return allowed.find(key) != std::string_view::npos;
}

char AskKey(Visit& v, std::string_view allowed) {
  for (;;) {
    char key = UpperKey(v.door.WaitKey());
    if (KeyInSet(allowed, key)) return key;
  }
}

std::string LongToText(int64_t number) { return std::to_string(number); }

std::string PadNumber(int64_t number, int width) { return ConsoleFit(LongToText(number), width); }

std::string PadName(std::string_view text, int width) {
  std::string fitted = ConsoleFit(std::string(text.substr(0, 30)), width);
  return WidenForCodes(fitted);
}

std::string WidenForCodes(std::string_view text) {
  std::string out(text);
  out.append(2 * static_cast<size_t>(std::count(text.begin(), text.end(), kColourCodeMark)), ' ');
  return out;
}

std::string TrimRight(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

char UpperKey(char key) { return key >= 'a' && key <= 'z' ? static_cast<char>(key - 'a' + 'A') : key; }

std::string UpperText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperKey(c);
  return out;
}

std::string StripCodes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == kColourCodeMark) ++i;   // the selector goes with it
    else out.push_back(text[i]);
  }
  return out;
}

bool SameInitial(std::string_view name, std::string_view typed) {
  size_t first = !name.empty() && name[0] == kColourCodeMark ? 2 : 0;
  if (first >= name.size() || typed.empty()) return false;
  return UpperKey(name[first]) == UpperKey(typed[0]);
}
