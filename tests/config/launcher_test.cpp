// Tesk.bat and tesk.sh: the game's command line as the board runs it.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>

#include "config/teskcfg.h"
#include "config_fixture.h"
#include "shared/controlfile.h"

namespace {

using cfgtest::Dos;
using teskcfg::EditorValues;

// Checks how the game's command line travels between a batch file, the editor's values and a shell
// script. The tests fill an EditorValues by hand or through ReadBatchFile, then check the text
// that WriteBatchFile or WriteShellLauncher makes from it. Some read the written text back and
// write it again, since a second save must change nothing. The shell tests run the script with sh
// against a small program that prints its arguments, and the last test hands the launcher line to
// the game's ParseSwitches. The remark lines below are compared character for character, so their
// spelling is part of the expected output.
const std::string kRemarks =
    Dos({"REM This line executes THE TESK .",
         "REM The /N swithch specifies the NODE NUMBER as entered in the CTL configuration.",
         "REM The /P swithch specifies the Path to drop file.",
         "REM For a list of other avaliable switches see the docs."});

// One input file and what must be read from it. There are exactly three places for kept switches,
// so a row with fewer fills the rest with empty strings.
struct BatchCase {
  const char* name;
  std::string file;
  std::string node;
  std::string path;
  std::array<std::string, 3> kept;
};

// GoogleTest picks this overload up by name when it prints a parameter; a failure then shows the
// case's name instead of a dump of the struct.
void PrintTo(const BatchCase& c, std::ostream* os) { *os << c.name; }

class BatchFileRead : public testing::TestWithParam<BatchCase> {};

TEST_P(BatchFileRead, FindsNodePathAndKeptSwitches) {
  const BatchCase& c = GetParam();
  SCOPED_TRACE(c.name);
  EditorValues v;
  // The values start out filled so that a read which only adds to them fails. In the row without a
  // launcher line, "stale" and "/old" must both be gone afterwards.
  v.node = "stale";
  v.keptSwitches = {"/old", "", ""};
  teskcfg::ReadBatchFile(c.file, v);
  EXPECT_EQ(v.node, c.node);
  EXPECT_EQ(v.dropPath, c.path);
  EXPECT_EQ(v.keptSwitches, c.kept);
}

// /N and /P are taken out and the other tokens fill the three places in order, so /A /B /C /D /E
// keeps /A, /B and /C. A slash starts a new token, as in /N2/X, except inside a /P path. Among
// several launcher lines the last one in capitals wins: the row with four lines yields %1, not the
// 9 of the small-letter line below it. The generated test names use the index because GoogleTest
// allows no blanks or commas in them.
INSTANTIATE_TEST_SUITE_P(
    Cases, BatchFileRead,
    testing::Values(
        BatchCase{"node, path and one more switch", Dos({"THETESK.EXE /N25 /PD:\\BBS /X"}), "25", "D:\\BBS",
                  {"/X", "", ""}},
        BatchCase{"a lower-case n is a further switch, not the node",
                  Dos({"THETESK.EXE /n3 /PC:\\BBS"}), "", "C:\\BBS", {"/n3", "", ""}},
        BatchCase{"tokens beyond three are dropped",
                  Dos({"THETESK.EXE /N2 /PC:\\BBS /A /B /C /D /E"}), "2", "C:\\BBS", {"/A", "/B", "/C"}},
        BatchCase{"a bare slash is a switch of its own", Dos({"THETESK.EXE /N4 / /PC:\\BBS"}), "4", "C:\\BBS",
                  {"/", "", ""}},
        BatchCase{"a slash inside a token starts another one", Dos({"THETESK.EXE /N2/X /PC:\\BBS"}), "2",
                  "C:\\BBS", {"/X", "", ""}},
        BatchCase{"a POSIX path stays whole", Dos({"THETESK.EXE /N1 /P/srv/bbs/node1 /X"}), "1",
                  "/srv/bbs/node1", {"/X", "", ""}},
        BatchCase{"the last launcher line counts, other lines are no launcher",
                  Dos({"THETESK.EXE /N2 /PA:", "CD \\DOORS\\TESK", "THETESK.EXE /N%1 /PC:\\BBS\\NODE%1 /B19200",
                       "thetesk.exe /N9 /PZ:"}),
                  "%1", "C:\\BBS\\NODE%1", {"/B19200", "", ""}},
        BatchCase{"no launcher line leaves everything empty", Dos({"@ECHO OFF", "CD \\BBS"}), "", "", {"", "", ""}},
        BatchCase{"a saved file with its three blanks", kRemarks + Dos({"THETESK.EXE /N1 /PC:\\BBS   "}), "1",
                  "C:\\BBS", {"", "", ""}}),
    [](const testing::TestParamInfo<BatchCase>& param) { return "case" + std::to_string(param.index); });

// Each of the three kept places is written with a blank before it, even when it is empty. No
// switches therefore leave three blanks at the end of the line, and two switches leave one.
TEST(BatchFileWritten, HasFiveLinesAndThreeSeparatingBlanks) {
  EditorValues v;
  v.node = "1";
  v.dropPath = "C:\\BBS";
  EXPECT_EQ(teskcfg::WriteBatchFile(v), kRemarks + Dos({"THETESK.EXE /N1 /PC:\\BBS   "}));
  v.keptSwitches = {"/X", "/B9600", ""};
  EXPECT_EQ(teskcfg::WriteBatchFile(v), kRemarks + Dos({"THETESK.EXE /N1 /PC:\\BBS /X /B9600 "}));
}

TEST(BatchFileWritten, KeepsTheSysopsOwnLinesWhereTheyStoodAndReadsBackUnchanged) {
  // The four remarks stand in the middle of this file. The save must move them to the top without
  // writing them twice, while the sysop's lines keep their order around the launcher line.
  std::string file = Dos({"@ECHO OFF", "CD \\DOORS\\TESK", "REM my own note"}) +
                     kRemarks + Dos({"THETESK.EXE /N%1 /PD:\\BBS\\NODE%1 /X", "CD \\BBS"});
  EditorValues v;
  teskcfg::ReadBatchFile(file, v);
  std::string saved = teskcfg::WriteBatchFile(v);
  EXPECT_EQ(saved, kRemarks + Dos({"@ECHO OFF", "CD \\DOORS\\TESK", "REM my own note",
                                   "THETESK.EXE /N%1 /PD:\\BBS\\NODE%1 /X  ", "CD \\BBS"}));
  // A fresh EditorValues makes sure the second save draws only on the saved text, not on anything
  // left from the first read.
  EditorValues again;
  teskcfg::ReadBatchFile(saved, again);
  EXPECT_EQ(teskcfg::WriteBatchFile(again), saved);
}

// The lines of a batch file that DOS would run the game from: the
// program's name in any case, outside a REM remark.
std::vector<std::string> GameLines(const std::string& batch) {
  std::vector<std::string> found;
  for (std::string line : tesk::SplitTextLines(batch)) {
    // The search runs on a copy in capitals, but the line is returned as it was written, so the
    // caller can also check its case.
    std::string upper = line;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The name may stand anywhere in the line, which catches "@thetesk.exe" too. A remark is
    // recognised only when "REM " is at the very start.
    if (upper.find("THETESK.EXE") != std::string::npos && upper.rfind("REM ", 0) != 0) found.push_back(line);
  }
  return found;
}

// A launcher line left from an older set-up (or a copy in small letters)
// would start the game a second time, as the wrong node; a save keeps one.
TEST(BatchFileWritten, AnOlderLauncherLineIsReplacedNotKept) {
  // `launcher` is the single game line that must be left, with its separating blanks; `others` are
  // lines that must survive the save.
  struct Case {
    const char* name;
    std::string file;
    std::string launcher;   // the one line left
    std::vector<std::string> others;
  } cases[] = {
      {"an older line before the one read",
       Dos({"THETESK.EXE /N1 /PC:\\BBS", "CD \\BBS", "THETESK.EXE /N%1 /PC:\\BBS\\NODE%1"}),
       "THETESK.EXE /N%1 /PC:\\BBS\\NODE%1   ", {"CD \\BBS"}},
      {"an older line after it, in small letters",
       Dos({"THETESK.EXE /N2 /PD:\\BBS /X", "thetesk.exe /N9 /PZ:"}), "THETESK.EXE /N2 /PD:\\BBS /X  ", {}},
      {"only a line in small letters: it is read and written back in capitals",
       Dos({"@ECHO OFF", "@thetesk.exe /N3 /PD:\\NODE3"}), "THETESK.EXE /N3 /PD:\\NODE3   ", {"@ECHO OFF"}},
      {"a remark naming the program is a remark",
       Dos({"REM was: THETESK.EXE /N7 /PA:", "THETESK.EXE /N4 /PB:"}), "THETESK.EXE /N4 /PB:   ",
       {"REM was: THETESK.EXE /N7 /PA:"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorValues v;
    teskcfg::ReadBatchFile(c.file, v);
    std::string saved = teskcfg::WriteBatchFile(v);
    // Comparing the whole list checks two things at once: just one line still starts the game, and
    // it is the right one.
    EXPECT_EQ(GameLines(saved), std::vector<std::string>{c.launcher}) << saved;
    // The CR LF is part of the search, so a kept line with something added at its end does not
    // pass.
    for (const std::string& other : c.others) EXPECT_NE(saved.find(other + "\r\n"), std::string::npos) << other;
    // Saving what was saved changes nothing.
    EditorValues again;
    teskcfg::ReadBatchFile(saved, again);
    EXPECT_EQ(teskcfg::WriteBatchFile(again), saved);
  }
}

TEST(BatchFileWritten, TheFirstFileHoldsNodeOneAndTheDefaultPath) {
  EditorValues v;
  teskcfg::ReadBatchFile(teskcfg::FirstBatchFile(), v);
  // The first file is a bare launcher line, without the remarks or the three blanks of a saved
  // one. The reader has to cope with both forms.
  EXPECT_EQ(teskcfg::FirstBatchFile(), Dos({"THETESK.EXE /N1 /PC:\\BBS"}));
  EXPECT_EQ(v.node, "1");
  EXPECT_EQ(v.dropPath, "C:\\BBS");
}

TEST(NodeNumber, SavingKeepsEveryNodeTheGameTakes) {
  struct Case {
    const char* stored;
    const char* saved;
  };
  // A number from 1 up to three digits stays, so 300 is kept and 1000 is not. A percent sign stays
  // only with a digit after it: %0 is kept, while % and %a become 1, as do an empty node and 0.
  for (Case c : {Case{"12", "12"}, Case{"255", "255"}, Case{"1", "1"}, Case{"7", "7"}, Case{"%1", "%1"},
                 Case{"%0", "%0"}, Case{"", "1"}, Case{"0", "1"}, Case{"x", "1"}, Case{"%", "1"},
                 Case{"%a", "1"}, Case{"300", "300"}, Case{"1000", "1"}}) {
    EXPECT_EQ(teskcfg::SavedNode(c.stored), c.saved) << "stored " << c.stored;
  }
}

TEST(NodeNumber, ALaunchersNodeFollowsABatchParameterInThePath) {
  struct Case {
    const char* node;
    const char* path;
    const char* launcher;
  };
  // A node that is itself a parameter wins over the path. Otherwise %1 or %2 in the path replaces
  // the stored number, so 3 with /srv/node%2/drop gives %2. A lone % and %0 in the path do not
  // count: the first row of that kind falls back to 1 and the other keeps its 5.
  for (Case c : {Case{"1", "C:\\BBS\\NODE%1", "%1"}, Case{"3", "/srv/node%2/drop", "%2"},
                 Case{"%3", "/srv/node%1", "%3"},   // a parameter of its own stays
                 Case{"4", "/srv/node4", "4"}, Case{"", "/srv/node%", "1"}, Case{"5", "/srv/node%0", "5"},
                 Case{"12", "C:\\BBS", "12"}}) {
    EditorValues v;
    v.node = c.node;
    v.dropPath = c.path;
    EXPECT_EQ(teskcfg::LauncherNode(v), c.launcher) << c.node << " " << c.path;
  }
}

TEST(NodeNumber, TheOneCharacterEntry) {
  struct Case {
    const char* typed;
    const char* previous;
    const char* node;
  };
  // A typed digit from 1 to 9 is the node, and any other typed character gives 1 even over a
  // previous 7. An empty entry keeps the previous node if it is usable; from "3x" only the 3 is
  // left, and from "x" or nothing comes 1.
  for (Case c : {Case{"5", "1", "5"}, Case{"1", "7", "1"}, Case{"0", "7", "1"}, Case{"Q", "7", "1"},
                 Case{"", "7", "7"}, Case{"", "25", "25"}, Case{"", "%1", "%1"}, Case{"", "", "1"},
                 Case{"", "3x", "3"}, Case{"", "x", "1"}}) {
    EXPECT_EQ(teskcfg::NodeFromEntry(c.typed, c.previous), c.node)
        << "typed '" << c.typed << "' over '" << c.previous << "'";
  }
}

TEST(CommandLineSafety, BlanksAndTheShellsOperatorsAreRefused) {
  // The percent sign must pass because batch parameters need it, and the empty string because a
  // switch place may be unused.
  for (const char* ok : {"C:\\BBS", "/srv/bbs/node1", "/B19200", "%1", "", "D:\\BBS\\NODE%1"})
    EXPECT_TRUE(teskcfg::SafeOnCommandLine(ok)) << ok;
  for (const char* bad : {"C:\\MY BBS", "C:\\BBS&DEL", "/X|FORMAT", "/X>NUL", "/X<IN", "C:\\^", "\"C:\\BBS\""})
    EXPECT_FALSE(teskcfg::SafeOnCommandLine(bad)) << bad;
}

TEST(ShellLauncher, HoldsTheSameCommandLine) {
  EditorValues v;
  v.node = "12";
  v.dropPath = "/srv/bbs/node12";
  v.keptSwitches = {"/X", "", ""};
  // The script's lines end in LF alone, unlike the batch file's, since sh would take a CR as part
  // of the last word. Empty switch places leave no blanks here.
  EXPECT_EQ(teskcfg::WriteShellLauncher(v, "./thetesk"),
            "#!/bin/sh\n"
            "# Starts the game for one caller: the board runs this instead of Tesk.bat.\n"
            "# It plays the game of the directory it stands in, wherever that is copied or moved.\n"
            "# THETESK is the game program; change it when thetesk lives elsewhere (teskcfg keeps it).\n"
            "THETESK=./thetesk\n"
            "cd \"$(dirname -- \"$0\")\" || exit 1\n"
            "exec \"$THETESK\" /N12 /P/srv/bbs/node12 /X\n");
  // The program comes back exactly as it stands after THETESK=, quotes included, so it can be
  // written into the next script without quoting it again.
  EXPECT_EQ(teskcfg::ReadShellProgram(teskcfg::WriteShellLauncher(v, "'/opt/my games/thetesk'")),
            "'/opt/my games/thetesk'");
  // With no THETESK= line there is nothing to keep; the path in the exec line is not taken in its
  // place.
  EXPECT_EQ(teskcfg::ReadShellProgram("#!/bin/sh\nexec ./thetesk\n"), std::nullopt);
}

// Runs a shell command line; its output goes to `out`.  True when it could
// be started and ended with status 0.
testing::AssertionResult RunShell(const std::string& command, std::string& out) {
  // popen passes on standard output only, which is why the callers add 2>&1 to see the shell's
  // error messages as well.
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return testing::AssertionFailure() << "cannot run " << command;
  char buffer[256];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  // pclose gives the wait status, which is 0 only after a normal exit with code 0, so a signal or
  // a failing pclose is also reported.
  int status = ::pclose(pipe);
  if (status != 0) return testing::AssertionFailure() << "status " << status << ", output:\n" << out;
  return testing::AssertionSuccess();
}

// The script really runs: a stand-in program prints the arguments it got,
// so quoting mistakes show as split, lost or expanded words.
TEST(ShellLauncher, TheShellHandsTheGameExactlyTheseWords) {
  cfgtest::ScratchDir dir;
  // The blank in the directory name is deliberate: an unquoted cd or program path in the script
  // would break on it.
  std::filesystem::create_directory(dir / "game dir");
  // pwd comes first so the output also proves which directory the script changed to. The brackets
  // show where each argument begins and ends.
  dir.Write("game dir/thetesk", "#!/bin/sh\npwd\nfor a in \"$@\"; do echo \"[$a]\"; done\n");
  std::filesystem::permissions(dir / "game dir/thetesk", std::filesystem::perms::owner_all);

  EditorValues v;
  v.node = "%1";
  // The path holds a command substitution, a single quote and backquotes; each must reach the
  // program as plain characters.
  v.dropPath = "C:\\BBS\\$(touch pwned)'`x`";
  // The empty place is in the middle, so a script that passed it on would print an extra []
  // between the two switches.
  v.keptSwitches = {"/X;ls", "", "/B19200"};
  dir.Write("game dir/tesk.sh", teskcfg::WriteShellLauncher(v, "./thetesk"));

  // Run from elsewhere, by its path: the script finds its own directory.
  std::string command = "cd / && sh '" + (dir / "game dir/tesk.sh") + "' 7 2>&1";
  std::string out;
  EXPECT_TRUE(RunShell(command, out));
  EXPECT_EQ(out, (dir / "game dir") + "\n[/N7]\n[/PC:\\BBS\\$(touch pwned)'`x`]\n[/X;ls]\n[/B19200]\n");
  // Had the substitution run, its file would be here, because the script has already changed to
  // this directory when it starts the game.
  EXPECT_FALSE(std::filesystem::exists(dir / "game dir/pwned"));
}

// A board that passes its node as %1 often uses it in the drop-file path
// too; both become the script's argument, and nothing else expands.
TEST(ShellLauncher, ABatchParameterInThePathBecomesTheScriptsArgument) {
  cfgtest::ScratchDir dir;
  dir.Write("thetesk", "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done\n");
  std::filesystem::permissions(dir / "thetesk", std::filesystem::perms::owner_all);

  EditorValues v;
  v.node = "%1";
  v.dropPath = "/srv/$(touch pwned)/`x`/node%1";
  // A kept switch follows the script's arguments too: with 7 and B given, /M%2 arrives as /MB.
  v.keptSwitches = {"/M%2", "", ""};
  dir.Write("tesk.sh", teskcfg::WriteShellLauncher(v, "./thetesk"));

  std::string command = "sh '" + (dir / "tesk.sh") + "' 7 B 2>&1";
  std::string out;
  EXPECT_TRUE(RunShell(command, out));
  EXPECT_EQ(out, "[/N7]\n[/P/srv/$(touch pwned)/`x`/node7]\n[/MB]\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
}

// The set-up of a Linux board with several nodes: one tesk.sh, run as
// "tesk.sh <node>", the drop-file path following the node.  The node switch
// must follow the same argument, even where the editor still holds node 1,
// and Tesk.bat must say the same.
TEST(ShellLauncher, TheBoardsNodeArgumentReachesBothTheNodeSwitchAndThePath) {
  cfgtest::ScratchDir dir;
  dir.Write("thetesk", "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done\n");
  std::filesystem::permissions(dir / "thetesk", std::filesystem::perms::owner_all);

  // All four stored nodes must give the same result, because the %1 in the path decides the node
  // switch.
  for (const char* node : {"1", "", "7", "%1"}) {
    SCOPED_TRACE(std::string("node '") + node + "'");
    EditorValues v;
    v.node = node;
    v.dropPath = "/srv/bbs/node%1";
    dir.Write("tesk.sh", teskcfg::WriteShellLauncher(v, "./thetesk"));
    // Two arguments are tried on the same script, which shows that the node is taken at run time
    // and not fixed when the script is written.
    for (const char* argument : {"2", "12"}) {
      std::string out;
      EXPECT_TRUE(RunShell("sh '" + (dir / "tesk.sh") + "' " + argument + " 2>&1", out));
      EXPECT_EQ(out, std::string("[/N") + argument + "]\n[/P/srv/bbs/node" + argument + "]\n");
    }
    std::vector<std::string> batch = tesk::SplitTextLines(teskcfg::WriteBatchFile(v));
    EXPECT_EQ(batch.back(), "THETESK.EXE /N%1 /P/srv/bbs/node%1   ");
  }
}

TEST(ShellQuoting, PlainWordsStayPlain) {
  EXPECT_EQ(teskcfg::ShellQuote("/N1"), "/N1");
  EXPECT_EQ(teskcfg::ShellQuote("/P/srv/bbs-1/node_2"), "/P/srv/bbs-1/node_2");
  // An empty word needs its quotes, or the shell would drop the argument altogether.
  EXPECT_EQ(teskcfg::ShellQuote(""), "''");
  // Nothing can escape a quote inside single quotes, so the word is closed, an escaped quote is
  // added and the quoting is opened again.
  EXPECT_EQ(teskcfg::ShellQuote("it's"), "'it'\\''s'");
}

// What the board runs: the launcher line's words, as the game's switch
// reader takes them, select the node and the drop-file directory.
TEST(LauncherLine, TheGameTakesNodeAndPathFromIt) {
  cfgtest::ScratchDir drop;
  EditorValues v;
  v.node = "12";
  v.dropPath = drop.path();
  v.keptSwitches = {"/B19200", "", ""};
  std::vector<std::string> lines = tesk::SplitTextLines(teskcfg::WriteBatchFile(v));
  std::vector<std::string> args;
  std::string launcher = lines.back();
  // Starting at the first blank skips the program's name. Each round takes the text up to the next
  // blank; the blanks at the end of the line give empty words, which are left out, and the search
  // ends when no blank follows.
  for (size_t i = launcher.find(' '); i != std::string::npos;) {
    size_t end = launcher.find(' ', i + 1);
    std::string word = launcher.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
    if (!word.empty()) args.push_back(word);
    i = end;
  }
  tesk::DoorSettings s;
  ASSERT_TRUE(tesk::ParseSwitches(args, s).ok);
  EXPECT_EQ(s.node, 12);
  // The switch reader adds the closing slash to the directory, so the expected value has one more
  // character than the path written.
  EXPECT_EQ(s.dropDirectory, drop.path() + "/");
  EXPECT_EQ(s.lockBaud, 19200u);
}

}  // namespace
