// The telnet codec as pure functions: negotiation answers, stripping of
// commands split anywhere, 0xFF escaping, and Enter as CR LF or CR NUL.
#include <gtest/gtest.h>

#include "doorkit/doorkit.h"

using namespace doorkit;

namespace {

// Feeds wire bytes to the telnet codec and compares the two things it yields, data for the door
// and replies for the client. Decode wraps one call to TelnetDecode and gathers both, while the
// TelnetState it is handed keeps option settings and unfinished commands between calls. Tests of
// negotiation make the offer first, because what counts as an agreement depends on it.
constexpr char IAC = '\xff', DONT = '\xfe', DO = '\xfd', WONT = '\xfc', WILL = '\xfb';
constexpr char SB = '\xfa', SE = '\xf0', NOP = '\xf1';
// The trailing underscore keeps the name clear of the ECHO macro that termios.h defines.
constexpr char ECHO_ = '\x01', SGA = '\x03', BINARY = '\x00', TTYPE = '\x18', NAWS = '\x1f';

// The braces build the string from three characters, so a BINARY option, a zero byte, is kept.
std::string Cmd(char verb, char option) { return {IAC, verb, option}; }

struct Decoded {
  std::string data;
  std::string replies;
};

// Output is fresh for each call, but the state is the caller's: pass the same one to continue a
// stream.
Decoded Decode(TelnetState& s, std::string_view wire) {
  Decoded d;
  TelnetDecode(s, wire, d.data, d.replies);
  return d;
}

}  // namespace

TEST(Telnet, TheOfferIsEchoAndSuppressGoAhead) {
  TelnetState s;
  EXPECT_EQ(TelnetOffer(s), Cmd(WILL, ECHO_) + Cmd(WILL, SGA));
}

TEST(Telnet, NegotiationIsAnsweredOnlyWhenSomethingChanges) {
  struct Case {
    const char* name;
    std::string wire;
    // A reply is due only when a setting changes or a request is refused. WILL SGA sent twice
    // changes it once and gets one DO SGA; a later WONT SGA changes it back and gets DONT SGA.
    std::string replies;
  } cases[] = {
      {"DO ECHO acknowledges our offer", Cmd(DO, ECHO_), ""},
      {"DO SGA acknowledges our offer", Cmd(DO, SGA), ""},
      {"DO BINARY is accepted", Cmd(DO, BINARY), Cmd(WILL, BINARY)},
      {"DO of anything else is refused", Cmd(DO, NAWS), Cmd(WONT, NAWS)},
      {"DONT ECHO turns our echo off", Cmd(DONT, ECHO_), Cmd(WONT, ECHO_)},
      {"DONT of an option we never had is ignored", Cmd(DONT, TTYPE), ""},
      {"WILL SGA is welcome", Cmd(WILL, SGA), Cmd(DO, SGA)},
      {"WILL of terminal type is refused", Cmd(WILL, TTYPE), Cmd(DONT, TTYPE)},
      {"WILL NAWS is refused", Cmd(WILL, NAWS), Cmd(DONT, NAWS)},
      {"WONT of an option they never had is ignored", Cmd(WONT, ECHO_), ""},
      {"WILL SGA twice is answered once", Cmd(WILL, SGA) + Cmd(WILL, SGA), Cmd(DO, SGA)},
      {"WILL then WONT SGA", Cmd(WILL, SGA) + Cmd(WONT, SGA), Cmd(DO, SGA) + Cmd(DONT, SGA)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TelnetState s;
    (void)TelnetOffer(s);
    Decoded d = Decode(s, c.wire);
    EXPECT_EQ(d.replies, c.replies);
    EXPECT_EQ(d.data, "");
  }
}

TEST(Telnet, CommandsAreStrippedFromTheData) {
  struct Case {
    const char* name;
    // The cases start from a std::string because adding two bare characters would add their
    // numbers.
    std::string wire;
    std::string data;
  } cases[] = {
      {"plain bytes", "abc", "abc"},
      {"a doubled 0xFF is one data byte", std::string("a") + IAC + IAC + "b", "a\xff" "b"},
      {"NOP between letters", std::string("a") + IAC + NOP + "b", "ab"},
      {"negotiation between letters", "a" + Cmd(DO, ECHO_) + "b", "ab"},
      {"a subnegotiation is skipped whole",
       std::string("a") + IAC + SB + NAWS + '\0' + 'P' + '\0' + '\x18' + IAC + SE + "b", "ab"},
      {"an escaped 0xFF inside a subnegotiation does not end it",
       std::string("a") + IAC + SB + TTYPE + IAC + IAC + 'x' + IAC + SE + "b", "ab"},
      {"CR LF is one Enter", "a\r\nb", "a\rb"},
      {"CR NUL is one Enter", std::string("a\r\0b", 4), "a\rb"},
      {"two Enters", "\r\n\r\n", "\r\r"},
      {"a lone LF stays", "a\nb", "a\nb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No offer is made here, as only the data is compared.
    TelnetState s;
    EXPECT_EQ(Decode(s, c.wire).data, c.data);
  }
}

TEST(Telnet, SequencesSplitAtEveryPointDecodeTheSame) {
  // Holds a doubled 0xFF, a negotiation, a subnegotiation with an escaped 0xFF in it, and both
  // forms of Enter, so the cuts below fall inside each kind of sequence.
  std::string wire = std::string("x") + IAC + IAC + "y" + Cmd(WILL, TTYPE) + IAC + SB + NAWS + "ab" +
                     IAC + IAC + IAC + SE + "z\r" + '\0' + "q\r\n";
  TelnetState whole;
  Decoded expected = Decode(whole, wire);
  ASSERT_EQ(expected.data, "x\xffyz\rq\r");
  ASSERT_EQ(expected.replies, Cmd(DONT, TTYPE));
  // Starting at 1 and stopping before the size leaves at least one byte on each side.
  for (size_t cut = 1; cut < wire.size(); ++cut) {
    SCOPED_TRACE(cut);
    TelnetState s;
    Decoded a = Decode(s, std::string_view(wire).substr(0, cut));
    Decoded b = Decode(s, std::string_view(wire).substr(cut));
    // Which call delivers a byte may vary with the cut; only the joined output must match.
    EXPECT_EQ(a.data + b.data, expected.data);
    EXPECT_EQ(a.replies + b.replies, expected.replies);
  }
}

TEST(Telnet, OutputDoublesEvery0xFF) {
  // The literal is broken after \xff because the b would otherwise be read as another hex digit.
  // Three of the five bytes are 0xFF, so eight go out.
  EXPECT_EQ(TelnetEscape("a\xff" "b\xff\xff"), "a\xff\xff" "b\xff\xff\xff\xff");
  // Line ends and ESC sequences pass unchanged.
  EXPECT_EQ(TelnetEscape("\x1b[0m\r\n"), "\x1b[0m\r\n");
}
