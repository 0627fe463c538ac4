// The main menu, the edit screen and the reset, driven by scripted keys in
// a scratch game directory; the outcome is read from the files left behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "config/teskcfg.h"
#include "config_fixture.h"
#include "shared/controlfile.h"

namespace {

using cfgtest::Dos;
using cfgtest::ScratchDir;
using cfgtest::ScriptedDoor;

const std::string kRemarks =
    Dos({"REM This line executes THE TESK .",
         "REM The /N swithch specifies the NODE NUMBER as entered in the CTL configuration.",
         "REM The /P swithch specifies the Path to drop file.",
         "REM For a list of other avaliable switches see the docs."});

// Types the keys at the edit screen and returns what was shown. The script has to lead out of
// Configure, as a Q that saves does: when the keys run out first, VisitEnded is thrown and no
// screen text comes back.
std::string RunConfigure(const ScratchDir& dir, std::string keys) {
  ScriptedDoor door(std::move(keys));
  teskcfg::Configure(*door.door, dir.path());
  return door.Output();
}

std::string Line(const std::string& file, size_t number) {
  std::vector<std::string> lines = tesk::SplitTextLines(file);
  return number <= lines.size() ? lines[number - 1] : "<none>";
}

TEST(Configure, OnAnEmptyDirectoryTheFirstBatchFileIsWrittenBeforeAnyKey) {
  ScratchDir dir;
  ScriptedDoor door("");   // the keyboard is gone at once
  EXPECT_THROW(teskcfg::Configure(*door.door, dir.path()), doorkit::VisitEnded);
  EXPECT_EQ(dir.Read("Tesk.bat"), Dos({"THETESK.EXE /N1 /PC:\\BBS"}));
  // THETESK.CTL and tesk.sh are absent because they come with the save. The first launcher is
  // written on entry, without the remarks and trailing blanks that a save adds.
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"Tesk.bat"});
}

TEST(Configure, SavingAtOnceOnAnEmptyDirectoryWritesTheUnconfiguredFiles) {
  ScratchDir dir;
  RunConfigure(dir, "Q");
  // Menus 5 to 7 were never opened: their default choices, not empty lines.
  EXPECT_EQ(dir.Read("THETESK.CTL"),
            Dos({"SYSOPFIRST ", "SYSOPLAST ", "BBSNAME ", "BBSTYPE ", ";Read standard comport from dropfile",
                 ";internal Com Routines", ";LOCKPORT UNLOCKED PORT", ";MONO", ";COLOR1", "MAXTIME "}));
  // Behind the path come three places for switches, each with a blank in front. No switch leaves
  // three blanks at the end, one (/X) leaves two, two leave one and three leave none, so the
  // blanks in these expectations count.
  EXPECT_EQ(dir.Read("Tesk.bat"), kRemarks + Dos({"THETESK.EXE /N1 /PC:\\BBS   "}));
  std::optional<std::string> shell = dir.Read("tesk.sh");
  ASSERT_TRUE(shell);
  // The newlines on both sides make this a match of the complete line: no trailing blanks here,
  // and the path is quoted because the shell would otherwise eat its backslash.
  EXPECT_NE(shell->find("\nexec \"$THETESK\" /N1 '/PC:\\BBS'\n"), std::string::npos) << *shell;
  EXPECT_EQ(::access((dir / "tesk.sh").c_str(), X_OK), 0);

  // The game refuses a file without a drop-file type.
  tesk::DoorSettings s;
  tesk::ReadResult result = tesk::ReadControlFile(*dir.Read("THETESK.CTL"), s);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, "Invalid parameter");
}

TEST(Configure, AnEditSessionIsSavedAndReopeningAndSavingChangesNothing) {
  ScratchDir dir;
  // The launcher stands between two lines of the sysop's own. The save puts the remarks on top,
  // changes /N2 to /N5 and /PD:\BBS to /PC:\DROP in place, and keeps /X and both CD lines in their
  // order.
  dir.Write("Tesk.bat", Dos({"CD \\DOORS\\TESK", "THETESK.EXE /N2 /PD:\\BBS /X", "CD \\BBS"}));
  RunConfigure(dir,
               "1Anna\r2Kowalski\r3Harbour Light\r"
               "43"     // QUICK switches the DORINFO colour flag on ...
               "41"     // ... and DOORSYS leaves it on
               "522"    // COMPORT 2
               "62"     // FOSSIL
               "75"     // 19200
               "87"     // 60 minutes
               "9C:\\DROP\\\r"
               "05\r"
               "Q");
  std::string control = *dir.Read("THETESK.CTL");
  EXPECT_EQ(control, Dos({"SYSOPFIRST Anna", "SYSOPLAST Kowalski", "BBSNAME Harbour Light", "BBSTYPE DOORSYS",
                          "COMPORT 2", "FOSSIL", "LOCKBAUD 19200", ";MONO", "COLOR1", "MAXTIME 60"}));
  std::string batch = *dir.Read("Tesk.bat");
  EXPECT_EQ(batch, kRemarks + Dos({"CD \\DOORS\\TESK", "THETESK.EXE /N5 /PC:\\DROP /X  ", "CD \\BBS"}));
  std::string shell = *dir.Read("tesk.sh");

  // The second run reads what the first one wrote. Equal files show that the remarks are not
  // stacked a second time, that the trailing blanks do not grow and that the typed values survive
  // loading.
  std::string screen = RunConfigure(dir, "Q");
  EXPECT_NE(screen.find("Harbour Light"), std::string::npos);
  EXPECT_EQ(dir.Read("THETESK.CTL"), control);
  EXPECT_EQ(dir.Read("Tesk.bat"), batch);
  EXPECT_EQ(dir.Read("tesk.sh"), shell);
}

TEST(Configure, EveryMenuSetsItsValue) {
  struct Case {
    const char* keys;
    size_t line;
    const char* written;
  };
  // The first key of a script opens an item, the next ones choose. In 4Z%2 the keys Z and % choose
  // nothing and the menu waits on until 2 gives RBBS; 40 leaves PHOENIX alone; 524 picks COMPORT
  // and then port 4; 1 with Enter alone empties the name Anna.
  for (Case c : {Case{"4D", 4, "BBSTYPE DOOR32"}, Case{"4c", 4, "BBSTYPE CALLINFO"}, Case{"4A", 4, "BBSTYPE 2AM"},
                 Case{"4Z%2", 4, "BBSTYPE RBBS"}, Case{"40", 4, "BBSTYPE PHOENIX"},
                 Case{"51", 5, ";Read standard comport from dropfile"}, Case{"524", 5, "COMPORT 4"},
                 Case{"53PORT2 02F8 3\r", 5, "PORT2 02F8 3"}, Case{"61", 6, ";internal Com Routines"},
                 Case{"63", 6, "XFOSSIL"}, Case{"71", 7, ";LOCKPORT UNLOCKED PORT"}, Case{"72", 7, "LOCKBAUD 2400"},
                 Case{"77", 7, "LOCKBAUD 57600"}, Case{"78", 7, "LOCKBAUD 115200"}, Case{"81", 10, ";MAXTIME NONE"},
                 Case{"82", 10, "MAXTIME 10"}, Case{"1\r", 1, "SYSOPFIRST "}}) {
    ScratchDir dir;
    dir.Write("THETESK.CTL", Dos({"SYSOPFIRST Anna", "SYSOPLAST Lee", "BBSNAME Harbour", "BBSTYPE PHOENIX",
                                  "COMPORT 1", "FOSSIL", "LOCKBAUD 9600", ";MONO", ";COLOR1", "MAXTIME 20"}));
    RunConfigure(dir, std::string(c.keys) + "Q");
    EXPECT_EQ(Line(*dir.Read("THETESK.CTL"), c.line), c.written) << "keys " << c.keys;
  }
}

TEST(Configure, TheNodeNumber) {
  struct Case {
    const char* batchNode;
    const char* keys;
    const char* saved;
  };
  // A parameter such as %1 is kept as a node, Enter alone keeps the 25 already there, and 0 is
  // replaced by 1. The loop adds a Q to each script, so in the 0Q case the second Q is the one
  // that saves.
  for (Case c : {Case{"12", "", "/N12"}, Case{"%1", "", "/N%1"}, Case{"25", "0\r", "/N25"},
                 Case{"7", "0Q\r", "/N1"},   // Q at the entry stores node 1 and does not leave
                 Case{"7", "03\r", "/N3"}, Case{"0", "", "/N1"}}) {
    ScratchDir dir;
    dir.Write("Tesk.bat", Dos({std::string("THETESK.EXE /N") + c.batchNode + " /PC:\\BBS"}));
    RunConfigure(dir, std::string(c.keys) + "Q");
    EXPECT_EQ(Line(*dir.Read("Tesk.bat"), 5), std::string("THETESK.EXE ") + c.saved + " /PC:\\BBS   ")
        << "node " << c.batchNode << ", keys " << c.keys;
  }
}

TEST(Configure, AnOlderLauncherLineIsReplacedAndTheScriptAgrees) {
  ScratchDir dir;
  // Of two launcher lines the later one counts: /N2, node2 and /X are loaded from it, the first
  // line is dropped and the CD line between them stays. Both launchers must be built from the same
  // choice, otherwise the node started would depend on which one the board calls.
  dir.Write("Tesk.bat", Dos({"THETESK.EXE /N1 /P/srv/bbs/node1", "CD /srv/tesk",
                             "THETESK.EXE /N2 /P/srv/bbs/node2 /X"}));
  RunConfigure(dir, "Q");
  EXPECT_EQ(*dir.Read("Tesk.bat"), kRemarks + Dos({"CD /srv/tesk", "THETESK.EXE /N2 /P/srv/bbs/node2 /X  "}));
  std::optional<std::string> shell = dir.Read("tesk.sh");
  ASSERT_TRUE(shell);
  EXPECT_NE(shell->find("\nexec \"$THETESK\" /N2 /P/srv/bbs/node2 /X\n"), std::string::npos) << *shell;
}

// A control file saved by an older teskcfg before menus 5 to 7 were opened
// has empty lines there and a LOCKBAUD without a speed; a save mends them.
TEST(Configure, EmptyLinesFiveToSevenGetTheirDefaultChoices) {
  ScratchDir dir;
  dir.Write("THETESK.CTL", Dos({"SYSOPFIRST Anna", "SYSOPLAST Lee", "BBSNAME Harbour", "BBSTYPE DOORSYS", "", "",
                                "LOCKBAUD ", ";MONO", ";COLOR1", "MAXTIME 30", "STATUS OFF"}));
  RunConfigure(dir, "Q");
  EXPECT_EQ(dir.Read("THETESK.CTL"),
            Dos({"SYSOPFIRST Anna", "SYSOPLAST Lee", "BBSNAME Harbour", "BBSTYPE DOORSYS",
                 ";Read standard comport from dropfile", ";internal Com Routines", ";LOCKPORT UNLOCKED PORT",
                 ";MONO", ";COLOR1", "MAXTIME 30", "STATUS OFF"}));
}

TEST(Configure, TheDropFileMenuShowsItsLeaveAsItWasChoice) {
  ScratchDir dir;
  dir.Write("THETESK.CTL", Dos({"SYSOPFIRST Anna", "SYSOPLAST Lee", "BBSNAME Harbour", "BBSTYPE PHOENIX"}));
  std::string screen = RunConfigure(dir, "40Q");
  EXPECT_NE(screen.find(" DOOR32       (DOOR32.SYS)"), std::string::npos);
  EXPECT_NE(screen.find(" NO CHANGE    (leave it as it was)"), std::string::npos);
  EXPECT_EQ(Line(*dir.Read("THETESK.CTL"), 4), "BBSTYPE PHOENIX");
}

// One launcher for every node: the board passes the node as %1 and the path
// follows it, so the node must follow it too, in both launchers.
TEST(Configure, TheNodeFollowsTheParameterThePathFollows) {
  struct Case {
    const char* launcher;
    const char* keys;
    const char* saved;   // Tesk.bat's launcher line
    const char* shell;   // tesk.sh's exec line
  };
  // In the first case the path ends in %1, so the fixed /N1 becomes /N%1; in the second a path
  // typed at the screen has the same effect with %2. A node that is already a parameter (%3)
  // stays, and so does 4 when the path has none. In tesk.sh the parameters stand in double quotes,
  // which let the shell fill them in and need each backslash doubled.
  for (Case c : {Case{"THETESK.EXE /N1 /P/srv/bbs/node%1", "", "THETESK.EXE /N%1 /P/srv/bbs/node%1   ",
                      "exec \"$THETESK\" \"/N${1}\" \"/P/srv/bbs/node${1}\""},
                 Case{"THETESK.EXE /N1 /PC:\\BBS", "9C:\\BBS\\NODE%2\r", "THETESK.EXE /N%2 /PC:\\BBS\\NODE%2   ",
                      "exec \"$THETESK\" \"/N${2}\" \"/PC:\\\\BBS\\\\NODE${2}\""},
                 Case{"THETESK.EXE /N%3 /P/srv/bbs/node%1", "", "THETESK.EXE /N%3 /P/srv/bbs/node%1   ",
                      "exec \"$THETESK\" \"/N${3}\" \"/P/srv/bbs/node${1}\""},
                 Case{"THETESK.EXE /N4 /P/srv/bbs/node4", "", "THETESK.EXE /N4 /P/srv/bbs/node4   ",
                      "exec \"$THETESK\" /N4 /P/srv/bbs/node4"}}) {
    SCOPED_TRACE(c.launcher);
    ScratchDir dir;
    dir.Write("Tesk.bat", Dos({c.launcher}));
    std::string screen = RunConfigure(dir, std::string(c.keys) + "Q");
    EXPECT_EQ(Line(*dir.Read("Tesk.bat"), 5), c.saved);
    EXPECT_NE(dir.Read("tesk.sh")->find(std::string("\n") + c.shell + "\n"), std::string::npos) << *dir.Read("tesk.sh");
  }
}

TEST(Configure, APathThatWouldChangeTheCommandLineIsAskedAgain) {
  ScratchDir dir;
  // One 9 is enough for three tries, since a refused path reopens the entry. The blank stops the
  // first, the & the second, and D:\NODE1 is taken. On a command line the blank would split the
  // path in two and the & would start a second command.
  std::string screen = RunConfigure(dir, "9C:\\MY BBS\rC:\\BBS&DEL\rD:\\NODE1\rQ");
  EXPECT_NE(screen.find("No blank or & | < > ^ \" in a path"), std::string::npos);
  EXPECT_EQ(Line(*dir.Read("Tesk.bat"), 5), "THETESK.EXE /N1 /PD:\\NODE1   ");
}

TEST(Configure, UnsafeTextFromAHandEditedBatchFileIsAskedAgainBeforeSaving) {
  ScratchDir dir;
  dir.Write("Tesk.bat", Dos({"THETESK.EXE /N2 /PC:\\BBS&DEL /A /X|FORMAT /B"}));
  // The first Q meets the path with & and asks for a new one; back at the edit screen the second Q
  // meets /X|FORMAT, and once /X is entered the save goes through without a further Q. /A and /B
  // keep their places around it.
  std::string screen = RunConfigure(dir, "QC:\\BBS\rQ/X\r");
  EXPECT_NE(screen.find("/X|FORMAT"), std::string::npos);
  EXPECT_EQ(Line(*dir.Read("Tesk.bat"), 5), "THETESK.EXE /N2 /PC:\\BBS /A /X /B");

  dir.Write("Tesk.bat", Dos({"THETESK.EXE /N2 /PC:\\BBS /A /X>NUL /B"}));
  RunConfigure(dir, "Q\r");   // Enter alone drops the switch, the rest close up
  EXPECT_EQ(Line(*dir.Read("Tesk.bat"), 5), "THETESK.EXE /N2 /PC:\\BBS /A /B ");
}

TEST(Configure, AControlFileThatCannotBeReadStopsBeforeAnythingIsWritten) {
  ScratchDir dir;
  // The lower-case name is found as THETESK.CTL, and a directory can be found but not read as a
  // file. The control file is read before the first Tesk.bat is written, so the directory is left
  // as it was.
  std::filesystem::create_directory(dir / "thetesk.ctl");
  ScriptedDoor door("Q");
  EXPECT_THROW(teskcfg::Configure(*door.door, dir.path()), doorkit::VisitEnded);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"thetesk.ctl"});
}

// ---------------------------------------------------------------- the reset

const std::vector<std::string> kResetFiles = {"players1.dat", "players2.dat", "PLAYERN.DAT", "Tnews.txt",
                                              "ynews.TXT",    "I1.TXT",       "i7.txt",      "I50.TXT"};
// I0.TXT and I51.TXT lie one step outside the deleted I1 to I50 and mark both ends of the range.
// The names to delete mix upper and lower case, so the reset has to match them without regard to
// it.
const std::vector<std::string> kKeptFiles = {"M1.Txt",      "MQ.TXT",      "NET.TXT",  "Black.txt", "weaponf.dat",
                                             "THETESK.CTL", "Tesk.bat",    "I51.TXT",  "I0.TXT",    "ERROR.LOG"};

// The names left, without the roster's lock, which the reset holds while
// the files go and which stays, as in every game directory.
std::vector<std::string> NamesBesideTheLock(const ScratchDir& dir) {
  std::vector<std::string> names = dir.Names();
  std::erase(names, "players.lck");
  return names;
}

void WriteGame(const ScratchDir& dir) {
  for (const std::string& name : kResetFiles) dir.Write(name, "x");
  for (const std::string& name : kKeptFiles) dir.Write(name, "x");
}

TEST(Reset, TwoYesAnswersDeleteExactlyThePlayerNewsAndIslandFiles) {
  for (const char* answers : {"YY", "yy", "Yy"}) {
    ScratchDir dir;
    WriteGame(dir);
    ScriptedDoor door(answers);
    teskcfg::ResetGame(*door.door, dir.path());
    std::vector<std::string> kept = kKeptFiles;
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(NamesBesideTheLock(dir), kept) << answers;
    std::string screen = door.Output();
    EXPECT_NE(screen.find("COMPLETELY RESET"), std::string::npos);
    EXPECT_NE(screen.find("LAST CHANCE"), std::string::npos);
  }
}

TEST(Reset, AnyOtherAnswerDeletesNothing) {
  for (const char* answers : {"N", "n", "\r", " ", "x", "YN", "Y\r", "Yx"}) {
    ScratchDir dir;
    WriteGame(dir);
    std::vector<std::string> before = dir.Names();
    ScriptedDoor door(answers);
    teskcfg::ResetGame(*door.door, dir.path());
    // The full list is compared, lock included: without a second yes the reset does not even leave
    // a players.lck. The second question appears just when the first answer was Y, as in YN and
    // Yx.
    EXPECT_EQ(dir.Names(), before) << "answers '" << answers << "'";
    EXPECT_EQ(door.Output().find("LAST CHANCE") != std::string::npos, answers[0] == 'Y') << answers;
  }
}

// While a node plays, the reset is refused (his save would find no roster)
// and says who plays; nothing is deleted.
TEST(Reset, IsRefusedWhileAnybodyPlays) {
  ScratchDir dir;
  WriteGame(dir);
  const std::vector<std::string> before = dir.Names();
  {
    // Mary counts as playing for as long as this object lives, and the end of the inner block ends
    // it. The reset after the block then succeeds in the same directory.
    auto playing = AwakeLock::Take(dir.path(), "Mary", "Read", 2);
    ASSERT_TRUE(playing);
    ScriptedDoor door("YY ");
    EXPECT_FALSE(teskcfg::ResetGame(*door.door, dir.path()));
    EXPECT_NE(door.Output().find("Not reset while anybody plays: Mary Read on node 2."), std::string::npos);
    std::vector<std::string> now = dir.Names();
    // rfind with start 0 can match at the very beginning alone, so this takes out names that begin
    // with awake-, not names that merely contain it.
    std::erase_if(now, [](const std::string& n) { return n.rfind("awake-", 0) == 0 || n == "players.lck"; });
    EXPECT_EQ(now, before);
  }
  ScriptedDoor door("YY");
  EXPECT_TRUE(teskcfg::ResetGame(*door.door, dir.path())) << "once she has left";
  EXPECT_FALSE(dir.Read("players1.dat"));
}

TEST(Reset, TwiceInARowIsFine) {
  ScratchDir dir;
  WriteGame(dir);
  // Two answers for each reset. The second run finds its files gone already, which must not count
  // as a failed deletion.
  ScriptedDoor door("YYYY");
  teskcfg::ResetGame(*door.door, dir.path());
  EXPECT_NO_THROW(teskcfg::ResetGame(*door.door, dir.path()));
  EXPECT_EQ(NamesBesideTheLock(dir).size(), kKeptFiles.size());
}

TEST(Reset, AFileThatCannotBeDeletedStopsTeskcfgAfterTheOnesBeforeIt) {
  ScratchDir dir;
  WriteGame(dir);
  // Tnews.txt is fourth in kResetFiles and the files go in that order: the three before it are
  // deleted, the ones behind it stay. The plain file has to be removed first, as no directory can
  // be made while it holds the name.
  std::filesystem::remove(dir / "Tnews.txt");
  std::filesystem::create_directories(dir / "Tnews.txt/inside");   // a directory cannot be unlinked
  ScriptedDoor door("YY");
  try {
    teskcfg::ResetGame(*door.door, dir.path());
    ADD_FAILURE() << "the reset went on";
  } catch (const doorkit::VisitEnded& e) {
    EXPECT_NE(e.where().find("Tnews.txt"), std::string::npos) << e.where();
  }
  std::vector<std::string> names = dir.Names();
  for (const char* gone : {"players1.dat", "players2.dat", "PLAYERN.DAT"})
    EXPECT_EQ(std::count(names.begin(), names.end(), gone), 0) << gone;
  for (const char* left : {"ynews.TXT", "I1.TXT", "I50.TXT"})
    EXPECT_EQ(std::count(names.begin(), names.end(), left), 1) << left;
}

// ---------------------------------------------------------------- the main menu

class InDirectory {
 public:
  // Moves the whole process into dir until the object goes out of scope; the old directory is
  // remembered before the change. Declared after its ScratchDir, it is destroyed before it, so the
  // process has left the directory by then.
  explicit InDirectory(const std::string& dir) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~InDirectory() { std::filesystem::current_path(old_); }

 private:
  std::filesystem::path old_;
};

TEST(MainMenu, WithoutItsPictureShowsTheMissingLineAndTheKeysStillWork) {
  ScratchDir dir;
  InDirectory here(dir.path());
  // x, 8 and Enter do nothing at the menu, 3 asks the reset question, N declines it and q leaves.
  // None of this may create a file, not even the lock.
  ScriptedDoor door("x8\r3N" "q");
  teskcfg::MainMenu(*door.door, ".");
  std::string screen = door.Output();
  size_t first = screen.find("File TESKCFG.TSK missing - please inform sysop");
  ASSERT_NE(first, std::string::npos);
  // Shown again after the reset question.
  EXPECT_NE(screen.find("File TESKCFG.TSK missing", first + 1), std::string::npos);
  EXPECT_NE(screen.find("COMPLETELY RESET"), std::string::npos);
  EXPECT_TRUE(dir.Names().empty());
}

TEST(MainMenu, ShowsThePictureAndConfigureReturnsToIt) {
  ScratchDir dir;
  std::filesystem::copy_file(std::string(TESK_SOURCE_DIR) + "/assets/TESKCFG.TSK", dir / "teskcfg.tsk");
  InDirectory here(dir.path());
  // 1 opens the edit screen, Q saves and goes back to the menu, 4 leaves it. The picture is found
  // although it is stored here under a lower-case name.
  ScriptedDoor door("1Q4");
  teskcfg::MainMenu(*door.door, ".");
  std::string screen = door.Output();
  size_t picture = screen.find("Configure the door");
  ASSERT_NE(picture, std::string::npos);
  EXPECT_NE(screen.find("Reset the game      (players, news, island locations)"), std::string::npos);
  EXPECT_NE(screen.find("Configure the door", picture + 1), std::string::npos);
  EXPECT_TRUE(dir.Read("THETESK.CTL"));
}

}  // namespace
