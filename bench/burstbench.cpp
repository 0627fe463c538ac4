// burstbench: a burst of callers at once against the front door, beside a
// one-process-per-connection peer in the same run.
//
//   burstbench DOOR GAMEDIR [CALLERS] [ROUNDS]
//
// GAMEDIR holds a THETESKB.CTL for the front door (thetesk /T /MB) with
// LISTENPORT 0, nodes for every caller and no per-address limits (every
// caller comes from 127.0.0.1).  The peer is socat listening on a free port
// and starting a trivial door per connection (a shell that prints the same
// name prompt), as a sysop could serve a door without the front door.
//
// Each round opens CALLERS connections at once and times, for each, the
// connect to the arrival of "Your first and last name:"; a caller that
// gets no prompt within ten seconds is a failure.  The front door is
// measured twice: callers that answer the telnet negotiation as a client
// does (the window size at once), and callers that never answer it.  The
// figures are p50, p99 and the worst, over all rounds.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kPrompt = "Your first and last name:";

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "burstbench: %s\n", why.c_str());
  std::exit(1);
}

struct Child {
  pid_t pid = -1;
  int out = -1;
};

Child Spawn(const std::vector<std::string>& argv, const std::string& dir) {
  int p[2];
  if (::pipe(p) != 0) Fail("pipe");
  Child c;
  c.pid = ::fork();
  if (c.pid == 0) {
    ::setpgid(0, 0);
    if (::chdir(dir.c_str()) != 0) _exit(127);
    ::dup2(p[1], STDOUT_FILENO);
    ::close(p[0]);
    ::close(p[1]);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    _exit(127);
  }
  ::close(p[1]);
  c.out = p[0];
  return c;
}

// The port in the front door's "listening on 127.0.0.1:PORT" line.
int FrontPort(int out) {
  std::string text;
  const auto until = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < until) {
    pollfd p{out, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char buf[512];
    ssize_t n = ::read(out, buf, sizeof buf);
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
    size_t at = text.find("127.0.0.1:");
    size_t end = at == std::string::npos ? at : text.find(' ', at);
    if (end != std::string::npos) return std::atoi(text.c_str() + at + 10);
  }
  Fail("the front door did not say where it listens: " + text);
}

// A port free at this moment (for socat, which cannot report the one the
// system picks).
int FreePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
  socklen_t len = sizeof a;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    Fail("no free port");
  int port = ntohs(a.sin_port);
  ::close(fd);
  return port;
}

bool Accepting(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}

// One burst: the microseconds from connect to the prompt of each caller
// that got it, and the number that did not.
struct Burst {
  std::vector<double> us;
  int failed = 0;
};

Burst RunBurst(int port, int callers, bool answer) {
  struct Caller {
    int fd = -1;
    Clock::time_point start;
    std::string got;
    bool done = false;
  };
  std::vector<Caller> cs(static_cast<size_t>(callers));
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
  for (Caller& c : cs) {
    c.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    c.start = Clock::now();
    if (::connect(c.fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 && errno != EINPROGRESS) c.done = true;
  }
  // What a telnet client says at once: it will send its window size, 80x24.
  const std::string naws("\xff\xfb\x1f\xff\xfa\x1f\x00\x50\x00\x18\xff\xf0", 12);
  std::vector<bool> sent(cs.size(), !answer);
  Burst b;
  const auto until = Clock::now() + std::chrono::seconds(10);
  int left = callers;
  while (left > 0 && Clock::now() < until) {
    std::vector<pollfd> ps;
    std::vector<size_t> idx;
    for (size_t i = 0; i < cs.size(); ++i) {
      if (cs[i].done) continue;
      ps.push_back({cs[i].fd, static_cast<short>(POLLIN | (sent[i] ? 0 : POLLOUT)), 0});
      idx.push_back(i);
    }
    if (ps.empty()) break;
    if (::poll(ps.data(), ps.size(), 100) <= 0) continue;
    for (size_t k = 0; k < ps.size(); ++k) {
      Caller& c = cs[idx[k]];
      if ((ps[k].revents & POLLOUT) && !sent[idx[k]]) {
        sent[idx[k]] = ::send(c.fd, naws.data(), naws.size(), MSG_NOSIGNAL) > 0;
      }
      if (!(ps[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[4096];
      ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
      if (n <= 0) {
        c.done = true;
        --left;
        ++b.failed;
        continue;
      }
      c.got.append(buf, static_cast<size_t>(n));
      if (c.got.find(kPrompt) != std::string::npos) {
        b.us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - c.start).count());
        c.done = true;
        --left;
      }
    }
  }
  for (Caller& c : cs) {
    if (!c.done) ++b.failed;
    ::close(c.fd);
  }
  return b;
}

double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

void Show(const char* what, const Burst& b) {
  std::printf("%-34s p50 %7.1f ms  p99 %7.1f ms  worst %7.1f ms  prompts %zu  failed %d\n", what,
              Quantile(b.us, 0.5) / 1000, Quantile(b.us, 0.99) / 1000, Quantile(b.us, 1.0) / 1000, b.us.size(),
              b.failed);
}

void Add(Burst& to, const Burst& b) {
  to.us.insert(to.us.end(), b.us.begin(), b.us.end());
  to.failed += b.failed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) Fail("usage: burstbench DOOR GAMEDIR [CALLERS] [ROUNDS]");
  const std::string door = argv[1], dir = argv[2];
  const int callers = argc > 3 ? std::atoi(argv[3]) : 200;
  const int rounds = argc > 4 ? std::atoi(argv[4]) : 3;
  ::signal(SIGPIPE, SIG_IGN);

  Child front = Spawn({door, "/T", "/MB"}, dir);
  const int frontPort = FrontPort(front.out);
  const int peerPort = FreePort();
  Child peer = Spawn({"/usr/bin/socat", "-lf", "/dev/null", "TCP-LISTEN:" + std::to_string(peerPort) + ",bind=127.0.0.1,reuseaddr,fork,backlog=4096",
                      "EXEC:" + dir + "/hello.sh"},
                     dir);
  for (int i = 0; i < 100 && !Accepting(peerPort); ++i) ::usleep(20000);
  // The front door's report is drained meanwhile, so it never blocks.
  ::fcntl(front.out, F_SETFL, O_NONBLOCK);

  Burst socat, answered, silent;
  for (int r = 0; r < rounds; ++r) {
    Add(socat, RunBurst(peerPort, callers, false));
    ::usleep(500000);
    Add(answered, RunBurst(frontPort, callers, true));
    ::usleep(1500000);   // the visits at the prompt end on the hang-up
    char buf[65536];
    while (::read(front.out, buf, sizeof buf) > 0) {
    }
    Add(silent, RunBurst(frontPort, callers, false));
    ::usleep(1500000);
    while (::read(front.out, buf, sizeof buf) > 0) {
    }
  }
  std::printf("callers at once                    %d, %d rounds\n", callers, rounds);
  Show("socat + hello door per connection", socat);
  Show("front door, callers who negotiate", answered);
  Show("front door, callers who never do", silent);
  const double ratio = Quantile(answered.us, 0.99) / Quantile(socat.us, 0.99);
  const double ratioSilent = Quantile(silent.us, 0.99) / Quantile(socat.us, 0.99);
  std::printf("p99 ratio front door / socat       %.2f (negotiating), %.2f (silent)\n", ratio, ratioSilent);

  ::kill(-peer.pid, SIGTERM);
  ::kill(front.pid, SIGTERM);
  int status = 0;
  ::waitpid(peer.pid, &status, 0);
  ::waitpid(front.pid, &status, 0);
  return 0;
}
