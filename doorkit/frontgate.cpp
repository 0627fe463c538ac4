// The front door's limits, one set for every way in (the telnet door, the
// RLogin door for boards, and any door added beside them), kept apart from
// any one protocol so that each of them asks the same questions:
//
//   FrontGate        in the listener: the calls of each address now and in
//                    the last minute, its wrong passwords and its lock-out;
//                    a call it refuses never takes a node
//   TakeFrontNode    the node lock files FRONTn.LCK, one per node, held by
//                    the visit's own process for as long as it runs, so that
//                    a listener started again after a crash finds the nodes
//                    of visits still playing and leaves them taken
//   LogOnDeadline    a line that ends the call once the log-on limit is past,
//                    whatever the caller sends or does not send
//   the passwords    the file of LISTENPASSWORDS, found by the roster's own
//                    name key (tesk::PlayerNameKey), so that a password
//                    belongs to exactly the record the game opens
//
// Addresses are numeric text (inet_ntop's); an IPv6 caller is one address
// as much as an IPv4 one.
#include <crypt.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "doorkit/doorkit.h"
#include "shared/handles.h"

namespace doorkit {
namespace {

// The most addresses the listener remembers; beyond it the one seen
// longest ago with no call open is forgotten first.
constexpr size_t kGateAddresses = 4096;
constexpr int64_t kGateMinuteMs = 60000;
constexpr int64_t kGateLongestDelayMs = 30000;

int64_t GateNowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

FrontLimits FrontLimitsFrom(const DoorSettings& s) {
  FrontLimits l;
  l.logonMs = int64_t{s.listenLogonSeconds} * 1000;
  l.perAddress = s.listenPerAddress;
  l.perMinute = s.listenPerMinute;
  l.failDelayMs = int64_t{s.listenFailDelay} * 1000;
  l.lockFailures = s.listenLockFailures;
  l.lockMs = int64_t{s.listenLockMinutes} * 60000;
  l.nodes = s.listenNodes == 0 ? 1 : s.listenNodes;
  return l;
}

std::string FrontRefusalLine(FrontRefusal why, const FrontLimits& limits) {
  switch (why) {
    case FrontRefusal::None:
      return {};
    case FrontRefusal::Busy:
      return "Sorry: all " + std::to_string(limits.nodes) + " node" + (limits.nodes == 1 ? "" : "s") +
             " of Gullwrack are busy.  Please call again later.";
    case FrontRefusal::PerAddress:
      return "Sorry: " + std::to_string(limits.perAddress) + " call" + (limits.perAddress == 1 ? " is" : "s are") +
             " already open from your address.";
    case FrontRefusal::PerMinute:
      return "Sorry: too many calls from your address in the last minute.  Please wait a minute.";
    case FrontRefusal::LockedOut:
      return "Sorry: too many wrong passwords from your address.  Please call again later.";
  }
  return {};
}

int64_t FrontFailureDelayMs(const FrontLimits& limits, int failures) {
  if (failures <= 0 || limits.failDelayMs <= 0) return 0;
  int64_t delay = limits.failDelayMs;
  for (int i = 1; i < failures && delay < kGateLongestDelayMs; ++i) delay *= 2;
  return std::min(delay, kGateLongestDelayMs);
}

FrontGate::FrontGate(FrontLimits limits) : limits_(limits) {}

void FrontGate::SetLimits(const FrontLimits& limits) { limits_ = limits; }

FrontGate::Address& FrontGate::At(const std::string& address, int64_t nowMs) {
  Address& a = addresses_[address];
  a.seenMs = nowMs;
  while (!a.calls.empty() && nowMs - a.calls.front() >= kGateMinuteMs) a.calls.pop_front();
  if (a.failures > 0 && nowMs - a.lastFailureMs >= limits_.lockMs) a.failures = 0;
  return a;
}

void FrontGate::Prune(int64_t nowMs) {
  for (auto it = addresses_.begin(); it != addresses_.end();) {
    Address& a = it->second;
    const bool quiet = a.open == 0 && nowMs - a.seenMs >= kGateMinuteMs &&
                       (a.failures == 0 || nowMs - a.lastFailureMs >= limits_.lockMs) && nowMs >= a.lockedUntilMs;
    it = quiet ? addresses_.erase(it) : std::next(it);
  }
  while (addresses_.size() > kGateAddresses) {
    auto oldest = addresses_.end();
    for (auto it = addresses_.begin(); it != addresses_.end(); ++it)
      if (it->second.open == 0 && (oldest == addresses_.end() || it->second.seenMs < oldest->second.seenMs))
        oldest = it;
    if (oldest == addresses_.end()) break;
    addresses_.erase(oldest);
  }
}

FrontRefusal FrontGate::Admit(const std::string& address, int64_t nowMs, bool trusted) {
  if (addresses_.size() >= kGateAddresses) Prune(nowMs);
  Address& a = At(address, nowMs);
  if (nowMs < a.lockedUntilMs) return FrontRefusal::LockedOut;
  if (!trusted) {
    if (limits_.perAddress > 0 && a.open >= limits_.perAddress) return FrontRefusal::PerAddress;
    if (limits_.perMinute > 0 && static_cast<int>(a.calls.size()) >= limits_.perMinute)
      return FrontRefusal::PerMinute;
  }
  a.calls.push_back(nowMs);
  ++a.open;
  return FrontRefusal::None;
}

void FrontGate::Left(const std::string& address) {
  auto it = addresses_.find(address);
  if (it != addresses_.end() && it->second.open > 0) --it->second.open;
}

bool FrontGate::Failed(const std::string& address, int64_t nowMs) {
  Address& a = At(address, nowMs);
  ++a.failures;
  a.lastFailureMs = nowMs;
  if (limits_.lockFailures > 0 && a.failures >= limits_.lockFailures) {
    a.lockedUntilMs = nowMs + limits_.lockMs;
    return true;
  }
  return false;
}

int FrontGate::Failures(const std::string& address, int64_t nowMs) {
  return At(address, nowMs).failures;
}

// ---------------------------------------------------------------- nodes

std::string FrontNodeLockName(int node) { return "FRONT" + std::to_string(node) + ".LCK"; }

FrontNodeLock TakeFrontNode(const std::string& directory, int nodes, const std::vector<bool>& ownBusy) {
  for (int n = 1; n <= nodes; ++n) {
    if (static_cast<size_t>(n) < ownBusy.size() && ownBusy[static_cast<size_t>(n)]) continue;
    int fd = OpenFileNamed(directory, FrontNodeLockName(n), O_RDWR | O_CREAT);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return {n, fd};
    ::close(fd);   // a visit from before this listener still plays there
  }
  return {};
}

// ---------------------------------------------------------------- the log-on limit

namespace {

class LogOnDeadlineLine : public Line {
 public:
  LogOnDeadlineLine(Line& inner, int64_t deadlineMs, bool& expired)
      : inner_(inner), deadline_(deadlineMs), expired_(expired) {}
  void Write(std::string_view bytes) override { inner_.Write(bytes); }
  void Flush() override {
    Check();
    inner_.Flush();
  }
  int ReadByte(int timeoutMs) override {
    Check();
    const int64_t left = deadline_ - GateNowMs();
    const int wait = timeoutMs < 0 || left < timeoutMs ? static_cast<int>(std::max<int64_t>(0, left)) : timeoutMs;
    const int b = inner_.ReadByte(wait);
    if (b < 0) Check();
    return b;
  }
  bool Carrier() override { return inner_.Carrier(); }
  int PollFd() const override { return inner_.PollFd(); }
  bool HasPending() const override { return inner_.HasPending(); }

 private:
  void Check() {
    if (GateNowMs() < deadline_) return;
    expired_ = true;
    throw CarrierLost();
  }
  Line& inner_;
  int64_t deadline_;
  bool& expired_;
};

}  // namespace

std::unique_ptr<Line> WithLogOnDeadline(Line& inner, int64_t deadlineMs, bool& expired) {
  return std::make_unique<LogOnDeadlineLine>(inner, deadlineMs, expired);
}

int64_t FrontNowMs() { return GateNowMs(); }

// ---------------------------------------------------------------- passwords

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
  const std::string key = tesk::PlayerNameKey(first, last);
  // A line's name is taken apart as a typed name is, and compared by the
  // roster's key: a line written before the key was one (a name cut
  // differently, padded with blanks) still finds its record, and of two
  // lines for one record the first, the older, counts.
  for (const std::string& line : tesk::SplitTextLines(fileText, 1024)) {
    size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    std::string lineFirst, lineLast;
    SplitFullName(std::string_view(line).substr(0, tab), lineFirst, lineLast);
    if (lineFirst.empty()) continue;
    if (tesk::PlayerNameKey(lineFirst, lineLast) == key) return line.substr(tab + 1);
  }
  return std::nullopt;
}

std::string PasswordFileLine(const std::string& first, const std::string& last, const std::string& hash) {
  return tesk::PlayerNameKey(first, last) + "\t" + hash + "\n";
}

FrontPasswordFile::FrontPasswordFile(const std::string& path) {
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ >= 0) {
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
}

FrontPasswordFile::~FrontPasswordFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::string FrontPasswordFile::Text() const {
  std::string text;
  char buf[4096];
  ::lseek(fd_, 0, SEEK_SET);
  for (ssize_t n; (n = ::read(fd_, buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  return text;
}

bool FrontPasswordFile::Append(const std::string& line) {
  ::lseek(fd_, 0, SEEK_END);
  return ::write(fd_, line.data(), line.size()) == static_cast<ssize_t>(line.size()) && ::fsync(fd_) == 0;
}

std::string FrontPasswordPath(const DoorSettings& settings) {
  const std::string& name = settings.listenPasswords;
  if (name.empty()) return {};
  return name.find('/') == std::string::npos ? ResolveFileName(".", name) : name;
}

}  // namespace doorkit
