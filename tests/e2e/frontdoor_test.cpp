// The front door (thetesk /T) with real callers: Debian's telnet client on
// loopback, two at once on their own nodes, one hanging up while the other
// plays on, a third above the node count refused with a line; the password
// file; a hostile client beside a playing one; and the one address it
// listens on.  Every connection is to 127.0.0.x, a handful at most.
#include "tests/e2e/nodes_steps.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace e2e;
using namespace e2e::nodes;
using testing::HasSubstr;
using testing::Not;

PlayerRoster TwoPlayers() {
  PlayerRoster r = BlankRoster();
  AddPlayer(r, 1, "Jane", "Public", "Jane", kToday, 1000);
  AddPlayer(r, 2, "Mary", "Read", "Mark", kToday, 2000);
  return r;
}

// The front door in a fresh game directory, its report on a terminal;
// `port` gets the port it shows.
Session StartFrontDoor(const std::vector<std::string>& control, std::string& port,
                       const std::string& address = "127.0.0.1") {
  std::string text;
  for (const std::string& line : control) text += line + "\r\n";
  Session s = Session::Start({.control = "BBSTYPE DOOR32\r\nLISTENPORT 0\r\n" + text,
                              .dropFile = std::nullopt,
                              .files = GameFiles(TwoPlayers()),
                              .args = {"/T"},
                              .line = Line::Pty,
                              .env = Clock()});
  EXPECT_TRUE(s.WaitFor("Gullwrack front door listening on " + address + ":"));
  const std::string row = s.Row(1);
  port = row.substr(row.rfind(':') + 1);
  port = port.substr(0, port.find(' '));
  return s;
}

Session Telnet(const std::string& port) {
  return Session::Start({.control = std::nullopt,
                         .dropFile = std::nullopt,
                         .screens = false,
                         .args = {"127.0.0.1", port},
                         .line = Line::Pty,
                         .program = "/usr/bin/telnet"});
}

testing::AssertionResult LogOn(Session& caller, const std::string& name) {
  if (auto r = caller.WaitFor("Your first and last name:"); !r) return r;
  caller.Type(name + "\r");
  return EnterToTheDocks(caller);
}

// A raw TCP connection to 127.0.0.1 (or another loopback address).
int Connect(const std::string& port, const char* address = "127.0.0.1") {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(std::stoi(port)));
  ::inet_pton(AF_INET, address, &a.sin_addr);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

TEST(FrontDoor, TwoTelnetCallersPlayOnTheirOwnNodesAndAThirdIsRefused) {
  std::string port;
  Session door = StartFrontDoor({"LISTENNODES 2", "LISTENPERADDRESS 0"}, port);
  Session jane = Telnet(port);
  ASSERT_TRUE(jane.WaitFor("Gullwrack, node 1"));
  ASSERT_TRUE(LogOn(jane, "Jane Public"));
  Session mary = Telnet(port);
  ASSERT_TRUE(mary.WaitFor("Gullwrack, node 2"));
  ASSERT_TRUE(LogOn(mary, "Mary Read"));

  Session third = Telnet(port);
  ASSERT_TRUE(third.WaitFor("Sorry: all 2 nodes of Gullwrack are busy.  Please call again later."));
  ASSERT_TRUE(third.WaitFor("Connection closed by foreign host."));
  third.Exit();

  // Jane hangs up in the middle of the game; Mary plays on to the end.
  jane.CloseInput();
  jane.Exit();
  ASSERT_TRUE(door.WaitFor("node 1: free again (status 0)"));
  ASSERT_TRUE(DocksToTheGate(mary));
  mary.Type("R");
  ASSERT_TRUE(mary.WaitFor("Gullwrack: MAIN STREET"));
  mary.Type("QY");
  ASSERT_TRUE(mary.WaitFor("RETURNING YOU TO THE BBS"));
  ASSERT_TRUE(door.WaitFor("node 2: free again (status 0)"));
  mary.Exit();

  // The freed node is the next caller's.
  Session next = Telnet(port);
  ASSERT_TRUE(next.WaitFor("Gullwrack, node 1"));
  next.CloseInput();
  next.Exit();

  door.Signal(SIGTERM);
  EXPECT_EQ(door.Exit(), 0);
  EXPECT_THAT(door.Screen(), HasSubstr("Gullwrack front door stopped"));
  const std::string log = door.File("DOOR.LOG").value_or("");
  EXPECT_THAT(log, HasSubstr("  node 1  Jane Public  start  telnet\r\n"));
  EXPECT_THAT(log, HasSubstr("  node 1  Jane Public  end  carrier lost\r\n"));
  EXPECT_THAT(log, HasSubstr("  node 2  Mary Read  end  normal\r\n"));
  PlayerRoster after = visit::SavedRoster(door);
  EXPECT_EQ(CountPlayers(after), 2);
  EXPECT_EQ(GetName(after, 1, NameField::FirstName), "Jane");
  EXPECT_FALSE(door.File("ERROR.LOG"));
}

TEST(FrontDoor, PasswordsAreChosenOnceKeptHashedAndAskedAfterwards) {
  std::string port;
  Session door = StartFrontDoor({"LISTENPASSWORDS callers.pw"}, port);
  {
    Session first = Telnet(port);
    ASSERT_TRUE(first.WaitFor("Your first and last name:"));
    first.Type("Jane Public\r");
    ASSERT_TRUE(first.WaitFor("Choose a password"));
    first.Type("short\rshort\r");
    ASSERT_TRUE(first.WaitFor("At least 6 characters, please."));
    first.Type("marooned\rmarooned\r");
    ASSERT_TRUE(first.WaitFor(kTestTitleMark));
    EXPECT_THAT(first.Screen(), Not(HasSubstr("marooned"))) << "stars, not the password";
    first.Type("Q");
    ASSERT_TRUE(door.WaitFor("node 1: free again"));
    first.Exit();
  }
  const std::string file = door.File("callers.pw").value_or("");
  EXPECT_THAT(file, testing::StartsWith("JANE PUBLIC\t$y$"));
  EXPECT_THAT(file, Not(HasSubstr("marooned")));
  {
    Session wrong = Telnet(port);
    ASSERT_TRUE(wrong.WaitFor("Your first and last name:"));
    wrong.Type("jane public\r");
    ASSERT_TRUE(wrong.WaitFor("Password:"));
    wrong.Type("guess1\rguess2\rguess3\r");
    ASSERT_TRUE(wrong.WaitFor("Goodbye."));
    EXPECT_THAT(wrong.Screen(), Not(HasSubstr("TEST TITLE")));
    wrong.Exit();
  }
  {
    Session right = Telnet(port);
    ASSERT_TRUE(right.WaitFor("Your first and last name:"));
    right.Type("Jane Public\r");
    ASSERT_TRUE(right.WaitFor("Password:"));
    right.Type("marooned\r");
    ASSERT_TRUE(right.WaitFor(kTestTitleMark));
    right.Type("Q");
    right.Exit();
  }
  EXPECT_EQ(door.File("callers.pw"), file) << "one line per caller, written once";
  door.Signal(SIGTERM);
  EXPECT_EQ(door.Exit(), 0);
}

// A client that floods garbage telnet commands and a line with no end,
// and one that connects and says nothing: the caller beside them plays,
// the front door stays up, and each of them holds only its own node.
TEST(FrontDoor, AHostileClientHoldsOnlyItsOwnNode) {
  std::string port;
  Session door = StartFrontDoor({"LISTENNODES 3", "LISTENPERADDRESS 3"}, port);
  int flood = Connect(port);
  int silent = Connect(port);
  ASSERT_GE(flood, 0);
  ASSERT_GE(silent, 0);
  std::string junk;
  for (int i = 0; i < 2000; ++i) junk += std::string("\xff\xfa\x1f\xff\xff\x00\xff\xfb\xff\xfd", 10) + std::string(40, 'A');
  for (int i = 0; i < 5; ++i) (void)::send(flood, junk.data(), junk.size(), MSG_NOSIGNAL | MSG_DONTWAIT);

  Session jane = Telnet(port);
  ASSERT_TRUE(jane.WaitFor("Gullwrack, node 3"));
  ASSERT_TRUE(LogOn(jane, "Jane Public"));
  ASSERT_TRUE(DocksToTheGate(jane));
  ::close(flood);
  ::close(silent);
  ASSERT_TRUE(door.WaitFor("node 1: free again"));
  ASSERT_TRUE(door.WaitFor("node 2: free again"));
  jane.CloseInput();
  jane.Exit();
  door.Signal(SIGTERM);
  EXPECT_EQ(door.Exit(), 0);
  EXPECT_FALSE(door.File("ERROR.LOG"));
}

// The front door's own output is its report: a MIRROR line does not put
// the callers' screens on it.  A caller who types ahead (his name and the
// title's Q at once) loses no key between the questions and the visit.
TEST(FrontDoor, ItsReportNeverCarriesACallersScreenAndTypedAheadKeysArrive) {
  std::string port;
  Session door = StartFrontDoor({"MIRROR"}, port);
  Session jane = Telnet(port);
  ASSERT_TRUE(jane.WaitFor("Your first and last name:"));
  jane.Type("Jane Public\rQ");
  ASSERT_TRUE(jane.WaitFor("Normal Termination"));
  ASSERT_TRUE(door.WaitFor("node 1: free again (status 0)"));
  jane.Exit();
  EXPECT_THAT(door.Screen(), Not(HasSubstr("TEST TITLE")));
  EXPECT_THAT(door.Screen(), Not(HasSubstr("first and last name")));
  door.Signal(SIGTERM);
  EXPECT_EQ(door.Exit(), 0);
}

TEST(FrontDoor, ListensOnTheConfiguredAddressOnly) {
  std::string port;
  Session door = StartFrontDoor({"LISTENADDRESS 127.0.0.2"}, port, "127.0.0.2");
  EXPECT_EQ(Connect(port, "127.0.0.1"), -1) << "not on the other loopback addresses";
  int fd = Connect(port, "127.0.0.2");
  EXPECT_GE(fd, 0);
  if (fd >= 0) ::close(fd);
  door.Signal(SIGTERM);
  EXPECT_EQ(door.Exit(), 0);

  // A name is never looked up: the door refuses to start.
  Session named = Session::Start({.control = DosText({"BBSTYPE DOOR32", "LISTENADDRESS localhost"}),
                                  .dropFile = std::nullopt,
                                  .args = {"/T"}});
  EXPECT_EQ(named.Exit(), 1);
  EXPECT_THAT(named.Stderr(), HasSubstr("LISTENADDRESS \"localhost\" is not a numeric IPv4 or IPv6 address"));
}

}  // namespace
