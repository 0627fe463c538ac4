// Started as a board starts a native door: THETESK.CTL names the drop-file
// type, the drop file waits in the /P directory, and standard input and
// output are the caller's line (pipes, or a pty in cooked mode).  The caller
// sees the title screen; Q, a closed input and the board's signals all end
// the visit cleanly with exit status 0 and no error report.
#include <gmock/gmock.h>
#include <signal.h>

#include <algorithm>

#include "tests/e2e/harness.h"
#include "tests/e2e/scenarios.h"

namespace e2e {
namespace {

using testing::HasSubstr;
using testing::Not;

TEST(NativeDoor, ShowsTheShippedTitleScreenAndEndsNormallyOnQ) {
  Session s = Session::Start({});
  ASSERT_TRUE(s.WaitFor(ShippedTitleMark()));
  const std::vector<std::string> title = ShippedTitleRows();
  for (int row = 1; row <= 22; ++row) EXPECT_EQ(s.Row(row), title[row - 1]) << "row " << row;
  EXPECT_EQ(s.Cursor(), std::make_pair(1, 23)) << "the key is read at column 1, row 23";
  s.Type("Q");
  EXPECT_EQ(s.Exit(), 0);
  EXPECT_THAT(s.Screen(), HasSubstr("Normal Termination"));
  EXPECT_FALSE(s.File("ERROR.LOG"));
}

TEST(NativeDoor, IgnoresKeysTheTitleDoesNotOfferAndTakesALowerCaseQ) {
  Session s = Session::Start({.files = {TestTitle()}});
  ASSERT_TRUE(s.WaitFor(kTestTitleMark));
  s.Type("xz9 \r\n\x1b");
  s.Type("q");
  EXPECT_EQ(s.Exit(), 0);
  EXPECT_THAT(s.Screen(), HasSubstr("Normal Termination"));
}

TEST(NativeDoor, LeavesThePlayerFilesAsTheyWereWhenTheCallerQuitsAtTheTitle) {
  // A first visit leaves the player files the game starts with; a second,
  // over those files, quits at the title and must not change a byte.
  const char* kPlayerFiles[] = {"playern.dat", "players1.dat", "players2.dat"};
  std::vector<File> before = {TestTitle()};
  {
    Session first = Session::Start({.files = {TestTitle()}});
    ASSERT_TRUE(first.WaitFor(kTestTitleMark));
    first.Type("Q");
    ASSERT_EQ(first.Exit(), 0);
    for (const char* name : kPlayerFiles)
      if (auto bytes = first.File(name)) before.push_back(File{name, *bytes});
  }
  Session s = Session::Start({.files = before});
  ASSERT_TRUE(s.WaitFor(kTestTitleMark));
  s.Type("Q");
  EXPECT_EQ(s.Exit(), 0);
  for (const File& file : before) EXPECT_EQ(s.File(file.name), file.bytes) << file.name;
  for (const char* name : kPlayerFiles) {
    const bool existed = std::any_of(before.begin(), before.end(), [&](const File& f) { return f.name == name; });
    EXPECT_EQ(s.File(name).has_value(), existed) << name;
  }
  EXPECT_FALSE(s.File("ERROR.LOG"));
}

TEST(NativeDoor, EndsCleanlyWhenTheInputCloses) {
  Session s = Session::Start({.files = {TestTitle()}});
  ASSERT_TRUE(s.WaitFor(kTestTitleMark));
  s.CloseInput();
  EXPECT_EQ(s.Exit(), 0);
  EXPECT_FALSE(s.File("ERROR.LOG"));
}

TEST(NativeDoor, EndsCleanlyOnTheBoardsHangUpAndTerminateSignals) {
  for (int signal : {SIGHUP, SIGTERM}) {
    Session s = Session::Start({.files = {TestTitle()}});
    ASSERT_TRUE(s.WaitFor(kTestTitleMark));
    s.Signal(signal);
    EXPECT_EQ(s.Exit(), 0) << "signal " << signal;
    EXPECT_FALSE(s.File("ERROR.LOG")) << "signal " << signal;
  }
}

// A board that starts the door with standard input or output closed: the
// door's own first descriptors must not take their numbers.  They once did
// (its signal pipe became 0 and 1), and the door wrote its title into that
// pipe and then spun until the inactivity limit with nothing shown.  Now a
// closed descriptor reads as a caller who has gone: the door ends at once,
// cleanly, and no game file gets a byte meant for the screen.
TEST(NativeDoor, EndsAtOnceWhenStartedWithItsStandardInputOrOutputClosed) {
  for (const char* closed : {"<&- >&-", "<&-", "0<&- 1>&- 2>&-"}) {
    SCOPED_TRACE(closed);
    const std::string script = "exec '" + DoorProgram() + "' /N3 /P{drop} " + closed;
    Session s = Session::Start({.files = {TestTitle()},
                                .args = {"-c", script},
                                .env = {{"TESK_IDLE_SECONDS", "3600"}},
                                .program = "/bin/sh"});
    EXPECT_EQ(s.Exit(), 0) << "not the inactivity limit's hour";
    EXPECT_THAT(s.Output(), Not(HasSubstr("idle too long")));
    EXPECT_FALSE(s.File("ERROR.LOG"));
    EXPECT_EQ(s.File("players.lck").value_or(""), "");
    EXPECT_EQ(s.File("playern.dat").value_or("").find("TEST TITLE"), std::string::npos);
  }
}

struct DropFixture {
  const char* bbsType;
  const char* file;   // under tests/fixtures/dropfiles
};

TEST(NativeDoor, StartsFromEveryBoardsDropFileOnNode3) {
  const DropFixture fixtures[] = {
      {"DOORSYS", "doorsys/DOOR.SYS"},      {"WC30", "doorsys/DOOR.SYS"},
      {"RBBS", "dorinfo/DORINFO3.DEF"},     {"QUICK", "dorinfo/DORINFO3.DEF"},
      {"PCB15", "pcboard/PCBOARD.SYS"},     {"PCB14", "pcboard/PCBOARD.SYS"},
      {"PCB12", "pcb12/PCBOARD.SYS"},       {"PHOENIX", "infobbs/INFO.BBS"},
      {"SPITFIRE", "sfdoors/SFDOORS.DAT"},  {"WWIV", "chain/CHAIN.TXT"},
      {"2AM", "jumper/JUMPER.DAT"},         {"TRIBBS", "tribbs/TRIBBS.SYS"},
      {"CALLINFO", "callinfo/CALLINFO.BBS"},
      // Its socket handle is not open here, so the door stays on stdio.
      {"DOOR32", "door32/door32.sys"},
  };
  for (const DropFixture& f : fixtures) {
    const std::string path = f.file;
    Session s = Session::Start({.control = DosText({std::string("BBSTYPE ") + f.bbsType}),
                                .dropFile = File{path.substr(path.find('/') + 1), Fixture("dropfiles/" + path)},
                                .files = {TestTitle()}});
    EXPECT_TRUE(s.WaitFor(kTestTitleMark)) << f.bbsType << " " << f.file;
    s.Type("Q");
    EXPECT_EQ(s.Exit(), 0) << f.bbsType;
    EXPECT_FALSE(s.File("ERROR.LOG")) << f.bbsType;
  }
}

TEST(NativeDoor, FindsItsControlFileUnderTheSuffixOrTheFallbackName) {
  struct Case {
    const char* controlName;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"thetesk.ctl", {"/N3", "/P{drop}"}},          // any case
      {"THETESK2.CTL", {"/N3", "/P{drop}", "/M2"}},  // the /M suffix
      {"ddplus.ctl", {"/N3", "/P{drop}"}},           // the fallback
  };
  for (const Case& c : cases) {
    Session s = Session::Start({.controlName = c.controlName, .files = {TestTitle()}, .args = c.args});
    EXPECT_TRUE(s.WaitFor(kTestTitleMark)) << c.controlName;
    s.Type("Q");
    EXPECT_EQ(s.Exit(), 0) << c.controlName;
  }
}

TEST(NativeDoor, RunsOnACookedPtyAndRestoresItAfterwards) {
  // Boards hand doors a pty in cooked mode: the door must take a single Q
  // with no Enter behind it, and leave the terminal as it found it.
  const std::string script = "'" + DoorProgram() + "' /N3 /P{drop}; echo; echo \"status $?\"; " +
                             "echo \"modes $(stty -a | tr ' ;' '\\n\\n' | grep -x -e icanon -e -icanon -e echo -e -echo | tr '\\n' ' ')\"";
  Session s = Session::Start({.files = {TestTitle()},
                              .args = {"-c", script},
                              .line = Line::Pty,
                              .program = "/bin/bash"});
  ASSERT_TRUE(s.WaitFor(kTestTitleMark));
  s.Type("Q");
  ASSERT_TRUE(s.WaitFor("modes "));
  EXPECT_EQ(s.Exit(), 0);
  EXPECT_THAT(s.Screen(), HasSubstr("Normal Termination"));
  EXPECT_THAT(s.Screen(), HasSubstr("status 0"));
  EXPECT_THAT(s.Screen(), HasSubstr("modes icanon echo"));
}

TEST(LocalGame, LogsOnWithTheSysopsNamesAsDefaultsAndShowsTheTitle) {
  // What ./play starts: BBSTYPE LOCAL, no drop file, the sysop's terminal.
  Session s = Session::Start({.control = DosText({"SYSOPFIRST Anne", "SYSOPLAST Bonny", "BBSTYPE LOCAL"}),
                              .dropFile = std::nullopt,
                              .line = Line::Pty});
  ASSERT_TRUE(s.WaitFor("[Anne]"));
  s.Type("\r");
  ASSERT_TRUE(s.WaitFor("[Bonny]"));
  s.Type("\r");
  ASSERT_TRUE(s.WaitFor(ShippedTitleMark()));
  s.Type("Q");
  EXPECT_EQ(s.Exit(), 0);
  EXPECT_THAT(s.Screen(), HasSubstr("Normal Termination"));
}

}  // namespace
}  // namespace e2e
