// The front door: thetesk /T serves telnet callers itself, for a sysop
// without a board (or one who wants to offer the game directly), and, on
// RLOGINPORT, the RLogin callers of boards that offer the game from a door
// server.
//
// The listening sockets are on the one address the control file names
// (LISTENADDRESS, a numeric address, 127.0.0.1 unless told otherwise, never
// a name to look up) and LISTENPORT (RLOGINADDRESS and RLOGINPORT).  The
// listener only accepts: every caller gets a process of its own, forked
// with the lowest free node 1..LISTENNODES, so a caller who hangs up, floods
// or stalls ends or holds only his own visit.  A call the limits turn away
// (all nodes busy, too many calls from one address at once or in the last
// minute, an address locked out after wrong passwords) is told so in one
// line and closed without taking a node and without the listener ever
// waiting on that caller.  The limits themselves are frontgate.cpp's, for
// every way in.
//
// In the caller's process: the telnet options a client expects (echo,
// binary, suppress go-ahead, window size), the caller's name (and, with
// LISTENPASSWORDS, his password against the hashed file) within the log-on
// limit (LISTENLOGONSECONDS), then a DOOR32.SYS for the caller is read by
// the kit's own reader and the visit runs exactly as under a board with
// that drop file.  An RLogin caller's name comes from the board's handshake
// instead, with no password: only the boards of RLOGINFROM are heard.
//
// SSHPORT and WEBPORT add the SSH and web doors: teskgate accepts those
// callers and hands each over as a telnet call on a socketpair, with the
// caller's address (gatecall.cpp); from there it is a call like any, under
// the same limits, questions and visit.
//
// SIGTERM or SIGINT to the listener closes the sockets and hangs up every
// caller (SIGHUP to each of its own children): each visit saves and ends as
// on a dropped carrier.  SIGHUP reads the control file again: new callers
// get the new settings, callers in play keep theirs; the SIGHUP of the
// sysop's terminal closing (it answers EIO then) stops it as SIGTERM does.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <limits>
#include <type_traits>

#include "doorkit/doorkit.h"
#include "shared/handles.h"

namespace doorkit {
namespace {

constexpr int kFrontNameLength = 45;
constexpr int kFrontPasswordLength = 40;
constexpr size_t kFrontPasswordMinimum = 6;
constexpr int kFrontTries = 3;
constexpr size_t kFrontClosingMost = 64;
constexpr int64_t kFrontClosingMs = 2000;
constexpr int kFrontStopSeconds = 10;
constexpr size_t kRloginStringMost = 256;

// SIGHUP to the listener: read the control file again.  Like the line's
// ending signals, a flag and a pipe's write end are all a handler touches.
volatile std::sig_atomic_t gFrontReload = 0;
int gFrontReloadPipe[2] = {-1, -1};

void FrontOnReload(int) {
  gFrontReload = 1;
  if (gFrontReloadPipe[1] >= 0) {
    char b = 1;
    ssize_t n = ::write(gFrontReloadPipe[1], &b, 1);
    (void)n;
  }
}

void FrontWatchReload() {
  if (gFrontReloadPipe[0] < 0 && ::pipe2(gFrontReloadPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    gFrontReloadPipe[0] = gFrontReloadPipe[1] = -1;
  }
  struct sigaction sa {};
  sa.sa_handler = FrontOnReload;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGHUP, &sa, nullptr);
}

void FrontSay(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

std::string FrontHost(const sockaddr_storage& peer) {
  char host[INET6_ADDRSTRLEN] = "?";
  if (peer.ss_family == AF_INET) {
    ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(peer).sin_addr, host, sizeof host);
  } else if (peer.ss_family == AF_INET6) {
    ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(peer).sin6_addr, host, sizeof host);
  }
  return host;
}

int FrontPort(const sockaddr_storage& peer) {
  if (peer.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(peer).sin_port);
  if (peer.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(peer).sin6_port);
  return 0;
}

std::string FrontPeer(const sockaddr_storage& peer) {
  return FrontHost(peer) + " port " + std::to_string(FrontPort(peer));
}

// Sends all of `bytes` without ever waiting in the kernel: a caller who
// stops reading is given kFrontWriteStallMs for the whole of it.
bool FrontSend(int fd, std::string_view bytes) {
  const int64_t deadline = FrontNowMs() + kFrontWriteStallMs;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) {
      if (EndSignalRaised()) return false;
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const int64_t left = deadline - FrontNowMs();
      if (left <= 0) return false;
      pollfd p[2] = {{fd, POLLOUT, 0}, {EndSignalFd(), POLLIN, 0}};
      int r = ::poll(p, p[1].fd >= 0 ? 2 : 1, static_cast<int>(left));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0 || (p[0].revents & (POLLERR | POLLHUP | POLLNVAL)) || (p[1].fd >= 0 && p[1].revents)) return false;
      continue;
    }
    return false;
  }
  return true;
}

// The caller's line while the front door asks its questions: the telnet
// conversation (the window size may still arrive with the first keys), and
// one byte taken from the socket at a time, so that nothing the caller
// types after his last answer is lost when the visit opens the line afresh
// from its DOOR32.SYS.
class FrontPromptLine : public Line {
 public:
  FrontPromptLine(int fd, TelnetState state) : fd_(fd), state_(std::move(state)) {}
  void Write(std::string_view bytes) override { pending_.append(bytes); }
  void Flush() override {
    if (pending_.empty()) return;
    const std::string out = TelnetEscape(pending_);
    pending_.clear();
    if (!FrontSend(fd_, out)) throw CarrierLost();
  }
  int ReadByte(int timeoutMs) override {
    const int64_t deadline = timeoutMs < 0 ? -1 : FrontNowMs() + timeoutMs;
    for (;;) {
      if (!data_.empty()) {
        const auto c = static_cast<unsigned char>(data_.front());
        data_.erase(0, 1);
        return c;
      }
      int wait = -1;
      if (deadline >= 0) wait = static_cast<int>(std::max<int64_t>(0, deadline - FrontNowMs()));
      pollfd p[2] = {{fd_, POLLIN, 0}, {EndSignalFd(), POLLIN, 0}};
      int ready = ::poll(p, p[1].fd >= 0 ? 2 : 1, wait);
      if (ready < 0 && errno == EINTR) return -1;   // an ending signal: the door's wait looks
      if (ready <= 0) return -1;
      if (p[1].fd >= 0 && p[1].revents) return -1;
      char byte;
      ssize_t n = ::recv(fd_, &byte, 1, MSG_DONTWAIT);
      if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
      if (n <= 0) throw CarrierLost();
      std::string replies;
      TelnetDecode(state_, std::string_view(&byte, 1), data_, replies);
      if (!replies.empty() && !FrontSend(fd_, replies)) throw CarrierLost();
    }
  }
  int PollFd() const override { return fd_; }
  bool HasPending() const override { return !data_.empty(); }
  const TelnetState& state() const { return state_; }

 private:
  int fd_;
  TelnetState state_;
  std::string pending_;
  std::string data_;
};

// A password typed with stars for its characters.
std::string FrontReadSecret(Door& door) {
  std::string text;
  for (;;) {
    char c = door.WaitKey();
    if (c == '\r') break;
    if (c == 8 || c == 127) {
      if (!text.empty()) {
        text.pop_back();
        door.WriteRaw("\b \b");
      }
      continue;
    }
    if (static_cast<unsigned char>(c) < 32) continue;
    if (static_cast<int>(text.size()) < kFrontPasswordLength) {
      text.push_back(c);
      door.WriteRaw("*");
    }
  }
  door.WriteRaw("\r\n");
  return text;
}

// A pause that an ending signal cuts short (the caller's input waits).
void FrontPause(Door& door, int64_t ms) {
  door.Flush();
  const int64_t until = FrontNowMs() + ms;
  for (int64_t left; (left = until - FrontNowMs()) > 0 && !EndSignalRaised();) {
    pollfd p{EndSignalFd(), POLLIN, 0};
    (void)::poll(&p, p.fd >= 0 ? 1 : 0, static_cast<int>(left));
  }
  if (EndSignalRaised()) throw CarrierLost();
}

template <typename Field>
uint64_t FrontFieldMost(Field DoorSettings::*) {
  return std::numeric_limits<Field>::max();
}

// The value a control-file line gives a keyword, as written: the second
// word of its last line (the one that counts), or nothing.
std::optional<std::string> FrontWrittenValue(std::string_view text, std::string_view keyword) {
  std::optional<std::string> value;
  for (const std::string& line : tesk::SplitTextLines(text, 255)) {
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] == ';') continue;
    size_t end = line.find_first_of(" \t", at);
    std::string word = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
    for (char& c : word) c = tesk::NameKeyUpper(c);
    if (word != keyword) continue;
    std::string rest = end == std::string::npos ? std::string() : line.substr(end);
    size_t v = rest.find_first_not_of(" \t");
    if (v == std::string::npos) {
      value = std::string();
      continue;
    }
    size_t ve = rest.find_first_of(" \t", v);
    value = rest.substr(v, ve == std::string::npos ? std::string::npos : ve - v);
  }
  return value;
}

// ---------------------------------------------------------------- one caller

struct FrontCall {
  std::string door;      // "ssh" or "web" for a gate's call; empty for the listener's own
  int fd = -1;
  int node = 0;
  int lockFd = -1;
  std::string address;
  int failures = 0;      // the address's wrong passwords before this call
  int failPipe = -1;     // where the listener is told of a wrong password and of the visit's start
  bool rlogin = false;
};

void FrontLog(const FrontDoorHooks& hooks, const DoorSettings& settings, const FrontDoorLog& line) {
  if (!hooks.log) return;
  try {
    hooks.log(settings, line);
  } catch (...) {
    // The log is not worth the call.
  }
}

// Runs the visit of a caller whose names are settled.
int FrontVisit(const FrontCall& call, DoorSettings settings, const FrontDoorHooks& hooks, int64_t connected,
               const std::string& first, const std::string& last, bool ansi) {
  // The visit's time counts from the connection.
  int64_t usedMinutes = (FrontNowMs() - connected) / 60000;
  int minutes = static_cast<int>(std::max<int64_t>(1, settings.listenMinutes - usedMinutes));
  const std::string name = last.empty() ? first : first + " " + last;
  const std::string drop = FrontDoorDropFile(call.node, minutes, call.fd, name, ansi);
  settings.dropType = DropType::Door32;
  settings.node = static_cast<uint8_t>(call.node);
  settings.plainSocket = call.rlogin;
  // The listener keeps the name, for the door log's end of a visit killed
  // outright.  One write under PIPE_BUF: never torn among other nodes'.
  if (call.failPipe >= 0) {
    std::string note = "V " + std::to_string(call.node) + " " + name + "\n";
    if (note.size() < 512) (void)!::write(call.failPipe, note.data(), note.size());
  }
  return hooks.visit([settings, drop] { return OpenDropFileDoor(settings, "the front door's DOOR32.SYS", drop); });
}

// The caller's process, before the visit: the standard descriptors that
// are the listener's, the socket's options.
void FrontCallerStart(DoorSettings& settings, int fd) {
  // A session of its own: the sysop's terminal closing or his Ctrl-C
  // reaches the listener only, which hangs its callers up in order, and a
  // listener that dies leaves its visits playing.
  (void)::setsid();
  RenewEndSignals();
  // The listener's standard input and output are the sysop's (a terminal
  // or a log) and shared by every node: no visit reads the one or mirrors
  // its caller's screen on the other.
  settings.sysopMirror = false;
  if (int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC); null >= 0) {
    ::dup2(null, STDIN_FILENO);
    ::close(null);
  }
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one);
}

int FrontTelnetCaller(const FrontCall& call, DoorSettings settings, const FrontDoorHooks& hooks) {
  const int64_t connected = FrontNowMs();
  FrontCallerStart(settings, call.fd);
  const FrontLimits limits = FrontLimitsFrom(settings);
  // The offer goes out with the first screen: the prompt never waits for a
  // client's answers, which arrive (or not) while the caller types.
  TelnetState telnet;
  const std::string offer = TelnetFrontDoorOffer(telnet);
  if (!FrontSend(call.fd, offer)) return 0;

  std::string first, last;
  bool expired = false;
  try {
    CallerInfo prompt;
    prompt.local = false;
    prompt.ansi = true;
    prompt.node = call.node;
    prompt.minutesLeft = settings.listenMinutes;
    prompt.commType = 2;
    prompt.socketHandle = call.fd;
    FrontPromptLine socketLine(call.fd, telnet);
    Door door(WithLogOnDeadline(socketLine, connected + limits.logonMs, expired), settings, prompt);
    try {
      door.ClearScreen();
      door.SetColour(11);
      door.WriteLine(settings.bbsName + " - Gullwrack, node " + std::to_string(call.node));
      door.SetColour(7);
      door.WriteLine("To leave, type Q at the title screen, or just close this window.");
      door.WriteLine("");
      bool admitted = FrontAskName(door, first, last);
      const TelnetState& window = socketLine.state();
      if (admitted && window.width > 0 && (window.width < 80 || window.height < 24)) {
        door.SetColour(14);
        door.WriteLine("Your window is " + std::to_string(window.width) + "x" + std::to_string(window.height) +
                       "; the island is drawn for 80x24.");
      }
      if (admitted && !settings.listenPasswords.empty()) {
        FrontLogOn logOn;
        logOn.settings = &settings;
        logOn.limits = limits;
        logOn.address = call.address;
        logOn.failures = call.failures;
        logOn.failed = [&](const std::string& f, const std::string& l) {
          const std::string note = "F " + call.address + "\n";
          if (call.failPipe >= 0) (void)!::write(call.failPipe, note.data(), note.size());
          FrontLog(hooks, settings,
                   {call.node, l.empty() ? f : f + " " + l, "logon", "wrong password from " + call.address});
        };
        admitted = FrontCheckPassword(door, logOn, first, last);
      }
      if (!admitted) {
        door.SetColour(7);
        door.WriteLine("Goodbye.");
        door.Flush();
        return 0;
      }
      door.Flush();
    } catch (const VisitEnded&) {
      if (expired) {
        // Said on the socket itself: the door's own line is past its limit.
        const std::string text = "\r\n\x1b[0;37mThe log-on took longer than " +
                                 std::to_string(limits.logonMs / 1000) + " seconds.  Goodbye.\r\n";
        (void)::send(call.fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      }
      throw;
    }
  } catch (const VisitEnded&) {
    return 0;   // gone, idle or out of time at the prompt: nothing was played
  }
  return FrontVisit(call, settings, hooks, connected, first, last, true);
}

// An RLogin caller: the board's handshake within the log-on limit, then the
// visit under the name the board gave.
int FrontRloginCaller(const FrontCall& call, DoorSettings settings, const FrontDoorHooks& hooks) {
  const int64_t connected = FrontNowMs();
  FrontCallerStart(settings, call.fd);
  const FrontLimits limits = FrontLimitsFrom(settings);
  std::string wire, error;
  RloginHandshake handshake;
  const int64_t deadline = connected + limits.logonMs;
  while (!ReadRloginHandshake(wire, handshake, error)) {
    if (!error.empty()) return 0;
    const int64_t left = deadline - FrontNowMs();
    if (left <= 0) return 0;
    pollfd p[2] = {{call.fd, POLLIN, 0}, {EndSignalFd(), POLLIN, 0}};
    int r = ::poll(p, p[1].fd >= 0 ? 2 : 1, static_cast<int>(left));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0 || (p[1].fd >= 0 && p[1].revents)) return 0;
    char buf[512];
    ssize_t n = ::recv(call.fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n <= 0) return 0;
    wire.append(buf, static_cast<size_t>(n));
  }
  // The one NUL that says the handshake was taken.
  if (!FrontSend(call.fd, std::string_view("\0", 1))) return 0;
  std::string first, last;
  std::string refused = RloginCallerName(handshake, first, last);
  if (refused.empty() && !settings.listenPasswords.empty() && first.find('[') == std::string::npos) {
    // A name without a board's tag is a telnet caller's name too: where
    // that name has a password, the board cannot open its record past it.
    FrontPasswordFile file(FrontPasswordPath(settings));
    if (!file.ok() || FindPasswordHash(file.Text(), first, last)) {
      refused = "That name is kept for a caller with a password here; your board must give its [TAG].";
    }
  }
  if (!refused.empty()) {
    FrontSay("node " + std::to_string(call.node) + ": RLogin name refused: " + refused);
    (void)FrontSend(call.fd, "\r\n" + refused + "\r\n");
    return 0;
  }
  // Whatever the board's client sent after the handshake is the caller's
  // first keys: nothing to do with them but keep them, which the socket
  // cannot; a board's client sends nothing before the door has spoken.
  return FrontVisit(call, settings, hooks, connected, first, last, RloginWantsAnsi(handshake));
}

// ---------------------------------------------------------------- the listener

// A call turned away: told so, then closed once the client has read it (or
// after a moment), never waited for.
struct FrontClosing {
  int fd;
  int64_t until;
};

void FrontRefuse(int fd, const std::string& line, bool rlogin, std::vector<FrontClosing>& closing) {
  const std::string text = (rlogin ? std::string(1, '\0') : std::string()) + "\r\n" + line + "\r\n";
  (void)::send(fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  ::shutdown(fd, SHUT_WR);
  if (closing.size() >= kFrontClosingMost) {
    ::close(fd);
    return;
  }
  closing.push_back({fd, FrontNowMs() + kFrontClosingMs});
}

// Drains and closes refused calls whose client has closed or whose moment
// has passed.
void FrontTendClosing(std::vector<FrontClosing>& closing) {
  const int64_t now = FrontNowMs();
  for (size_t i = 0; i < closing.size();) {
    char buf[512];
    ssize_t n;
    while ((n = ::recv(closing[i].fd, buf, sizeof buf, MSG_DONTWAIT)) > 0) {
    }
    bool done = n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) || now >= closing[i].until;
    if (done) {
      ::close(closing[i].fd);
      closing[i] = closing.back();
      closing.pop_back();
    } else {
      ++i;
    }
  }
}

int FrontListen(const sockaddr_storage& address, socklen_t length, std::string& error) {
  int fd = ::socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    error = std::strerror(errno);
    return -1;
  }
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  // An IPv6 address means that address only, never the IPv4 ones beside it.
  if (address.ss_family == AF_INET6) ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one);
  // The backlog as long as the system allows (the kernel cuts it to
  // net.core.somaxconn): a burst of callers waits in it rather than being
  // dropped and retrying a second later.
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 || ::listen(fd, INT_MAX) != 0) {
    error = std::strerror(errno);
    ::close(fd);
    return -1;
  }
  return fd;
}

std::string FrontShownAddress(int listener) {
  sockaddr_storage bound{};
  socklen_t boundLength = sizeof bound;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&bound), &boundLength);
  const std::string host = FrontHost(bound);
  const std::string port = std::to_string(FrontPort(bound));
  return bound.ss_family == AF_INET6 ? "[" + host + "]:" + port : host + ":" + port;
}

// Reads the switches and the control file and checks the front door's
// settings; false (the reasons said on standard error) when it must not
// start with them.
bool FrontReadSettings(int argc, char** argv, const std::string& controlFileName, DoorSettings& out) {
  std::string text;
  DoorSettings settings;
  try {
    settings = ReadDoorSettings(argc, argv, controlFileName, &text);
  } catch (const VisitEnded&) {
    return false;
  }
  if (std::optional<std::string> r = FrontWrittenValue(text, "RLOGINPORT"); r && (*r == "ANY" || *r == "any")) {
    settings.rloginAnyPort = true;
  }
  FrontSettingsCheck check = CheckFrontDoorSettings(text, settings);
  for (const std::string& w : check.warnings) std::fprintf(stderr, "WARNING: %s\n", w.c_str());
  if (check.errors.empty() && !settings.listenPasswords.empty()) {
    // Opened (and created) now, not when the first caller is refused.
    const std::string path = FrontPasswordPath(settings);
    FrontPasswordFile file(path);
    if (!file.ok()) {
      check.errors.push_back("LISTENPASSWORDS: the password file " + path +
                             " cannot be opened or created: " + std::strerror(errno));
    }
  }
  if (check.errors.empty()) {
    // The nodes are lock files of the game directory: one that cannot be
    // made would leave every call "busy".
    std::string opened;
    int fd = OpenFileNamed(".", FrontNodeLockName(1), O_RDWR | O_CREAT, &opened);
    if (fd < 0) {
      check.errors.push_back("the node lock file " + opened + " cannot be created in the game directory: " +
                             std::strerror(errno));
    } else {
      ::close(fd);
    }
  }
  for (const std::string& e : check.errors) std::fprintf(stderr, "ERROR: %s\n", e.c_str());
  std::fflush(stderr);
  if (!check.errors.empty()) return false;
  out = std::move(settings);
  return true;
}

pid_t FrontPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

}  // namespace

// ---------------------------------------------------------------- the questions

bool FrontAskName(Door& door, std::string& first, std::string& last) {
  for (int attempt = 0; attempt < kFrontTries; ++attempt) {
    door.SetColour(7);
    door.WriteText("Your first and last name: ");
    door.SetColour(15);
    std::string typed = door.ReadLine(kFrontNameLength);
    std::string why = TakeCallerName(typed, first, last);
    if (why.empty()) return true;
    door.SetColour(12);
    door.WriteLine(why);
  }
  return false;
}

bool FrontCheckPassword(Door& door, FrontLogOn& logOn, const std::string& first, const std::string& last) {
  const std::string path = FrontPasswordPath(*logOn.settings);
  std::optional<std::string> hash;
  {
    FrontPasswordFile file(path);
    if (!file.ok()) {
      door.WriteLine("The sysop's password file cannot be opened; please tell the sysop.");
      return false;
    }
    hash = FindPasswordHash(file.Text(), first, last);
  }
  if (hash) {
    for (int attempt = 0; attempt < kFrontTries; ++attempt) {
      door.SetColour(7);
      door.WriteText("Password: ");
      const std::string typed = FrontReadSecret(door);
      // Each wrong password from this address makes the next answer wait
      // longer, whichever call it comes on.
      if (int64_t delay = FrontFailureDelayMs(logOn.limits, logOn.failures); delay > 0) FrontPause(door, delay);
      if (CheckPassword(typed, *hash)) return true;
      ++logOn.failures;
      if (logOn.failed) logOn.failed(first, last);
      door.SetColour(12);
      door.WriteLine("That is not the password.");
      if (logOn.limits.lockFailures > 0 && logOn.failures >= logOn.limits.lockFailures) break;
    }
    return false;
  }
  door.SetColour(7);
  door.WriteLine("A new name here.  Choose a password for it (at least " + std::to_string(kFrontPasswordMinimum) +
                 " characters).");
  for (int attempt = 0; attempt < kFrontTries; ++attempt) {
    door.WriteText("Password: ");
    std::string chosen = FrontReadSecret(door);
    if (chosen.size() < kFrontPasswordMinimum) {
      door.SetColour(12);
      door.WriteLine("At least " + std::to_string(kFrontPasswordMinimum) + " characters, please.");
      door.SetColour(7);
      continue;
    }
    door.WriteText("Once more: ");
    std::string again = FrontReadSecret(door);
    if (chosen != again) {
      door.SetColour(12);
      door.WriteLine("The two did not match.");
      door.SetColour(7);
      continue;
    }
    std::string newHash = HashPassword(chosen);
    if (newHash.empty()) break;
    FrontPasswordFile file(path);
    // Another caller may have taken the name meanwhile: his password stands.
    if (!file.ok() || FindPasswordHash(file.Text(), first, last) ||
        !file.Append(PasswordFileLine(first, last, newHash))) {
      door.WriteLine("The name could not be kept; please call again.");
      return false;
    }
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- pure parts

std::optional<ListenAddress> ParseListenAddress(const std::string& text, uint16_t port) {
  ListenAddress out;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&out.address);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&out.address);
  if (::inet_pton(AF_INET, text.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(port);
    out.length = sizeof(sockaddr_in);
    return out;
  }
  out = ListenAddress{};
  if (::inet_pton(AF_INET6, text.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(port);
    out.length = sizeof(sockaddr_in6);
    return out;
  }
  return std::nullopt;
}

bool IsLoopbackAddress(const std::string& text) {
  in_addr v4{};
  if (::inet_pton(AF_INET, text.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  return ::inet_pton(AF_INET6, text.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

bool IsCallerName(std::string_view typed) {
  bool any = false;
  for (char c : typed) {
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!letter && c != ' ' && c != '.' && c != '-' && c != '\'' && c != '_') return false;
    any = any || letter;
  }
  return any;
}

std::string TakeCallerName(std::string_view typed, std::string& first, std::string& last) {
  if (!IsCallerName(typed)) return "A name is letters, digits, blanks and . - ' _ only, and not blank.";
  SplitFullName(typed, first, last);
  // The parts as typed, before any cut: a longer one would be read by the
  // game as the name it is cut to, another player's.
  std::string_view whole = typed;
  while (!whole.empty() && whole.front() == ' ') whole.remove_prefix(1);
  while (!whole.empty() && whole.back() == ' ') whole.remove_suffix(1);
  const size_t gap = whole.find(' ');
  std::string_view firstTyped = whole.substr(0, gap);
  std::string_view lastTyped = gap == std::string_view::npos ? std::string_view() : whole.substr(gap);
  while (!lastTyped.empty() && lastTyped.front() == ' ') lastTyped.remove_prefix(1);
  if (firstTyped.size() > tesk::kPlayerNameLength || lastTyped.size() > tesk::kPlayerNameLength) {
    first.clear();
    last.clear();
    return "A first or a last name is at most " + std::to_string(tesk::kPlayerNameLength) + " characters.";
  }
  return {};
}

std::string FrontDoorDropFile(int node, int minutes, int socketFd, const std::string& name, bool ansi) {
  const std::string lines[] = {"2",
                               std::to_string(socketFd),
                               "0",
                               "Gullwrack front door",
                               "0",
                               name,
                               name,
                               "10",
                               std::to_string(minutes),
                               ansi ? "1" : "0",
                               std::to_string(node)};
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

bool ReadRloginHandshake(std::string& wire, RloginHandshake& out, std::string& error) {
  if (wire.empty()) return false;
  if (wire[0] != '\0') {
    error = "the handshake does not begin with a NUL";
    return false;
  }
  std::string* fields[] = {&out.clientUser, &out.serverUser, &out.terminal};
  size_t at = 1;
  for (std::string* field : fields) {
    const size_t end = wire.find('\0', at);
    if (end == std::string::npos) {
      if (wire.size() - at > kRloginStringMost) error = "a handshake string is too long";
      return false;
    }
    if (end - at > kRloginStringMost) {
      error = "a handshake string is too long";
      return false;
    }
    *field = wire.substr(at, end - at);
    at = end + 1;
  }
  wire.erase(0, at);
  return true;
}

std::string RloginCallerName(const RloginHandshake& h, std::string& first, std::string& last) {
  std::string_view name = h.serverUser.empty() ? h.clientUser : h.serverUser;
  std::string tag;
  if (!name.empty() && name.front() == '[') {
    const size_t close = name.find(']');
    if (close == std::string_view::npos) return "The board's tag has no closing ].";
    tag = std::string(name.substr(1, close - 1));
    name.remove_prefix(close + 1);
    if (tag.empty() || tag.size() > 8) return "A board's tag is 1 to 8 letters or digits.";
    for (char c : tag) {
      bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
      if (!ok) return "A board's tag is 1 to 8 letters or digits.";
    }
  }
  std::string why = TakeCallerName(tag.empty() ? name : std::string(name), first, last);
  if (!why.empty()) return why;
  if (!tag.empty()) {
    first = "[" + tag + "]" + first;
    if (first.size() > tesk::kPlayerNameLength) {
      first.clear();
      last.clear();
      return "With the board's tag the first name is more than " + std::to_string(tesk::kPlayerNameLength) +
             " characters.";
    }
  }
  return {};
}

bool RloginWantsAnsi(const RloginHandshake& h) {
  std::string type = h.terminal.substr(0, h.terminal.find('/'));
  for (char& c : type) c = tesk::NameKeyUpper(c);
  return type != "DUMB";
}

namespace {

// The words of an address list (RLOGINFROM): separated by blanks, tabs or
// commas.
std::vector<std::string> AddressListWords(const std::string& list) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < list.size()) {
    while (i < list.size() && (list[i] == ' ' || list[i] == '\t' || list[i] == ',')) ++i;
    size_t start = i;
    while (i < list.size() && list[i] != ' ' && list[i] != '\t' && list[i] != ',') ++i;
    if (i == start) break;
    words.push_back(list.substr(start, i - start));
  }
  return words;
}

}  // namespace

bool AddressListed(const std::string& list, const std::string& address) {
  in6_addr want{};
  in_addr want4{};
  const bool v4 = ::inet_pton(AF_INET, address.c_str(), &want4) == 1;
  if (!v4 && ::inet_pton(AF_INET6, address.c_str(), &want) != 1) return false;
  for (const std::string& word : AddressListWords(list)) {
    // Compared as addresses, so that "::1" and "0:0::1" are one.
    in_addr w4{};
    in6_addr w6{};
    if (v4 && ::inet_pton(AF_INET, word.c_str(), &w4) == 1 && w4.s_addr == want4.s_addr) return true;
    if (!v4 && ::inet_pton(AF_INET6, word.c_str(), &w6) == 1 && std::memcmp(&w6, &want, sizeof w6) == 0)
      return true;
  }
  return false;
}

FrontSettingsCheck CheckFrontDoorSettings(std::string_view controlText, const DoorSettings& settings) {
  FrontSettingsCheck out;
  auto isFrontWord = [](std::string_view k) { return k.rfind("LISTEN", 0) == 0 || k.rfind("RLOGIN", 0) == 0; };
  // Each number of the front door as written: a whole number its setting
  // holds, where the reader would take "abc" for 0 and 70000 for 65535.
  for (const tesk::ControlKeyword& row : tesk::kControlKeywords) {
    if (row.type != tesk::KeywordType::Number || (!isFrontWord(row.keyword) && row.keyword != "IDLEMINUTES"))
      continue;
    std::optional<std::string> value = FrontWrittenValue(controlText, row.keyword);
    if (!value) continue;
    if (row.keyword == "RLOGINPORT" && (*value == "ANY" || *value == "any")) continue;
    uint64_t most = std::visit(
        [](auto member) -> uint64_t {
          using Field = std::remove_reference_t<decltype(DoorSettings{}.*member)>;
          if constexpr (std::is_integral_v<Field> && !std::is_same_v<Field, bool>) return FrontFieldMost(member);
          return 0;
        },
        row.field);
    const bool port = row.keyword == "LISTENPORT" || row.keyword == "RLOGINPORT";
    if (port) most = 65535;
    const bool digits = !value->empty() && value->size() <= 9 &&
                        std::all_of(value->begin(), value->end(), [](char c) { return c >= '0' && c <= '9'; });
    const uint64_t number = digits ? std::stoull(*value) : 0;
    if (!digits || number > most) {
      std::string range = port ? "1 to 65535 (0: any free port)" : "0 to " + std::to_string(most);
      if (row.keyword == "RLOGINPORT") range = "1 to 65535 (0: off)";
      out.errors.push_back(std::string(row.keyword) + " \"" + *value + "\" is not a number from " + range);
    } else if (row.keyword == "LISTENLOGONSECONDS" && number == 0) {
      out.errors.push_back("LISTENLOGONSECONDS 0: the log-on needs at least a second");
    }
  }
  for (const auto& [keyword, rest] : settings.otherLines) {
    const bool gateWord = keyword.rfind("SSH", 0) == 0 || keyword.rfind("WEB", 0) == 0;
    if (isFrontWord(keyword) || gateWord)
      out.warnings.push_back("unknown keyword " + keyword + " (misspelt?) is ignored");
  }
  // The SSH and web doors: a port is a number 0..65535 (0: one the system
  // picks); the page's address numeric, and, off loopback, under the same
  // rule as LISTENADDRESS.
  for (const auto& [keyword, port] : {std::pair<const char*, const std::string&>{"SSHPORT", settings.sshPort},
                                      std::pair<const char*, const std::string&>{"WEBPORT", settings.webPort}}) {
    const bool digits = !port.empty() && port.size() <= 5 &&
                        std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!port.empty() && (!digits || std::stoul(port) > 65535))
      out.errors.push_back(std::string(keyword) + " \"" + port + "\" is not a number from 1 to 65535 (0: any free port)");
  }
  if (!settings.webPort.empty()) {
    if (!ParseListenAddress(settings.webAddress, 0)) {
      out.errors.push_back("WEBADDRESS \"" + settings.webAddress + "\" is not a numeric IPv4 or IPv6 address");
    } else if (!IsLoopbackAddress(settings.webAddress) && settings.listenPasswords.empty() && !settings.listenOpen) {
      out.errors.push_back("WEBADDRESS " + settings.webAddress +
                           " takes callers from the network, and without LISTENPASSWORDS anyone who types a "
                           "player's name plays as that player: set LISTENPASSWORDS, or add LISTENOPEN YES to "
                           "allow it knowingly");
    }
    if (!settings.webProxy.empty() && !ParseListenAddress(settings.webProxy, 0))
      out.errors.push_back("WEBPROXY \"" + settings.webProxy + "\" is not a numeric IPv4 or IPv6 address");
  }
  if (!ParseListenAddress(settings.listenAddress, 0)) {
    out.errors.push_back("LISTENADDRESS \"" + settings.listenAddress + "\" is not a numeric IPv4 or IPv6 address");
  } else if (!IsLoopbackAddress(settings.listenAddress) && settings.listenPasswords.empty() && !settings.listenOpen) {
    out.errors.push_back("LISTENADDRESS " + settings.listenAddress +
                         " takes callers from the network, and without LISTENPASSWORDS anyone who types a "
                         "player's name plays as that player: set LISTENPASSWORDS, or add LISTENOPEN YES to "
                         "allow it knowingly");
  }
  if (settings.rloginPort != 0 || settings.rloginAnyPort) {
    if (!settings.rloginAddress.empty() && !ParseListenAddress(settings.rloginAddress, 0))
      out.errors.push_back("RLOGINADDRESS \"" + settings.rloginAddress + "\" is not a numeric IPv4 or IPv6 address");
    const std::vector<std::string> listed = AddressListWords(settings.rloginFrom);
    for (const std::string& word : listed)
      if (!ParseListenAddress(word, 0))
        out.errors.push_back("RLOGINFROM \"" + word + "\" is not a numeric IPv4 or IPv6 address");
    if (listed.empty()) out.errors.push_back("RLOGINFROM names no board's address");
  }
  return out;
}

bool WantsFrontDoor(int argc, char** argv) {
  // Only /T asks for it: a board's door, which never has it, is not made to
  // read its switches twice (the /P directory's look among them).
  bool listen = false;
  for (int i = 1; i < argc; ++i)
    if (argv[i] && argv[i][0] == '/' && (argv[i][1] == 'T' || argv[i][1] == 't')) listen = true;
  if (!listen) return false;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
  DoorSettings settings;
  return tesk::ParseSwitches(args, settings).ok && settings.listen;
}

int RunFrontDoor(int argc, char** argv, const std::string& controlFileName, const FrontDoorHooks& hooks) {
  DoorSettings settings;
  if (!FrontReadSettings(argc, argv, controlFileName, settings)) return 1;
  FrontWatchReload();

  // The sockets: telnet, and RLogin where the sysop asks for it.
  struct Listening {
    int fd = -1;
    bool rlogin = false;
  };
  std::vector<Listening> listening;
  auto open = [&](const std::string& addressText, uint16_t port, bool rlogin) {
    std::optional<ListenAddress> address = ParseListenAddress(addressText, port);
    std::string error = "not a numeric address";
    int fd = address ? FrontListen(address->address, address->length, error) : -1;
    if (fd < 0) {
      std::fprintf(stderr, "ERROR: Cannot listen on %s port %u: %s\n", addressText.c_str(), unsigned{port},
                   error.c_str());
      return false;
    }
    listening.push_back({fd, rlogin});
    return true;
  };
  if (!open(settings.listenAddress, settings.listenPort, false)) return 1;
  if ((settings.rloginPort != 0 || settings.rloginAnyPort) &&
      !open(settings.rloginAddress.empty() ? settings.listenAddress : settings.rloginAddress, settings.rloginPort,
            true)) {
    return 1;
  }
  FrontLimits limits = FrontLimitsFrom(settings);
  std::vector<GateDoor> gates;
  std::string gateError;
  if (!StartGates(settings, static_cast<int>(limits.logonMs / 1000), gates, gateError)) {
    std::fprintf(stderr, "ERROR: %s\n", gateError.c_str());
    for (const Listening& l : listening) ::close(l.fd);
    return 1;
  }
  FrontSay("Gullwrack front door listening on " + FrontShownAddress(listening[0].fd) + " for up to " +
           std::to_string(limits.nodes) + " caller" + (limits.nodes == 1 ? "" : "s"));
  if (listening.size() > 1) FrontSay("RLogin for boards on " + FrontShownAddress(listening[1].fd));

  // A visit tells the listener of each wrong password on this pipe.
  int failPipe[2] = {-1, -1};
  if (::pipe2(failPipe, O_CLOEXEC | O_NONBLOCK) != 0) failPipe[0] = failPipe[1] = -1;

  FrontGate gate(limits);
  struct Visit {
    pid_t pid = 0;
    int pidFd = -1;
    std::string address;
    std::string caller;   // once the visit began
  };
  // Index: node.  Room for the most nodes a setting can hold.
  std::vector<Visit> visits(256);
  std::vector<FrontClosing> closing;
  const std::string directory = ".";
  std::string failText;

  // The visits' notes: "F address" for a wrong password, "V node name"
  // for a visit that began.
  std::function<void()> readNotes = [&] {
    if (failPipe[0] < 0) return;
    char buf[512];
    for (ssize_t n; (n = ::read(failPipe[0], buf, sizeof buf)) > 0;) failText.append(buf, static_cast<size_t>(n));
    for (size_t end; (end = failText.find('\n')) != std::string::npos;) {
      const std::string note = failText.substr(0, end);
      failText.erase(0, end + 1);
      if (note.rfind("V ", 0) == 0) {
        const size_t gap = note.find(' ', 2);
        const int node = gap == std::string::npos ? 0 : std::atoi(note.c_str() + 2);
        if (node >= 1 && static_cast<size_t>(node) < visits.size()) visits[static_cast<size_t>(node)].caller = note.substr(gap + 1);
        continue;
      }
      if (note.rfind("F ", 0) != 0) continue;
      const std::string address = note.substr(2);
      if (gate.Failed(address, FrontNowMs())) {
        const std::string minutes = std::to_string(limits.lockMs / 60000);
        FrontSay("locked out " + address + " for " + minutes + " minutes after " +
                 std::to_string(limits.lockFailures) + " wrong passwords");
        FrontLog(hooks, settings, {0, "", "logon", address + " locked out for " + minutes + " minutes"});
      }
    }
    if (failText.size() > 4096) failText.clear();
  };

  auto reap = [&](bool wait) {
    for (;;) {
      int status = 0;
      pid_t pid = ::waitpid(-1, &status, wait ? 0 : WNOHANG);
      if (pid <= 0) return;
      for (size_t n = 1; n < visits.size(); ++n) {
        if (visits[n].pid != pid) continue;
        if (visits[n].pidFd >= 0) ::close(visits[n].pidFd);
        gate.Left(visits[n].address);
        if (WIFSIGNALED(status)) {
          // A visit killed outright wrote no end of its own: the door log
          // gets it here (the visit named its caller when it began).
          readNotes();
          const std::string caller = visits[n].caller;
          if (!caller.empty()) {
            FrontLog(hooks, settings,
                     {static_cast<int>(n), caller, "end", "killed by signal " + std::to_string(WTERMSIG(status))});
          }
        }
        visits[n] = Visit{};
        FrontSay("node " + std::to_string(n) + ": free again (" +
                 (WIFEXITED(status) ? "status " + std::to_string(WEXITSTATUS(status))
                                    : "signal " + std::to_string(WTERMSIG(status))) +
                 ")");
      }
      if (wait) return;
    }
  };

  bool terminalGone = false;
  auto reload = [&] {
    gFrontReload = 0;
    char drain[64];
    while (::read(gFrontReloadPipe[0], drain, sizeof drain) > 0) {
    }
    // The sysop's terminal closing sends SIGHUP too: a terminal that has
    // been hung up answers EIO.  Then the front door stops as on SIGTERM,
    // rather than serving on with no one to read its report.
    for (int fd : {STDIN_FILENO, STDOUT_FILENO}) {
      if (!::isatty(fd) && errno == EIO) terminalGone = true;
    }
    if (terminalGone) return;
    DoorSettings fresh;
    const bool read = FrontReadSettings(argc, argv, controlFileName, fresh);
    FrontWatchReload();   // the reader set the ending signals' handlers afresh
    if (!read) {
      FrontSay("SIGHUP: the control file was not taken; the settings stay");
      return;
    }
    if (fresh.listenAddress != settings.listenAddress || fresh.listenPort != settings.listenPort ||
        fresh.rloginPort != settings.rloginPort || fresh.rloginAddress != settings.rloginAddress ||
        fresh.rloginAnyPort != settings.rloginAnyPort || fresh.sshPort != settings.sshPort ||
        fresh.sshHostKey != settings.sshHostKey || fresh.webPort != settings.webPort ||
        fresh.webAddress != settings.webAddress || fresh.webProxy != settings.webProxy) {
      FrontSay("SIGHUP: a new address or port needs a restart; they stay");
      fresh.listenAddress = settings.listenAddress;
      fresh.listenPort = settings.listenPort;
      fresh.rloginPort = settings.rloginPort;
      fresh.rloginAddress = settings.rloginAddress;
      fresh.rloginAnyPort = settings.rloginAnyPort;
      fresh.sshPort = settings.sshPort;
      fresh.sshHostKey = settings.sshHostKey;
      fresh.webPort = settings.webPort;
      fresh.webAddress = settings.webAddress;
      fresh.webProxy = settings.webProxy;
    }
    settings = std::move(fresh);
    limits = FrontLimitsFrom(settings);
    gate.SetLimits(limits);
    FrontSay("SIGHUP: new callers get the settings read again (up to " + std::to_string(limits.nodes) +
             " caller" + (limits.nodes == 1 ? ")" : "s)"));
  };

  // One call, accepted here or handed over by a gate ("ssh", "web").
  auto admit = [&](int fd, const sockaddr_storage& peer, const Listening& l, const std::string& door) {
    const std::string address = FrontHost(peer);
    if (l.rlogin && !AddressListed(settings.rloginFrom, address)) {
      // Not a board we trust: not a byte, not a node.
      FrontSay("refused an RLogin call from " + FrontPeer(peer) + ": not in RLOGINFROM");
      ::close(fd);
      return;
    }
    FrontRefusal why = gate.Admit(address, FrontNowMs(), l.rlogin);
    FrontNodeLock node;
    if (why == FrontRefusal::None) {
      std::vector<bool> own(visits.size());
      for (size_t n = 1; n < visits.size(); ++n) own[n] = visits[n].pid != 0;
      node = TakeFrontNode(directory, limits.nodes, own);
      if (node.node == 0) {
        gate.Left(address);
        why = FrontRefusal::Busy;
      }
    }
    if (why != FrontRefusal::None) {
      const char* reasons[] = {"", "all nodes busy", "too many calls open from this address",
                               "too many calls from this address in the last minute", "address locked out"};
      FrontSay("refused a call from " + FrontPeer(peer) + ": " + reasons[static_cast<int>(why)]);
      FrontRefuse(fd, FrontRefusalLine(why, limits), l.rlogin, closing);
      return;
    }
    FrontCall call;
    call.fd = fd;
    call.node = node.node;
    call.lockFd = node.fd;
    call.address = address;
    call.failures = gate.Failures(address, FrontNowMs());
    call.failPipe = failPipe[1];
    call.rlogin = l.rlogin;
    call.door = door;
    std::fflush(stdout);
    pid_t pid = ::fork();
    if (pid == 0) {
      for (const Listening& other : listening) ::close(other.fd);
      for (const GateDoor& g : gates) ::close(g.fd);
      for (const FrontClosing& c : closing) ::close(c.fd);
      for (const Visit& v : visits)
        if (v.pidFd >= 0) ::close(v.pidFd);
      if (failPipe[0] >= 0) ::close(failPipe[0]);
      for (int& p : gFrontReloadPipe) {
        if (p >= 0) ::close(p);
        p = -1;
      }
      int status = l.rlogin ? FrontRloginCaller(call, settings, hooks) : FrontTelnetCaller(call, settings, hooks);
      std::fflush(nullptr);
      ::_exit(status & 0xFF);
    }
    ::close(node.fd);   // the visit holds the node's lock now
    if (pid < 0) {
      gate.Left(address);
      FrontRefuse(fd, FrontRefusalLine(FrontRefusal::Busy, limits), l.rlogin, closing);
      return;
    }
    ::close(fd);
    visits[static_cast<size_t>(node.node)] = {pid, FrontPidFd(pid), address, {}};
    const std::string kind = l.rlogin ? "RLogin call" : door.empty() ? "call" : door + " call";
    FrontSay("node " + std::to_string(node.node) + ": " + kind + " from " + FrontPeer(peer) + " (process " +
             std::to_string(pid) + ")");
  };
  auto accept = [&](const Listening& l) {
    for (;;) {
      sockaddr_storage peer{};
      socklen_t peerLength = sizeof peer;
      int fd = ::accept4(l.fd, reinterpret_cast<sockaddr*>(&peer), &peerLength, SOCK_CLOEXEC);
      if (fd < 0) {
        // Out of descriptors: the call waits in the queue rather than the
        // listener spinning on it.
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) ::usleep(100 * 1000);
        return;
      }
      admit(fd, peer, l, "");
    }
  };
  // The calls a gate has handed over, as a telnet listener's.
  auto takeOver = [&](GateDoor& g) {
    for (;;) {
      sockaddr_storage peer{};
      int fd = ReceiveGateCall(g, peer);
      if (fd < 0) return;
      admit(fd, peer, Listening{}, g.kind);
    }
  };

  while (!EndSignalRaised() && !terminalGone) {
    std::vector<pollfd> waits;
    for (const Listening& l : listening) waits.push_back({l.fd, POLLIN, 0});
    const size_t others = waits.size();
    if (EndSignalFd() >= 0) waits.push_back({EndSignalFd(), POLLIN, 0});
    if (gFrontReloadPipe[0] >= 0) waits.push_back({gFrontReloadPipe[0], POLLIN, 0});
    if (failPipe[0] >= 0) waits.push_back({failPipe[0], POLLIN, 0});
    const size_t gatesAt = waits.size();
    for (const GateDoor& g : gates) waits.push_back({g.fd, POLLIN, 0});
    bool everyPid = true;
    for (const Visit& v : visits) {
      if (v.pid == 0) continue;
      if (v.pidFd >= 0) waits.push_back({v.pidFd, POLLIN, 0});
      else everyPid = false;
    }
    // Each ended visit wakes the wait through its pidfd; without them (an
    // old kernel), and for refused calls still closing, a short tick.
    const int tick = !everyPid || !closing.empty() ? 100 : 1000;
    int ready = ::poll(waits.data(), waits.size(), tick);
    if (ready < 0 && errno != EINTR) ::usleep(10 * 1000);
    reap(false);
    readNotes();
    FrontTendClosing(closing);
    if (gFrontReload) reload();
    if (ready <= 0) continue;
    for (size_t i = 0; i < others; ++i)
      if (waits[i].revents & POLLIN) accept(listening[i]);
    for (size_t g = 0; g < gates.size(); ++g)
      if (waits[gatesAt + g].revents) takeOver(gates[g]);
    std::erase_if(gates, [](const GateDoor& g) { return g.fd < 0; });
  }

  // Stopped: no new calls, and every caller hung up as on a dropped carrier.
  for (const Listening& l : listening) ::close(l.fd);
  StopGates(gates);
  for (const FrontClosing& c : closing) ::close(c.fd);
  for (const Visit& v : visits)
    if (v.pid > 0) ::kill(v.pid, SIGHUP);
  const int64_t until = FrontNowMs() + kFrontStopSeconds * 1000;
  auto running = [&] {
    for (const Visit& v : visits)
      if (v.pid > 0) return true;
    return false;
  };
  while (running() && FrontNowMs() < until) {
    reap(false);
    ::usleep(50 * 1000);
  }
  for (const Visit& v : visits)
    if (v.pid > 0) ::kill(v.pid, SIGKILL);
  while (running()) reap(true);
  FrontSay("Gullwrack front door stopped");
  return 0;
}

}  // namespace doorkit
