// The conversation boards: what a fresh installation shows, the oldest
// entry pushed out, the lengths of new lines, the bar top's marker colours,
// the fire circle's elders, and board files that are short, long, damaged
// or changed by another node meanwhile.
#include <gmock/gmock.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "game/messages/messages.h"
#include "tests/visit/visit_fixture.h"

namespace {

using testing::HasSubstr;
using visittest::ReadFile;
using visittest::VisitRig;

// A caller in slot 1 whose handle is "`%Anne".
struct BoardRig : VisitRig {
  // Making the boards here means a test starts with all board files in place; one that needs other
  // contents writes them afterwards, and one that needs a missing or foreign file must use
  // VisitRig itself.
  explicit BoardRig(std::string keys = {}) : VisitRig(std::move(keys)) {
    AddPlayer("Ann", "Bonny", "`%Anne");
    LoadBoards(v(), ReadGameDirectoryNames());
  }
};

// Splits at CR LF only, so a lone CR or LF stays inside its line. A final CR LF adds no empty
// element: "a\r\n\r\nb\r\n" gives "a", "", "b", and so does the same text without the last CR LF.
std::vector<std::string> FileLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(bytes.substr(at));
      break;
    }
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// The lines a board shows below its two heading lines and the blank after
// them.
std::vector<std::string> ShownLines(VisitRig& rig) {
  // Takes the first heading on the screen, so a rig that shows two boards gets the lines from the
  // first one on.
  std::vector<std::string> lines = rig.Lines();
  auto heading = std::find(lines.begin(), lines.end(), "       Gullwrack: CONVERSATION");
  // A function that returns a value cannot use ASSERT, so the failure is noted here and the next
  // line leaves with an empty list before heading + 3 could pass the end. The callers then stop at
  // their own size check.
  EXPECT_NE(heading, lines.end());
  if (heading == lines.end() || lines.end() - heading < 3) return {};
  return std::vector<std::string>(heading + 3, lines.end());
}

TEST(Boards, AFreshInstallationHasEveryFileAndShowsBlankBoards) {
  BoardRig rig("  ");
  for (Board b : {Board::MendedNetTable, Board::MendedNetSong, Board::GuttedShark, Board::BarTop,
                  Board::FireCircle, Board::Church}) {
    SCOPED_TRACE(std::string(BoardFileName(b)));
    EXPECT_TRUE(rig.dir.Has(std::string(BoardFileName(b))));
    EXPECT_EQ(ReadFile(std::string(BoardFileName(b))), "");
  }
  ShowBoard(rig.v(), Board::MendedNetTable);
  std::vector<std::string> named = ShownLines(rig);
  ASSERT_GE(named.size(), 18u);
  // A named board alternates names and texts: even indexes are names, shown from the margin, odd
  // ones are texts behind three blanks. An empty text therefore still shows its indent.
  for (size_t i = 0; i < 18; ++i) EXPECT_EQ(named[i], i % 2 == 0 ? "" : "   ") << i;

  BoardRig lines(" ");
  ShowBoard(lines.v(), Board::MendedNetSong);
  std::vector<std::string> song = ShownLines(lines);
  ASSERT_GE(song.size(), 19u);
  // A line board has no names, so all eighteen lines carry the same indent of seven blanks.
  for (size_t i = 0; i < 18; ++i) EXPECT_EQ(song[i], "       ") << i;
  EXPECT_EQ(song[18], "") << "the wait comes after the eighteenth line";
}

TEST(Boards, AnExistingBoardIsNeverTruncatedAtLogOn) {
  BoardRig rig;
  // The rig's constructor has already made an empty NET.TXT; this replaces it, and the second
  // LoadBoards below plays the log-on under test.
  rig.dir.Write("NET.TXT", "Mark\r\nahoy\r\n");
  LoadBoards(rig.v(), ReadGameDirectoryNames());
  EXPECT_EQ(ReadFile("NET.TXT"), "Mark\r\nahoy\r\n");
}

// The log-on tells a board that is there from the one read of the game
// directory; only what that read cannot vouch for is looked at itself.
TEST(Boards, TheLogOnsReadOfTheDirectoryFindsABoardInAnyCaseAndLooksAtALinkItself) {
  struct Case {
    const char* name;
    bool link;             // NET.TXT a link to NETFILE (which does not exist), else net.txt a file
    const char* made;      // the file the log-on leaves under that name
    const char* notMade;   // a name it must not create
  };
  const Case cases[] = {
      {"a board in small letters is the board: none is made beside it", false, "net.txt", "NET.TXT"},
      {"a link that leads nowhere in the directory has its file made where it leads", true, "NETFILE", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A plain VisitRig, since BoardRig would already have made NET.TXT: symlink would then fail
    // because the name exists, and net.txt would not be the only board file of that name.
    VisitRig rig;
    if (c.link) {
      ASSERT_EQ(::symlink("NETFILE", "NET.TXT"), 0);
    } else {
      rig.dir.Write("net.txt", "Mark\r\nahoy\r\n");
    }
    // The directory is read only after the file or link is in place, so that the names handed to
    // LoadBoards include it.
    LoadBoards(rig.v(), ReadGameDirectoryNames());
    EXPECT_TRUE(rig.dir.Has(c.made));
    // With the link there is no net.txt to compare; that case is settled by NETFILE having come
    // into being.
    if (!c.link) {
      EXPECT_EQ(ReadFile("net.txt"), "Mark\r\nahoy\r\n");
    }
    if (c.notMade) {
      EXPECT_FALSE(rig.dir.Has(c.notMade));
    }
    EXPECT_TRUE(rig.dir.Has("CHURCH.TXT")) << "the missing ones are made";
  }
}

struct TenCase {
  const char* name;
  Board board;
  // What the file holds after entries "line 1" .. "line 10".
  std::vector<std::string> expected;
};

// Ten entries of two lines make 20, two more than the file holds, so entry 1 goes with its name
// and nine pairs remain. The handle is stored padded with blanks to 20 characters.
std::vector<std::string> NamedAfterTen() {
  std::vector<std::string> lines;
  for (int i = 2; i <= 10; ++i) {
    lines.push_back("`%Anne              ");
    lines.push_back("line " + std::to_string(i));
  }
  return lines;
}
// Ten single lines do not fill the file: eight blank ones stay in front, 8 + 10 = 18. The two
// leading blanks are stored with the text, not added when it is shown.
std::vector<std::string> LinesAfterTen() {
  std::vector<std::string> lines(8, "");
  for (int i = 1; i <= 10; ++i) lines.push_back("  line " + std::to_string(i));
  return lines;
}

TEST(Boards, TheNewestEntryGoesLastAndTheOldestOutInAFileOfEighteenLines) {
  const TenCase cases[] = {
      {"a named board pushes its first entry out at the tenth", Board::MendedNetTable, NamedAfterTen()},
      {"a line board keeps its eighteen newest lines", Board::MendedNetSong, LinesAfterTen()},
  };
  for (const TenCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string keys;
    // The whole script is typed ahead; one AddToBoard call uses up the text as far as its CR and
    // leaves the rest for the next call.
    for (int i = 1; i <= 10; ++i) keys += "line " + std::to_string(i) + "\r";
    BoardRig rig(keys);
    for (int i = 0; i < 10; ++i) AddToBoard(rig.v(), c.board);
    const std::string bytes = ReadFile(std::string(BoardFileName(c.board)));
    EXPECT_EQ(FileLines(bytes), c.expected);
    // FileLines gives the same result whether or not the last line is ended, so counting the line
    // feeds is what proves that the eighteenth has its own.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 18);
  }
}

TEST(Boards, AnEntryAddedMeanwhileByAnotherNodeIsKept) {
  // The leading blank answers the wait at the end of ShowBoard; without it the "m" of the entry
  // would be eaten there.
  BoardRig rig(" mine\r");
  ShowBoard(rig.v(), Board::GuttedShark);   // what this caller saw
  std::string theirs;   // another node's entry since, the newest of its board
  // Sixteen blank lines and the pair below fill the board, with the other entry at indexes 16 and
  // 17. The add drops two lines from the front, which moves that entry to 14 and 15 and leaves the
  // last two places for this caller's.
  for (int i = 0; i < 16; ++i) theirs += "\r\n";
  rig.dir.Write("GUTTED.TXT", theirs + "Mark\r\ntheirs\r\n");
  AddToBoard(rig.v(), Board::GuttedShark);
  const std::vector<std::string> lines = FileLines(ReadFile("GUTTED.TXT"));
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(lines[14], "Mark");
  EXPECT_EQ(lines[15], "theirs");
  EXPECT_EQ(lines[16], "`%Anne              ");
  EXPECT_EQ(lines[17], "mine");
  // The add shows the board as it is then, not as this visit saw it.
  EXPECT_THAT(rig.Text(), HasSubstr("   theirs"));
}

struct TypedCase {
  const char* name;
  Board board;
  std::string typed;
  std::string stored;   // the file's last line
};

TEST(Boards, NewLinesAreCutToWhatTheBoardTakes) {
  // Ten characters more than the widest stored line, so both kinds of board have to drop some: a
  // song keeps 68 and gains two blanks, a named board keeps 70, and both end at 70.
  const std::string long80(80, 'x');
  const TypedCase cases[] = {
      {"a song line of 68 characters is stored as 70 with its two blanks", Board::MendedNetSong,
       std::string(68, 's'), "  " + std::string(68, 's')},
      {"a song line takes no more than 68 characters", Board::MendedNetSong, long80,
       "  " + std::string(68, 'x')},
      {"a confession has the two blanks too", Board::Church, "forgive me", "  forgive me"},
      {"a named board's line takes 70 characters", Board::GuttedShark, long80, std::string(70, 'x')},
  };
  for (const TypedCase& c : cases) {
    SCOPED_TRACE(c.name);
    BoardRig rig(c.typed + "\r");
    AddToBoard(rig.v(), c.board);
    const std::vector<std::string> lines = FileLines(ReadFile(std::string(BoardFileName(c.board))));
    // The file began empty, so a single entry already writes it out at its full eighteen lines.
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines.back(), c.stored);
  }
}

TEST(Boards, AnEmptyOrBlankEntryChangesNothing) {
  struct Case {
    Board board;
    const char* typed;
    const char* says;
  };
  // A line of blanks is no entry: it would push the oldest one out.
  for (const Case& c :
       {Case{Board::MendedNetTable, "", "You decide not to add anything to the conversation at this time."},
        Case{Board::BarTop, "", "You decide not to add anything at this time."},
        Case{Board::GuttedShark, "     ", "You decide not to add anything to the conversation at this time."},
        Case{Board::MendedNetSong, " ", "You decide not to add anything at this time."}}) {
    SCOPED_TRACE(std::string(BoardFileName(c.board)) + " '" + c.typed + "'");
    // The CR ends the entry, and the blank after it is a key for the pause that follows the
    // refusal.
    BoardRig rig(std::string(c.typed) + "\r ");
    const std::string name(BoardFileName(c.board));
    // One line is fewer than a written board has, so finding these exact bytes again shows that
    // the file was not even rewritten with padding.
    rig.dir.Write(name, "kept\r\n");
    AddToBoard(rig.v(), c.board);
    EXPECT_EQ(ReadFile(name), "kept\r\n");
    EXPECT_THAT(rig.Text(), HasSubstr(c.says));
  }
}

TEST(Boards, TheAddShowsTheColourCodesAndTheRuler) {
  BoardRig rig("x\r");
  AddToBoard(rig.v(), Board::MendedNetTable);
  const std::string text = rig.Text();
  EXPECT_THAT(text, HasSubstr("What would you like to add? COLOR CODES:1234567890!@#$%"));
  // The two carets and 68 dashes make a ruler 70 columns wide, the longest line a named board
  // stores.
  EXPECT_THAT(text, HasSubstr("^" + std::string(68, '-') + "^"));
}

TEST(Boards, TheBarTopShowsEachLineInItsMarkersColourWithoutCodes) {
  BoardRig rig(" ");
  // The character after "=" chooses the colour of the whole line. The first line also has colour
  // codes inside it, which must vanish without changing the colour, and "z" stands for a marker
  // that is not known.
  rig.dir.Write("BAR.TXT", "=%`4Chalk `!lines\r\n=6knife\r\n=#purple\r\n=zodd\r\n");
  ShowBoard(rig.v(), Board::BarTop);
  rig.door->Flush();
  const std::vector<consoletest::ColourRun> runs = consoletest::Decode(rig.line->output()).runs;
  // The text must lie within one run. If the code inside "Chalk lines" still changed the colour,
  // the words would fall into two runs and the result would be -1, which is no colour.
  auto colourOf = [&](const std::string& text) {
    for (const auto& run : runs)
      if (run.text.find(text) != std::string::npos) return run.colour;
    return -1;
  };
  // The markers "%", "6" and "#" give 15, 6 and 13; the unknown "z" falls back to 6, the same as
  // the marker "6".
  EXPECT_EQ(colourOf("Chalk lines"), 15);
  EXPECT_EQ(colourOf("knife"), 6);
  EXPECT_EQ(colourOf("purple"), 13);
  EXPECT_EQ(colourOf("odd"), 6);
  EXPECT_THAT(rig.Text(), testing::Not(HasSubstr("`")));
}

TEST(Boards, TheScratchedMarkerStartsTheNewBarLine) {
  BoardRig rig("carved\r");
  // The third argument is put in front of what the caller types, so the stored line already has
  // the marker that ShowBoard reads its colour from.
  AddToBoard(rig.v(), Board::BarTop, "=%");
  EXPECT_EQ(FileLines(ReadFile("BAR.TXT")).back(), "=%carved");
}

// The level the fire circle asks is the village's rule (navigation_test's
// TheYoungMayNotSpeakAtTheFireCircle); the board takes the entry it is given.
TEST(Boards, TheFireCircleIsReadByAllAndTakesANamedEntry) {
  BoardRig young(" ");
  SetStat(young.v(), Stat::Level, 1);
  young.dir.Write("FIRE.TXT", "Elder\r\nthe old ways\r\n");
  ShowBoard(young.v(), Board::FireCircle);
  EXPECT_THAT(young.Text(), HasSubstr("the old ways"));

  BoardRig skilled("words\r");
  SetStat(skilled.v(), Stat::Level, 5);
  AddToBoard(skilled.v(), Board::FireCircle);
  // Stored without two leading blanks, which shows that the fire circle is kept as a named board
  // and not as a line board.
  EXPECT_EQ(FileLines(ReadFile("FIRE.TXT")).back(), "words");
}

struct DamagedCase {
  const char* name;
  std::string bytes;
};

TEST(Boards, ADamagedFileIsReadWithBoundsShownAsTextAndMendedByTheNextEntry) {
  std::string many;
  for (int i = 1; i <= 40; ++i) many += "line " + std::to_string(i) + "\r\n";
  // The case with control bytes gives its length, 22, because a string made from the bare literal
  // would end at the NUL after "Ma" and lose the rest.
  const DamagedCase cases[] = {
      {"three lines", "Mark\r\nahoy\r\nJane\r\n"},
      {"forty lines", many},
      {"a line of 500 characters", "Mark\r\n" + std::string(500, 'y') + "\r\n"},
      {"a 30-character name", std::string(30, 'N') + "\r\nhi\r\n"},
      {"control bytes and an escape sequence", std::string("Ma\0rk\r\n\x1b[2J\x1b[31mred\x07\r\n", 22)},
      {"a Ctrl-Z in the middle", "Mark\r\nahoy\r\n\x1aJunk\r\n"},
      {"bare CR and LF line ends", "Mark\rahoy\nJane\r"},
      {"no line end at all", std::string(5000, 'z')},
  };
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.name);
    // One script serves all the cases: the blank is for the wait after the show, the rest is the
    // entry that mends the file.
    BoardRig rig(" new\r");
    rig.dir.Write("NET.TXT", c.bytes);
    const BoardLines read = ReadBoard(Board::MendedNetTable);
    // Even lines are names and may have 20 characters, odd ones are texts and may have 70, however
    // long the line in the file is.
    for (size_t i = 0; i < read.size(); ++i) EXPECT_LE(read[i].size(), i % 2 == 0 ? 20u : 70u) << i;
    ShowBoard(rig.v(), Board::MendedNetTable);
    rig.door->Flush();
    // The raw output is taken before the add, so the three checks below cover the showing of the
    // damaged file alone.
    const std::string out = rig.line->output();
    EXPECT_EQ(out.find("\x1b[2J"), std::string::npos) << "a stored escape sequence reached the terminal";
    EXPECT_EQ(out.find('\x07'), std::string::npos);
    EXPECT_EQ(out.find('\0'), std::string::npos);
    AddToBoard(rig.v(), Board::MendedNetTable);
    const std::vector<std::string> lines = FileLines(ReadFile("NET.TXT"));
    // Short files are filled up and long ones cut: three lines and forty both come to eighteen,
    // with the new pair last.
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[16], "`%Anne              ");
    EXPECT_EQ(lines[17], "new");
  }
}

TEST(Boards, AStoredEscapeSequenceIsShownAsText) {
  BoardRig rig(" ");
  rig.dir.Write("GUTTED.TXT", "Mark\r\n\x1b[2Jgone\r\n");
  ShowBoard(rig.v(), Board::GuttedShark);
  // Only the ESC byte turns into a dot; the printable rest of the sequence stays, behind the three
  // blanks of a text line.
  EXPECT_THAT(rig.Text(), HasSubstr("   .[2Jgone"));
}

}  // namespace
