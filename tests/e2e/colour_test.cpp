// Colour as the caller's terminal shows it.  The title picture keeps its own
// ANSI colours and the kit's colour is its default 7 again after it; with
// colour off (MONO, or a drop file without ANSI) the kit sends no sequence
// of its own.  The colour-code writer's examples are drawn through the kit
// into the same emulated terminal and read back cell by cell.
#include <gmock/gmock.h>

#include <regex>

#include "doorkit/doorkit.h"
#include "game/console/console.h"
#include "game/visit/visit.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/scenarios.h"

namespace e2e {
namespace {

using testing::HasSubstr;
using testing::Not;

TEST(Colour, TheTitlePictureKeepsItsColoursAndTheKitReturnsToGreyAfterIt) {
  // The picture leaves yellow on: the kit must not think its colour is
  // still what it was before the file.
  const File title{"Enter.tsk",
                   "\x1b[0;34mBLUE \x1b[1;33mYELLOW \x1b[1;37;41mWHITE-ON-RED\x1b[0m\r\n"
                   "\x1b[0;32m(Q)uit\x1b[1;33m\r\n"};
  Session s = Session::Start({.files = {title}});
  ASSERT_TRUE(s.WaitFor("(Q)uit"));
  EXPECT_EQ(s.Colour(1, 1), 1);
  EXPECT_EQ(s.Colour(1, 6), 14);
  EXPECT_EQ(s.Colour(1, 13), 15);
  EXPECT_EQ(s.Background(1, 13), 4);
  EXPECT_EQ(s.Colour(2, 1), 2);
  s.Type("Q");
  EXPECT_EQ(s.Exit(), 0);
  const auto [row, column] = s.Find("Normal Termination");
  ASSERT_GT(row, 0) << s.Screen();
  EXPECT_EQ(s.Colour(row, column), 7) << "the kit's default colour after a screen file";
  EXPECT_EQ(s.Background(row, column), 0);
}

TEST(Colour, NoColourSequenceGoesOutWhenColourIsOff) {
  struct Case {
    const char* what;
    std::vector<std::string_view> control;
    const char* graphics;   // DOOR.SYS line 20
    bool ansi;
  };
  const Case cases[] = {
      {"COLOR and an ANSI caller", {"BBSTYPE DOORSYS", "COLOR"}, "GR", true},
      {"MONO", {"BBSTYPE DOORSYS", "MONO"}, "GR", false},
      {"a caller without ANSI", {"BBSTYPE DOORSYS"}, "NG", false},
  };
  for (const Case& c : cases) {
    std::string doorSys = Fixture("dropfiles/doorsys/DOOR.SYS");
    const size_t at = doorSys.find("\r\nGR\r\n");
    ASSERT_NE(at, std::string::npos);
    doorSys.replace(at + 2, 2, c.graphics);
    std::string control;
    for (std::string_view line : c.control) control += std::string(line) + "\r\n";
    Session s = Session::Start({.control = control,
                                .dropFile = File{"DOOR.SYS", doorSys},
                                .files = {TestTitle()}});
    ASSERT_TRUE(s.WaitFor(kTestTitleMark)) << c.what;
    s.Type("Q");
    EXPECT_EQ(s.Exit(), 0) << c.what;
    EXPECT_THAT(s.Output(), HasSubstr("Normal Termination")) << c.what;
    // Colour is an SGR sequence (ESC [ ... m); clearing and cursor moves
    // are not colour, and a caller without ANSI gets no sequence at all.
    const std::regex colourSequence("\x1b\\[[0-9;]*m");
    EXPECT_EQ(std::regex_search(s.Output(), colourSequence), c.ansi) << c.what;
    if (std::string_view(c.graphics) == "NG") {
      EXPECT_THAT(s.Output(), Not(HasSubstr("\x1b"))) << c.what;
    }
  }
}

// A door over a line in memory, whose output the emulated terminal reads.
struct Drawn {
  doorkit::MemoryLine* line;
  std::unique_ptr<doorkit::Door> door;
  Visit visit;

  explicit Drawn(std::string keys = {})
      : Drawn(std::make_unique<doorkit::MemoryLine>(std::move(keys))) {}
  explicit Drawn(std::unique_ptr<doorkit::MemoryLine> owned)
      : line(owned.get()),
        door(std::make_unique<doorkit::Door>(std::move(owned), doorkit::DoorSettings{},
                                             doorkit::CallerInfo{.local = false})),
        visit(*door) {}

  Screen& Render() {
    door->Flush();
    screen.Feed(line->output());
    line->ClearOutput();
    return screen;
  }
  Screen screen;
};

struct Word {
  const char* text;
  int colour;
};

// Each word in turn, from `column` on along the row, in its colour.
void ExpectWords(const Screen& screen, int row, int column, std::initializer_list<Word> words) {
  const std::string line = screen.Row(row);
  size_t at = static_cast<size_t>(column - 1);
  for (const Word& word : words) {
    const std::string_view text(word.text);
    at = line.find(text, at);
    ASSERT_NE(at, std::string::npos) << text << " in " << line;
    for (size_t i = 0; i < text.size(); ++i)
      EXPECT_EQ(screen.Colour(row, static_cast<int>(at + i) + 1), word.colour) << text << " in " << line;
    at += text.size();
  }
}

TEST(Colour, TheColourCodeExampleShowsEachWordInItsColourAndEndsInWhite) {
  Drawn d;
  WriteColouredLine(d.visit, "`4Hello `3How `2Are `1You `#Doing`%?");
  d.door->WriteText("after");   // what the caller writes next
  Screen& screen = d.Render();
  EXPECT_EQ(screen.Row(1), "Hello How Are You Doing?");
  ExpectWords(screen, 1, 1,
              {{"Hello", 4}, {"How", 3}, {"Are", 2}, {"You", 1}, {"Doing", 13}, {"?", 15}});
  ExpectWords(screen, 2, 1, {{"after", 15}});
  EXPECT_EQ(d.door->currentColour(), 15);
}

TEST(Colour, AnUnknownSelectorGivesYellowWithoutALineEndAndGreenWithOne) {
  Drawn d;
  WriteColoured(d.visit, "`Ayellow ");
  WriteColouredLine(d.visit, "`Agreen");
  Screen& screen = d.Render();
  ExpectWords(screen, 1, 1, {{"yellow ", 14}, {"green", 10}});
}

TEST(Colour, TheColourHelpScreenDrawsItsTableAndExampleInTheirColours) {
  Drawn d("x");   // the key for its closing pause
  ColourHelp(d.visit);
  Screen& screen = d.Render();
  const auto [header, headerColumn] = screen.Find("Gullwrack: TALK ABOUT COLOR");
  ASSERT_GT(header, 0) << screen.Text();
  EXPECT_EQ(screen.Colour(header, headerColumn), 9);
  EXPECT_EQ(screen.Colour(header, headerColumn + 11), 15);
  const auto [table, tableColumn] = screen.Find("1 : BLUE");
  ASSERT_GT(table, 0) << screen.Text();
  ExpectWords(screen, table, tableColumn, {{"1 : BLUE", 1}});
  const std::pair<const char*, int> entries[] = {
      {"2 : DARK GREEN", 2}, {"3 : DULL BLUE", 3}, {"4 : RED", 4},       {"5 : DARK PURPLE", 5},
      {"6 : BROWN", 6},      {"7 : LIGHT GREY", 7}, {"8 : DARK GREY", 8}, {"9 : MEDIUM BLUE", 9},
      {"0 : LIGHT GREEN", 10}, {"! : LIGHT BLUE", 11}, {"@ : LIGHT RED", 12},
      {"# : LIGHT PURPLE", 13}, {"$ : YELLOW", 14},    {"% : WHITE", 15},
  };
  for (const auto& [text, colour] : entries) {
    const auto [row, column] = screen.Find(text);
    ASSERT_GT(row, 0) << text;
    EXPECT_EQ(screen.Colour(row, column), colour) << text;
  }
  // The example as typed, backticks and all, and then as it displays.
  const auto [typed, typedColumn] = screen.Find("`4Hello `3How `2Are `1You `#Doing`%?");
  ASSERT_GT(typed, 0) << screen.Text();
  const auto [shown, shownColumn] = screen.Find("Hello How Are You Doing?");
  ASSERT_GT(shown, typed) << screen.Text();
  EXPECT_THAT(screen.Row(shown - 1), HasSubstr("Would display :"));
  ExpectWords(screen, shown, shownColumn,
              {{"Hello", 4}, {"How", 3}, {"Are", 2}, {"You", 1}, {"Doing", 13}, {"?", 15}});
  EXPECT_EQ(typedColumn, 8);
  EXPECT_EQ(shownColumn, 8);
}

}  // namespace
}  // namespace e2e
