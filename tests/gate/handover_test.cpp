// The hand-over between a gate and the front door: a call arrives whole,
// the caller's end of the bridge open and his address as the gate saw it;
// a look when nothing waits takes nothing and closes nothing; a gate that
// has gone is seen as gone.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "doorkit/doorkit.h"

namespace {

TEST(Handover, ACallArrivesWithItsAddressAndAnEmptyLookClosesNothing) {
  int handover[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, handover), 0);
  int bridge[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, bridge), 0);
  sockaddr_storage sent{};
  auto& v4 = reinterpret_cast<sockaddr_in&>(sent);
  v4.sin_family = AF_INET;
  v4.sin_port = htons(40123);
  ::inet_pton(AF_INET, "192.0.2.7", &v4.sin_addr);
  ASSERT_TRUE(doorkit::SendGateCall(handover[1], bridge[0], sent));
  ::close(bridge[0]);

  doorkit::GateDoor gate{"ssh", handover[0]};
  sockaddr_storage peer{};
  int fd = doorkit::ReceiveGateCall(gate, peer);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(reinterpret_cast<sockaddr_in&>(peer).sin_addr.s_addr, v4.sin_addr.s_addr);
  EXPECT_EQ(reinterpret_cast<sockaddr_in&>(peer).sin_port, v4.sin_port);
  EXPECT_EQ(::write(bridge[1], "x", 1), 1);
  char c = 0;
  EXPECT_EQ(::read(fd, &c, 1), 1) << "the bridge's end is the caller's";
  EXPECT_EQ(c, 'x');

  // The descriptor's number is taken again by something else of the
  // listener's (a visit's pidfd, say); a look with nothing waiting must
  // leave it alone.
  ::close(fd);
  int other = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(other, fd);
  EXPECT_EQ(doorkit::ReceiveGateCall(gate, peer), -1);
  EXPECT_EQ(gate.fd, handover[0]) << "the gate is still there";
  EXPECT_NE(::fcntl(other, F_GETFD), -1) << "nothing of the listener's was closed";
  ::close(other);

  // The gate goes: seen once, its socket closed.
  ::close(handover[1]);
  EXPECT_EQ(doorkit::ReceiveGateCall(gate, peer), -1);
  EXPECT_EQ(gate.fd, -1);
  ::close(bridge[1]);
}

}  // namespace
