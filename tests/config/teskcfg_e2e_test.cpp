// teskcfg as the sysop runs it: the real program on a pseudo-terminal in a
// scratch game directory, its screen read through the emulated terminal.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>

#include "tests/e2e/harness.h"

namespace {

using e2e::DosText;
using e2e::Session;
using testing::HasSubstr;
using testing::Not;

// Builds the start of a session: no control file, no drop file, and the picture added to whatever
// files the test brings. The picture is needed because the tests wait for "Configure the door",
// which is text from it.
e2e::Scenario Teskcfg(std::vector<e2e::File> files = {}) {
  files.push_back({"TESKCFG.TSK", e2e::SourceFile("assets/TESKCFG.TSK")});
  return {.control = std::nullopt,
          .dropFile = std::nullopt,
          .files = std::move(files),
          .screens = false,
          .args = {},
          .line = e2e::Line::Pty,
          .program = TESKCFG_PROGRAM};
}

std::pair<int, int> At(int row, int column) { return {row, column}; }

TEST(TeskcfgOnATerminal, ConfigureOnAnEmptyDirectoryAndSaveAtOnce) {
  Session s = Session::Start(Teskcfg());
  // Wait for a text of the next screen before typing or measuring: the program runs in its own
  // process, and positions are read from the screen as it stands at that moment.
  ASSERT_TRUE(s.WaitFor("Configure the door"));
  EXPECT_THAT(s.Screen(), HasSubstr("Reset the game"));
  s.Type("1");
  ASSERT_TRUE(s.WaitFor("NODE NUMBER"));

  // The edit screen at its rows and columns: labels at column 10, values at 34.
  EXPECT_EQ(s.Find("=+=+=+=+=+"), At(3, 7));
  EXPECT_EQ(s.Find("The Tesk Configuration Program").first, 3);
  EXPECT_EQ(s.Find("(1) SYSOP FIRST NAME :"), At(5, 10));
  EXPECT_EQ(s.Find("(4) BBS DROPFILE TYPE:"), At(8, 10));
  EXPECT_EQ(s.Find("(9) PATH TO DROPFILE :  C:\\BBS"), At(13, 10));
  EXPECT_EQ(s.Find("(0) NODE NUMBER      :  1"), At(14, 10));
  // Menus never opened show, and save, their default choice.
  EXPECT_EQ(s.Find("(5) COMPORT          :  Read Standard Comport from dropfile"), At(9, 10));
  EXPECT_EQ(s.Find("(6) FOSSIL           :  Internal Com Routines"), At(10, 10));
  EXPECT_EQ(s.Find("(7) LOCK BAUD        :  UNLOCKED PORT"), At(11, 10));
  EXPECT_EQ(s.Find("(Q)uit and save"), At(15, 10));
  EXPECT_EQ(s.Colour(13, 34), 10);
  EXPECT_EQ(s.Colour(14, 34), 10);
  // The text (Q)uit begins at column 10, so column 11 is the Q itself, which has another colour
  // than the values above.
  EXPECT_EQ(s.Colour(15, 11), 4);
  // Checked before Q is typed: the launcher as written on entry, without remarks or trailing
  // blanks. The save then puts the remarks in front and ends the line in three blanks.
  EXPECT_EQ(s.File("Tesk.bat"), DosText({"THETESK.EXE /N1 /PC:\\BBS"}));

  s.Type("Q");
  ASSERT_TRUE(s.WaitFor("Configure the door"));
  s.Type("4");
  EXPECT_EQ(s.Exit(), 0);
  EXPECT_EQ(s.File("THETESK.CTL"),
            DosText({"SYSOPFIRST ", "SYSOPLAST ", "BBSNAME ", "BBSTYPE ", ";Read standard comport from dropfile",
                     ";internal Com Routines", ";LOCKPORT UNLOCKED PORT", ";MONO", ";COLOR1", "MAXTIME "}));
  std::optional<std::string> batch = s.File("Tesk.bat");
  ASSERT_TRUE(batch);
  EXPECT_THAT(*batch, testing::EndsWith("\r\nTHETESK.EXE /N1 /PC:\\BBS   \r\n"));
  std::optional<std::string> shell = s.File("tesk.sh");
  ASSERT_TRUE(shell);
  EXPECT_THAT(*shell, HasSubstr("cd \"$(dirname -- \"$0\")\" || exit 1\n"));
  EXPECT_THAT(*shell, Not(HasSubstr(s.Dir()))) << "no absolute directory: the game can move";

  // The game refuses a control file without a drop-file type.
  Session game = Session::Start({.control = s.File("THETESK.CTL"), .dropFile = std::nullopt, .args = {"/N1"}});
  game.Exit();
  // Both outputs are searched together, so the test does not depend on which of them carries the
  // message.
  EXPECT_THAT(game.Screen() + game.Stderr(), HasSubstr("ERROR: Invalid parameter"));
}

// The launcher a sysop hands the board starts the game in the game
// directory on the drop file of the configured directory.
TEST(TeskcfgOnATerminal, TheSavedShellLauncherStartsTheGameOnTheChosenDropFile) {
  Session cfg = Session::Start(Teskcfg());
  ASSERT_TRUE(cfg.WaitFor("Configure the door"));
  cfg.Type("1");
  ASSERT_TRUE(cfg.WaitFor("NODE NUMBER"));
  cfg.Type("41");
  ASSERT_TRUE(cfg.WaitFor("DOORSYS"));
  cfg.Type("9" + cfg.DropDir() + "\r");
  cfg.Type("03\r");
  ASSERT_TRUE(cfg.WaitFor(":  3"));
  cfg.Type("Q");
  ASSERT_TRUE(cfg.WaitFor("Configure the door"));
  cfg.Type("4");
  ASSERT_EQ(cfg.Exit(), 0);
  EXPECT_THAT(*cfg.File("tesk.sh"), HasSubstr(" /N3 /P" + cfg.DropDir() + "\n"));

  // The drop file is put into the directory entered at (9), which reaches the game through the /P
  // in tesk.sh. The unnamed stream is closed at the end of its statement, so the file is complete
  // before the game starts.
  std::ofstream(cfg.DropDir() + "/DOOR.SYS", std::ios::binary) << e2e::Fixture("dropfiles/doorsys/DOOR.SYS");
  // This title lies in the game directory, so seeing it shows that tesk.sh changed into that
  // directory before starting the game.
  std::ofstream(cfg.Dir() + "/Enter.tsk", std::ios::binary) << "TITLE OF THE TEST\r\n";
  Session game = Session::Start({.control = std::nullopt,
                                 .dropFile = std::nullopt,
                                 .screens = false,
                                 .args = {cfg.Dir() + "/tesk.sh"},
                                 .program = "/bin/sh"});
  EXPECT_TRUE(game.WaitFor("TITLE OF THE TEST"));
  game.CloseInput();
  game.Exit();
}

// Runs a command line; its standard output and exit status.
std::pair<std::string, int> RunCommand(const std::string& command) {
  std::string out;
  // The command goes through the shell, so callers quote the program path. The status is -1 when
  // the pipe cannot be opened or a signal ended the shell; a program the shell cannot find gives
  // the shell's own 127.
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return {"", -1};
  char buffer[512];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  // pclose waits for the command and returns a wait status, not the exit code: exit 1 is 256 there
  // on Linux, and WEXITSTATUS makes it 1 again. The output is read to its end first, so the
  // command cannot block on a full pipe.
  const int status = ::pclose(pipe);
  return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// The sysop's check names every wrong line with its number and fails;
// both programs answer --version and --help without starting anything.
TEST(TeskcfgCommands, CheckNamesEveryWrongLineAndBothProgramsAnswerVersionAndHelp) {
  char pattern[] = "/tmp/tesk-check-XXXXXX";
  // mkdtemp writes the chosen name over the X characters, so pattern has to be a writable array,
  // and dir is copied from it after the call.
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  std::ofstream(dir + "/THETESK.CTL", std::ios::binary)
      << DosText({"SYSOPFIRST Anne", "LISTENPROT 2323", "DOORLOG MAYBE", "BBSTYPE FOO", "MAXTIME 60"});
  auto [check, status] = RunCommand("cd " + dir + " && '" + TESKCFG_PROGRAM + "' --check");
  EXPECT_EQ(status, 1);
  EXPECT_THAT(check, HasSubstr("THETESK.CTL line 2: LISTENPROT 2323: unknown keyword (LISTENPORT?)"));
  EXPECT_THAT(check, HasSubstr("THETESK.CTL line 3: DOORLOG MAYBE: MAYBE is not ON or OFF"));
  EXPECT_THAT(check, HasSubstr("THETESK.CTL line 4: BBSTYPE FOO: FOO is not a drop-file type"));
  EXPECT_THAT(check, HasSubstr("3 problems"));

  std::ofstream(dir + "/THETESK.CTL", std::ios::binary) << DosText({"BBSTYPE DOORSYS", "MAXTIME 60"});
  EXPECT_EQ(RunCommand("cd " + dir + " && '" + TESKCFG_PROGRAM + "' --check").second, 0);
  EXPECT_EQ(RunCommand("cd " + dir + " && '" + TESKCFG_PROGRAM + "' --check NOSUCH.CTL").second, 2);

  for (const std::string& program : {std::string(TESKCFG_PROGRAM), e2e::DoorProgram()}) {
    SCOPED_TRACE(program);
    // With /dev/null as input, a program that started its log-on after all would meet the end of
    // input instead of holding up the test.
    auto [version, versionStatus] = RunCommand("cd " + dir + " && '" + program + "' --version < /dev/null");
    EXPECT_EQ(versionStatus, 0);
    EXPECT_THAT(version, testing::MatchesRegex("(teskcfg|thetesk) [0-9]+\\.[0-9]+\n"));
    auto [help, helpStatus] = RunCommand("cd " + dir + " && '" + program + "' --help < /dev/null");
    EXPECT_EQ(helpStatus, 0);
    EXPECT_THAT(help, HasSubstr("usage:"));
    EXPECT_THAT(help, Not(HasSubstr("Local log-on")));
  }
  std::filesystem::remove_all(dir);
}

// A game directory copied elsewhere (a second game, or a move) is run by its
// own tesk.sh: the copy's screens and files, never the original's.
TEST(TeskcfgOnATerminal, ACopiedGameDirectorysLauncherRunsTheCopysGame) {
  Session cfg = Session::Start(Teskcfg());
  ASSERT_TRUE(cfg.WaitFor("Configure the door"));
  cfg.Type("1");
  ASSERT_TRUE(cfg.WaitFor("NODE NUMBER"));
  cfg.Type("41");
  ASSERT_TRUE(cfg.WaitFor("DOORSYS"));
  cfg.Type("9" + cfg.DropDir() + "\r");
  // Waits for the last ten characters of the path. It must have at least that many, as a smaller
  // size minus 10 wraps round and substr throws.
  ASSERT_TRUE(cfg.WaitFor(cfg.DropDir().substr(cfg.DropDir().size() - 10)));
  cfg.Type("Q");
  ASSERT_TRUE(cfg.WaitFor("Configure the door"));
  cfg.Type("4");
  ASSERT_EQ(cfg.Exit(), 0);
  std::ofstream(cfg.DropDir() + "/DOOR.SYS", std::ios::binary) << e2e::Fixture("dropfiles/doorsys/DOOR.SYS");
  std::ofstream(cfg.Dir() + "/Enter.tsk", std::ios::binary) << "TITLE OF THE ORIGINAL\r\n";

  char pattern[] = "/tmp/tesk-copy-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::filesystem::path copy = std::filesystem::path(pattern) / "game";
  // Copied after teskcfg has exited, so tesk.sh is there with its final text. The /P in it still
  // names the first session's drop directory, so the copy reads that DOOR.SYS and differs in its
  // title and log.
  std::filesystem::copy(cfg.Dir(), copy, std::filesystem::copy_options::recursive);
  std::ofstream(copy / "Enter.tsk", std::ios::binary) << "TITLE OF THE COPY\r\n";

  Session game = Session::Start({.control = std::nullopt,
                                 .dropFile = std::nullopt,
                                 .screens = false,
                                 .args = {(copy / "tesk.sh").string()},
                                 .program = "/bin/sh"});
  EXPECT_TRUE(game.WaitFor("TITLE OF THE COPY"));
  game.CloseInput();
  game.Exit();
  EXPECT_THAT(game.Screen(), Not(HasSubstr("ORIGINAL")));
  EXPECT_TRUE(std::filesystem::exists(copy / "DOOR.LOG")) << "the copy's visit is logged in the copy";
  EXPECT_FALSE(std::filesystem::exists(cfg.Dir() + "/DOOR.LOG")) << "and leaves the original alone";
  std::filesystem::remove_all(pattern);
}

TEST(TeskcfgOnATerminal, TheMenusTheSaveAndTheReset) {
  Session s = Session::Start(Teskcfg({{"players1.dat", "x"}, {"playern.dat", "x"}, {"Tnews.txt", "x"},
                                      {"I3.TXT", "x"}, {"NET.TXT", "x"}}));
  ASSERT_TRUE(s.WaitFor("Configure the door"));
  s.Type("1");
  ASSERT_TRUE(s.WaitFor("NODE NUMBER"));

  s.Type("4");
  ASSERT_TRUE(s.WaitFor("(D) DOOR32"));
  EXPECT_EQ(s.Find("(1) DOORSYS      (DOOR.SYS)"), At(4, 20));
  EXPECT_EQ(s.Find("(C) CALLINFO     (CALLINFO.BBS)"), At(15, 20));
  EXPECT_EQ(s.Find("(D) DOOR32       (DOOR32.SYS)"), At(16, 20));
  s.Type("D");
  ASSERT_TRUE(s.WaitFor("DOOR32"));
  // DOOR32 stood on the menu as well, so it is NODE NUMBER that tells the edit screen is back and
  // row 8 can be read.
  ASSERT_TRUE(s.WaitFor("NODE NUMBER"));
  EXPECT_EQ(s.Find("DOOR32"), At(8, 34));

  s.Type("7");
  ASSERT_TRUE(s.WaitFor("115200"));
  EXPECT_EQ(s.Find("(7) 57600"), At(10, 10));
  s.Type("7");
  ASSERT_TRUE(s.WaitFor("NODE NUMBER"));
  EXPECT_EQ(s.Find("57600"), At(11, 34));

  s.Type("1Anna\r");
  ASSERT_TRUE(s.WaitFor(":  Anna"));
  s.Type("Q");
  ASSERT_TRUE(s.WaitFor("Configure the door"));
  std::optional<std::string> control = s.File("THETESK.CTL");
  ASSERT_TRUE(control);
  EXPECT_THAT(*control, HasSubstr("SYSOPFIRST Anna\r\n"));
  EXPECT_THAT(*control, HasSubstr("\r\nBBSTYPE DOOR32\r\n"));
  EXPECT_THAT(*control, HasSubstr("\r\nLOCKBAUD 57600\r\n"));

  s.Type("3");
  ASSERT_TRUE(s.WaitFor("COMPLETELY RESET"));
  s.Type("Y");
  ASSERT_TRUE(s.WaitFor("LAST CHANCE"));
  // After this second yes players1.dat, playern.dat, Tnews.txt and I3.TXT go, while NET.TXT and
  // what the save wrote stay.
  s.Type("Y");
  s.Type("q");
  EXPECT_EQ(s.Exit(), 0);
  // The roster's lock stays, as in every game directory: the reset held it.
  EXPECT_EQ(s.Files(),
            (std::vector<std::string>{"NET.TXT", "TESKCFG.TSK", "THETESK.CTL", "Tesk.bat", "players.lck", "tesk.sh"}));
}

TEST(TeskcfgOnATerminal, AFileThatCannotBeReadStopsItWithAMessage) {
  Session s = Session::Start(Teskcfg());
  ASSERT_TRUE(s.WaitFor("Configure the door"));
  // The directory is made after the menu is up and before 1 is typed, so the failure comes from
  // opening the edit screen. It is met before the first Tesk.bat is written and ends the program
  // with status 1.
  ASSERT_EQ(::mkdir((s.Dir() + "/THETESK.CTL").c_str(), 0755), 0);
  s.Type("1");
  ASSERT_TRUE(s.WaitFor("Cannot read"));
  EXPECT_EQ(s.Exit(), 1);
  EXPECT_FALSE(s.File("Tesk.bat"));
}

}  // namespace
