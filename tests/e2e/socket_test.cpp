// Started by a board that passes the caller's telnet socket in DOOR32.SYS
// (comm type 2): the game talks over that socket, speaks telnet on it, and
// sends nothing to standard output, which the board may have pointed at its
// own log or at a pty it forwards to the caller, unless the sysop asks for
// the mirror (MIRROR).  The four board set-ups seen in trials keep working.  The last scenario is the real thing: the
// minibbs helper plays the board, and Debian's telnet client is the caller.
#include <gmock/gmock.h>

#include <regex>

#include "tests/e2e/harness.h"
#include "tests/e2e/scenarios.h"

namespace e2e {
namespace {

using testing::HasSubstr;
using testing::Not;

Scenario OnSocket() {
  return Scenario{.control = DosText({"BBSTYPE DOOR32"}),
                  .dropFile = File{"door32.sys", Door32Sys()},
                  .files = {TestTitle()},
                  .line = Line::Socket};
}

TEST(SocketDoor, TalksOverTheSocketAndKeepsStandardOutputForTheBoard) {
  Session s = Session::Start(OnSocket());
  ASSERT_TRUE(s.WaitFor(kTestTitleMark));
  s.Type("Q");
  EXPECT_EQ(s.Exit(), 0);
  EXPECT_THAT(s.Screen(), HasSubstr("Normal Termination"));
  EXPECT_THAT(s.Stdout(), Not(HasSubstr(kTestTitleMark)));
  EXPECT_THAT(s.Stdout(), Not(HasSubstr("\x1b[")))
      << "no screen control meant for the caller goes to standard output";
  EXPECT_FALSE(s.File("ERROR.LOG"));
}

size_t Count(const std::string& text, std::string_view part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A board that runs its doors on a pty may still leave the caller's socket
// open and name it in DOOR32.SYS; whatever the door's standard output is
// (a pipe, that pty), the caller's screen goes once, on the socket, and
// standard output stays silent unless the sysop asked for the mirror.
TEST(SocketDoor, TheCallersScreenArrivesOnceAndStandardOutputOnlyMirrorsOnRequest) {
  struct Case {
    const char* name;
    BoardSide side;
    bool mirror;
  };
  const Case cases[] = {
      {"standard output a pipe", BoardSide::Pipe, false},
      {"standard input and output a pty", BoardSide::Pty, false},
      {"a pipe, MIRROR on", BoardSide::Pipe, true},
      {"a pty, MIRROR on", BoardSide::Pty, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario scenario = OnSocket();
    scenario.boardSide = c.side;
    if (c.mirror) scenario.control = DosText({"BBSTYPE DOOR32", "MIRROR"});
    Session s = Session::Start(scenario);
    ASSERT_TRUE(s.WaitFor(kTestTitleMark));
    s.Type("Q");
    EXPECT_EQ(s.Exit(), 0);
    EXPECT_THAT(s.Screen(), HasSubstr("Normal Termination"));
    EXPECT_EQ(Count(s.Output(), kTestTitleMark), 1u) << "the caller's screen, once";
    if (c.mirror) {
      EXPECT_EQ(Count(s.Stdout(), kTestTitleMark), 1u);
      EXPECT_THAT(s.Stdout(), HasSubstr("Laura Kim   Node 3   Time left")) << "the status line";
    } else {
      EXPECT_EQ(s.Stdout(), "") << "nothing at all on standard output";
    }
    EXPECT_FALSE(s.File("ERROR.LOG"));
  }
}

// The four ways boards were seen to start the door: standard I/O with
// DOOR.SYS, standard I/O with a DOOR32.SYS whose handle is -1, the inherited
// socket, and a pty.  Each shows the title once, ends on Q, and ends
// cleanly when the caller hangs up.
TEST(SocketDoor, TheFourBoardSetUpsShowTheTitleOnceAndSurviveAHangUp) {
  struct SetUp {
    const char* name;
    Scenario scenario;
  };
  const SetUp setUps[] = {
      {"stdio with DOOR.SYS", Scenario{.files = {TestTitle()}}},
      {"stdio with DOOR32.SYS, handle -1",
       Scenario{.control = DosText({"BBSTYPE DOOR32"}),
                .dropFile = File{"DOOR32.SYS", Door32Sys("Laura Kim", 2, "-1")},
                .files = {TestTitle()}}},
      {"the inherited socket", OnSocket()},
      {"a pty with DOOR.SYS", Scenario{.files = {TestTitle()}, .line = Line::Pty}},
  };
  for (const SetUp& setUp : setUps) {
    SCOPED_TRACE(setUp.name);
    for (bool hangUp : {false, true}) {
      Session s = Session::Start(setUp.scenario);
      ASSERT_TRUE(s.WaitFor(kTestTitleMark));
      if (hangUp) {
        s.CloseInput();
      } else {
        s.Type("Q");
      }
      EXPECT_EQ(s.Exit(), 0) << (hangUp ? "hang-up" : "Q");
      EXPECT_EQ(Count(s.Output(), kTestTitleMark), 1u);
      if (!hangUp) {
        EXPECT_THAT(s.Screen(), HasSubstr("Normal Termination"));
      }
      EXPECT_FALSE(s.File("ERROR.LOG"));
    }
  }
}

TEST(SocketDoor, TakesKeysThroughTheClientsTelnetNegotiation) {
  // What a client sends unasked: its terminal type and window size offers,
  // a subnegotiation, then the key.
  Session s = Session::Start(OnSocket());
  ASSERT_TRUE(s.WaitFor(kTestTitleMark));
  s.SendRaw(std::string("\xff\xfb\x18\xff\xfb\x1f\xff\xfa\x1f\x00\x50\x00\x19\xff\xf0\xff\xfd\x01", 18));
  s.SendRaw("Q");
  EXPECT_EQ(s.Exit(), 0);
  EXPECT_THAT(s.Screen(), HasSubstr("Normal Termination"));
}

TEST(SocketDoor, DoublesTheByte255ItSends) {
  // CP437 255 (a hard blank) in a screen file is the telnet IAC byte: sent
  // alone it would swallow the character after it.
  Scenario scenario = OnSocket();
  scenario.files = {File{"Enter.tsk", "left\xffright (Q)uit\r\n"}};
  Session s = Session::Start(scenario);
  ASSERT_TRUE(s.WaitFor("(Q)uit"));
  EXPECT_THAT(s.Output(), HasSubstr("left\xffright"));
  s.Type("Q");
  EXPECT_EQ(s.Exit(), 0);
}

TEST(SocketDoor, EndsCleanlyWhenTheCallerHangsUp) {
  Session s = Session::Start(OnSocket());
  ASSERT_TRUE(s.WaitFor(kTestTitleMark));
  s.CloseInput();
  EXPECT_EQ(s.Exit(), 0);
  EXPECT_FALSE(s.File("ERROR.LOG"));
}

TEST(SocketDoor, ShowsTheTitleToDebiansTelnetClientAndGetsItsKeys) {
  Session bbs = Session::Start({.control = DosText({"BBSTYPE DOOR32"}),
                                .dropFile = std::nullopt,
                                .args = {"--port", "0", "--dir", "{dir}", "--drop", "{drop}", "--node", "3",
                                         "--log", "{drop}/door-stdout.log", "--name", "Anne Bonny"},
                                .program = MiniBbsProgram()});
  // The stand-in board ends its lines with a bare LF, so on its screen a
  // line starts where the one before it ended and a long path to the door
  // wraps the next; what it reports is read from its raw output instead.
  ASSERT_TRUE(bbs.WaitFor("waiting for a caller on 127.0.0.1:"));
  std::smatch listening;
  ASSERT_TRUE(std::regex_search(bbs.Output(), listening, std::regex("127\\.0\\.0\\.1:([0-9]+)\n")))
      << bbs.Output();
  const std::string port = listening[1];

  Session caller = Session::Start({.control = std::nullopt,
                                   .dropFile = std::nullopt,
                                   .screens = false,
                                   .args = {"127.0.0.1", port},
                                   .line = Line::Pty,
                                   .program = "/usr/bin/telnet"});
  ASSERT_TRUE(caller.WaitFor(ShippedTitleMark()));
  caller.Type("Q");
  ASSERT_TRUE(caller.WaitFor("Normal Termination"));
  EXPECT_EQ(bbs.Exit(), 0);
  EXPECT_THAT(bbs.Output(), HasSubstr("minibbs: the door ended with status 0\n"));
  caller.Exit();
}

}  // namespace
}  // namespace e2e
