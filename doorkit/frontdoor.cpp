// The front door: thetesk /T serves telnet callers itself, for a sysop
// without a board (or one who wants to offer the game directly).
//
// One listening socket, on the one address the control file names
// (LISTENADDRESS, a numeric address, 127.0.0.1 unless told otherwise, never
// a name to look up) and LISTENPORT.  The listener only accepts: every
// caller gets a process of its own, forked with the lowest free node
// 1..LISTENNODES, so a caller who hangs up, floods or stalls ends or holds
// only his own visit.  A call above the node count is told so in one line
// and closed, without the listener ever waiting on that caller.
//
// In the caller's process: the telnet options a client expects (echo,
// binary, suppress go-ahead, window size), the caller's name (and, with
// LISTENPASSWORDS, his password against the hashed file), then a DOOR32.SYS
// for the caller is read by the kit's own reader and the visit runs
// exactly as under a board with that drop file.  The inactivity limit
// (IDLEMINUTES) holds at the prompts as in the game, and the visit's time
// (LISTENMINUTES) counts from the connection.
//
// SSHPORT and WEBPORT add the SSH and web doors: a gate program accepts
// those callers and hands each over as a telnet call on a socketpair, with
// the caller's address (gatecall.cpp); from there it is a call like any.
//
// SIGTERM, SIGINT or SIGHUP to the listener closes the socket and hangs up
// every caller (SIGHUP to each of its own children): each visit saves and
// ends as on a dropped carrier.
#include <arpa/inet.h>
#include <crypt.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <algorithm>

#include "doorkit/doorkit.h"

namespace doorkit {
namespace {

constexpr int kFrontNameLength = 40;
constexpr int kFrontPasswordLength = 40;
constexpr size_t kFrontPasswordMinimum = 6;
constexpr int kFrontTries = 3;
constexpr int kFrontNegotiateMs = 400;
// A gate answers the negotiation for certain once its caller's channel is
// open, the SSH handshake done: it is waited for up to the log-on limit.
constexpr int kFrontGateLogonSeconds = 60;
constexpr size_t kFrontClosingMost = 64;
constexpr int64_t kFrontClosingMs = 2000;
constexpr int kFrontStopSeconds = 10;

int64_t FrontNowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void FrontSay(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

std::string FrontPeer(const sockaddr_storage& peer) {
  char host[INET6_ADDRSTRLEN] = "?";
  int port = 0;
  if (peer.ss_family == AF_INET) {
    const auto& a = reinterpret_cast<const sockaddr_in&>(peer);
    ::inet_ntop(AF_INET, &a.sin_addr, host, sizeof host);
    port = ntohs(a.sin_port);
  } else if (peer.ss_family == AF_INET6) {
    const auto& a = reinterpret_cast<const sockaddr_in6&>(peer);
    ::inet_ntop(AF_INET6, &a.sin6_addr, host, sizeof host);
    port = ntohs(a.sin6_port);
  }
  return std::string(host) + " port " + std::to_string(port);
}

// The opening negotiation, answered by the client within a moment; the
// caller's window size arrives with it.  Bounded in time and bytes: a
// client that floods or says nothing costs this short wait only.
TelnetState FrontNegotiate(int fd, int waitMs) {
  TelnetState state;
  std::string offer = TelnetFrontDoorOffer(state);
  (void)::send(fd, offer.data(), offer.size(), MSG_NOSIGNAL);
  const int64_t end = FrontNowMs() + waitMs;
  size_t taken = 0;
  // Done once the client has given its size or refused to (WONT NAWS).
  while (state.height == 0 && state.theirs[31] && taken < 4096) {
    int64_t left = end - FrontNowMs();
    if (left <= 0) break;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) break;
    char buf[512];
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    taken += static_cast<size_t>(n);
    std::string data, replies;
    TelnetDecode(state, std::string_view(buf, static_cast<size_t>(n)), data, replies);
    if (!replies.empty()) (void)::send(fd, replies.data(), replies.size(), MSG_NOSIGNAL);
  }
  return state;
}

// The caller's line while the front door asks its questions: the telnet
// conversation negotiated so far, and one byte taken from the socket at a
// time, so that nothing the caller types after his last answer is lost
// when the visit opens the line afresh from its DOOR32.SYS.
class FrontPromptLine : public Line {
 public:
  FrontPromptLine(int fd, TelnetState state) : fd_(fd), state_(std::move(state)) {}
  void Write(std::string_view bytes) override { pending_.append(bytes); }
  void Flush() override {
    if (pending_.empty()) return;
    const std::string out = TelnetEscape(pending_);
    pending_.clear();
    if (!FrontSend(out)) throw CarrierLost();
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
      pollfd p{fd_, POLLIN, 0};
      int ready = ::poll(&p, 1, wait);
      if (ready < 0 && errno == EINTR) return -1;   // an ending signal: the door's wait looks
      if (ready <= 0) return -1;
      char byte;
      ssize_t n = ::recv(fd_, &byte, 1, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) throw CarrierLost();
      std::string replies;
      TelnetDecode(state_, std::string_view(&byte, 1), data_, replies);
      if (!replies.empty() && !FrontSend(replies)) throw CarrierLost();
    }
  }
  int PollFd() const override { return fd_; }
  bool HasPending() const override { return !data_.empty(); }

 private:
  bool FrontSend(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }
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

std::string FrontUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// The password file, locked for one look-up or one addition.
class FrontPasswordFile {
 public:
  explicit FrontPasswordFile(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0) {
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~FrontPasswordFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  FrontPasswordFile(const FrontPasswordFile&) = delete;
  FrontPasswordFile& operator=(const FrontPasswordFile&) = delete;
  bool ok() const { return fd_ >= 0; }
  std::string Text() const {
    std::string text;
    char buf[4096];
    ::lseek(fd_, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(fd_, buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
    return text;
  }
  bool Append(const std::string& line) {
    ::lseek(fd_, 0, SEEK_END);
    return ::write(fd_, line.data(), line.size()) == static_cast<ssize_t>(line.size()) && ::fsync(fd_) == 0;
  }

 private:
  int fd_ = -1;
};

// The caller's names, asked until they are a name (three tries).
bool FrontAskName(Door& door, std::string& first, std::string& last) {
  for (int attempt = 0; attempt < kFrontTries; ++attempt) {
    door.SetColour(7);
    door.WriteText("Your first and last name: ");
    door.SetColour(15);
    std::string typed = door.ReadLine(kFrontNameLength);
    if (IsCallerName(typed)) {
      SplitFullName(typed, first, last);
      return true;
    }
    door.SetColour(12);
    door.WriteLine("A name is letters, digits, blanks and . - ' _ only, and not blank.");
  }
  return false;
}

// With LISTENPASSWORDS: a known caller gives his password, a new one
// chooses one.  False sends the caller away.
bool FrontCheckPassword(Door& door, const std::string& path, const std::string& first, const std::string& last) {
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
      if (CheckPassword(FrontReadSecret(door), *hash)) return true;
      door.SetColour(12);
      door.WriteLine("That is not the password.");
    }
    return false;
  }
  door.SetColour(7);
  door.WriteLine("A new name here.  Choose a password for it (at least 6 characters).");
  for (int attempt = 0; attempt < kFrontTries; ++attempt) {
    door.WriteText("Password: ");
    std::string chosen = FrontReadSecret(door);
    door.WriteText("Once more: ");
    std::string again = FrontReadSecret(door);
    if (chosen.size() < kFrontPasswordMinimum || chosen != again) {
      door.SetColour(12);
      door.WriteLine(chosen != again ? "The two did not match." : "At least 6 characters, please.");
      door.SetColour(7);
      continue;
    }
    std::string newHash = HashPassword(chosen);
    if (newHash.empty()) break;
    FrontPasswordFile file(path);
    // Another caller may have taken the name meanwhile: his password stands.
    if (!file.ok() || FindPasswordHash(file.Text(), first, last) ||
        !file.Append(FrontUpper(first + " " + last) + "\t" + newHash + "\n")) {
      door.WriteLine("The name could not be kept; please call again.");
      return false;
    }
    return true;
  }
  return false;
}

// Everything of one caller, in the caller's own process.  Returns the
// process status.
int FrontCaller(int fd, int node, DoorSettings settings, const FrontDoorVisit& visit, int negotiateMs) {
  RenewEndSignals();
  // The listener's standard input and output are the sysop's (a terminal
  // or a log) and shared by every node: no visit reads the one or mirrors
  // its caller's screen on the other.
  settings.sysopMirror = false;
  if (int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC); null >= 0) {
    ::dup2(null, STDIN_FILENO);
    ::close(null);
  }
  const int64_t connected = FrontNowMs();
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one);
  TelnetState window = FrontNegotiate(fd, negotiateMs);

  std::string first, last;
  try {
    CallerInfo prompt;
    prompt.local = false;
    prompt.ansi = true;
    prompt.node = node;
    prompt.minutesLeft = settings.listenMinutes;
    prompt.commType = 2;
    prompt.socketHandle = fd;
    Door door(std::make_unique<FrontPromptLine>(fd, window), settings, prompt);
    door.ClearScreen();
    door.SetColour(11);
    door.WriteLine(settings.bbsName + " - Gullwrack, node " + std::to_string(node));
    door.WriteLine("");
    if (window.width > 0 && (window.width < 80 || window.height < 24)) {
      door.SetColour(14);
      door.WriteLine("Your window is " + std::to_string(window.width) + "x" + std::to_string(window.height) +
                     "; the island is drawn for 80x24.");
    }
    bool admitted = FrontAskName(door, first, last);
    if (admitted && !settings.listenPasswords.empty()) {
      const std::string& name = settings.listenPasswords;
      admitted = FrontCheckPassword(door, name.find('/') == std::string::npos ? ResolveFileName(".", name) : name,
                                    first, last);
    }
    if (!admitted) {
      door.SetColour(7);
      door.WriteLine("Goodbye.");
      door.Flush();
      return 0;
    }
    door.Flush();
  } catch (const VisitEnded&) {
    return 0;   // gone, idle or out of time at the prompt: nothing was played
  }

  // The visit's time counts from the connection.
  int64_t usedMinutes = (FrontNowMs() - connected) / 60000;
  int minutes = static_cast<int>(std::max<int64_t>(1, settings.listenMinutes - usedMinutes));
  const std::string drop = FrontDoorDropFile(node, minutes, fd, first + " " + last);
  settings.dropType = DropType::Door32;
  settings.node = static_cast<uint8_t>(node);
  return visit([settings, drop] { return OpenDropFileDoor(settings, "the front door's DOOR32.SYS", drop); });
}

// A call above the node count: told so, then closed once the client has
// read it (or after a moment), never waited for.
struct FrontClosing {
  int fd;
  int64_t until;
};

void FrontRefuse(int fd, int nodes, std::vector<FrontClosing>& closing) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  const std::string line = "\r\nSorry: all " + std::to_string(nodes) + " node" + (nodes == 1 ? "" : "s") +
                           " of Gullwrack are busy.  Please call again later.\r\n";
  (void)::send(fd, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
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
  int fd = ::socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = std::strerror(errno);
    return -1;
  }
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  // An IPv6 address means that address only, never the IPv4 ones beside it.
  if (address.ss_family == AF_INET6) ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 || ::listen(fd, 16) != 0) {
    error = std::strerror(errno);
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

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

bool IsCallerName(std::string_view typed) {
  bool any = false;
  for (char c : typed) {
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!letter && c != ' ' && c != '.' && c != '-' && c != '\'' && c != '_') return false;
    any = any || letter;
  }
  return any;
}

std::string FrontDoorDropFile(int node, int minutes, int socketFd, const std::string& name) {
  const std::string lines[] = {"2",
                               std::to_string(socketFd),
                               "0",
                               "Gullwrack front door",
                               "0",
                               name,
                               name,
                               "10",
                               std::to_string(minutes),
                               "1",
                               std::to_string(node)};
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string HashPassword(std::string_view password) {
  char salt[CRYPT_GENSALT_OUTPUT_SIZE];
  if (!::crypt_gensalt_rn("$y$", 0, nullptr, 0, salt, sizeof salt)) return {};
  auto data = std::make_unique<crypt_data>();
  const std::string phrase(password);
  const char* hash = ::crypt_r(phrase.c_str(), salt, data.get());
  if (!hash || hash[0] != '$') return {};
  return hash;
}

bool CheckPassword(std::string_view password, const std::string& hash) {
  if (hash.empty() || hash[0] != '$') return false;
  auto data = std::make_unique<crypt_data>();
  const std::string phrase(password);
  const char* again = ::crypt_r(phrase.c_str(), hash.c_str(), data.get());
  if (!again || std::strlen(again) != hash.size()) return false;
  unsigned char differ = 0;   // the whole string, whatever differs first
  for (size_t i = 0; i < hash.size(); ++i) differ |= static_cast<unsigned char>(again[i] ^ hash[i]);
  return differ == 0;
}

std::optional<std::string> FindPasswordHash(std::string_view fileText, const std::string& first,
                                            const std::string& last) {
  const std::string key = FrontUpper(first + " " + last);
  for (const std::string& line : tesk::SplitTextLines(fileText, 1024)) {
    size_t tab = line.find('\t');
    if (tab != std::string::npos && line.substr(0, tab) == key) return line.substr(tab + 1);
  }
  return std::nullopt;
}

bool WantsFrontDoor(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
  DoorSettings settings;
  return tesk::ParseSwitches(args, settings).ok && settings.listen;
}

int RunFrontDoor(int argc, char** argv, const std::string& controlFileName, const FrontDoorVisit& visit) {
  DoorSettings settings;
  try {
    settings = ReadDoorSettings(argc, argv, controlFileName);
  } catch (const VisitEnded& e) {
    return e.processStatus() != 0 ? e.processStatus() : 1;
  }
  std::optional<ListenAddress> address = ParseListenAddress(settings.listenAddress, settings.listenPort);
  if (!address) {
    std::fprintf(stderr, "ERROR: LISTENADDRESS \"%s\" is not a numeric IPv4 or IPv6 address\n",
                 settings.listenAddress.c_str());
    return 1;
  }
  std::string error;
  int listener = FrontListen(address->address, address->length, error);
  if (listener < 0) {
    std::fprintf(stderr, "ERROR: Cannot listen on %s port %u: %s\n", settings.listenAddress.c_str(),
                 unsigned{settings.listenPort}, error.c_str());
    return 1;
  }
  sockaddr_storage bound{};
  socklen_t boundLength = sizeof bound;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&bound), &boundLength);
  const int nodes = settings.listenNodes == 0 ? 1 : settings.listenNodes;
  std::string shown = FrontPeer(bound);
  const size_t portAt = shown.rfind(" port ");
  shown = bound.ss_family == AF_INET6 ? "[" + shown.substr(0, portAt) + "]:" + shown.substr(portAt + 6)
                                      : shown.replace(portAt, 6, ":");
  std::vector<GateDoor> gates;
  if (!StartGates(settings, kFrontGateLogonSeconds, gates, error)) {
    std::fprintf(stderr, "ERROR: %s\n", error.c_str());
    ::close(listener);
    return 1;
  }
  FrontSay("Gullwrack front door listening on " + shown + " for up to " +
           std::to_string(nodes) + " caller" + (nodes == 1 ? "" : "s"));

  std::vector<pid_t> nodePids(static_cast<size_t>(nodes) + 1, 0);   // index: node; 0 free
  std::vector<FrontClosing> closing;
  auto reap = [&](bool wait) {
    for (;;) {
      int status = 0;
      pid_t pid = ::waitpid(-1, &status, wait ? 0 : WNOHANG);
      if (pid <= 0) return;
      for (size_t n = 1; n < nodePids.size(); ++n) {
        if (nodePids[n] != pid) continue;
        nodePids[n] = 0;
        FrontSay("node " + std::to_string(n) + ": free again (" +
                 (WIFEXITED(status) ? "status " + std::to_string(WEXITSTATUS(status))
                                    : "signal " + std::to_string(WTERMSIG(status))) +
                 ")");
      }
      if (wait) return;
    }
  };

  while (!EndSignalRaised()) {
    std::vector<pollfd> waits = {{listener, POLLIN, 0}, {EndSignalFd(), POLLIN, 0}};
    for (const GateDoor& gate : gates) waits.push_back({gate.fd, POLLIN, 0});
    int ready = ::poll(waits.data(), waits.size(), 200);
    reap(false);
    FrontTendClosing(closing);
    if (ready <= 0) continue;
    sockaddr_storage peer{};
    socklen_t peerLength = sizeof peer;
    std::string door;   // empty: telnet; else the gate's kind
    int fd = -1;
    errno = 0;
    for (size_t g = 0; g < gates.size() && fd < 0; ++g) {
      if (!(waits[2 + g].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      fd = ReceiveGateCall(gates[g], peer);
      if (fd >= 0) door = gates[g].kind;
    }
    std::erase_if(gates, [](const GateDoor& gate) { return gate.fd < 0; });
    if (fd < 0 && (waits[0].revents & POLLIN))
      fd = ::accept4(listener, reinterpret_cast<sockaddr*>(&peer), &peerLength, SOCK_CLOEXEC);
    if (fd < 0) {
      // Out of descriptors: the call waits in the queue rather than the
      // listener spinning on it.
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) ::usleep(100 * 1000);
      continue;
    }
    size_t node = 1;
    while (node < nodePids.size() && nodePids[node] != 0) ++node;
    if (node == nodePids.size()) {
      FrontSay("refused a call from " + FrontPeer(peer) + ": all nodes busy");
      FrontRefuse(fd, nodes, closing);
      continue;
    }
    std::fflush(stdout);
    pid_t pid = ::fork();
    if (pid == 0) {
      ::close(listener);
      for (const FrontClosing& c : closing) ::close(c.fd);
      for (const GateDoor& gate : gates) ::close(gate.fd);
      const int negotiateMs = door.empty() ? kFrontNegotiateMs : kFrontGateLogonSeconds * 1000;
      int status = FrontCaller(fd, static_cast<int>(node), settings, visit, negotiateMs);
      std::fflush(nullptr);
      ::_exit(status & 0xFF);
    }
    if (pid < 0) {
      FrontRefuse(fd, nodes, closing);
      continue;
    }
    ::close(fd);
    nodePids[node] = pid;
    FrontSay("node " + std::to_string(node) + ": call from " + FrontPeer(peer) + (door.empty() ? "" : " (" + door + ")"));
  }

  // Stopped: no new calls, and every caller hung up as on a dropped carrier.
  ::close(listener);
  StopGates(gates);
  for (const FrontClosing& c : closing) ::close(c.fd);
  for (pid_t pid : nodePids)
    if (pid > 0) ::kill(pid, SIGHUP);
  const int64_t until = FrontNowMs() + kFrontStopSeconds * 1000;
  auto running = [&] {
    for (size_t n = 1; n < nodePids.size(); ++n)
      if (nodePids[n] > 0) return true;
    return false;
  };
  while (running() && FrontNowMs() < until) {
    reap(false);
    ::usleep(50 * 1000);
  }
  for (pid_t pid : nodePids)
    if (pid > 0) ::kill(pid, SIGKILL);
  while (running()) reap(true);
  FrontSay("Gullwrack front door stopped");
  return 0;
}

}  // namespace doorkit
