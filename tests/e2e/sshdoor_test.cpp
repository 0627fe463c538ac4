// The front door's SSH door with Debian's OpenSSH client on loopback: two
// callers at once on their own nodes, one hanging up while the other plays
// on; the password file of the telnet callers asked inside the channel,
// with a wrong password refused, logged with the caller's address and
// slowed as on telnet; the front door's limits per address and of the
// log-on; the host key made once, kept and checked by the client after a
// restart; the caller's window from his
// terminal; and no SSH or web port unless asked.
#include "tests/e2e/gate_steps.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <chrono>

namespace {

using namespace e2e;
using namespace e2e::gates;
using testing::HasSubstr;
using testing::Not;

PlayerRoster TwoPlayers() {
  PlayerRoster r = BlankRoster();
  AddPlayer(r, 1, "Jane", "Public", "Jane", kToday, 1000);
  AddPlayer(r, 2, "Mary", "Read", "Mark", kToday, 2000);
  return r;
}

testing::AssertionResult ChoosePassword(Session& caller, const std::string& name, const std::string& password) {
  if (auto r = caller.WaitFor("Your first and last name:"); !r) return r;
  caller.Type(name + "\r");
  if (auto r = caller.WaitFor("Choose a password"); !r) return r;
  caller.Type(password + "\r" + password + "\r");
  return EnterToTheDocks(caller);
}

TEST(SshDoor, TwoCallersPlayAtOnceAndAHangUpEndsOnlyItsOwnVisit) {
  Session door = StartGateDoor({"LISTENNODES 2", "SSHPORT 0", "LISTENPASSWORDS callers.pw"},
                               GameFiles(TwoPlayers()));
  ASSERT_TRUE(door.WaitFor("SSH door listening on 127.0.0.1:"));
  const std::string port = PortAfter(door, "SSH door listening on 127.0.0.1:");
  const std::string known = door.Dir() + "/known_hosts";
  Session jane = Ssh(port, known);
  ASSERT_TRUE(jane.WaitFor("Gullwrack, node 1"));
  ASSERT_TRUE(ChoosePassword(jane, "Jane Public", "marooned"));
  Session mary = Ssh(port, known);
  ASSERT_TRUE(mary.WaitFor("Gullwrack, node 2")) << door.WaitFor("refused", 2s) << door.Screen();
  ASSERT_TRUE(ChoosePassword(mary, "Mary Read", "seashell"));
  ASSERT_TRUE(door.WaitFor("node 2: ssh call from 127.0.0.1 port "));
  EXPECT_THAT(door.Screen(), HasSubstr("node 1: ssh call from 127.0.0.1 port "));

  jane.CloseInput();
  jane.Exit();
  ASSERT_TRUE(door.WaitFor("node 1: free again (status 0)"));
  ASSERT_TRUE(DocksToTheGate(mary));
  ASSERT_TRUE(QuitFromTheGate(mary)) << "the client ends with the visit, status 0\n" << mary.Screen();

  door.Signal(SIGTERM);
  EXPECT_EQ(door.Exit(), 0);
  const std::string log = door.File("DOOR.LOG").value_or("");
  EXPECT_THAT(log, HasSubstr("  node 1  Jane Public  end  carrier lost\r\n"));
  EXPECT_THAT(log, HasSubstr("  node 2  Mary Read  end  normal\r\n"));
  const std::string passwords = door.File("callers.pw").value_or("");
  EXPECT_THAT(passwords, HasSubstr("JANE PUBLIC\t$y$"));
  EXPECT_THAT(passwords, HasSubstr("MARY READ\t$y$"));
  EXPECT_THAT(passwords, Not(HasSubstr("marooned")));
  PlayerRoster after = visit::SavedRoster(door);
  EXPECT_EQ(CountPlayers(after), 2);
  EXPECT_FALSE(door.File("ERROR.LOG"));
}

// A wrong password inside the channel is what it is on telnet: each one a
// line of the door log with the name and the caller's address, and the
// next answer from that address slower.
TEST(SshDoor, WrongPasswordsAreLoggedWithTheCallersAddressAndSlowed) {
  Session door = StartGateDoor({"SSHPORT 0", "LISTENPASSWORDS callers.pw", "LISTENFAILDELAY 1"},
                               GameFiles(TwoPlayers()));
  ASSERT_TRUE(door.WaitFor("SSH door listening on 127.0.0.1:"));
  const std::string port = PortAfter(door, "SSH door listening on 127.0.0.1:");
  const std::string known = door.Dir() + "/known_hosts";
  {
    Session jane = Ssh(port, known);
    ASSERT_TRUE(ChoosePassword(jane, "Jane Public", "marooned"));
    jane.CloseInput();
    jane.Exit();
    ASSERT_TRUE(door.WaitFor("node 1: free again"));
  }
  {
    Session thief = Ssh(port, known);
    ASSERT_TRUE(thief.WaitFor("Your first and last name:"));
    thief.Type("jane public\r");
    for (const char* guess : {"guess1", "guess2", "guess3"}) {
      ASSERT_TRUE(thief.WaitFor("Password:"));
      thief.Type(std::string(guess) + "\r");
      ASSERT_TRUE(thief.WaitFor("That is not the password."));
    }
    ASSERT_TRUE(thief.WaitFor("Goodbye."));
    EXPECT_THAT(thief.Screen(), Not(HasSubstr("TEST TITLE")));
    EXPECT_THAT(thief.Screen(), Not(HasSubstr("guess"))) << "stars, not the password";
    thief.Exit();
  }
  const std::string log = door.File("DOOR.LOG").value_or("");
  EXPECT_EQ(Occurrences(log, "  node 1  jane public  logon  wrong password from 127.0.0.1\r\n"), 3) << log;
  Session jane = Ssh(port, known);
  ASSERT_TRUE(jane.WaitFor("Your first and last name:"));
  jane.Type("Jane Public\r");
  ASSERT_TRUE(jane.WaitFor("Password:"));
  const auto typed = std::chrono::steady_clock::now();
  jane.Type("marooned\r");
  ASSERT_TRUE(jane.WaitFor(kTestTitleMark, 15s));
  EXPECT_GE(std::chrono::steady_clock::now() - typed, 4s) << "three failures: 1 s doubled twice";
  jane.Type("Q");
  jane.Exit();
  door.Signal(SIGTERM);
  EXPECT_EQ(door.Exit(), 0);
}

// The front door counts an SSH caller by his own address, from his first
// moment: a second call from one address beyond LISTENPERADDRESS is turned
// away while another address's is taken; a connection that never finishes
// its SSH handshake is closed at the log-on limit and its node freed.
TEST(SshDoor, TheFrontDoorsLimitsHoldForSshCallers) {
  Session door = StartGateDoor({"SSHPORT 0", "LISTENPERADDRESS 1", "LISTENLOGONSECONDS 3"}, GameFiles(TwoPlayers()));
  ASSERT_TRUE(door.WaitFor("SSH door listening on 127.0.0.1:"));
  const std::string port = PortAfter(door, "SSH door listening on 127.0.0.1:");
  const std::string known = door.Dir() + "/known_hosts";
  Session first = Ssh(port, known);
  ASSERT_TRUE(first.WaitFor("Your first and last name:"));
  Session second = Ssh(port, known);
  EXPECT_NE(second.Exit(), 0) << "turned away before any SSH";
  ASSERT_TRUE(door.WaitFor("refused a call from 127.0.0.1"));
  EXPECT_THAT(door.Screen(), HasSubstr("too many calls open from this address"));
  Session other = Ssh(port, known, false, "", "127.0.0.2");
  ASSERT_TRUE(other.WaitFor("Your first and last name:"));
  ASSERT_TRUE(door.WaitFor("ssh call from 127.0.0.2 port "));
  // Nobody answers: each is closed at the log-on limit.
  ASSERT_TRUE(first.WaitFor("The log-on took longer than 3 seconds.", 10s));
  EXPECT_EQ(first.Exit(), 0);
  other.Exit();

  // A connection that sends no byte of SSH holds its node until then too.
  int silent = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in from{}, a{};
  from.sin_family = a.sin_family = AF_INET;
  ::inet_pton(AF_INET, "127.0.0.3", &from.sin_addr);
  ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&from), sizeof from), 0);
  a.sin_port = htons(static_cast<uint16_t>(std::stoi(port)));
  ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
  ASSERT_EQ(::connect(silent, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_TRUE(door.WaitFor("ssh call from 127.0.0.3 port "));
  const auto connected = std::chrono::steady_clock::now();
  // The server's SSH greeting, and then the end; the door's prompt never.
  std::string got;
  char buf[512];
  for (ssize_t n; (n = ::recv(silent, buf, sizeof buf, 0)) > 0;) got.append(buf, static_cast<size_t>(n));
  EXPECT_LT(std::chrono::steady_clock::now() - connected, 8s);
  EXPECT_THAT(got, testing::StartsWith("SSH-2.0-"));
  EXPECT_THAT(got, Not(HasSubstr("name")));
  for (int i = 0; i < 50 && Occurrences(door.Screen(), "free again") < 3; ++i) (void)door.WaitFor("\x01", 100ms);
  EXPECT_EQ(Occurrences(door.Screen(), "free again"), 3) << "its node is free again";
  ::close(silent);
  door.Signal(SIGTERM);
  EXPECT_EQ(door.Exit(), 0);
}

TEST(SshDoor, TheHostKeyIsMadeOnceKeptAcrossARestartAndKeptPrivate) {
  Session first = Session::Start({.control = ControlText({"SSHPORT 0", "SSHHOSTKEY keys/host.key"}),
                                  .dropFile = std::nullopt,
                                  .files = GameFiles(TwoPlayers()),
                                  .args = {"/T"},
                                  .line = Line::Pty});
  const std::string dir = first.Dir();
  // A directory that does not exist is the sysop's to make: the start says so.
  EXPECT_EQ(first.Exit(), 1);
  EXPECT_THAT(first.Screen(), HasSubstr("SSHPORT: cannot write the host key"));
  ASSERT_EQ(::mkdir((dir + "/keys").c_str(), 0700), 0);

  const std::string known = dir + "/known_hosts";
  {
    Session door = RestartGateDoor(dir);
    ASSERT_TRUE(door.WaitFor("SSH door listening on 127.0.0.1:"));
    ASSERT_TRUE(door.WaitFor("a new host key in keys/host.key"));
    struct stat st {};
    ASSERT_EQ(::stat((dir + "/keys/host.key").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    Session caller = Ssh(PortAfter(door, "SSH door listening on 127.0.0.1:"), known);
    ASSERT_TRUE(caller.WaitFor("Your first and last name:"));
    caller.CloseInput();
    caller.Exit();
    door.Signal(SIGTERM);
    EXPECT_EQ(door.Exit(), 0);
  }
  std::ifstream keyFile(dir + "/keys/host.key");
  const std::string key(std::istreambuf_iterator<char>(keyFile), {});
  EXPECT_THAT(key, testing::StartsWith("-----BEGIN OPENSSH PRIVATE KEY-----"));
  {
    Session door = RestartGateDoor(dir);
    ASSERT_TRUE(door.WaitFor("SSH door listening on 127.0.0.1:"));
    EXPECT_THAT(door.Screen(), Not(HasSubstr("a new host key")));
    // The client knows the key from the first start and accepts no other.
    Session caller = Ssh(PortAfter(door, "SSH door listening on 127.0.0.1:"), known, /*strict=*/true);
    ASSERT_TRUE(caller.WaitFor("Your first and last name:"));
    caller.CloseInput();
    caller.Exit();
    door.Signal(SIGTERM);
    EXPECT_EQ(door.Exit(), 0);
  }
  std::ifstream again(dir + "/keys/host.key");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), key);

  // A key others may read stops the start, as it stops sshd.
  ASSERT_EQ(::chmod((dir + "/keys/host.key").c_str(), 0644), 0);
  Session open = RestartGateDoor(dir);
  EXPECT_EQ(open.Exit(), 1);
  EXPECT_THAT(open.Screen(), HasSubstr("may be read by others (chmod 600 it)"));
}

TEST(SshDoor, TheCallersWindowComesFromHisTerminal) {
  // With passwords the screen stays at the password question after the name.
  Session door = StartGateDoor({"SSHPORT 0", "LISTENPASSWORDS callers.pw"}, GameFiles(TwoPlayers()));
  ASSERT_TRUE(door.WaitFor("SSH door listening on 127.0.0.1:"));
  Session small = Ssh(PortAfter(door, "SSH door listening on 127.0.0.1:"), door.Dir() + "/known_hosts", false,
                      "stty cols 70 rows 20");
  ASSERT_TRUE(small.WaitFor("Your first and last name:"));
  small.Type("Jane Public\r");
  ASSERT_TRUE(small.WaitFor("Your window is 70x20; the island is drawn for 80x24."));
  small.CloseInput();
  small.Exit();
  door.Signal(SIGTERM);
  EXPECT_EQ(door.Exit(), 0);
}

// OpenSSH in a UTF-8 terminal sends its LANG: the title's box characters
// come as UTF-8.  A client that says nothing gets the CP437 a telnet
// caller gets.  A command instead of a shell is refused.
TEST(SshDoor, AUtf8TerminalGetsUtf8AndACommandIsRefused) {
  std::vector<File> files = RosterFiles(TwoPlayers());
  files.push_back(TestIntro());
  Session door = StartGateDoor({"SSHPORT 0"}, files);
  ASSERT_TRUE(door.WaitFor("SSH door listening on 127.0.0.1:"));
  const std::string port = PortAfter(door, "SSH door listening on 127.0.0.1:");
  const std::string known = door.Dir() + "/known_hosts";
  for (bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "CP437");
    Session caller = Session::Start(
        {.control = std::nullopt,
         .dropFile = std::nullopt,
         .screens = false,
         .args = {"-c", "exec ssh -F /dev/null -tt -p " + port + " -o BatchMode=yes -o LogLevel=ERROR" +
                            " -o HostKeyAlias=gullwrack-test -o StrictHostKeyChecking=accept-new" +
                            " -o UserKnownHostsFile='" + known + "'" + (utf8 ? " -o SendEnv=LANG" : "") +
                            " play@127.0.0.1"},
         .line = Line::Pty,
         .charset = utf8 ? Charset::Utf8 : Charset::Cp437,
         .env = {{"LANG", "C.UTF-8"}},
         .program = "/bin/sh"});
    ASSERT_TRUE(caller.WaitFor("Your first and last name:"));
    caller.Type("Jane Public\r");
    ASSERT_TRUE(caller.WaitFor("Make your choice"));
    EXPECT_THAT(caller.Screen(), HasSubstr("\xe2\x95\x94\xe2\x95\x90\xe2\x95\x90")) << "a box's corner and edge";
    caller.Type("Q");
    ASSERT_TRUE(caller.WaitFor("Normal Termination"));
    EXPECT_EQ(caller.Exit(), 0);
  }
  Session command = Session::Start({.control = std::nullopt,
                                    .dropFile = std::nullopt,
                                    .screens = false,
                                    .args = {"-c", "ssh -F /dev/null -p " + port +
                                                       " -o BatchMode=yes -o HostKeyAlias=gullwrack-test"
                                                       " -o UserKnownHostsFile='" + known + "' play@127.0.0.1 id; echo status $?"},
                                    .line = Line::Pty,
                                    .program = "/bin/sh"});
  ASSERT_TRUE(command.WaitFor("status "));
  EXPECT_THAT(command.Screen(), Not(HasSubstr("uid=")));
  EXPECT_THAT(command.Screen(), Not(HasSubstr("status 0")));
  command.Exit();
  door.Signal(SIGTERM);
  EXPECT_EQ(door.Exit(), 0);
}

// Without SSHPORT and WEBPORT the front door listens on its telnet port
// alone and starts no gate; with them, on three ports, and its gates end
// with it.  A port that is no number stops the start, naming the keyword.
TEST(SshDoor, NothingListensOnSshOrWebPortsUnlessTheirKeywordsAreSet) {
  {
    Session door = StartGateDoor({}, GameFiles(TwoPlayers()));
    const int telnet = std::stoi(PortAfter(door, "front door listening on 127.0.0.1:"));
    EXPECT_EQ(ListeningPortsIn(door.Dir()), std::set<int>{telnet});
    for (int pid : ProcessesIn(door.Dir())) EXPECT_THAT(ProgramOf(pid), Not(HasSubstr("teskgate")));
    door.Signal(SIGTERM);
    EXPECT_EQ(door.Exit(), 0);
  }
  {
    Session door = StartGateDoor({"SSHPORT 0", "WEBPORT 0"}, GameFiles(TwoPlayers()));
    ASSERT_TRUE(door.WaitFor("web door listening on http://127.0.0.1:"));
    ASSERT_TRUE(door.WaitFor("SSH door listening on 127.0.0.1:"));
    const std::set<int> expected = {std::stoi(PortAfter(door, "front door listening on 127.0.0.1:")),
                                    std::stoi(PortAfter(door, "SSH door listening on 127.0.0.1:")),
                                    std::stoi(PortAfter(door, "web door listening on http://127.0.0.1:"))};
    EXPECT_EQ(ListeningPortsIn(door.Dir()), expected);
    const std::string dir = door.Dir();
    door.Signal(SIGTERM);
    EXPECT_EQ(door.Exit(), 0);
    // The gates notice the front door's end at once.
    for (int i = 0; i < 100 && !ProcessesIn(dir).empty(); ++i) ::usleep(50 * 1000);
    EXPECT_TRUE(ProcessesIn(dir).empty());
  }
  for (const char* line : {"SSHPORT abc", "WEBPORT 70000", "WEBPORT -5"}) {
    SCOPED_TRACE(line);
    Session door = Session::Start({.control = ControlText({line}), .dropFile = std::nullopt, .args = {"/T"}});
    EXPECT_EQ(door.Exit(), 1);
    EXPECT_THAT(door.Stderr(), HasSubstr(std::string(line).substr(0, 7) + " \""));
    EXPECT_THAT(door.Stderr(), HasSubstr("is not a number from 1 to 65535"));
  }
}

}  // namespace
