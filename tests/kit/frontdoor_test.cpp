// The front door's pure parts: the window size from the telnet codec, the
// address it listens on, the names it admits, the DOOR32.SYS it hands the
// visit, and the password file's hashes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include "doorkit/doorkit.h"

using namespace doorkit;

namespace {

TEST(FrontDoorTelnet, TheOfferAsksForBinaryAndTheWindowSize) {
  TelnetState s;
  // The offer is six commands of three bytes: WILL ECHO, WILL SUPPRESS-GO-AHEAD, WILL BINARY, DO
  // BINARY, DO SUPPRESS-GO-AHEAD and DO NAWS (31, the window size). BINARY is option 0, so the
  // length 18 is given; without it the string would end at the first NUL.
  EXPECT_EQ(TelnetFrontDoorOffer(s), std::string("\xff\xfb\x01\xff\xfb\x03\xff\xfb\x00\xff\xfd\x00\xff\xfd\x03\xff\xfd\x1f", 18));
  // The client's agreement needs no answer: nothing loops.
  std::string data, replies;
  // DO ECHO, DO SUPPRESS-GO-AHEAD, WILL NAWS, WILL BINARY and DO BINARY agree to what the offer
  // left in s. Answering an agreement would invite another from the client, so replies must stay
  // empty.
  TelnetDecode(s, std::string("\xff\xfd\x01\xff\xfd\x03\xff\xfb\x1f\xff\xfb\x00\xff\xfd\x00", 15), data, replies);
  EXPECT_EQ(replies, "");
  EXPECT_EQ(data, "");
}

TEST(FrontDoorTelnet, TheWindowSizeIsReadSplitAnywhereAndNonsenseIsIgnored) {
  struct Case {
    const char* name;
    std::string wire;
    // The size is two big-endian 16-bit numbers: 00 50 00 19 is 80 by 25. A 255 inside it travels
    // doubled, so 00 FF FF 00 30 is 255 by 48. 0 by 0 marks a row whose size must not be taken.
    int width, height;
    std::string data;
  } cases[] = {
      {"80x25", std::string("\xff\xfa\x1f\x00\x50\x00\x19\xff\xf0", 9) + "Q", 80, 25, "Q"},
      {"a width of 255 escaped", std::string("\xff\xfa\x1f\x00\xff\xff\x00\x30\xff\xf0", 10), 255, 48, ""},
      {"zero rows", std::string("\xff\xfa\x1f\x00\x50\x00\x00\xff\xf0", 9), 0, 0, ""},
      {"too short", std::string("\xff\xfa\x1f\x00\x50\xff\xf0", 7), 0, 0, ""},
      {"another option", std::string("\xff\xfa\x18\x00\x50\x00\x19\xff\xf0", 9), 0, 0, ""},
      {"a flood inside one subnegotiation",
       std::string("\xff\xfa\x1f", 3) + std::string(100000, '\x01') + "\xff\xf0" + "k", 0, 0, "k"},
      {"a broken end", std::string("\xff\xfa\x1f\x00\x50\x00\x19\xff", 8) + "x", 80, 25, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A cut at 0 or at the end hands one call the whole wire and the other nothing. Twelve covers
    // each cut of the short rows; the flood of 100000 bytes is cut near its start, or the test
    // would decode it that many times over.
    for (size_t split = 0; split <= std::min<size_t>(c.wire.size(), 12); ++split) {
      // A new state for each cut, so that a size left by the previous one cannot pass for this
      // one's.
      TelnetState s;
      (void)TelnetFrontDoorOffer(s);
      std::string data, replies;
      TelnetDecode(s, std::string_view(c.wire).substr(0, split), data, replies);
      // The state carries the half-read command over to this call. Data is added to, not replaced:
      // with the cut at the end this call gets nothing, and the Q of the first call must still be
      // there.
      TelnetDecode(s, std::string_view(c.wire).substr(split), data, replies);
      EXPECT_EQ(s.width, c.width);
      EXPECT_EQ(s.height, c.height);
      EXPECT_EQ(data, c.data);
      // The bytes kept of a subnegotiation are bounded, however many arrive before its end. The k
      // after the flood must still come through as data.
      EXPECT_LE(s.sub.size(), kTelnetSubBytes + 1);
    }
  }
}

TEST(FrontDoorTelnet, ABoardsSocketStillRefusesTheWindowSize) {
  TelnetState s;
  (void)TelnetOffer(s);
  std::string data, replies;
  // WILL NAWS from the client. TelnetOffer, unlike TelnetFrontDoorOffer, leaves the window size
  // unasked, so the answer is DONT NAWS and the client sends no size.
  TelnetDecode(s, "\xff\xfb\x1f", data, replies);
  EXPECT_EQ(replies, "\xff\xfe\x1f");
}

TEST(FrontDoorAddress, OnlyANumericAddressIsTaken) {
  struct Case {
    const char* text;
    // 0 marks a text that must be refused: a host name, an address with a port or trailing text, a
    // short form such as 127.1, or a number above 255.
    int family;
  } cases[] = {
      {"127.0.0.1", AF_INET}, {"0.0.0.0", AF_INET},  {"::1", AF_INET6},      {"fe80::1", AF_INET6},
      {"localhost", 0},       {"", 0},               {"127.0.0.1:23", 0},    {"127.1", 0},
      {"1.2.3.4 5", 0},       {"example.org", 0},    {"127.0.0.256", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::optional<ListenAddress> a = ParseListenAddress(c.text, 2323);
    // An ASSERT, because the optional is dereferenced below.
    ASSERT_EQ(a.has_value(), c.family != 0);
    if (!a) continue;
    EXPECT_EQ(a->address.ss_family, c.family);
    if (c.family == AF_INET) {
      // The port is stored in network byte order, hence ntohs.
      EXPECT_EQ(ntohs(reinterpret_cast<const sockaddr_in&>(a->address).sin_port), 2323);
    }
  }
}

TEST(FrontDoorNames, LettersDigitsBlanksAndAFewMarksOnly) {
  struct Case {
    const char* typed;
    // Blanks and dots pass beside letters, but a name of nothing else is refused. So are the
    // backquote, the slash, the semicolon, an escape sequence and a CP437 letter above 127.
    bool ok;
  } cases[] = {
      {"Anne Bonny", true},   {"anne", true},         {"J. R. O'Hara-Smith", true}, {"Bob_2", true},
      {"", false},            {"   ", false},         {"...", false},               {"Anne`4Bonny", false},
      {"a/../../etc", false}, {"Anne\x1b[2J", false}, {"Jos\x82", false},           {"a;rm -rf", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsCallerName(c.typed), c.ok) << c.typed;
}

TEST(FrontDoorDropFile, IsADoor32SysTheKitReadsAsATelnetCaller) {
  tesk::DoorSettings settings;
  // Written and read back by the kit's own parser: node 2, 57 minutes left, socket handle 9. The
  // single name comes back split at its blank.
  std::optional<CallerInfo> caller =
      ParseDropFile(tesk::DropType::Door32, FrontDoorDropFile(2, 57, 9, "Anne Bonny"), settings);
  ASSERT_TRUE(caller);
  EXPECT_EQ(caller->firstName, "Anne");
  EXPECT_EQ(caller->lastName, "Bonny");
  // In DOOR32.SYS a communication type of 2 means telnet.
  EXPECT_EQ(caller->commType, 2);
  EXPECT_EQ(caller->socketHandle, 9);
  EXPECT_EQ(caller->minutesLeft, 57);
  EXPECT_EQ(caller->node, 2);
  EXPECT_TRUE(caller->ansi);
  EXPECT_FALSE(caller->local);
}

TEST(FrontDoorPasswords, HashesAreSaltedSlowAndCheckOnlyTheirOwnPassword) {
  const std::string a = HashPassword("correct horse");
  const std::string b = HashPassword("correct horse");
  ASSERT_FALSE(a.empty());
  // rfind with position 0 can match at the start alone, so this is a test for a prefix.
  EXPECT_EQ(a.rfind("$y$", 0), 0u) << "yescrypt";
  EXPECT_NE(a, b) << "salted: the same password never hashes alike";
  EXPECT_EQ(a.find("correct"), std::string::npos);
  EXPECT_TRUE(CheckPassword("correct horse", a));
  EXPECT_TRUE(CheckPassword("correct horse", b));
  for (const char* wrong : {"", "correct hors", "correct horse ", "Correct horse"}) EXPECT_FALSE(CheckPassword(wrong, a)) << wrong;
  // The password is the right one here, so the stored text alone must make the check fail: an
  // empty or malformed hash admits nobody.
  for (const char* broken : {"", "*", "plain text", "$y$"}) EXPECT_FALSE(CheckPassword("correct horse", broken)) << broken;
}

// The file is found by the roster's own key: the name cut to 20, trimmed,
// folded; a line written before (a padded name among them) still finds its
// record, and of two lines for one record the first counts.
TEST(FrontDoorPasswords, TheFileIsFoundByTheRostersNameKey) {
  // The line ends are mixed, one line is blank and one has no tab; the search must pass over these
  // and still find the records after them.
  const std::string file =
      "ANNE BONNY\t$y$j9T$abc$def\r\nMARY READ\t$y$j9T$ghi$jkl\n\nbroken line\n"
      "JANE PUBLIC\t$y$first\nJANE PUBLIC               X\t$y$padded\n"
      "ABCDEFGHIJKLMNOPQRSTUVWXY LONG\t$y$long\n";
  // Worked keys: "public", 15 blanks and X are 22 characters; cut to 20 the X is gone, and
  // trimming leaves "public", so this caller gets Jane Public's line. The 25 letters A to Y in the
  // file are cut to A to T, which is what the caller with 20 letters gives.
  struct Case {
    std::string first;
    std::string last;
    std::optional<std::string> hash;
  } cases[] = {
      {"anne", "bonny", "$y$j9T$abc$def"},
      {"Mary", "Read", "$y$j9T$ghi$jkl"},
      {"Mary", "Read   ", "$y$j9T$ghi$jkl"},
      {"Jane", "Public", "$y$first"},
      {"jane", "public" + std::string(15, ' ') + "X", "$y$first"},
      {"ABCDEFGHIJKLMNOPQRST", "long", "$y$long"},
      {"Anne", "", std::nullopt},
      {"broken", "line", std::nullopt},
      {"Mary", "Reade", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first + "|" + c.last);
    EXPECT_EQ(FindPasswordHash(file, c.first, c.last), c.hash);
  }
  EXPECT_FALSE(FindPasswordHash("", "Anne", "Bonny"));
  // The writer folds and trims as the search does, so that a line it writes is found again.
  EXPECT_EQ(PasswordFileLine("jane", "public  ", "$y$h"), "JANE PUBLIC\t$y$h\n");
}

// Cut to 20, "public", 15 blanks and X would become Jane Public's own key, so the name is refused
// before it can reach her record. Exactly 20 characters still pass, as the row of b's shows; 21 do
// not.
TEST(FrontDoorNames, ANameLongerThanARecordHoldsIsRefusedNotCut) {
  struct Case {
    std::string typed;
    bool taken;
    const char* first;
    const char* last;
  } cases[] = {
      {"Jane Public", true, "Jane", "Public"},
      {"  jane   public  ", true, "jane", "public"},
      {"Anne Mary Bonny", true, "Anne", "Mary Bonny"},
      {"jane public" + std::string(15, ' ') + "X", false, "", ""},
      {std::string(21, 'a') + " b", false, "", ""},
      {"a " + std::string(20, 'b'), true, "a", "bbbbbbbbbbbbbbbbbbbb"},
      {"a`4b", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::string first, last;
    // An empty answer means the name was taken; otherwise it is the reason for the refusal. Outer
    // blanks go, and the name splits at its first run of blanks, so "Anne Mary Bonny" has the last
    // name "Mary Bonny".
    std::string why = TakeCallerName(c.typed, first, last);
    EXPECT_EQ(why.empty(), c.taken) << why;
    if (!c.taken) continue;
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
  }
}

TEST(FrontGate, CallsPerAddressAtOnceAndPerMinuteAreCountedApart) {
  FrontLimits limits;
  limits.perAddress = 2;
  limits.perMinute = 3;
  FrontGate gate(limits);
  EXPECT_EQ(gate.Admit("10.0.0.1", 0), FrontRefusal::None);
  EXPECT_EQ(gate.Admit("10.0.0.1", 10), FrontRefusal::None);
  // Two calls are open, so the third is refused. It does not count towards the minute: if it did,
  // the call at 30 below would be the fourth and be refused as well.
  EXPECT_EQ(gate.Admit("10.0.0.1", 20), FrontRefusal::PerAddress);
  EXPECT_EQ(gate.Admit("10.0.0.2", 20), FrontRefusal::None) << "another address is not held up";
  gate.Left("10.0.0.1");
  EXPECT_EQ(gate.Admit("10.0.0.1", 30), FrontRefusal::None);
  gate.Left("10.0.0.1");
  EXPECT_EQ(gate.Admit("10.0.0.1", 40), FrontRefusal::PerMinute) << "three calls in the minute";
  // The third argument lifts the limit per minute, which refused the same address at the same
  // moment one line above.
  EXPECT_EQ(gate.Admit("10.0.0.1", 40, true), FrontRefusal::None) << "a trusted board's calls";
  gate.Left("10.0.0.1");
  gate.Left("10.0.0.1");
  // The calls at 0, 10 and 30 are more than 60000 ms old by now, and both open calls have left.
  EXPECT_EQ(gate.Admit("10.0.0.1", 60000 + 35), FrontRefusal::None) << "the minute has passed";
  // A limit of 0 means no limit: a hundred calls from one address within 100 ms, none of them
  // leaving, are all admitted.
  limits.perAddress = 0;
  limits.perMinute = 0;
  FrontGate open(limits);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(open.Admit("::1", i), FrontRefusal::None);
}

TEST(FrontGate, WrongPasswordsSlowAndThenLockAnAddressForAWhile) {
  FrontLimits limits;
  limits.failDelayMs = 1000;
  limits.lockFailures = 4;
  limits.lockMs = 600000;
  FrontGate gate(limits);
  // The first failure costs failDelayMs and each further one doubles it. Forty failures would come
  // to years, so the delay stops at 30000.
  const int64_t delays[] = {0, 1000, 2000, 4000, 8000};
  for (int f = 0; f < 5; ++f) EXPECT_EQ(FrontFailureDelayMs(limits, f), delays[f]) << f;
  EXPECT_EQ(FrontFailureDelayMs(limits, 40), 30000) << "at most half a minute";
  EXPECT_FALSE(gate.Failed("10.0.0.1", 0));
  EXPECT_FALSE(gate.Failed("10.0.0.1", 1));
  EXPECT_FALSE(gate.Failed("10.0.0.1", 2));
  EXPECT_EQ(gate.Failures("10.0.0.1", 3), 3);
  EXPECT_EQ(gate.Failures("10.0.0.2", 3), 0);
  // Failed answers true on the failure that reaches lockFailures, here the fourth. The lock runs
  // from that moment: 4 + 600000 = 600004, the first time at which Admit lets the address in
  // again.
  EXPECT_TRUE(gate.Failed("10.0.0.1", 4));
  EXPECT_EQ(gate.Admit("10.0.0.1", 5), FrontRefusal::LockedOut);
  EXPECT_EQ(gate.Admit("10.0.0.1", 5, true), FrontRefusal::LockedOut) << "even from a board's address";
  EXPECT_EQ(gate.Admit("10.0.0.2", 5), FrontRefusal::None);
  EXPECT_EQ(gate.Admit("10.0.0.1", 600004), FrontRefusal::None) << "the lock-out is over";
  EXPECT_EQ(gate.Failures("10.0.0.1", 600004), 0) << "and the failures are forgotten";
  EXPECT_THAT(FrontRefusalLine(FrontRefusal::PerAddress, FrontLimits{}),
              testing::HasSubstr("2 calls are already open from your address"));
}

TEST(FrontLogOn, TheDeadlineEndsTheCallWhateverTheCallerSends) {
  // Bytes are always waiting here, so a deadline checked just when the line falls silent would not
  // be noticed.
  MemoryLine inner(std::string(1000, 'a'));
  bool expired = false;
  auto line = WithLogOnDeadline(inner, FrontNowMs() + 50, expired);
  int got = 0;
  try {
    for (;;) {
      if (line->ReadByte(10) >= 0) ++got;
      // The first 990 bytes are read at once. After the next one the sleep of 100 ms outlasts the
      // 50 ms deadline, so the following read must throw while the inner line still has bytes
      // left.
      if (got > 990) ::usleep(100 * 1000);
    }
  } catch (const VisitEnded& e) {
    EXPECT_TRUE(IsCarrierLost(e));
  }
  // The exception looks like a lost carrier, so this flag is what tells a deadline from a real
  // hang-up.
  EXPECT_TRUE(expired);
  MemoryLine silent;
  bool silentExpired = false;
  auto quiet = WithLogOnDeadline(silent, FrontNowMs() - 1, silentExpired);
  EXPECT_THROW(quiet->ReadByte(-1), VisitEnded);
  EXPECT_TRUE(silentExpired);
}

TEST(FrontDoorRlogin, TheHandshakeIsReadSplitAnywhereAndBrokenOnesAreRefused) {
  // Four NULs frame three fields: one opens the handshake, and one ends each of client user,
  // server user and terminal with speed. Each NUL is a string of its own with a length, since a
  // plain literal would stop there.
  const std::string wire = std::string("\0", 1) + "jsmith" + std::string("\0", 1) + "[BBS1]John Smith" +
                           std::string("\0", 1) + "ansi-bbs/38400" + std::string("\0", 1) + "keys";
  for (size_t split = 1; split < wire.size(); ++split) {
    std::string buffer = wire.substr(0, split), error;
    RloginHandshake h;
    // The offset just past the last NUL, where the caller's four typed characters begin. The
    // handshake is complete from this split on.
    const size_t keys = wire.size() - 4;
    bool done = ReadRloginHandshake(buffer, h, error);
    EXPECT_EQ(done, split >= keys);
    if (done) {
      EXPECT_EQ(buffer, wire.substr(keys, split - keys)) << "what follows the handshake stays";
    } else {
      // False with no error means that more bytes are needed; false with an error, as for the
      // broken ones below, means that the call is to be refused.
      EXPECT_EQ(error, "");
      buffer += wire.substr(split);
      ASSERT_TRUE(ReadRloginHandshake(buffer, h, error)) << split;
    }
    EXPECT_EQ(h.clientUser, "jsmith");
    EXPECT_EQ(h.serverUser, "[BBS1]John Smith");
    EXPECT_EQ(h.terminal, "ansi-bbs/38400");
  }
  // The first does not open with a NUL. The second never ends its first field, and after 300
  // characters it must be refused rather than waited for.
  for (const std::string& broken : {std::string("x\0a\0b\0c\0", 8), std::string("\0", 1) + std::string(300, 'a')}) {
    std::string buffer = broken, error;
    RloginHandshake h;
    EXPECT_FALSE(ReadRloginHandshake(buffer, h, error));
    EXPECT_NE(error, "");
  }
}

// The tag keeps callers of the same name on two boards apart. It counts towards the 20 characters
// of the first name: "[BBS1]Johnathanjohnsons" is 6 + 17 = 23 and is refused.
TEST(FrontDoorRlogin, ABoardsTagStaysInFrontOfTheFirstName) {
  struct Case {
    const char* client;
    const char* server;
    bool taken;
    const char* first;
    const char* last;
  } cases[] = {
      {"", "[BBS1]John Smith", true, "[BBS1]John", "Smith"},
      {"", "[BBS2]John Smith", true, "[BBS2]John", "Smith"},
      {"John Smith", "", true, "John", "Smith"},
      {"pw", "Anne Bonny", true, "Anne", "Bonny"},
      {"", "[BBS1 John", false, "", ""},
      {"", "[]John", false, "", ""},
      {"", "[TOOLONGTAG]John", false, "", ""},
      {"", "[B/S]John", false, "", ""},
      {"", "[BBS1]Johnathanjohnsons Smith", false, "", ""},
      {"", "[BBS1]", false, "", ""},
      {"", "[BBS1]John\x1b[2J", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.client) + "|" + c.server);
    RloginHandshake h{c.client, c.server, "ansi/38400"};
    std::string first, last;
    // The server user is the name when there is one, and the client user is then ignored ("pw"
    // above); with an empty server user the client user is taken.
    std::string why = RloginCallerName(h, first, last);
    EXPECT_EQ(why.empty(), c.taken) << why;
    if (!c.taken) continue;
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
  }
  EXPECT_FALSE(RloginWantsAnsi({"", "x", "dumb/9600"}));
  EXPECT_TRUE(RloginWantsAnsi({"", "x", "vt100/38400"}));
  EXPECT_TRUE(AddressListed("127.0.0.1 ::1", "::1"));
  // Blanks and commas both separate the list, and addresses are compared by value, not spelling:
  // 0:0::1 is ::1.
  EXPECT_TRUE(AddressListed("192.0.2.7, 0:0::1", "::1"));
  EXPECT_FALSE(AddressListed("127.0.0.1 ::1", "127.0.0.2"));
  EXPECT_FALSE(AddressListed("", "127.0.0.1"));
}

TEST(FrontDoorSettings, EachProblemNamesItsKeyword) {
  struct Case {
    const char* text;
    const char* error;     // empty: none
    const char* warning;   // empty: none
  } cases[] = {
      {"LISTENPORT 2323", "", ""},
      {"LISTENPORT 0", "", ""},
      {"LISTENPORT abc", "LISTENPORT \"abc\"", ""},
      {"LISTENPORT 65536", "LISTENPORT \"65536\"", ""},
      {"LISTENPORT", "LISTENPORT \"\"", ""},
      {"LISTENPERADDRESS lots", "LISTENPERADDRESS \"lots\"", ""},
      {"LISTENLOGONSECONDS 0", "LISTENLOGONSECONDS 0", ""},
      {"IDLEMINUTES 99999", "IDLEMINUTES \"99999\"", ""},
      {"LISTENPROT 27024", "", "LISTENPROT"},
      {"RLOGINFORM 10.0.0.1", "", "RLOGINFORM"},
      {"LISTENADDRESS 0.0.0.0", "LISTENOPEN YES", ""},
      {"LISTENADDRESS ::", "LISTENOPEN YES", ""},
      {"LISTENADDRESS 127.0.0.5", "", ""},
      {"LISTENADDRESS 0.0.0.0\r\nLISTENOPEN YES", "", ""},
      {"LISTENADDRESS 0.0.0.0\r\nLISTENPASSWORDS pw", "", ""},
      {"RLOGINPORT 513\r\nRLOGINFROM 10.0.0.1 bbs.example.org", "RLOGINFROM \"bbs.example.org\"", ""},
      {"RLOGINPORT 513\r\nRLOGINFROM", "RLOGINFROM names no board", ""},
      {"RLOGINPORT 513\r\nRLOGINADDRESS here", "RLOGINADDRESS \"here\"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A row may hold two settings, parted by its own line end. That is how LISTENOPEN YES or
    // LISTENPASSWORDS is shown to lift the error on 0.0.0.0.
    const std::string text = std::string("BBSTYPE DOOR32\r\n") + c.text + "\r\n";
    tesk::DoorSettings settings;
    // The control file reads without error even for the faulty rows; it is CheckFrontDoorSettings
    // that reports them. A misspelt keyword is a warning, not an error.
    ASSERT_TRUE(tesk::ReadControlFile(text, settings).ok);
    FrontSettingsCheck check = CheckFrontDoorSettings(text, settings);
    if (*c.error) {
      ASSERT_EQ(check.errors.size(), 1u);
      EXPECT_THAT(check.errors[0], testing::HasSubstr(c.error));
    } else {
      // The message is evaluated on failure alone, so errors[0] is not touched when the list is
      // empty.
      EXPECT_TRUE(check.errors.empty()) << check.errors[0];
    }
    if (*c.warning) {
      ASSERT_EQ(check.warnings.size(), 1u);
      EXPECT_THAT(check.warnings[0], testing::HasSubstr(c.warning));
    } else {
      EXPECT_TRUE(check.warnings.empty());
    }
  }
}

}  // namespace
