// The taverns and their boards as callers play them: a drink, a meal and a
// room in each tavern, with the next day's visit waking there and the gains
// and prices in the player file; two nodes adding to one board at once; the
// cellar's password from the control file; an island location bought into
// the buyer's file and seen at the bar's peek; and a caller who types
// terminal commands onto a board without reaching anyone's terminal.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/flock_waiters.h"
#include "tests/e2e/nodes_steps.h"

namespace {

using namespace e2e;
using namespace e2e::nodes;
using testing::HasSubstr;

constexpr const char* kNextDay = "01062027";

// Every file a session left in its game directory, for the next visit.
std::vector<File> LeftBehind(const Session& s) {
  std::vector<File> files;
  for (const std::string& name : s.Files())
    if (auto bytes = s.File(name)) files.push_back(File{name, *bytes});
  return files;
}

// From the title screen of the next day to the first place, past the
// intro, the news and the wake-up screen, which shows `wakeText`.
testing::AssertionResult WakeUpNextDay(Session& s, std::string_view wakeText) {
  if (auto r = s.WaitFor(kTestTitleMark); !r) return r;
  s.Type("E");
  if (auto r = s.WaitFor("TEST INTRO"); !r) return r;
  s.Type(" ");
  for (int page = 0; page < 12; ++page) {
    if (s.WaitFor(wakeText, 300ms)) break;
    s.Type(" ");
  }
  if (auto r = s.WaitFor(wakeText); !r) return r;
  s.Type(" ");
  return testing::AssertionSuccess();
}

// One purchase at a counter: the key, the message's wait, the gain's wait.
testing::AssertionResult Order(Session& s, std::string_view counterText, std::string_view key,
                               std::string_view gainText, std::string_view backText) {
  if (auto r = s.WaitFor(counterText); !r) return r;
  s.Type(key);
  s.Type(" ");
  if (auto r = s.WaitFor(gainText); !r) return r;
  s.Type(" ");
  return s.WaitFor(backText);
}

// From the Gutted Shark's main room: out to the docks, and to sleep among
// the crates.
testing::AssertionResult QuitAtTheDocks(Session& s) {
  if (auto r = s.WaitFor("(H)ead towards the cellar hangout"); !r) return r;
  s.Type("R");
  if (auto r = s.WaitFor("Gullwrack: WAREHOUSE AND DOCKS AREA"); !r) return r;
  s.Type("Q");
  if (auto r = s.WaitFor("Are you sure you want to quit for now?"); !r) return r;
  s.Type("Y");
  if (auto r = s.WaitFor("RETURNING YOU TO THE BBS"); !r) return r;
  s.Type(" ");
  if (int code = s.Exit(); code != 0) return testing::AssertionFailure() << "exit status " << code;
  return testing::AssertionSuccess();
}

PlayerRoster OnePlayer(int32_t gold) {
  PlayerRoster r = BlankRoster();
  AddPlayer(r, 1, "Jane", "Public", "`0Jane", kToday, 1000);
  SetPurse(r, 1, Purse::Gold, gold);
  SetStat(r, 1, Stat::HitPoints, 5);
  return r;
}

// Down the cellar stairs after the password, and back up: the cellar's
// menu is left with R; a robbery or the thug on the stairs send the player
// back up by themselves.  Which of them the seed gives does not matter here.
testing::AssertionResult DownTheStairsAndBackUp(Session& s) {
  if (auto shown = s.WaitFor("you whisper to the large man."); !shown) return shown;
  s.Type(" ");
  for (int i = 0; i < 20; ++i) {
    if (s.WaitFor("(H)ead towards the cellar hangout", std::chrono::milliseconds(500)))
      return testing::AssertionSuccess();
    s.Type(s.Screen().find("eturn upstairs") != std::string::npos ? "R" : " ");
  }
  return testing::AssertionFailure() << "never back up the stairs:\n" << s.Screen();
}

TEST(Taverns, ADrinkAMealAndARoomAtTheMendedNetAndTheNextDayWakesThere) {
  Session s = StartNode(GameFiles(OnePlayer(6000)), "Jane Public");
  ASSERT_TRUE(EnterToTheDocks(s));
  s.Type("R");
  VISIT_STEP(s, "Gullwrack: MAIN STREET", "M");
  VISIT_STEP(s, "(A)pproach the singing minstrels", "S");
  VISIT_STEP(s, "(O)rder a meal", "B");
  ASSERT_TRUE(Order(s, "They cost 10 g.p. each.", "A", "You gain", "(O)rder a meal"));
  s.Type("O");
  ASSERT_TRUE(Order(s, "They cost 25 g.p each", "R", "Your Hit points are replenished", "(O)rder a meal"));
  s.Type("R");
  VISIT_STEP(s, "(A)pproach the singing minstrels", "G");
  VISIT_STEP(s, "You want the room or not? (y/N):", "Y");
  VISIT_STEP(s, "RETURNING YOU TO THE BBS", " ");
  EXPECT_EQ(s.Exit(), 0);

  const PlayerRoster after = visit::SavedRoster(s);
  EXPECT_EQ(GetPurse(after, 1, Purse::Gold), 6000 - 10 - 25 - 5000);
  const int32_t gained = GetPurse(after, 1, Purse::Experience) - 1000;
  EXPECT_GE(gained, 1 + 2);
  EXPECT_LE(gained, 30 + 41);
  EXPECT_EQ(GetStat(after, 1, Stat::HitPoints), GetStat(after, 1, Stat::MaxHitPoints));
  EXPECT_EQ(GetStat(after, 1, Stat::Lodging), kLodgingMendedNet);
  EXPECT_FALSE(s.File("ERROR.LOG"));

  Session next = StartNode(LeftBehind(s), "Jane Public", Clock(kNextDay));
  ASSERT_TRUE(WakeUpNextDay(next, "Sunlight streams through the window of your room"));
  ASSERT_TRUE(next.WaitFor("Gullwrack: MENDED NET TAVERN"));
  EXPECT_THAT(next.Screen(), HasSubstr("(S)it at a table"));
  next.CloseInput();
  next.Exit();
}

TEST(Taverns, ADrinkAndTheLastThousandForARoomAtTheGuttedSharkAndTheNextDayWakesThere) {
  Session s = StartNode(GameFiles(OnePlayer(1001)), "Jane Public");
  ASSERT_TRUE(EnterToTheDocks(s));
  s.Type("G");
  VISIT_STEP(s, "(H)ead towards the cellar hangout", "T");
  VISIT_STEP(s, "(P)eak at known island locations", "O");
  ASSERT_TRUE(Order(s, "What he dont know dont hurt em!", "W", "You gain", "(P)eak at known island locations"));
  s.Type("G");
  VISIT_STEP(s, "(H)ead towards the cellar hangout", "H");
  // A wrong word at the cellar door changes nothing (the stairs below may
  // rob a player, which this scenario does not want).
  VISIT_STEP(s, "Well then whats the password?", "Parrot\r");
  VISIT_STEP(s, "Get a real life LOSER! Go talk to the Bartender!", " ");
  VISIT_STEP(s, "(H)ead towards the cellar hangout", "G");
  VISIT_STEP(s, "Well, want the room or not? (y/N):", "Y");
  VISIT_STEP(s, "RETURNING YOU TO THE BBS", " ");
  EXPECT_EQ(s.Exit(), 0);

  const PlayerRoster after = visit::SavedRoster(s);
  EXPECT_EQ(GetPurse(after, 1, Purse::Gold), 0);
  const int32_t gained = GetPurse(after, 1, Purse::Experience) - 1000;
  EXPECT_GE(gained, 1);
  EXPECT_LE(gained, 3);
  EXPECT_EQ(GetStat(after, 1, Stat::Lodging), kLodgingGuttedShark);

  Session next = StartNode(LeftBehind(s), "Jane Public", Clock(kNextDay));
  ASSERT_TRUE(WakeUpNextDay(next, "The one-armed bartender pounds on your door"));
  ASSERT_TRUE(next.WaitFor("(H)ead towards the cellar hangout"));
  EXPECT_THAT(next.Row(1), HasSubstr("Gullwrack: GUTTED SHARK BAR"));
  next.CloseInput();
  next.Exit();
}

TEST(Taverns, TheCellarPasswordComesFromTheControlFile) {
  Session s = Session::Start({.control = DosText({"BBSTYPE DOORSYS", "CELLARPASS ROOSTER"}),
                              .dropFile = File{"DOOR.SYS", CallerDoorSys("Jane Public")},
                              .files = GameFiles(OnePlayer(100)),
                              .env = Clock()});
  ASSERT_TRUE(EnterToTheDocks(s));
  s.Type("G");
  VISIT_STEP(s, "(H)ead towards the cellar hangout", "H");
  VISIT_STEP(s, "Well then whats the password?", "MAGPIE\r");
  VISIT_STEP(s, "Get a real life LOSER! Go talk to the Bartender!", " ");
  VISIT_STEP(s, "(H)ead towards the cellar hangout", "T");
  VISIT_STEP(s, "(P)eak at known island locations", "T");
  VISIT_STEP(s, "(I) want to go downstairs", "I");
  ASSERT_TRUE(s.WaitFor("The password is \"ROOSTER\" but, I dont let just"));
  s.Type(" ");
  VISIT_STEP(s, "(I) want to go downstairs", "R");
  VISIT_STEP(s, "(P)eak at known island locations", "G");
  VISIT_STEP(s, "(H)ead towards the cellar hangout", "H");
  VISIT_STEP(s, "Well then whats the password?", "rooster\r");
  ASSERT_TRUE(s.WaitFor("\"Rooster\" you whisper to the large man."));
  ASSERT_TRUE(DownTheStairsAndBackUp(s));
  s.CloseInput();
  s.Exit();
  EXPECT_FALSE(s.File("ERROR.LOG"));
}

TEST(Taverns, ABoughtIslandLocationIsInTheBuyersFileAndItsPeek) {
  PlayerRoster r = OnePlayer(60000);
  AddPlayer(r, 2, "Mark", "Read", "`#Mark", kToday, 500);
  SetStat(r, 2, Stat::Level, 6);
  SetStat(r, 2, Stat::IslandOwned, 1);
  SetPurse(r, 2, Purse::IslandLocation, 4711);
  SetPaddedName(r, 2, NameField::IslandName, "Skull Rock");
  Session s = StartNode(GameFiles(r), "Jane Public");
  ASSERT_TRUE(EnterToTheDocks(s));
  s.Type("G");
  VISIT_STEP(s, "(H)ead towards the cellar hangout", "T");
  VISIT_STEP(s, "(P)eak at known island locations", "P");
  VISIT_STEP(s, "You know of no island locations.", " ");
  VISIT_STEP(s, "(P)eak at known island locations", "A");
  VISIT_STEP(s, "do you want the information or not? [y/N]:", "Y");
  VISIT_STEP(s, "Enter NAME :", "M\r");
  VISIT_STEP(s, "You mean :", "Y");
  ASSERT_TRUE(s.WaitFor("They have named it Skull Rock"));
  EXPECT_THAT(s.Screen(), HasSubstr("somewhere around this Location: 4711"));
  s.Type(" ");
  VISIT_STEP(s, "(P)eak at known island locations", "P");
  ASSERT_TRUE(s.WaitFor("Mark                 :4711        :Skull Rock"));
  EXPECT_THAT(s.Screen(), testing::Not(HasSubstr("EXPLORERS NAME")));
  s.Type(" ");
  VISIT_STEP(s, "(P)eak at known island locations", "G");
  ASSERT_TRUE(QuitAtTheDocks(s));

  EXPECT_EQ(s.File("I1.TXT"),
            DosText({"EXPLORERS NAME       :LOCATION    :ISLAND NAME",
                     "`#Mark" + std::string(14, ' ') + "   `7:4711        `7:Skull Rock          "}));
  EXPECT_EQ(GetPurse(visit::SavedRoster(s), 1, Purse::Gold), 10000);
}

// ---------------------------------------------------------------- two nodes, one board

std::vector<std::string> BoardLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::istringstream in(bytes);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// To make "at once" certain, the test holds the board's lock while both
// callers type their entries, waits until both doors are queued on it, and
// only then lets them go.
TEST(Boards, TwoNodesAddingToOneBoardAtOnceKeepBothEntries) {
  PlayerRoster r = BlankRoster();
  AddPlayer(r, 1, "Jane", "Public", "Jane", kToday, 1000);
  AddPlayer(r, 2, "Mary", "Read", "Mary", kToday, 1000);
  std::vector<File> files = GameFiles(r);
  std::vector<std::string> old;
  for (int i = 1; i <= 9; ++i) {
    old.push_back("Old " + std::to_string(i));
    old.push_back("entry " + std::to_string(i));
  }
  std::string board;
  for (const std::string& line : old) board += line + "\r\n";
  files.push_back(File{"GUTTED.TXT", board});

  Session jane = StartNode(files, "Jane Public");
  Session mary = JoinNode(jane, "Mary Read");
  for (Session* s : {&jane, &mary}) {
    ASSERT_TRUE(EnterToTheDocks(*s));
    s->Type("G");
    VISIT_STEP(*s, "(H)ead towards the cellar hangout", "A");
    ASSERT_TRUE(s->WaitFor("^-----"));
  }

  const std::string lockPath = jane.Dir() + "/GUTTED.LCK";
  int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  struct stat st {};
  ASSERT_EQ(::fstat(lock, &st), 0);
  jane.Type("from Jane\r");
  mary.Type("from Mary\r");
  const testing::AssertionResult queued = support::WaitForWaiters(st.st_ino, 2, "the board");
  ::close(lock);   // both go
  ASSERT_TRUE(queued);

  for (Session* s : {&jane, &mary}) {
    ASSERT_TRUE(s->WaitFor("Gullwrack: GUTTED SHARK BAR"));
    ASSERT_TRUE(QuitAtTheDocks(*s));
  }

  const std::vector<std::string> lines = BoardLines(jane.File("GUTTED.TXT").value_or(""));
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 14),
            std::vector<std::string>(old.begin() + 4, old.end()))
      << "the two oldest entries go, the rest move up in order";
  const std::vector<std::string> newest(lines.begin() + 14, lines.end());
  const std::vector<std::string> janeFirst = {PaddedName("Jane"), "from Jane", PaddedName("Mary"), "from Mary"};
  const std::vector<std::string> maryFirst = {PaddedName("Mary"), "from Mary", PaddedName("Jane"), "from Jane"};
  EXPECT_TRUE(newest == janeFirst || newest == maryFirst) << testing::PrintToString(newest);
}

// What a caller types onto a board is shown to the next caller as text: the
// terminal commands in it (a full reset, a window title, a bell) never reach
// that caller's terminal, and neither does one that a damaged file holds.
TEST(Boards, TerminalCommandsTypedOntoABoardReachAnotherCallerAsText) {
  PlayerRoster r = BlankRoster();
  AddPlayer(r, 1, "Jane", "Public", "Jane", kToday, 1000);
  AddPlayer(r, 2, "Mary", "Read", "Mary", kToday, 1000);
  std::vector<File> files = GameFiles(r);
  std::string board;
  for (int i = 0; i < 16; ++i) board += "\r\n";
  files.push_back(File{"GUTTED.TXT", board + "Hacker\r\n\x1b[2J\x1b[5mstored\r\n"});

  Session jane = StartNode(files, "Jane Public");
  ASSERT_TRUE(EnterToTheDocks(jane));
  jane.Type("G");
  VISIT_STEP(jane, "(H)ead towards the cellar hangout", "A");
  ASSERT_TRUE(jane.WaitFor("^-----"));
  jane.Type("\x1b" "c\x1b]2;pwned\x07 typed\r");
  ASSERT_TRUE(jane.WaitFor("Gullwrack: GUTTED SHARK BAR"));
  ASSERT_TRUE(QuitAtTheDocks(jane));
  const std::string stored = jane.File("GUTTED.TXT").value_or("");
  EXPECT_EQ(stored.find('\x1b', stored.find("Jane")), std::string::npos) << "the typed escape was stored";

  Session mary = StartNode(LeftBehind(jane), "Mary Read");
  ASSERT_TRUE(EnterToTheDocks(mary));
  mary.Type("G");
  VISIT_STEP(mary, "(H)ead towards the cellar hangout", "L");
  ASSERT_TRUE(mary.WaitFor("typed"));
  const std::string screen = mary.Screen();
  EXPECT_THAT(screen, HasSubstr("Gullwrack: CONVERSATION")) << "the screen was reset or cleared";
  EXPECT_THAT(screen, HasSubstr(".c.]2;pwned. typed"));
  EXPECT_THAT(screen, HasSubstr(".[2J.[5mstored"));
  const std::string& out = mary.Output();
  EXPECT_EQ(out.find("\x1b" "c"), std::string::npos);
  EXPECT_EQ(out.find("\x1b]"), std::string::npos);
  EXPECT_EQ(out.find('\x07'), std::string::npos);
  EXPECT_EQ(out.find("\x1b[5m"), std::string::npos);
  mary.CloseInput();
  mary.Exit();
}

}  // namespace
