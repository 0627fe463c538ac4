// The caller's line: one byte stream, three backends.
//
// stdio   standard input and output: a BBS's pipes or pty, or the sysop's
//         terminal in local mode.  A terminal is put into raw mode, because
//         boards hand doors a pty in cooked mode, and restored at Close.
// telnet  the inherited socket of DOOR32.SYS, with the telnet codec; nothing
//         of it goes to standard output, which the board may log.
// serial  a device the sysop names, through termios; the modem's DCD is the
//         carrier where the device reports it.
//
// Output is queued and goes out at Flush in as few writes as the descriptor
// takes.  Every wait also polls the ending-signal pipe, so a hang-up wakes it
// at once; it then returns -1 and the door turns the flag into the ending.
// End of input, EIO and a failed write are a dropped carrier.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>

#include "doorkit/doorkit.h"

namespace doorkit {
namespace {

// A signal handler may only touch these: the flag and the pipe's write end.
// They are the process's one piece of mutable global state, because a
// signal arrives without a context.
volatile std::sig_atomic_t gLineEndSignal = 0;
int gLineSignalPipe[2] = {-1, -1};

void LineOnEndSignal(int) {
  gLineEndSignal = 1;
  if (gLineSignalPipe[1] >= 0) {
    char b = 1;
    ssize_t n = ::write(gLineSignalPipe[1], &b, 1);
    (void)n;
  }
}

int64_t LineNowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// How long a write may stall before we give the caller up: a line that
// takes nothing for this long has gone, whatever its carrier says.
constexpr int kLineWriteStallMs = 60000;

// Writes all of `bytes`, waiting when the descriptor is full.  False on an
// error or a stall.
bool LineWriteAll(int fd, std::string_view bytes, bool socket) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = socket ? ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL)
                       : ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    // A hang-up while a write waits on a full line ends the wait too.
    if (n < 0 && errno == EINTR) {
      if (gLineEndSignal) return false;
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd, POLLOUT, 0};
      int r = ::poll(&p, 1, kLineWriteStallMs);
      if (r < 0 && errno == EINTR) {
        if (gLineEndSignal) return false;
        continue;
      }
      if (r <= 0 || (p.revents & (POLLERR | POLLNVAL))) return false;
      continue;
    }
    return false;
  }
  return true;
}

// Waits for `fd` to have input, up to `timeoutMs` (negative: for ever).
// 1: readable (or hung up: the read tells), 0: time-out, -1: an ending
// signal came.
int LineWaitInput(int fd, int timeoutMs) {
  int64_t deadline = timeoutMs < 0 ? -1 : LineNowMs() + timeoutMs;
  for (;;) {
    if (gLineEndSignal) return -1;
    pollfd p[2] = {{fd, POLLIN, 0}, {gLineSignalPipe[0], POLLIN, 0}};
    int left = -1;
    if (deadline >= 0) {
      int64_t l = deadline - LineNowMs();
      left = l < 0 ? 0 : static_cast<int>(l);
    }
    int r = ::poll(p, p[1].fd >= 0 ? 2 : 1, left);
    if (r < 0) {
      if (errno == EINTR) continue;
      return 1;   // let the read report the error
    }
    if (r == 0) return 0;
    if (p[1].fd >= 0 && (p[1].revents & POLLIN)) return -1;
    if (p[0].revents) return 1;
  }
}

// A line over file descriptors: stdio and serial.
class FdLine : public Line {
 public:
  FdLine(int inFd, int outFd, bool ownsFd, bool checkDcd)
      : in_(inFd), out_(outFd), owns_(ownsFd), checkDcd_(checkDcd) {
    raw_ = std::make_unique<RawTerminal>(inFd);
  }
  ~FdLine() override { Close(); }

  void Write(std::string_view bytes) override { pending_.append(bytes); }
  void Flush() override {
    if (pending_.empty()) return;
    std::string out;
    out.swap(pending_);
    if (!LineWriteAll(out_, out, false)) throw CarrierLost();
  }
  int ReadByte(int timeoutMs) override {
    if (pos_ < buffer_.size()) return static_cast<unsigned char>(buffer_[pos_++]);
    // A modem is asked for its carrier at least every half second.
    int64_t deadline = timeoutMs < 0 ? -1 : LineNowMs() + timeoutMs;
    for (;;) {
      if (checkDcd_ && !Carrier()) throw CarrierLost();
      int slice = timeoutMs;
      if (deadline >= 0) {
        int64_t left = deadline - LineNowMs();
        slice = left < 0 ? 0 : static_cast<int>(left);
      }
      if (checkDcd_ && (slice < 0 || slice > 500)) slice = 500;
      int w = LineWaitInput(in_, slice);
      if (w < 0) return -1;
      if (w == 0) {
        if (deadline >= 0 && LineNowMs() >= deadline) return -1;
        continue;
      }
      char buf[512];
      ssize_t n = ::read(in_, buf, sizeof buf);
      if (n > 0) {
        buffer_.assign(buf, static_cast<size_t>(n));
        pos_ = 1;
        return static_cast<unsigned char>(buffer_[0]);
      }
      if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
      throw CarrierLost();   // end of input, EIO, a broken device
    }
  }
  bool Carrier() override {
    if (!checkDcd_) return true;
    int status = 0;
    if (::ioctl(in_, TIOCMGET, &status) != 0) return true;   // no modem lines to ask
    return (status & TIOCM_CAR) != 0;
  }
  int PollFd() const override { return in_; }
  bool HasPending() const override { return pos_ < buffer_.size(); }
  void Close() override {
    if (raw_) raw_->Restore();
    if (owns_ && in_ >= 0) {
      ::close(in_);
      in_ = out_ = -1;
      owns_ = false;
    }
  }

 private:
  int in_, out_;
  bool owns_;
  bool checkDcd_;
  std::unique_ptr<RawTerminal> raw_;
  std::string pending_;
  std::string buffer_;
  size_t pos_ = 0;
};

class TelnetLine : public Line {
 public:
  explicit TelnetLine(int fd) : fd_(fd) {
    std::string offer = TelnetOffer(state_);
    LineWriteAll(fd_, offer, true);   // a failure shows at the first real write
  }
  void Write(std::string_view bytes) override { pending_.append(bytes); }
  void Flush() override {
    if (pending_.empty()) return;
    std::string out = TelnetEscape(pending_);
    pending_.clear();
    if (!LineWriteAll(fd_, out, true)) throw CarrierLost();
  }
  int ReadByte(int timeoutMs) override {
    int64_t deadline = timeoutMs < 0 ? -1 : LineNowMs() + timeoutMs;
    for (;;) {
      if (pos_ < data_.size()) return static_cast<unsigned char>(data_[pos_++]);
      int left = timeoutMs;
      if (deadline >= 0) {
        int64_t l = deadline - LineNowMs();
        left = l < 0 ? 0 : static_cast<int>(l);
      }
      int w = LineWaitInput(fd_, left);
      if (w < 0) return -1;
      if (w == 0) return -1;
      char buf[512];
      ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n == 0) throw CarrierLost();
      if (n < 0) {
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
        throw CarrierLost();
      }
      data_.erase(0, pos_);
      pos_ = 0;
      std::string replies;
      TelnetDecode(state_, std::string_view(buf, static_cast<size_t>(n)), data_, replies);
      if (!replies.empty() && !LineWriteAll(fd_, replies, true)) throw CarrierLost();
      if (pos_ >= data_.size() && deadline >= 0 && LineNowMs() >= deadline) return -1;
    }
  }
  int PollFd() const override { return fd_; }
  bool HasPending() const override { return pos_ < data_.size(); }

 private:
  int fd_;
  TelnetState state_;
  std::string pending_;
  std::string data_;
  size_t pos_ = 0;
};

speed_t LineSpeed(uint32_t baud) {
  switch (baud) {
    case 300: return B300;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    default: return B0;
  }
}

}  // namespace

VisitEnded CarrierLost() { return VisitEnded(1).withProcessStatus(0); }
bool IsCarrierLost(const VisitEnded& e) { return !e.isRuntimeError() && e.exitCode() == 1; }

RawTerminal::RawTerminal(int fd) : fd_(fd) {
  if (fd < 0 || !::isatty(fd)) return;
  auto saved = std::make_unique<::termios>();
  if (::tcgetattr(fd, saved.get()) != 0) return;
  ::termios raw = *saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  // Output processing off too: the door writes CR LF itself, and a cooked
  // pty's onlcr would send every line end as CR CR LF.
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (::tcsetattr(fd, TCSANOW, &raw) != 0) return;
  saved_ = std::move(saved);
  active_ = true;
}

RawTerminal::~RawTerminal() { Restore(); }

void RawTerminal::Restore() {
  if (!active_) return;
  ::tcsetattr(fd_, TCSANOW, saved_.get());
  active_ = false;
}

std::unique_ptr<Line> OpenStdioLine(int inFd, int outFd) {
  return std::make_unique<FdLine>(inFd, outFd, false, false);
}

std::unique_ptr<Line> OpenTelnetLine(int socketFd) { return std::make_unique<TelnetLine>(socketFd); }

std::unique_ptr<Line> OpenSerialLine(const std::string& device, uint32_t baud) {
  int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return nullptr;
  ::termios t{};
  if (::tcgetattr(fd, &t) == 0) {
    ::cfmakeraw(&t);
    // CLOCAL: reads never fail for want of a carrier; the line asks DCD itself.
    t.c_cflag |= CREAD | CLOCAL | HUPCL;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    speed_t s = LineSpeed(baud);
    if (s != B0) {
      ::cfsetispeed(&t, s);
      ::cfsetospeed(&t, s);
    }
    ::tcsetattr(fd, TCSANOW, &t);
  }
  // The descriptor is already in raw mode; FdLine's own raw mode then keeps
  // and restores what we set, which is harmless.
  return std::make_unique<FdLine>(fd, fd, true, true);
}

bool IsOpenSocket(long fd) {
  if (fd < 0 || fd > 1 << 20) return false;
  int type = 0;
  socklen_t len = sizeof type;
  return ::getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_TYPE, &type, &len) == 0 &&
         type == SOCK_STREAM;
}

void WatchEndSignals() {
  if (gLineSignalPipe[0] < 0) {
    int p[2];
    if (::pipe2(p, O_CLOEXEC | O_NONBLOCK) == 0) {
      gLineSignalPipe[0] = p[0];
      gLineSignalPipe[1] = p[1];
    }
  }
  struct sigaction sa {};
  sa.sa_handler = LineOnEndSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;   // no SA_RESTART: a blocked call returns and the flag is seen
  ::sigaction(SIGHUP, &sa, nullptr);
  ::sigaction(SIGTERM, &sa, nullptr);
  ::sigaction(SIGINT, &sa, nullptr);
  struct sigaction ign {};
  ign.sa_handler = SIG_IGN;
  sigemptyset(&ign.sa_mask);
  ::sigaction(SIGPIPE, &ign, nullptr);
}

void RenewEndSignals() {
  for (int& fd : gLineSignalPipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  gLineEndSignal = 0;
  WatchEndSignals();
}

int EndSignalFd() { return gLineSignalPipe[0]; }
bool EndSignalRaised() { return gLineEndSignal != 0; }

}  // namespace doorkit
