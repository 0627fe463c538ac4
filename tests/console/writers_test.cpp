// The colour-code writers, the key routines, column fitting and the
// standard screen layout, seen as the (colour, text) runs a caller gets.
#include <gtest/gtest.h>

#include <functional>

#include "console_fixture.h"
#include "game/console/console.h"

using consoletest::ConsoleVisit;
using consoletest::ColourRun;

namespace {

using Writer = std::function<void(Visit&, std::string_view)>;
// Wrapping both writers in one signature lets a single table drive them.
const Writer kWriteColoured = [](Visit& v, std::string_view t) { WriteColoured(v, t); };
const Writer kWriteColouredLine = [](Visit& v, std::string_view t) { WriteColouredLine(v, t); };

// The final colour is checked apart from the runs because a code at the end of a text changes the
// colour without showing anything.
struct WriterCase {
  const char* name;
  Writer writer;
  std::string text;
  std::vector<ColourRun> runs;
  int finalColour;
};

// A visit starts in colour 7, which is why texts without codes stay at 7. The unknown selector A
// is swallowed with its backtick, and the fallback depends on the writer: 14 without a line end,
// 10 with one. The line end itself takes the colour in force at that point.
TEST(ColourWriters, EachCaseShowsItsRunsAndLeavesItsColour) {
  const WriterCase cases[] = {
      {"the five words each in their colour, ending white", kWriteColoured,
       "`4Hello `3How `2Are `1You `#Doing`%?",
       {{4, "Hello "}, {3, "How "}, {2, "Are "}, {1, "You "}, {13, "Doing"}, {15, "?"}}, 15},
      {"every selector of the table", kWriteColoured, "`1a`2b`3c`4d`5e`6f`7g`8h`9i`0j`!k`@l`#m`$n`%o",
       {{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}, {5, "e"}, {6, "f"}, {7, "g"}, {8, "h"},
        {9, "i"}, {10, "j"}, {11, "k"}, {12, "l"}, {13, "m"}, {14, "n"}, {15, "o"}}, 15},
      {"an unknown selector gives yellow without a line end", kWriteColoured, "`A", {}, 14},
      {"an unknown selector gives light green with a line end", kWriteColouredLine, "`A",
       {{10, "\r\n"}}, 10},
      {"an empty text writes nothing", kWriteColoured, "", {}, 7},
      {"an empty line is only the line end", kWriteColouredLine, "", {{7, "\r\n"}}, 7},
      {"a lone backtick at the end is dropped", kWriteColoured, "abc`", {{7, "abc"}}, 7},
      {"a lone backtick before the line end is dropped", kWriteColouredLine, "`4x`",
       {{4, "x\r\n"}}, 4},
      {"a backtick can be a selector", kWriteColoured, "``x", {{14, "x"}}, 14},
      {"control bytes in a stored text show as dots", kWriteColoured, "a\x1b[2J\x07z",
       {{7, "a.[2J.z"}}, 7},
  };
  for (const auto& c : cases) {
    ConsoleVisit cv;
    c.writer(cv.v(), c.text);
    auto screen = cv.Screen();
    EXPECT_EQ(screen.runs, c.runs) << c.name;
    EXPECT_EQ(screen.colour, c.finalColour) << c.name;
    // The colour the door remembers must agree with the one decoded from the bytes sent.
    EXPECT_EQ(cv.door->currentColour(), c.finalColour) << c.name;
  }
}

TEST(ColourWriters, LineInColourDropsEveryCode) {
  ConsoleVisit cv;
  WriteLineInColour(cv.v(), "`4Red `%and white`", 2);
  // One single run shows that the codes neither change the colour nor leave a trace, the lone
  // backtick at the end included.
  EXPECT_EQ(cv.Screen().runs, (std::vector<ColourRun>{{2, "Red and white\r\n"}}));
}

// Only the second character picks the colour, and both leading characters are dropped. Later codes
// are removed without effect, so "`4Hello `5there" is all in 4. An unknown or absent selector
// gives 6.
TEST(ColourWriters, LeadColourTakesTheSecondCharacterAsSelector) {
  struct Case {
    std::string text;
    std::vector<ColourRun> runs;
  } cases[] = {
      {"`4Hello `5there", {{4, "Hello there\r\n"}}},
      {"`Zunknown", {{6, "unknown\r\n"}}},
      {"x@light red", {{12, "light red\r\n"}}},   // the first character is not looked at
      {"`", {{6, "\r\n"}}},
      {"", {{6, "\r\n"}}},
  };
  for (const auto& c : cases) {
    ConsoleVisit cv;
    WriteLineLeadColour(cv.v(), c.text);
    EXPECT_EQ(cv.Screen().runs, c.runs) << c.text;
  }
}

TEST(KeyRoutines, AskKeyWaitsForAnUpperCasedKeyOfTheSet) {
  // The first call skips x, 1 and the blank and takes q; the second goes on from there and takes
  // e.
  ConsoleVisit cv("x1 qe");
  EXPECT_EQ(AskKey(cv.v(), "ELQ"), 'Q');
  EXPECT_EQ(AskKey(cv.v(), "ELQ"), 'E');
  EXPECT_EQ(cv.Output(), "");   // nothing is echoed
}

TEST(KeyRoutines, PauseTakesOneKeyAndShowsNothing) {
  ConsoleVisit cv("ab");
  Pause(cv.v());
  // Two keys are on offer, but only one may be read.
  EXPECT_EQ(cv.line->readsAtLine.size(), 1u);
  EXPECT_EQ(cv.Output(), "");
}

TEST(KeyRoutines, KeyInSetAndUpperKeyTouchOnlyWhatTheyShould) {
  EXPECT_TRUE(KeyInSet("YN", 'N'));
  // The set is matched exactly as given, so callers have to upper-case the key first.
  EXPECT_FALSE(KeyInSet("YN", 'n'));
  EXPECT_FALSE(KeyInSet("", 'Y'));
  EXPECT_EQ(UpperKey('z'), 'Z');
  // This character follows z directly in ASCII, so it guards the upper edge of the range.
  EXPECT_EQ(UpperKey('{'), '{');
  EXPECT_EQ(UpperKey('\x82'), '\x82');   // CP437 letters pass unchanged
  EXPECT_EQ(UpperText("ann b. o'brien{}\x84"), "ANN B. O'BRIEN{}\x84");
}

// The text is cut to 30, then to the width by keeping the first width - 1 characters and the last
// one: "Blackbeard" at 5 becomes "Blac" and "d". Two blanks are then added for each code still
// present, since codes take no room on the screen. "`1`2`3" at 4 becomes "`1`3", which holds two
// codes, so four blanks follow.
TEST(Fitting, PadNameCutsKeepsTheLastCharacterAndWidensForCodes) {
  struct Case {
    std::string text;
    int width;
    std::string expected;
  } cases[] = {
      {"`4Ann", 20, "`4Ann" + std::string(15, ' ') + "  "},
      {"Bonny", 5, "Bonny"},
      {"Blackbeard", 5, "Blacd"},
      {"", 3, "   "},
      // Cut to 30 first, so the last character kept is the 30th.
      {std::string(29, 'a') + "bXYZ", 20, std::string(19, 'a') + "b"},
      {"`1`2`3", 4, "`1`3    "},
      {"`4Calico Jack Rackham", 14, "`4Calico Jackm  "},
  };
  for (const auto& c : cases) EXPECT_EQ(PadName(c.text, c.width), c.expected) << c.text;
}

// A number too long for its column keeps its first width - 1 characters and its last digit:
// 1234567 at 5 gives "1234" and "7". The minus sign counts as a character, so -123 at 2 gives
// "-3". Width 0 gives an empty text.
TEST(Fitting, PadNumberIsLeftAlignedAndShortenedFromTheSecondToLast) {
  struct Case {
    int64_t number;
    int width;
    std::string expected;
  } cases[] = {
      {1234567, 5, "12347"}, {42, 6, "42    "}, {-5, 3, "-5 "}, {-123, 2, "-3"},
      {0, 1, "0"},           {99, 0, ""},     {2147483647, 10, "2147483647"},
  };
  for (const auto& c : cases) EXPECT_EQ(PadNumber(c.number, c.width), c.expected) << c.number;
}

TEST(Fitting, LongToTextIsTheShortestDecimal) {
  EXPECT_EQ(LongToText(0), "0");
  EXPECT_EQ(LongToText(-2147483648LL), "-2147483648");
  // Two codes, so two blanks for each of them.
  EXPECT_EQ(WidenForCodes("`4a`%b"), "`4a`%b    ");
}

// Only the space character counts as a blank. A tab at the end stops the trimming, so the blank
// before it stays too.
TEST(TextHelpers, TrimRightRemovesOnlyTrailingBlanks) {
  struct Case {
    std::string text, expected;
  } cases[] = {
      {"Ann" + std::string(17, ' '), "Ann"},
      {"Ann B", "Ann B"},
      {"     ", ""},
      {"", ""},
      {" x \t", " x \t"},
  };
  for (const auto& c : cases) EXPECT_EQ(TrimRight(c.text), c.expected) << c.text;
}

TEST(TextHelpers, StripCodesRemovesTheBacktickAndItsSelector) {
  EXPECT_EQ(StripCodes("`4Hello `3How`%?"), "Hello How?");
  EXPECT_EQ(StripCodes("end`"), "end");
  // The second backtick is the selector of the first, so both go and x is plain text.
  EXPECT_EQ(StripCodes("``x"), "x");
}

// Only the first typed character counts, in either case, so "RED" matches "Redbeard". The code is
// skipped before comparing, which is why typing a backtick does not match "`4Redbeard". If either
// side has nothing left to compare, the answer is false.
TEST(TextHelpers, SameInitialLooksPastALeadingCode) {
  struct Case {
    std::string name, typed;
    bool same;
  } cases[] = {
      {"`4Redbeard", "r", true}, {"Redbeard", "RED", true}, {"`4Redbeard", "`", false},
      {"Anne", "b", false},      {"`4", "a", false},       {"Anne", "", false},
      {"", "a", false},          {"bonny", "B", true},
  };
  for (const auto& c : cases) EXPECT_EQ(SameInitial(c.name, c.typed), c.same) << c.name << "/" << c.typed;
}

TEST(ScreenLayout, HeaderDividerMenuRowsAndPromptFollowTheHouseStyle) {
  ConsoleVisit cv("f");
  Header(cv.v(), "MAIN GATE");
  Divider(cv.v(), "=|");
  MenuRow(cv.v(), "F", "ollow the path", 2);
  MenuRow(cv.v(), "`%V", "iew yourself", 2);
  char key = Prompt(cv.v());
  EXPECT_EQ(key, 'F');
  std::string divider = "       =|" + std::string();
  // With the first pair this makes 7 blanks, 33 pairs and a closing "=", which is 74 characters.
  for (int i = 0; i < 32; ++i) divider += "=|";
  divider += "=";
  ASSERT_EQ(divider.size(), 74u);
  EXPECT_EQ(DividerText("=|"), divider);
  // Neighbouring writes in one colour merge into one run, so the divider and the first row's
  // opening bracket appear together. The row's key is shown in 7 unless it brings its own code, as
  // V does with 15. The prompt follows in the rows' colour 2, and the key pressed is not echoed;
  // only the line end is.
  EXPECT_EQ(cv.Screen().runs, (std::vector<ColourRun>{
                                  {9, "       Gullwrack: "},
                                  {15, "MAIN GATE\r\n"},
                                  {6, divider + "\r\n       ("},
                                  {7, "F"},
                                  {6, ")"},
                                  {2, "ollow the path\r\n"},
                                  {6, "       ("},
                                  {15, "V"},
                                  {6, ")"},
                                  {2, "iew yourself\r\n\r\n       Enter Choice: \r\n"},
                              }));
  std::string out = cv.Output();
  // If the clear sequence were absent, find would return npos, the largest value, and the
  // comparison would fail as well.
  EXPECT_LT(out.find("\x1b[2J"), out.find("Gullwrack")) << "the header clears the screen first";
}

}  // namespace
