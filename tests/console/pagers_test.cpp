// The news and text-file pagers (where they pause, what they skip) and the
// colour-code help screen, text for text.
#include <gtest/gtest.h>

#include "console_fixture.h"
#include "game/console/console.h"

using consoletest::ConsoleVisit;
using consoletest::TempWorkDir;

namespace {

// Runs the pagers over small files and checks both the text shown and the places where they wait
// for a key. Lines builds numbered file bodies, the test writes them into a scratch directory, and
// a ConsoleVisit supplies the keys and records how many screen lines were out at each read.
// ShownAtPauses turns that record into file lines, which makes page lengths easy to compare. The
// help screen needs no file and is compared as a whole, then spot-checked for colour.
std::string Lines(int from, int to) {
  std::string s;
  for (int i = from; i <= to; ++i) s += "line " + std::to_string(i) + "\r\n";
  return s;
}

// Pause positions as the number of file lines shown before each pause (the
// header and the divider are the first two lines of the screen).
std::vector<size_t> ShownAtPauses(const ConsoleVisit& cv) {
  std::vector<size_t> shown;
  // The result is a size_t, so a pause before both heading lines were out would wrap to a huge
  // number and fail the comparison.
  for (size_t at : cv.line->readsAtLine) shown.push_back(at - 2);
  return shown;
}

// The first two file lines are never shown, so they do not count towards a page. Forty lines pause
// at 18 and 36 and once more at the end. Exactly 18 lines pause twice at the same place, once for
// the full page and once for the end.
TEST(Pagers, NewsPausesAfterEvery18LinesAndAtTheEnd) {
  struct Case {
    const char* name;
    std::string file;
    std::vector<size_t> pauses;
  } cases[] = {
      {"two heading lines only: an empty page and one pause", "heading\r\nrule\r\n", {0}},
      {"40 lines", "h\r\nr\r\n" + Lines(1, 40), {18, 36, 40}},
      {"exactly 18 lines pause twice", "h\r\nr\r\n" + Lines(1, 18), {18, 18}},
      {"blank lines at the end are not shown", "h\r\nr\r\n" + Lines(1, 3) + "   \r\n\r\n  \r\n", {3}},
      {"a blank line inside is shown", "h\r\nr\r\nfirst\r\n\r\nlast", {3}},
      {"LF line ends work too", "h\nr\nx\ny\n", {2}},
  };
  for (const auto& c : cases) {
    TempWorkDir dir;
    dir.Write("Tnews.txt", c.file);
    // Ten keys are more than any row needs, so the script cannot run out in the middle of a page.
    ConsoleVisit cv(std::string(10, ' '));
    ShowNews(cv.v(), "Tnews.txt");
    EXPECT_EQ(ShownAtPauses(cv), c.pauses) << c.name;
  }
}

TEST(Pagers, NewsShowsTheDateHeaderAndIndentedColouredLines) {
  TempWorkDir dir;
  dir.Write("Tnews.txt", "skip 1\r\nskip 2\r\n`@Blackbeard `0was slain\r\nplain\r\n");
  ConsoleVisit cv(" ");
  ShowNews(cv.v(), "Tnews.txt");
  auto screen = cv.Screen();
  EXPECT_EQ(screen.text, "       Gullwrack: DATE\r\n" + DividerText("=+") +
                             "\r\n       Blackbeard was slain\r\n       plain\r\n");
  ASSERT_GE(screen.runs.size(), 4u);
  // Runs 0 and 1 are the header's label and its title.
  EXPECT_EQ(screen.runs[2].colour, 6);     // the divider
  // The indent is written in light green, the line's starting colour, before the line's own code
  // switches to light red.
  EXPECT_EQ(screen.runs[3], (consoletest::ColourRun{10, "       "}));
  EXPECT_EQ(screen.runs[4], (consoletest::ColourRun{12, "Blackbeard "}));
}

TEST(Pagers, TextFileSkipsOneLineAndPutsTheDividerBesideTheHeader) {
  TempWorkDir dir;
  dir.Write("I3.TXT", "title\r\nfirst\r\nsecond\r\n");
  ConsoleVisit cv(" ");
  ShowTextFile(cv.v(), "I3.TXT");
  auto screen = cv.Screen();
  // Unlike the news, this pager drops just one file line, and the divider takes the place of the
  // header's title on the same screen line.
  EXPECT_EQ(screen.text, "       Gullwrack: " + DividerText("=+") + "\r\n       first\r\n       second\r\n");
  EXPECT_EQ(cv.line->readsAtLine.size(), 1u);
}

TEST(Pagers, MissingFilesShowNothingAndWaitForNothing) {
  TempWorkDir dir;
  ConsoleVisit cv;
  ShowNews(cv.v(), "Tnews.txt");
  ShowTextFile(cv.v(), "I1.TXT");
  // Not even the header may appear. The visit has no keys either, so a stray pause would find the
  // script empty.
  EXPECT_EQ(cv.Output(), "");
  EXPECT_TRUE(cv.line->readsAtLine.empty());
}

TEST(Pagers, OverlongLinesAreCutTo255Characters) {
  TempWorkDir dir;
  dir.Write("Tnews.txt", "h\r\nr\r\n" + std::string(10000, 'x') + "\r\n");
  ConsoleVisit cv(" ");
  ShowNews(cv.v(), "Tnews.txt");
  // The limit applies to the file's text; the seven blanks of indent come on top of it.
  EXPECT_NE(cv.Screen().text.find("       " + std::string(255, 'x') + "\r\n"), std::string::npos);
  // Shows that the remaining characters are dropped and not carried on to further lines.
  EXPECT_EQ(cv.Screen().text.find(std::string(256, 'x')), std::string::npos);
}

TEST(ColourHelpScreen, ShowsTheTableAndTheExampleAndPausesOnce) {
  ConsoleVisit cv(" ");
  ColourHelp(cv.v());
  // The first seven characters of DividerText are its indent, which is put back here as blanks.
  std::string divider = " " + std::string(6, ' ') + DividerText("=+").substr(7);
  // The sample line keeps its backticks on the screen, so it must be written without interpreting
  // codes, while the line under "Would display" shows none.
  std::string expected =
      "       Gullwrack: TALK ABOUT COLOR\r\n" + divider +
      "\r\n"
      "       So, you want to know about colors do you?  Well, here is how colors\r\n"
      "       work in the conversation.\r\n"
      "       To change colors all you do is put a ` sign and then a number\r\n"
      "       or symbol coresponding to the color you wish your words to be.\r\n"
      "       The following is a list of colors and numbers and symbols:\r\n"
      "\r\n"
      "       1 : BLUE             2 : DARK GREEN     3 : DULL BLUE\r\n"
      "       4 : RED              5 : DARK PURPLE    6 : BROWN\r\n"
      "       7 : LIGHT GREY       8 : DARK GREY      9 : MEDIUM BLUE\r\n"
      "       0 : LIGHT GREEN      ! : LIGHT BLUE     @ : LIGHT RED\r\n"
      "       # : LIGHT PURPLE     $ : YELLOW         % : WHITE\r\n"
      "\r\n"
      "       What you do to change color is enter your text as follows;\r\n"
      "       `4Hello `3How `2Are `1You `#Doing`%?\r\n"
      "       Would display :\r\n"
      "       Hello How Are You Doing?\r\n"
      "       These color codes work not only in conversations, They work in\r\n"
      "       MAIL and in your NAME.  Make your character an individual!\r\n"
      "\r\n";
  auto screen = cv.Screen();
  EXPECT_EQ(screen.text, expected);
  EXPECT_EQ(cv.line->readsAtLine.size(), 1u);
  // Each table entry is shown in the colour it names.
  for (const auto& [entry, colour] : std::vector<std::pair<std::string, int>>{
           {"2 : DARK GREEN     ", 2}, {"! : LIGHT BLUE     ", 11}, {"$ : YELLOW         ", 14}}) {
    bool found = false;
    // Text and colour must match a whole run, padding blanks included, so an entry that shared its
    // colour with its neighbour would not be found.
    for (const auto& run : screen.runs) found |= run.text == entry && run.colour == colour;
    EXPECT_TRUE(found) << entry;
  }
}

}  // namespace
