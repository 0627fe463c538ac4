// The front door (thetesk /T) with real callers: Debian's telnet client on
// loopback, two at once on their own nodes, one hanging up while the other
// plays on, a third above the node count refused with a line; the password
// file; a hostile client beside a playing one; and the one address it
// listens on.  Every connection is to 127.0.0.x, a handful at most.
#include "tests/e2e/nodes_steps.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "doorkit/doorkit.h"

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
                       const std::string& address = "127.0.0.1", std::vector<File> more = {},
                       PlayerRoster roster = TwoPlayers()) {
  std::string text;
  for (const std::string& line : control) text += line + "\r\n";
  std::vector<File> files = GameFiles(roster);
  for (File& f : more) files.push_back(std::move(f));
  Session s = Session::Start({.control = "BBSTYPE DOOR32\r\nLISTENPORT 0\r\n" + text,
                              .dropFile = std::nullopt,
                              .files = std::move(files),
                              .args = {"/T"},
                              .line = Line::Pty,
                              .env = Clock()});
  EXPECT_TRUE(s.WaitFor("Gullwrack front door listening on " + address + ":"));
  const std::string row = s.Row(1);
  port = row.substr(row.rfind(':') + 1);
  port = port.substr(0, port.find(' '));
  return s;
}

Session Telnet(const std::string& port, const std::string& from = "") {
  std::vector<std::string> args = {"127.0.0.1", port};
  if (!from.empty()) args.insert(args.begin(), {"-b", from});
  return Session::Start({.control = std::nullopt,
                         .dropFile = std::nullopt,
                         .screens = false,
                         .args = args,
                         .line = Line::Pty,
                         .program = "/usr/bin/telnet"});
}

testing::AssertionResult LogOn(Session& caller, const std::string& name) {
  if (auto r = caller.WaitFor("Your first and last name:"); !r) return r;
  caller.Type(name + "\r");
  return EnterToTheDocks(caller);
}

// A raw TCP connection to 127.0.0.1 (or another loopback address), from
// `from` where given (any 127.x address is the machine's own on Linux).
int Connect(const std::string& port, const char* address = "127.0.0.1", const char* from = nullptr,
            int receiveBuffer = 0) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (receiveBuffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  if (from) {
    sockaddr_in b{};
    b.sin_family = AF_INET;
    ::inet_pton(AF_INET, from, &b.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&b), sizeof b) != 0) {
      ::close(fd);
      return -1;
    }
  }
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


// Everything a caller sent until now, read without waiting for more.
std::string Drain(int fd) {
  std::string got;
  char buf[4096];
  for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT)) > 0;) got.append(buf, static_cast<size_t>(n));
  return got;
}

// Reads from `fd` until `text` arrived or `seconds` passed; false when the
// connection closed first or the time ran out.
bool ReadUntil(int fd, const std::string& text, int seconds, std::string* all = nullptr) {
  std::string got;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (got.find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > until) return false;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char buf[4096];
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    got.append(buf, static_cast<size_t>(n));
  }
  if (all) *all = got;
  return got.find(text) != std::string::npos;
}

int CountOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

File PasswordFile(const std::string& lines) { return File{"callers.pw", lines}; }

// The game finds Jane's record by her name cut to 20 characters, trimmed and
// without regard to case; the password file is found by exactly that key.
// A name padded past what a record holds is refused before any password,
// and every other spelling of her name is asked her own password.
TEST(FrontDoorNames, APaddedOrReSpeltNameAsksTheRealPlayersPasswordAndNeverPlaysHerRecord) {
  std::string port;
  Session door = StartFrontDoor({"LISTENPASSWORDS callers.pw", "LISTENPERADDRESS 0", "LISTENPERMINUTE 0"}, port,
                                "127.0.0.1", {PasswordFile("JANE PUBLIC\t" + doorkit::HashPassword("marooned") + "\n")});
  {
    Session padded = Telnet(port);
    ASSERT_TRUE(padded.WaitFor("Your first and last name:"));
    padded.Type("jane public" + std::string(15, ' ') + "X\r");
    ASSERT_TRUE(padded.WaitFor("A first or a last name is at most 20 characters."));
    EXPECT_THAT(padded.Screen(), Not(HasSubstr("Choose a password")));
    padded.CloseInput();
    padded.Exit();
  }
  for (const char* spelling : {"JANE PUBLIC", "  jane   Public  ", "Jane public"}) {
    SCOPED_TRACE(spelling);
    Session other = Telnet(port);
    ASSERT_TRUE(other.WaitFor("Your first and last name:"));
    other.Type(std::string(spelling) + "\r");
    ASSERT_TRUE(other.WaitFor("Password:"));
    EXPECT_THAT(other.Screen(), Not(HasSubstr("A new name here")));
    other.Type("chosen-by-him\r");
    ASSERT_TRUE(other.WaitFor("That is not the password."));
    other.CloseInput();
    other.Exit();
  }
  door.Signal(SIGTERM);
  EXPECT_EQ(door.Exit(), 0);
  EXPECT_EQ(CountOf(door.File("callers.pw").value_or(""), "\n"), 1) << "no second line for Jane";
  EXPECT_THAT(door.File("DOOR.LOG").value_or(""), Not(HasSubstr("start")));
}

// A client that keeps typing and never reads: the visit's output finds no
// room, and once a flush has waited past the short write limit the caller
// is taken for gone; his node is free for the next caller.
TEST(FrontDoorLimits, ACallerWhoFloodsAndNeverReadsIsCutOffAndHisNodeFreed) {
  std::string port;
  Session door = StartFrontDoor({"LISTENNODES 1"}, port);
  int flood = Connect(port, "127.0.0.1", nullptr, 2048);
  ASSERT_GE(flood, 0);
  ASSERT_TRUE(ReadUntil(flood, "Your first and last name:", 10));
  const std::string name = "Jane Public\r";
  ASSERT_EQ(::send(flood, name.data(), name.size(), MSG_NOSIGNAL), static_cast<ssize_t>(name.size()));
  ASSERT_TRUE(ReadUntil(flood, "TEST TITLE", 10));
  // The title's (L)ist, again and again, never read.
  const std::string keys(4096, 'L');
  const auto until = std::chrono::steady_clock::now() + 60s;
  bool freed = false;
  while (!freed && std::chrono::steady_clock::now() < until) {
    (void)::send(flood, keys.data(), keys.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    freed = door.WaitFor("node 1: free again", 200ms);
  }
  ASSERT_TRUE(freed) << "the flooder held his node for a minute";
  ::close(flood);
  Session next = Telnet(port);
  ASSERT_TRUE(next.WaitFor("Gullwrack, node 1"));
  next.CloseInput();
  next.Exit();
  door.Signal(SIGTERM);
  EXPECT_EQ(door.Exit(), 0);
  EXPECT_THAT(door.File("DOOR.LOG").value_or(""), HasSubstr("Jane Public  end  carrier lost"));
}

// A connection that types nothing holds its node only for the log-on
// limit; a caller typing a byte now and then no longer either.
TEST(FrontDoorLimits, ASilentConnectionIsFreedAfterTheLogOnLimit) {
  std::string port;
  Session door = StartFrontDoor({"LISTENNODES 1", "LISTENLOGONSECONDS 2", "IDLEMINUTES 5"}, port);
  int silent = Connect(port);
  ASSERT_GE(silent, 0);
  std::string said;
  ASSERT_TRUE(ReadUntil(silent, "Goodbye.", 8, &said)) << said;
  EXPECT_THAT(said, HasSubstr("The log-on took longer than 2 seconds."));
  ASSERT_TRUE(door.WaitFor("node 1: free again"));
  ::close(silent);

  int drip = Connect(port);
  ASSERT_GE(drip, 0);
  bool cut = false;
  for (int i = 0; i < 40 && !cut; ++i) {
    cut = ::send(drip, "a", 1, MSG_NOSIGNAL) < 0 || door.WaitFor("node 1: free again (status 0)", 200ms);
    (void)Drain(drip);
  }
  EXPECT_TRUE(cut) << "a byte every 200 ms kept the name question past the limit";
  ::close(drip);
  door.Signal(SIGTERM);
  EXPECT_EQ(door.Exit(), 0);
}

// Calls from one address beyond LISTENPERADDRESS are refused in a line
// without taking a node; a caller from another address plays.
TEST(FrontDoorLimits, ThreeSilentConnectionsFromOneAddressDoNotStopACallerFromAnother) {
  std::string port;
  Session door = StartFrontDoor({"LISTENNODES 4"}, port);
  int a = Connect(port, "127.0.0.1", "127.0.0.1");
  int b = Connect(port, "127.0.0.1", "127.0.0.1");
  ASSERT_TRUE(door.WaitFor("node 2: call from 127.0.0.1"));
  int c = Connect(port, "127.0.0.1", "127.0.0.1");
  ASSERT_GE(c, 0);
  std::string said;
  EXPECT_TRUE(ReadUntil(c, "Sorry: 2 calls are already open from your address.", 5, &said)) << said;
  ASSERT_TRUE(door.WaitFor("refused a call from 127.0.0.1"));

  Session jane = Telnet(port, "127.0.0.2");
  ASSERT_TRUE(jane.WaitFor("Gullwrack, node 3"));
  ASSERT_TRUE(LogOn(jane, "Jane Public"));
  jane.CloseInput();
  jane.Exit();
  for (int fd : {a, b, c}) ::close(fd);
  door.Signal(SIGTERM);
  EXPECT_EQ(door.Exit(), 0);
}

// Each wrong password is a line of the door log with the name and the
// address; the answers from that address come slower and slower, on the
// next call too.
TEST(FrontDoorLimits, ThreeWrongPasswordsLeaveThreeLogLinesAndTheFourthTryIsDelayed) {
  std::string port;
  Session door = StartFrontDoor({"LISTENPASSWORDS callers.pw", "LISTENFAILDELAY 1"}, port, "127.0.0.1",
                                {PasswordFile("JANE PUBLIC\t" + doorkit::HashPassword("marooned") + "\n")});
  {
    Session wrong = Telnet(port);
    ASSERT_TRUE(wrong.WaitFor("Your first and last name:"));
    wrong.Type("Jane Public\r");
    for (const char* guess : {"guess1", "guess2", "guess3"}) {
      ASSERT_TRUE(wrong.WaitFor("Password:"));
      wrong.Type(std::string(guess) + "\r");
      ASSERT_TRUE(wrong.WaitFor("That is not the password."));
    }
    ASSERT_TRUE(wrong.WaitFor("Goodbye."));
    wrong.Exit();
  }
  const std::string log = door.File("DOOR.LOG").value_or("");
  EXPECT_EQ(CountOf(log, "  node 1  Jane Public  logon  wrong password from 127.0.0.1\r\n"), 3) << log;
  Session right = Telnet(port);
  ASSERT_TRUE(right.WaitFor("Your first and last name:"));
  right.Type("Jane Public\r");
  ASSERT_TRUE(right.WaitFor("Password:"));
  const auto typed = std::chrono::steady_clock::now();
  right.Type("marooned\r");
  ASSERT_TRUE(right.WaitFor(kTestTitleMark, 15s));
  // Three failures: the fourth answer waits 1 s doubled twice.
  EXPECT_GE(std::chrono::steady_clock::now() - typed, 4s);
  right.Type("Q");
  right.Exit();
  door.Signal(SIGTERM);
  EXPECT_EQ(door.Exit(), 0);
}

// The front door's settings are checked before it listens; a refusal
// names its keyword, and nothing listens.
TEST(FrontDoorSettings, BadSettingsStopTheStartAndNameTheirKeyword) {
  struct Case {
    std::vector<std::string> lines;
    const char* said;
    int status;
  } cases[] = {
      {{"LISTENPORT abc"}, "ERROR: LISTENPORT \"abc\" is not a number from 1 to 65535", 1},
      {{"LISTENPORT -5"}, "ERROR: LISTENPORT \"-5\" is not a number", 1},
      {{"LISTENPORT 70000"}, "ERROR: LISTENPORT \"70000\" is not a number", 1},
      {{"LISTENNODES 300"}, "ERROR: LISTENNODES \"300\" is not a number from 0 to 255", 1},
      {{"LISTENADDRESS 0.0.0.0"}, "ERROR: LISTENADDRESS 0.0.0.0 takes callers from the network", 1},
      {{"LISTENPASSWORDS /nonexistent/dir/callers.pw"}, "ERROR: LISTENPASSWORDS: the password file", 1},
      {{"RLOGINPORT ANY", "RLOGINFROM board.example.org"}, "ERROR: RLOGINFROM \"board.example.org\"", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    std::vector<std::string_view> lines = {"BBSTYPE DOOR32"};
    for (const std::string& l : c.lines) lines.push_back(l);
    std::string text;
    for (std::string_view l : lines) text += std::string(l) + "\r\n";
    Session s = Session::Start({.control = text, .dropFile = std::nullopt, .args = {"/T"}});
    EXPECT_EQ(s.Exit(), c.status);
    EXPECT_THAT(s.Stderr(), HasSubstr(c.said));
    EXPECT_THAT(s.Screen() + s.Stderr(), Not(HasSubstr("listening")));
  }
  // A misspelt keyword is named, and the start goes on.
  std::string port;
  Session door = StartFrontDoor({"LISTENPROT 27024", "LISTENADDRESS 0.0.0.0", "LISTENOPEN YES"}, port, "0.0.0.0");
  EXPECT_THAT(door.Screen(), HasSubstr("WARNING: unknown keyword LISTENPROT (misspelt?) is ignored"));
  door.Signal(SIGTERM);
  EXPECT_EQ(door.Exit(), 0);
}

// RLogin from a board: only from RLOGINFROM, the name from the handshake,
// no password; a board's [TAG] keeps its callers apart from another's.
Session Rlogin(const std::string& port, const std::string& name) {
  Session s = Session::Start({.control = std::nullopt,
                              .dropFile = std::nullopt,
                              .screens = false,
                              .args = {"STDIO,rawer", "TCP:127.0.0.1:" + port},
                              .line = Line::Pty,
                              .program = "/usr/bin/socat"});
  s.Type(std::string(1, '\0') + std::string(1, '\0') + name + std::string(1, '\0') + "ansi/38400" +
         std::string(1, '\0'));
  return s;
}

TEST(FrontDoorRlogin, ABoardsCallerPlaysUnderItsTagAndAnotherAddressIsRefused) {
  PlayerRoster roster = TwoPlayers();
  AddPlayer(roster, 3, "[BBS1]John", "Smith", "Johnny", kToday, 3000);
  std::string port;
  Session door = StartFrontDoor({"RLOGINPORT ANY", "LISTENPASSWORDS callers.pw"}, port, "127.0.0.1",
                                {PasswordFile("JOHN SMITH\t" + doorkit::HashPassword("telnetjohn") + "\n")},
                                roster);
  ASSERT_TRUE(door.WaitFor("RLogin for boards on 127.0.0.1:"));
  std::string row = door.Row(2);
  const std::string rport = row.substr(row.rfind(':') + 1);

  // Not a trusted board: closed before a byte.
  int stranger = Connect(rport, "127.0.0.1", "127.0.0.3");
  ASSERT_GE(stranger, 0);
  char byte;
  EXPECT_EQ(::recv(stranger, &byte, 1, 0), 0) << "the untrusted address was sent something";
  ::close(stranger);
  ASSERT_TRUE(door.WaitFor("refused an RLogin call from 127.0.0.3"));

  {
    Session one = Rlogin(rport, "[BBS1]John Smith");
    ASSERT_TRUE(EnterToTheDocks(one)) << "[BBS1]John Smith is the known player";
    EXPECT_THAT(one.Screen(), Not(HasSubstr("Password")));
    one.CloseInput();
    one.Exit();
  }
  {
    Session two = Rlogin(rport, "[BBS2]John Smith");
    ASSERT_TRUE(two.WaitFor(kTestTitleMark));
    two.Type("E");
    ASSERT_TRUE(two.WaitFor("TEST INTRO"));
    two.Type(" ");
    ASSERT_TRUE(two.WaitFor("You have never visited this Island before.")) << "[BBS2]John Smith is a new player";
    two.CloseInput();
    two.Exit();
  }
  {
    // Untagged, the name is a telnet caller's with a password: refused.
    Session plain = Rlogin(rport, "John Smith");
    ASSERT_TRUE(plain.WaitFor("That name is kept for a caller with a password here"));
    plain.Exit();
  }
  ASSERT_TRUE(door.WaitFor("node 1: free again"));
  door.Signal(SIGTERM);
  EXPECT_EQ(door.Exit(), 0);
  const std::string log = door.File("DOOR.LOG").value_or("");
  EXPECT_THAT(log, HasSubstr("  [BBS1]John Smith  start  telnet"));
  EXPECT_THAT(log, HasSubstr("  [BBS2]John Smith  start  telnet"));
}

// A visit killed outright writes no end of its own: the front door, which
// sees it end by the signal, writes it.  A listener killed outright leaves
// its visits playing, and the one started after it counts their nodes as
// taken until they end.
TEST(FrontDoorService, KilledVisitsAreLoggedAndARestartedListenerKeepsTheirNodes) {
  std::string port;
  Session door = StartFrontDoor({"LISTENNODES 1"}, port);
  auto visitPid = [](const Session& s) {
    const std::string screen = s.Screen();
    const size_t at = screen.rfind("(process ");
    return at == std::string::npos ? -1 : std::stoi(screen.substr(at + 9));
  };
  {
    Session jane = Telnet(port);
    ASSERT_TRUE(LogOn(jane, "Jane Public"));
    ASSERT_TRUE(door.WaitFor("node 1: call from"));
    const int pid = visitPid(door);
    ASSERT_GT(pid, 0);
    ::kill(pid, SIGKILL);
    ASSERT_TRUE(door.WaitFor("node 1: free again (signal 9)"));
    jane.Exit();
  }
  EXPECT_THAT(door.File("DOOR.LOG").value_or(""), HasSubstr("  node 1  Jane Public  end  killed by signal 9\r\n"));

  // The listener killed while Mary plays: her visit plays on, and a new
  // listener in the same directory leaves her node taken.
  Session mary = Telnet(port);
  ASSERT_TRUE(LogOn(mary, "Mary Read"));
  door.Signal(SIGKILL);
  (void)door.Exit();
  Session again = Session::Start({.control = std::nullopt,
                                  .dropFile = std::nullopt,
                                  .args = {"-c", "cd '" + door.Dir() + "' && exec '" + DoorProgram() + "' /T"},
                                  .line = Line::Pty,
                                  .env = Clock(),
                                  .program = "/bin/sh"});
  ASSERT_TRUE(again.WaitFor("Gullwrack front door listening on 127.0.0.1:"));
  std::string row = again.Row(1);
  std::string port2 = row.substr(row.rfind(':') + 1);
  port2 = port2.substr(0, port2.find(' '));
  {
    Session busy = Telnet(port2);
    ASSERT_TRUE(busy.WaitFor("Sorry: all 1 node of Gullwrack are busy."));
    busy.Exit();
  }
  ASSERT_TRUE(DocksToTheGate(mary));
  mary.Type("R");
  ASSERT_TRUE(mary.WaitFor("Gullwrack: MAIN STREET"));
  mary.Type("QY");
  ASSERT_TRUE(mary.WaitFor("RETURNING YOU TO THE BBS"));
  mary.Exit();
  bool free = false;
  for (int i = 0; i < 50 && !free; ++i) {
    Session next = Telnet(port2);
    free = next.WaitFor("Gullwrack, node 1", 300ms);
    next.CloseInput();
    next.Exit();
  }
  EXPECT_TRUE(free) << "Mary's node stayed taken after her visit ended";
  again.Signal(SIGTERM);
  EXPECT_EQ(again.Exit(), 0);
}

// SIGHUP reads the control file again for new callers; a caller in play
// plays on, and a control file the front door would refuse is not taken.
// Closing the terminal the front door runs in stops it.
TEST(FrontDoorService, SighupReadsTheControlFileAgainForNewCallers) {
  std::string port;
  Session door = StartFrontDoor({"LISTENNODES 1"}, port);
  Session jane = Telnet(port);
  ASSERT_TRUE(LogOn(jane, "Jane Public"));
  auto rewrite = [&](const std::string& text) {
    FILE* f = std::fopen((door.Dir() + "/THETESK.CTL").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(text.c_str(), f);
    std::fclose(f);
  };
  rewrite("BBSTYPE DOOR32\r\nLISTENPORT 0\r\nLISTENNODES abc\r\n");
  door.Signal(SIGHUP);
  ASSERT_TRUE(door.WaitFor("SIGHUP: the control file was not taken"));
  {
    Session busy = Telnet(port);
    ASSERT_TRUE(busy.WaitFor("Sorry: all 1 node of Gullwrack are busy."));
    busy.Exit();
  }
  rewrite("BBSTYPE DOOR32\r\nLISTENPORT 0\r\nLISTENNODES 2\r\n");
  door.Signal(SIGHUP);
  ASSERT_TRUE(door.WaitFor("SIGHUP: new callers get the settings read again (up to 2 callers)"));
  Session mary = Telnet(port);
  ASSERT_TRUE(mary.WaitFor("Gullwrack, node 2"));
  ASSERT_TRUE(LogOn(mary, "Mary Read"));
  ASSERT_TRUE(DocksToTheGate(jane)) << "Jane plays on through both re-readings";
  jane.CloseInput();
  jane.Exit();
  // The sysop's terminal closing is a SIGHUP too, but of a terminal that is
  // gone: the front door stops, and Mary's visit saves as on a hang-up.
  door.CloseInput();
  EXPECT_EQ(door.Exit(), 0);
  ASSERT_TRUE(mary.WaitFor("Connection closed by foreign host."));
  mary.Exit();
  EXPECT_THAT(door.File("DOOR.LOG").value_or(""), HasSubstr("  node 2  Mary Read  end  carrier lost\r\n"));
}

}  // namespace
