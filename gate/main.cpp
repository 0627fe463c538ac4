// teskgate's entry: started by thetesk /T, never by hand.
//
//   teskgate ssh ADDRESS PORT HOSTKEY LOGONSECONDS
//   teskgate web ADDRESS PORT PROXY BOARDNAME LOGONSECONDS
//
// Descriptor 3 is the hand-over socket to the front door; the gate ends
// when it closes.  The gate's first word on it says whether it listens.
#include <sys/socket.h>

#include <cstdio>
#include <string>

#include "gate/gate.h"

int main(int argc, char** argv) {
  constexpr int kHandover = 3;
  int type = 0;
  socklen_t length = sizeof type;
  if (::getsockopt(kHandover, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_SEQPACKET) {
    std::fprintf(stderr, "teskgate is started by thetesk /T (SSHPORT, WEBPORT); see docs/FRONTDOOR.md\n");
    return 2;
  }
  const std::string mode = argc > 1 ? argv[1] : "";
  try {
    if (mode == "ssh" && argc == 6) return gate::RunSshDoor(kHandover, argv[2], argv[3], argv[4], std::stoi(argv[5]));
    if (mode == "web" && argc == 7)
      return gate::RunWebDoor(kHandover, argv[2], argv[3], argv[4], argv[5], std::stoi(argv[6]));
  } catch (const std::exception&) {
  }
  std::fprintf(stderr, "teskgate: bad arguments\n");
  return 2;
}
