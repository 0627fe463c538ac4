// Started by a board that passes the caller's telnet socket in DOOR32.SYS
// (comm type 2): the game talks over that socket, speaks telnet on it, and
// sends nothing meant for the caller to standard output, which the board may
// have pointed at its own log.  The last scenario is the real thing: the
// minibbs helper plays the board, and Debian's telnet client is the caller.
#include <gmock/gmock.h>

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
  ASSERT_TRUE(bbs.WaitFor("waiting for a caller on 127.0.0.1:"));
  const std::string row = bbs.Row(1);
  const std::string port = row.substr(row.rfind(':') + 1);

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
  EXPECT_THAT(bbs.Screen(), HasSubstr("the door ended with status 0"));
  caller.Exit();
}

}  // namespace
}  // namespace e2e
