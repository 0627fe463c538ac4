// The line backends on real descriptors: a socketpair for the telnet line,
// pipes and a pseudo-terminal for stdio, a pty's device for serial.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>

#include "doorkit/doorkit.h"

using namespace doorkit;

namespace {

// Drives each line backend through a real descriptor while the test plays the caller at the other
// end of the socketpair, pipe or pseudo-terminal. Output is buffered by Write and goes out at
// Flush, so the tests flush before they look at the far end. A far end that goes away must surface
// as a VisitEnded marked as a lost carrier, whichever backend is in use.
std::string ReadAvailable(int fd, int timeoutMs = 1000) {
  std::string out;
  pollfd p{fd, POLLIN, 0};
  // The full time-out applies only until the first bytes come; after that 50 ms of silence ends
  // the collecting.
  while (::poll(&p, 1, out.empty() ? timeoutMs : 50) > 0) {
    char buf[1024];
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

// ASSERT_EQ returns from the function it stands in, so a short write fails the test but does not
// stop the caller.
void WriteAll(int fd, std::string_view s) { ASSERT_EQ(::write(fd, s.data(), s.size()), static_cast<ssize_t>(s.size())); }

bool EndsAsCarrierLost(Line& line) {
  try {
    line.ReadByte(2000);
  } catch (const VisitEnded& e) {
    // Any other ending counts as false, and so does a byte or a time-out below.
    return IsCarrierLost(e) && e.processStatus() == 0;
  }
  return false;
}

struct Pty {
  int master = -1;
  int slave = -1;
  std::string name;
  Pty() {
    // O_NOCTTY keeps the pair from becoming the test process's controlling terminal.
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    // On failure the slave stays -1, which the tests check before using the pair.
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return;
    name = ::ptsname(master);
    slave = ::open(name.c_str(), O_RDWR | O_NOCTTY);
  }
  ~Pty() {
    if (slave >= 0) ::close(slave);
    if (master >= 0) ::close(master);
  }
};

}  // namespace

TEST(TelnetLine, TalksTelnetOverTheSocket) {
  int sv[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  EXPECT_TRUE(IsOpenSocket(sv[0]));
  auto line = OpenTelnetLine(sv[0]);
  // Opening the line sends the offer by itself, with no flush by the caller.
  EXPECT_EQ(ReadAvailable(sv[1]), "\xff\xfb\x01\xff\xfb\x03");

  // The client acknowledges, asks for window size, types a key, a 0xFF and
  // an Enter as CR NUL.
  WriteAll(sv[1], std::string("\xff\xfd\x01\xff\xfb\x1f" "k\xff\xff\r\0", 11));
  EXPECT_EQ(line->ReadByte(1000), 'k');
  EXPECT_EQ(line->ReadByte(1000), 0xFF);
  EXPECT_EQ(line->ReadByte(1000), '\r');
  // The NUL after the CR belongs to the same Enter, so no further key is waiting.
  EXPECT_EQ(line->ReadByte(0), -1);
  EXPECT_EQ(ReadAvailable(sv[1]), "\xff\xfe\x1f");   // DONT NAWS, nothing for DO ECHO

  line->Write("\xdb\xff");
  line->Flush();
  // 0xDB passes as it is; 0xFF is doubled, since a single one would start a telnet command.
  EXPECT_EQ(ReadAvailable(sv[1]), "\xdb\xff\xff");

  ::close(sv[1]);
  EXPECT_TRUE(EndsAsCarrierLost(*line));
  ::close(sv[0]);
}

TEST(TelnetLine, AWriteToAClosedSocketIsADroppedCarrier) {
  int sv[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  auto line = OpenTelnetLine(sv[0]);
  ::close(sv[1]);
  line->Write("hello");
  try {
    // Write only stores the bytes, so the closed peer is noticed here.
    line->Flush();
    FAIL() << "the write went through";
  } catch (const VisitEnded& e) {
    EXPECT_TRUE(IsCarrierLost(e));
  }
  ::close(sv[0]);
}

// A caller who stops reading: the socket (or the board's blocking pipe)
// fills, and a flush that has not gone out within the stall limit is a
// dropped carrier instead of a visit asleep in the kernel for ever.  The
// descriptor's own mode is left as the board gave it.
TEST(Lines, AReaderWhoStopsReadingIsADroppedCarrierAfterTheStallLimit) {
  enum Kind { Socket, Pipe, Terminal };
  struct Case {
    const char* name;
    Kind kind;
  } cases[] = {{"a blocking socket", Socket}, {"a blocking pipe", Pipe}, {"a blocking terminal", Terminal}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool socket = c.kind == Socket;
    int fds[2];
    if (c.kind == Socket) {
      ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    } else if (c.kind == Terminal) {
      // The line writes the pty's terminal side; nobody reads the other.
      fds[1] = ::posix_openpt(O_RDWR | O_NOCTTY);
      ASSERT_GE(fds[1], 0);
      ASSERT_EQ(::grantpt(fds[1]), 0);
      ASSERT_EQ(::unlockpt(fds[1]), 0);
      fds[0] = ::open(::ptsname(fds[1]), O_RDWR | O_NOCTTY);
      ASSERT_GE(fds[0], 0);
    } else {
      ASSERT_EQ(::pipe(fds), 0);
      std::swap(fds[0], fds[1]);   // the line writes fds[0]
    }
    const int flags = ::fcntl(fds[0], F_GETFL);
    ASSERT_FALSE(flags & O_NONBLOCK);
    int in[2];
    ASSERT_EQ(::pipe(in), 0);
    auto line = socket ? OpenTelnetLine(fds[0], 300) : OpenStdioLine(in[0], fds[0], 300);
    const auto start = std::chrono::steady_clock::now();
    bool dropped = false;
    try {
      for (int i = 0; i < 10000; ++i) {
        line->Write(std::string(4096, 'x'));
        line->Flush();
      }
    } catch (const VisitEnded& e) {
      dropped = IsCarrierLost(e);
    }
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(dropped);
    EXPECT_GE(took, std::chrono::milliseconds(300));
    EXPECT_LT(took, std::chrono::seconds(20)) << "a flush waited far past its limit";
    EXPECT_EQ(::fcntl(fds[0], F_GETFL), flags) << "the board's descriptor changed mode";
    for (int fd : {fds[0], fds[1], in[0], in[1]}) ::close(fd);
  }
}

// An RLogin caller's socket: bytes as they are both ways, no telnet.
TEST(PlainSocketLine, CarriesEightBitBytesAndFoldsCrLf) {
  int sv[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  auto line = OpenPlainSocketLine(sv[0]);
  line->Write("\xff\xfb\x01 caf\x82");
  line->Flush();
  EXPECT_EQ(ReadAvailable(sv[1]), "\xff\xfb\x01 caf\x82") << "no offer, no doubled 0xFF";
  WriteAll(sv[1], std::string("a\r\nb\r\0c\xff", 8));
  std::string got;
  for (int i = 0; i < 6; ++i) got.push_back(static_cast<char>(line->ReadByte(1000)));
  EXPECT_EQ(got, "a\rb\rc\xff");
  ::close(sv[1]);
  EXPECT_TRUE(EndsAsCarrierLost(*line));
  ::close(sv[0]);
}

TEST(Sockets, OnlyAnOpenSocketCountsAsOne) {
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  // An open descriptor is not enough; a pipe is refused too.
  EXPECT_FALSE(IsOpenSocket(p[0]));
  EXPECT_FALSE(IsOpenSocket(-1));
  EXPECT_FALSE(IsOpenSocket(987654));
  ::close(p[0]);
  ::close(p[1]);
}

TEST(StdioLine, PipesCarryBytesAndTheirEndIsADroppedCarrier) {
  int in[2], out[2];
  ASSERT_EQ(::pipe(in), 0);
  ASSERT_EQ(::pipe(out), 0);
  auto line = OpenStdioLine(in[0], out[1]);
  // An empty pipe whose writer is still open means no key yet, not a dropped carrier.
  EXPECT_EQ(line->ReadByte(0), -1);
  WriteAll(in[1], "ab");
  EXPECT_EQ(line->ReadByte(1000), 'a');
  // Both bytes were sent at once, so 'b' must still be seen as waiting after 'a' is taken.
  EXPECT_TRUE(line->HasPending());
  EXPECT_EQ(line->ReadByte(1000), 'b');
  line->Write("screen");
  line->Write(" and prompt");
  EXPECT_EQ(ReadAvailable(out[0], 50), "");   // nothing before the flush
  line->Flush();
  EXPECT_EQ(ReadAvailable(out[0]), "screen and prompt");
  ::close(in[1]);
  EXPECT_TRUE(EndsAsCarrierLost(*line));
  ::close(in[0]);
  ::close(out[0]);
  ::close(out[1]);
}

// Writing to a pipe with no reader raises SIGPIPE, which by default kills the process. With the
// signal ignored the write fails instead, and Flush can throw.
TEST(StdioLine, AWriteToAClosedPipeIsADroppedCarrier) {
  ::signal(SIGPIPE, SIG_IGN);
  int in[2], out[2];
  ASSERT_EQ(::pipe(in), 0);
  ASSERT_EQ(::pipe(out), 0);
  auto line = OpenStdioLine(in[0], out[1]);
  ::close(out[0]);
  line->Write("x");
  EXPECT_THROW(line->Flush(), VisitEnded);
  for (int fd : {in[0], in[1], out[1]}) ::close(fd);
}

TEST(StdioLine, ACookedPtyIsMadeRawAndRestored) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  termios before{};
  ASSERT_EQ(::tcgetattr(pty.slave, &before), 0);
  ASSERT_TRUE(before.c_lflag & ICANON);   // a board's pty comes cooked

  auto line = OpenStdioLine(pty.slave, pty.slave);
  termios raw{};
  ASSERT_EQ(::tcgetattr(pty.slave, &raw), 0);
  EXPECT_FALSE(raw.c_lflag & (ICANON | ECHO | ISIG));
  EXPECT_FALSE(raw.c_iflag & (ICRNL | IXON));
  ASSERT_TRUE(before.c_oflag & OPOST);
  EXPECT_FALSE(raw.c_oflag & OPOST) << "what the door writes is what the caller gets";

  // Keys arrive one at a time, CR as CR, Ctrl-C as a byte.
  WriteAll(pty.master, "x\r\x03");
  EXPECT_EQ(line->ReadByte(1000), 'x');
  EXPECT_EQ(line->ReadByte(1000), '\r');
  EXPECT_EQ(line->ReadByte(1000), 3);
  EXPECT_EQ(ReadAvailable(pty.master, 50), "");   // no echo from the terminal
  line->Write("one\r\ntwo\n");
  line->Flush();
  EXPECT_EQ(ReadAvailable(pty.master, 200), "one\r\ntwo\n") << "no CR added before a line feed";

  line->Close();
  termios after{};
  ASSERT_EQ(::tcgetattr(pty.slave, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
}

TEST(StdioLine, AHungUpPtyIsADroppedCarrier) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  auto line = OpenStdioLine(pty.slave, pty.slave);
  ::close(pty.master);
  // Already closed by hand; -1 stops the destructor from closing that number again.
  pty.master = -1;
  EXPECT_TRUE(EndsAsCarrierLost(*line));
  line->Close();
}

TEST(SerialLine, OpensTheNamedDevice) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  auto line = OpenSerialLine(pty.name, 19200);
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->Carrier());   // a pty has no modem lines: assume the carrier
  WriteAll(pty.master, "z");
  EXPECT_EQ(line->ReadByte(1000), 'z');
  line->Write("out");
  line->Flush();
  EXPECT_EQ(ReadAvailable(pty.master), "out");
  line->Close();
  // A device that cannot be opened gives a null pointer, not an exception, so callers must check.
  EXPECT_EQ(OpenSerialLine("/nonexistent/ttyS9", 0), nullptr);
}
