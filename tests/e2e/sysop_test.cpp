// What the sysop gets besides the game: the score bulletins a board shows,
// whole after two nodes end at the same moment, the door log's line for
// each way a visit ends, and teskcfg's player editor beside a playing node.
#include "tests/e2e/nodes_steps.h"

#include <signal.h>

#include <fstream>

#include "game/bulletins.h"
#include "game/doorlog.h"

namespace {

using namespace e2e;
using namespace e2e::nodes;
using testing::HasSubstr;

// Quits from the main gate without waiting: both nodes save at once.
void TypeQuitFromTheGate(Session& s) { s.Type("RQY"); }

TEST(ScoreBulletins, TwoNodesEndingAtOnceLeaveThreeWholeBulletinsOfTheRosterOnDisk) {
  PlayerRoster r = BlankRoster();
  AddPlayer(r, 1, "Jane", "Public", "Jane", kToday, 1000);
  AddPlayer(r, 2, "Mary", "Read", "Mark", kToday, 2000);
  AddPlayer(r, 3, "Ann", "Bonny", "Annie", kToday, 3000);
  Session jane = StartNode(GameFiles(r), "Jane Public");
  Session mary = JoinNode(jane, "Mary Read");
  ASSERT_TRUE(EnterToTheDocks(jane));
  ASSERT_TRUE(EnterToTheDocks(mary));
  ASSERT_TRUE(DocksToTheGate(jane));
  ASSERT_TRUE(DocksToTheGate(mary));
  ASSERT_TRUE(GainAtTheGate(jane, 6000));
  ASSERT_TRUE(GainAtTheGate(mary, 7000));
  TypeQuitFromTheGate(jane);
  TypeQuitFromTheGate(mary);
  EXPECT_EQ(jane.Exit(), 0);
  EXPECT_EQ(mary.Exit(), 0);

  PlayerRoster after = visit::SavedRoster(jane);
  ASSERT_EQ(GetPurse(after, 2, Purse::Experience), 7000);
  // Whichever node wrote last, it wrote from the roster with both saves in.
  const BulletinTexts expected = RenderBulletins(after, LogDate{1, 5, 2027});
  EXPECT_EQ(jane.File("SCORES.ANS"), expected.ansi);
  EXPECT_EQ(jane.File("SCORES.ASC"), expected.ascii);
  EXPECT_EQ(jane.File("SCORES.TXT"), expected.utf8);
  EXPECT_THAT(expected.ascii, HasSubstr("Mark"));
  EXPECT_LT(expected.ascii.find("Mark"), expected.ascii.find("Jane"));
  EXPECT_LT(expected.ascii.find("Jane"), expected.ascii.find("Annie"));
  for (const std::string& name : jane.Files()) EXPECT_THAT(name, testing::Not(HasSubstr(".tmp")));
}

TEST(ScoreBulletins, BulletinsOffWritesNone) {
  PlayerRoster r = BlankRoster();
  AddPlayer(r, 1, "Jane", "Public", "Jane", kToday, 1000);
  Session s = Session::Start({.control = DosText({"BBSTYPE DOORSYS", "BULLETINS OFF"}),
                              .dropFile = File{"DOOR.SYS", CallerDoorSys("Jane Public")},
                              .files = GameFiles(r),
                              .env = Clock()});
  ASSERT_TRUE(EnterToTheDocks(s));
  ASSERT_TRUE(DocksToTheGate(s));
  ASSERT_TRUE(QuitFromTheGate(s));
  EXPECT_FALSE(s.File("SCORES.ANS"));
  EXPECT_FALSE(s.File("SCORES.TXT"));
}

// Three visits on one board: one quits, one hangs up, one sits idle (the
// node is the one DOOR.SYS names).
TEST(DoorLog, ShowsANormalEndADroppedCarrierAndAnInactivityEnd) {
  PlayerRoster r = BlankRoster();
  AddPlayer(r, 1, "Jane", "Public", "Jane", kToday, 1000);
  Session quits = StartNode(GameFiles(r), "Jane Public");
  ASSERT_TRUE(quits.WaitFor(kTestTitleMark));
  quits.Type("Q");
  EXPECT_EQ(quits.Exit(), 0);

  Session hangsUp = JoinNode(quits, "Mary Read", Clock(), 4, "", false);
  ASSERT_TRUE(hangsUp.WaitFor(kTestTitleMark));
  hangsUp.CloseInput();
  EXPECT_EQ(hangsUp.Exit(), 0);

  Env idle = Clock();
  idle.emplace_back("TESK_IDLE_SECONDS", "1");
  Session sitsIdle = JoinNode(quits, "Ann Bonny", idle, 5);
  ASSERT_TRUE(sitsIdle.WaitFor(kTestTitleMark));
  EXPECT_EQ(sitsIdle.Exit(), 0);

  const std::string log = quits.File("DOOR.LOG").value_or("");
  const std::vector<std::string> expected = {
      "  node 3  Jane Public  start  local",  "  node 3  Jane Public  end  normal",
      "  node 3  Mary Read  start  stdio",    "  node 3  Mary Read  end  carrier lost",
      "  node 3  Ann Bonny  start  local",    "  node 3  Ann Bonny  end  inactivity",
  };
  size_t at = 0;
  for (const std::string& line : expected) {
    size_t found = log.find(line + "\r\n", at);
    ASSERT_NE(found, std::string::npos) << "\"" << line << "\" in order in:\n" << log;
    at = found;
  }
  EXPECT_EQ(Occurrences(log, "\r\n"), 6) << log;
  EXPECT_FALSE(quits.File("ERROR.LOG"));
}

// A visit killed outright leaves a start with no end; the next start on
// that node writes the end first.  A caller refused because he plays on
// another node is logged as that.  The control file's wrong lines go to the
// log, never to the caller.
TEST(DoorLog, AKilledVisitsEndATurnedAwayCallerAndTheControlFilesProblems) {
  PlayerRoster r = BlankRoster();
  AddPlayer(r, 1, "Jane", "Public", "Jane", kToday, 1000);
  AddPlayer(r, 2, "Mary", "Read", "Mark", kToday, 2000);
  Session jane = StartNode(GameFiles(r), "Jane Public");
  ASSERT_TRUE(EnterToTheDocks(jane));
  // The same caller on node 5: DOOR.SYS names the node on its fourth line.
  std::string doorSys = CallerDoorSys("Jane Public");
  size_t line4 = 0;
  for (int i = 0; i < 3; ++i) line4 = doorSys.find("\r\n", line4) + 2;
  doorSys.replace(line4, doorSys.find("\r\n", line4) - line4, "5");
  Session again = Session::Start({.control = std::nullopt,
                                  .dropFile = File{"DOOR.SYS", doorSys},
                                  .screens = false,
                                  .args = {"-c", "cd '" + jane.Dir() + "' && exec '" + DoorProgram() + "' /N5 /P{drop}"},
                                  .env = Clock(),
                                  .program = "/bin/sh"});
  ASSERT_TRUE(again.WaitFor(kTestTitleMark));
  again.Type("E");
  ASSERT_TRUE(again.WaitFor("You are already exploring the island on another node."));
  again.Type(" ");
  EXPECT_EQ(again.Exit(), 0);
  jane.Signal(SIGKILL);
  jane.Exit();

  std::ofstream(jane.Dir() + "/THETESK.CTL", std::ios::binary)
      << DosText({"BBSTYPE DOORSYS", "LISTENPROT 2323", "MAXTIME 70000"});
  Session mary = JoinNode(jane, "Mary Read");
  ASSERT_TRUE(mary.WaitFor(kTestTitleMark));
  EXPECT_THAT(mary.Screen(), testing::Not(HasSubstr("LISTENPROT")));
  mary.Type("Q");
  EXPECT_EQ(mary.Exit(), 0);

  const std::string log = jane.File("DOOR.LOG").value_or("");
  const std::vector<std::string> expected = {
      "  node 3  Jane Public  start  local",
      "  node 5  Jane Public  end  turned away: already exploring on another node",
      "  node 3  Jane Public  end  not recorded: that visit was killed, or the machine stopped",
      "  node 3  Mary Read  start  local",
      "  node 3  Mary Read  settings  line 2: LISTENPROT 2323: unknown keyword (LISTENPORT?)",
      "  node 3  Mary Read  settings  line 3: MAXTIME 70000: 70000 is outside 0..65535",
      "  node 3  Mary Read  end  normal",
  };
  size_t at = 0;
  for (const std::string& line : expected) {
    size_t found = log.find(line, at);
    ASSERT_NE(found, std::string::npos) << "\"" << line << "\" in order in:\n" << log;
    at = found;
  }
  EXPECT_EQ(Occurrences(log, "not recorded"), 1) << "the turned-away visit is no kill:\n" << log;
}

TEST(DoorLog, DoorLogOffWritesNothing) {
  Session s = Session::Start({.control = DosText({"BBSTYPE DOORSYS", "DOORLOG OFF"}), .files = {TestTitle()}});
  ASSERT_TRUE(s.WaitFor(kTestTitleMark));
  s.Type("Q");
  EXPECT_EQ(s.Exit(), 0);
  EXPECT_FALSE(s.File("DOOR.LOG"));
}

}  // namespace

namespace {

// teskcfg in a node's game directory, on a terminal of its own.
Session TeskcfgIn(const Session& node) {
  std::ofstream(node.Dir() + "/TESKCFG.TSK", std::ios::binary) << SourceFile("assets/TESKCFG.TSK");
  return Session::Start({.control = std::nullopt,
                         .dropFile = std::nullopt,
                         .screens = false,
                         .args = {"-c", "cd '" + node.Dir() + "' && exec '" + TESKCFG_PROGRAM + "'"},
                         .line = Line::Pty,
                         .program = "/bin/sh"});
}

// The sysop gives Jane 5000 gold while Mary, her neighbour in the roster,
// plays on another node and saves afterwards: both changes are on disk.
TEST(PlayerEditor, ChangesAPlayersGoldWhileAnotherNodePlaysTheNeighbour) {
  PlayerRoster r = BlankRoster();
  AddPlayer(r, 1, "Jane", "Public", "Jane", kToday, 1000);
  AddPlayer(r, 2, "Mary", "Read", "Mark", kToday, 2000);
  Session mary = StartNode(GameFiles(r), "Mary Read");
  ASSERT_TRUE(EnterToTheDocks(mary));
  ASSERT_TRUE(DocksToTheGate(mary));
  ASSERT_TRUE(GainAtTheGate(mary, 7000));

  Session cfg = TeskcfgIn(mary);
  ASSERT_TRUE(cfg.WaitFor("Edit the players"));
  cfg.Type("2");
  ASSERT_TRUE(cfg.WaitFor("The number of a player to open"));
  cfg.Type("1\r");
  ASSERT_TRUE(cfg.WaitFor("PLAYER 1: Jane Public"));
  cfg.Type("4");
  ASSERT_TRUE(cfg.WaitFor("New Gold:"));
  cfg.Type("5000\r");
  ASSERT_TRUE(cfg.WaitFor("(4) Gold           5000"));
  cfg.Type("Q");
  ASSERT_TRUE(cfg.WaitFor("The number of a player to open"));
  cfg.Type("\r");
  ASSERT_TRUE(cfg.WaitFor("Edit the players"));
  cfg.Type("Q");
  EXPECT_EQ(cfg.Exit(), 0);
  EXPECT_EQ(GetPurse(visit::SavedRoster(mary), 1, Purse::Gold), 5000) << "committed at once";

  ASSERT_TRUE(GainAtTheGate(mary, 12000));
  ASSERT_TRUE(QuitFromTheGate(mary));
  const PlayerRoster after = visit::SavedRoster(mary);
  EXPECT_EQ(GetPurse(after, 1, Purse::Gold), 5000);
  EXPECT_EQ(GetPurse(after, 2, Purse::Experience), 12000);
  EXPECT_FALSE(mary.File("ERROR.LOG"));
}

// With Mary playing on one node, teskcfg shows her on, refuses the reset,
// and deleting another player rewrites the board's bulletins without him.
TEST(PlayerEditor, ShowsWhoIsOnRefusesTheResetAndADeleteRewritesTheBulletins) {
  PlayerRoster r = BlankRoster();
  AddPlayer(r, 1, "Jane", "Public", "Jane", kToday, 1000);
  AddPlayer(r, 2, "Mary", "Read", "Mark", kToday, 2000);
  AddPlayer(r, 3, "Ann", "Bonny", "Annie", kToday, 3000);
  std::vector<File> files = GameFiles(r);
  // The bulletin the last visit left: Annie is on it.
  files.push_back({"SCORES.ASC", "Annie Jane Mark\r\n"});
  Session mary = StartNode(files, "Mary Read");
  ASSERT_TRUE(EnterToTheDocks(mary));

  Session cfg = TeskcfgIn(mary);
  ASSERT_TRUE(cfg.WaitFor("Playing now: Mary Read (Mark) on node 3"));
  cfg.Type("3YY");
  ASSERT_TRUE(cfg.WaitFor("Not reset while anybody plays: Mary Read"));
  EXPECT_TRUE(mary.File("players1.dat")) << "nothing is deleted";
  cfg.Type(" ");
  ASSERT_TRUE(cfg.WaitFor("Edit the players"));
  cfg.Type("2");
  ASSERT_TRUE(cfg.WaitFor("The number of a player to open"));
  EXPECT_THAT(cfg.Screen(), testing::ContainsRegex("n3 +2  Mary Read \\(Mark\\)"));
  cfg.Type("3\r");
  ASSERT_TRUE(cfg.WaitFor("PLAYER 3: Ann Bonny"));
  cfg.Type("DY");
  ASSERT_TRUE(cfg.WaitFor("The number of a player to open"));
  cfg.Type("\r");
  ASSERT_TRUE(cfg.WaitFor("Edit the players"));
  cfg.Type("Q");
  EXPECT_EQ(cfg.Exit(), 0);

  std::optional<std::string> bulletin = mary.File("SCORES.ASC");
  ASSERT_TRUE(bulletin);
  EXPECT_THAT(*bulletin, HasSubstr("PLAYER RANKINGS"));
  EXPECT_THAT(*bulletin, HasSubstr("Mark"));
  EXPECT_THAT(*bulletin, testing::Not(HasSubstr("Annie"))) << "the deleted player is off the board's bulletin";
  EXPECT_EQ(CountPlayers(visit::SavedRoster(mary)), 2);
  ASSERT_TRUE(DocksToTheGate(mary));
  ASSERT_TRUE(QuitFromTheGate(mary));
}

}  // namespace
