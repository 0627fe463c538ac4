// The front door's other doors: SSH and the web page.
//
// They are served by teskgate, a program of its own beside thetesk, because
// the SSH and WebSocket libraries are shared libraries with many of their
// own, while thetesk is linked statically for its start-up (see
// docs/PERFORMANCE.md).  The front door starts one gate per door that its
// settings ask for and keeps one hand-over socket to each (a socketpair
// of packets, so no one else can speak on it).  For every connection the
// gate accepts it makes a socketpair of its own, the caller's bridge, and
// hands one end to the front door with the caller's address.  From there
// the call is the front door's like any telnet call: the node count, the
// limits per address, the log-on and the visit, which reads a DOOR32.SYS
// naming that end.  The gate speaks telnet on the bridge as a client would
// and carries the caller's SSH channel or WebSocket on the other side.
//
// A gate is started through a second fork, so that it is no child of the
// listener (whose reaping is its visits'); it ends when its hand-over
// socket closes, that is when the front door stops or dies.
//
// The messages on a hand-over socket, one packet each:
//   'R' text    the gate listens; text is its line for the report
//   'F' text    the gate could not start; text says why
//   'C' address a call: the caller's sockaddr_storage, the bridge's end
//               as SCM_RIGHTS
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "doorkit/doorkit.h"

namespace doorkit {
namespace {

constexpr int kGateStartMs = 15000;
constexpr size_t kGateTextMost = 512;

bool GateSend(int fd, char type, const void* body, size_t length, int passFd) {
  char packet[1 + sizeof(sockaddr_storage) + kGateTextMost];
  length = std::min(length, sizeof packet - 1);
  packet[0] = type;
  std::memcpy(packet + 1, body, length);
  iovec part{packet, 1 + length};
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  if (passFd >= 0) {
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(header), &passFd, sizeof passFd);
  }
  for (;;) {
    ssize_t n = ::sendmsg(fd, &message, MSG_NOSIGNAL);
    if (n >= 0) return true;
    if (errno != EINTR) return false;
  }
}

// One packet: its type and body, and a descriptor that came with it (-1:
// none).  Type 0: the gate has gone or sent something broken.
char GateReceive(int fd, std::string& body, int& passed) {
  passed = -1;
  char packet[1 + sizeof(sockaddr_storage) + kGateTextMost];
  iovec part{packet, sizeof packet};
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 4)] = {};
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  ssize_t n;
  do {
    n = ::recvmsg(fd, &message, MSG_CMSG_CLOEXEC | MSG_DONTWAIT);
  } while (n < 0 && errno == EINTR);
  // Nothing came (the kernel leaves the control part as it was): no
  // descriptor to take, and none to close.
  if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? 'W' : 0;
  for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
    if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS) continue;
    const size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    for (size_t i = 0; i < count; ++i) {
      int got;
      std::memcpy(&got, CMSG_DATA(header) + i * sizeof(int), sizeof got);
      if (passed < 0) passed = got;
      else ::close(got);
    }
  }
  if (n == 0 || (message.msg_flags & (MSG_TRUNC | MSG_CTRUNC))) {
    if (passed >= 0) ::close(passed);
    passed = -1;
    return 0;
  }
  body.assign(packet + 1, static_cast<size_t>(n - 1));
  return packet[0];
}

std::string GateProgram() {
  char self[4096];
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "teskgate";
  std::string path(self, static_cast<size_t>(n));
  return path.substr(0, path.rfind('/') + 1) + "teskgate";
}

// Starts one gate with `args` and waits for its first word.
bool GateStart(const std::vector<std::string>& args, GateDoor& gate, std::string& report, std::string& error) {
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) {
    error = std::strerror(errno);
    return false;
  }
  const std::string program = GateProgram();
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::fflush(nullptr);
  pid_t first = ::fork();
  if (first == 0) {
    if (::fork() != 0) ::_exit(0);
    // The gate: the hand-over socket as descriptor 3, nothing of the
    // listener's but its standard output and error (the report).  A
    // session of its own, as the visits have: the sysop's Ctrl-C reaches
    // the listener, whose stop closes the hand-over and so ends the gate.
    (void)::setsid();
    ::signal(SIGPIPE, SIG_DFL);
    int null = ::open("/dev/null", O_RDONLY);
    if (null >= 0) ::dup2(null, STDIN_FILENO);
    if (::dup2(pair[1], 3) < 0) ::_exit(127);
    ::execv(argv[0], argv.data());
    const std::string text = "cannot start " + program + ": " + std::strerror(errno);
    GateSend(3, 'F', text.data(), text.size(), -1);
    ::_exit(127);
  }
  ::close(pair[1]);
  if (first < 0) {
    error = std::strerror(errno);
    ::close(pair[0]);
    return false;
  }
  while (::waitpid(first, nullptr, 0) < 0 && errno == EINTR) {
  }
  using namespace std::chrono;
  const auto until = steady_clock::now() + milliseconds(kGateStartMs);
  for (;;) {
    int left = static_cast<int>(duration_cast<milliseconds>(until - steady_clock::now()).count());
    pollfd p{pair[0], POLLIN, 0};
    if (left <= 0 || (::poll(&p, 1, left) < 0 && errno != EINTR)) {
      error = "no answer from " + program;
      break;
    }
    std::string body;
    int passed;
    char type = GateReceive(pair[0], body, passed);
    if (passed >= 0) ::close(passed);
    if (type == 'W') continue;
    if (type == 'R') {
      gate.fd = pair[0];
      report = body;
      return true;
    }
    error = type == 'F' ? body : program + " ended at its start";
    break;
  }
  ::close(pair[0]);
  return false;
}

// A port keyword's value: a number 0..65535.
bool GatePort(const std::string& text) {
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  return std::stoi(text) <= 65535;
}

}  // namespace

bool StartGates(const DoorSettings& settings, int logonSeconds, std::vector<GateDoor>& gates, std::string& error) {
  const std::string logon = std::to_string(logonSeconds);
  struct GateAsked {
    const char* kind;
    const char* keyword;
    const std::string& port;
    std::vector<std::string> args;
  };
  const std::string& key = settings.sshHostKey;
  const GateAsked doors[] = {
      {"ssh", "SSHPORT", settings.sshPort,
       {"ssh", settings.listenAddress, settings.sshPort,
        key.find('/') == std::string::npos ? ResolveFileName(".", key) : key, logon}},
      {"web", "WEBPORT", settings.webPort,
       {"web", settings.webAddress, settings.webPort, settings.webProxy, settings.bbsName, logon}},
  };
  // The ports and addresses were checked with the front door's settings
  // (CheckFrontDoorSettings); a value that slipped past stops here all the same.
  for (const GateAsked& door : doors) {
    if (!door.port.empty() && !GatePort(door.port)) {
      error = std::string(door.keyword) + " \"" + door.port + "\" is not a port number";
      return false;
    }
  }
  for (const GateAsked& door : doors) {
    if (door.port.empty()) continue;
    GateDoor gate;
    gate.kind = door.kind;
    std::string report, why;
    if (!GateStart(door.args, gate, report, why)) {
      error = std::string(door.keyword) + ": " + why;
      StopGates(gates);
      return false;
    }
    std::fwrite(report.data(), 1, report.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    gates.push_back(gate);
  }
  return true;
}

void StopGates(std::vector<GateDoor>& gates) {
  for (GateDoor& gate : gates)
    if (gate.fd >= 0) ::close(gate.fd);
  gates.clear();
}

int ReceiveGateCall(GateDoor& gate, sockaddr_storage& peer) {
  for (;;) {
    std::string body;
    int passed;
    char type = GateReceive(gate.fd, body, passed);
    if (type == 'W') return -1;
    if (type == 0) {
      // The gate has gone: its door is closed until the next start.
      std::string line = "the " + gate.kind + " door has stopped";
      std::fwrite(line.data(), 1, line.size(), stdout);
      std::fputc('\n', stdout);
      std::fflush(stdout);
      ::close(gate.fd);
      gate.fd = -1;
      return -1;
    }
    if (type == 'C' && passed >= 0 && body.size() == sizeof peer && IsOpenSocket(passed)) {
      std::memcpy(&peer, body.data(), sizeof peer);
      return passed;
    }
    if (passed >= 0) ::close(passed);
  }
}

bool SendGateCall(int handoverFd, int bridgeFd, const sockaddr_storage& peer) {
  return GateSend(handoverFd, 'C', &peer, sizeof peer, bridgeFd);
}

bool SendGateWord(int handoverFd, bool ready, const std::string& text) {
  return GateSend(handoverFd, ready ? 'R' : 'F', text.data(), std::min(text.size(), kGateTextMost), -1);
}

}  // namespace doorkit
