// The front door's pure parts: the window size from the telnet codec, the
// address it listens on, the names it admits, the DOOR32.SYS it hands the
// visit, and the password file's hashes.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include "doorkit/doorkit.h"

using namespace doorkit;

namespace {

// Checks the front door's helpers as plain calls, with no socket or running door. Telnet bytes go
// in as strings, and one TelnetState carries both the offer already made and any half-read command
// from one decode call to the next. The other tests pass text to the address, name and password
// helpers, and read a generated drop file back through the kit's own parser.
TEST(FrontDoorTelnet, TheOfferAsksForBinaryAndTheWindowSize) {
  TelnetState s;
  // The explicit length matters: option 0 is a zero byte, and a plain C string would stop there.
  // Six commands of three bytes make 18.
  EXPECT_EQ(TelnetFrontDoorOffer(s), std::string("\xff\xfb\x01\xff\xfb\x03\xff\xfb\x00\xff\xfd\x00\xff\xfd\x03\xff\xfd\x1f", 18));
  // The client's agreement needs no answer: nothing loops.
  std::string data, replies;
  // Each of these five commands agrees to something the offer named. Answering an agreement could
  // set both ends confirming each other without end.
  TelnetDecode(s, std::string("\xff\xfd\x01\xff\xfd\x03\xff\xfb\x1f\xff\xfb\x00\xff\xfd\x00", 15), data, replies);
  EXPECT_EQ(replies, "");
  EXPECT_EQ(data, "");
}

TEST(FrontDoorTelnet, TheWindowSizeIsReadSplitAnywhereAndNonsenseIsIgnored) {
  struct Case {
    const char* name;
    std::string wire;
    // Width and height are two bytes each, high byte first: 00 50 00 19 is 80 by 25. A 255 inside
    // is sent doubled, so 00 FF FF 00 30 is 255 by 48. Ignored cases leave both at 0.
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
    // Split 0 gives an empty first piece. The cap of 12 still reaches past the end of every short
    // case, and keeps the 100000-byte flood from being decoded at every offset.
    for (size_t split = 0; split <= std::min<size_t>(c.wire.size(), 12); ++split) {
      TelnetState s;
      (void)TelnetFrontDoorOffer(s);
      std::string data, replies;
      TelnetDecode(s, std::string_view(c.wire).substr(0, split), data, replies);
      TelnetDecode(s, std::string_view(c.wire).substr(split), data, replies);
      EXPECT_EQ(s.width, c.width);
      EXPECT_EQ(s.height, c.height);
      EXPECT_EQ(data, c.data);
      // The flood must not grow the stored subnegotiation with the input.
      EXPECT_LE(s.sub.size(), kTelnetSubBytes + 1);
    }
  }
}

// Same codec, but the state was opened with TelnetOffer, which never asked for the window size, so
// WILL NAWS is answered with DONT NAWS.
TEST(FrontDoorTelnet, ABoardsSocketStillRefusesTheWindowSize) {
  TelnetState s;
  (void)TelnetOffer(s);
  std::string data, replies;
  TelnetDecode(s, "\xff\xfb\x1f", data, replies);
  EXPECT_EQ(replies, "\xff\xfe\x1f");
}

TEST(FrontDoorAddress, OnlyANumericAddressIsTaken) {
  struct Case {
    const char* text;
    // Family 0 marks text that must be refused, including the short form 127.1 and an address with
    // a port attached.
    int family;
  } cases[] = {
      {"127.0.0.1", AF_INET}, {"0.0.0.0", AF_INET},  {"::1", AF_INET6},      {"fe80::1", AF_INET6},
      {"localhost", 0},       {"", 0},               {"127.0.0.1:23", 0},    {"127.1", 0},
      {"1.2.3.4 5", 0},       {"example.org", 0},    {"127.0.0.256", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::optional<ListenAddress> a = ParseListenAddress(c.text, 2323);
    ASSERT_EQ(a.has_value(), c.family != 0);
    if (!a) continue;
    EXPECT_EQ(a->address.ss_family, c.family);
    if (c.family == AF_INET) {
      // The port is stored in network byte order, hence ntohs before comparing.
      EXPECT_EQ(ntohs(reinterpret_cast<const sockaddr_in&>(a->address).sin_port), 2323);
    }
  }
}

// Allowed marks alone do not make a name: "J. R. O'Hara-Smith" passes, "..." does not.
TEST(FrontDoorNames, LettersDigitsBlanksAndAFewMarksOnly) {
  struct Case {
    const char* typed;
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
  std::optional<CallerInfo> caller =
      ParseDropFile(tesk::DropType::Door32, FrontDoorDropFile(2, 57, 9, "Anne Bonny"), settings);
  ASSERT_TRUE(caller);
  EXPECT_EQ(caller->firstName, "Anne");
  // The drop file holds one full name, which the parser splits at the blank.
  EXPECT_EQ(caller->lastName, "Bonny");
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
  // rfind from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(a.rfind("$y$", 0), 0u) << "yescrypt";
  EXPECT_NE(a, b) << "salted: the same password never hashes alike";
  EXPECT_EQ(a.find("correct"), std::string::npos);
  EXPECT_TRUE(CheckPassword("correct horse", a));
  EXPECT_TRUE(CheckPassword("correct horse", b));
  for (const char* wrong : {"", "correct hors", "correct horse ", "Correct horse"}) EXPECT_FALSE(CheckPassword(wrong, a)) << wrong;
  // A damaged stored hash must count as a wrong password.
  for (const char* broken : {"", "*", "plain text", "$y$"}) EXPECT_FALSE(CheckPassword("correct horse", broken)) << broken;
}

TEST(FrontDoorPasswords, TheFileIsFoundByTheNameWithoutRegardToCase) {
  // One entry a line, name and hash parted by a tab; both CR LF and bare LF endings occur, and no
  // CR may stay on the hash.
  const std::string file = "ANNE BONNY\t$y$j9T$abc$def\r\nMARY READ\t$y$j9T$ghi$jkl\n\nbroken line\n";
  EXPECT_EQ(FindPasswordHash(file, "anne", "bonny"), "$y$j9T$abc$def");
  EXPECT_EQ(FindPasswordHash(file, "Mary", "Read"), "$y$j9T$ghi$jkl");
  EXPECT_FALSE(FindPasswordHash(file, "Anne", ""));
  // The words match, but without a tab the line is no entry.
  EXPECT_FALSE(FindPasswordHash(file, "broken", "line"));
  EXPECT_FALSE(FindPasswordHash("", "Anne", "Bonny"));
}

}  // namespace
