// The two text-file pagers and the colour-code help screen.
//
// A pager skips the file's heading lines (two for the news, one for any
// other text), then shows each line indented by 7 blanks through the colour
// writer, pausing after every 18 lines and once more at the end.  Blank lines
// at the very end of the file are not shown: the pager stops when the rest of
// the file holds nothing but blanks and line ends.  Lines are cut to 255
// characters, the longest text the game keeps.
#include "game/console/console.h"

#include <cerrno>
#include <vector>

#include "doorkit/doorkit.h"
#include "game/visit.h"
#include "shared/controlfile.h"

namespace {

constexpr size_t kPagerLongestLine = 255;
constexpr int kPagerPageLines = 18;

// The file's lines, read the way the door reads every text file (CR LF, LF
// or CR line ends, a Ctrl-Z ends it, each line cut to 255), in one open of
// the file; false when there is no such file (or a directory under its
// name), which the pagers show nothing for.
bool PagerReadLines(const std::string& name, std::vector<std::string>& lines) {
  std::string bytes;
  if (!doorkit::ReadFileNamed(".", name, bytes)) {
    if (errno == ENOENT || errno == EISDIR) return false;
    FileError(errno, FileOp::Read, "read " + name);
  }
  lines = tesk::SplitTextLines(bytes, kPagerLongestLine);
  return true;
}

void PagerShowLines(Visit& v, const std::vector<std::string>& lines, size_t skip) {
  size_t last = lines.size();
  while (last > skip && lines[last - 1].find_first_not_of(' ') == std::string::npos) --last;
  int shown = 0;
  for (size_t i = skip; i < last; ++i) {
    WriteColoured(v, "       ");
    WriteColouredLine(v, lines[i]);
    if (++shown == kPagerPageLines) {
      Pause(v);
      shown = 0;
    }
  }
  Pause(v);
}

}  // namespace

void ShowNews(Visit& v, const std::string& fileName) {
  std::vector<std::string> lines;
  if (!PagerReadLines(fileName, lines)) return;
  Header(v, "DATE");
  Divider(v, "=+");
  v.door.SetColour(10);
  PagerShowLines(v, lines, 2);
}

void ShowTextFile(Visit& v, const std::string& fileName) {
  std::string bytes;
  if (!ReadTextFile(fileName, bytes)) return;
  ShowTextBytes(v, bytes);
}

bool ReadTextFile(const std::string& fileName, std::string& bytes) {
  if (doorkit::ReadFileNamed(".", fileName, bytes)) return true;
  if (errno == ENOENT || errno == EISDIR) return false;
  FileError(errno, FileOp::Read, "read " + fileName);
}

void ShowTextBytes(Visit& v, const std::string& bytes) {
  const std::vector<std::string> lines = tesk::SplitTextLines(bytes, kPagerLongestLine);
  v.door.ClearScreen();
  v.door.SetColour(9);
  WriteColoured(v, "       Gullwrack: ");
  Divider(v, "=+");
  v.door.SetColour(10);
  PagerShowLines(v, lines, 1);
}

// The fifteen codes in five rows of three, each entry in its own colour; the
// colour help and the handle screen of a new player both show it.
void ColourCodeTable(Visit& v) {
  static constexpr std::string_view kRows[5][3] = {
      {"`1       1 : BLUE             ", "`22 : DARK GREEN     ", "`33 : DULL BLUE"},
      {"`4       4 : RED              ", "`55 : DARK PURPLE    ", "`66 : BROWN"},
      {"`7       7 : LIGHT GREY       ", "`88 : DARK GREY      ", "`99 : MEDIUM BLUE"},
      {"`0       0 : LIGHT GREEN      ", "`!! : LIGHT BLUE     ", "`@@ : LIGHT RED"},
      {"`#       # : LIGHT PURPLE     ", "`$$ : YELLOW         ", "`%% : WHITE"},
  };
  for (const auto& row : kRows) {
    WriteColoured(v, row[0]);
    WriteColoured(v, row[1]);
    WriteColouredLine(v, row[2]);
  }
}

void ColourHelp(Visit& v) {
  static constexpr std::string_view kExample = "`4Hello `3How `2Are `1You `#Doing`%?";
  v.door.ClearScreen();
  WriteColouredLine(v, "`9       Gullwrack: `%TALK ABOUT COLOR");
  WriteColouredLine(v, " `6      " + DividerText("=+").substr(7));

  WriteColouredLine(v, "`0       So, you want to know about colors do you?  Well, here is how colors");
  WriteColouredLine(v, "       work in the conversation.");
  v.door.WriteLine("       To change colors all you do is put a ` sign and then a number");
  WriteColouredLine(v, "       or symbol coresponding to the color you wish your words to be.");
  WriteColouredLine(v, "       The following is a list of colors and numbers and symbols:");
  WriteColouredLine(v, "");

  ColourCodeTable(v);
  WriteColouredLine(v, "");

  WriteColouredLine(v, "`0       What you do to change color is enter your text as follows;");
  v.door.WriteLine("       " + std::string(kExample));
  WriteColouredLine(v, "       Would display :");
  WriteColoured(v, "       ");
  WriteColouredLine(v, kExample);
  WriteColouredLine(v, "`0       These color codes work not only in conversations, They work in");
  WriteColouredLine(v, "       MAIL and in your NAME.  Make your character an individual!");
  WriteColouredLine(v, "");
  Pause(v);
}
