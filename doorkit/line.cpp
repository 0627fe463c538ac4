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
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <string>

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
// takes nothing for this long has gone, whatever its carrier says.  On a
// board's line (a modem at 300 baud takes a minute for a screen) it is the
// time since the last byte went; where the opener gives its own limit (the
// front door's callers) the whole flush counts, so that a caller who reads
// a byte now and then cannot stretch one screen past his limits.
constexpr int kLineWriteStallMs = 60000;

// The most one write to a blocking pipe or terminal is given after poll
// said it has room: PIPE_BUF for a pipe (which then takes it whole), less
// for a terminal, whose poll promises room for a few hundred bytes.
constexpr size_t kLinePipeChunk = 4096;
constexpr size_t kLineTerminalChunk = 256;

// Where a line's output goes, looked at once when the line opens.  A
// socket is written with MSG_DONTWAIT, so a caller who stops reading never
// holds the visit in the kernel (the flag is per call: a board's socket
// keeps its own mode).  A blocking pipe or terminal (the board's, whose
// mode it shares with the board and is not ours to change) is written only
// as much as poll says it takes.
struct LineOutput {
  int fd = -1;
  bool own = false;   // fd is a description of our own, closed with the line
  bool socket = false;
  bool blocking = false;
  size_t chunk = 0;
  int stallMs = kLineWriteStallMs;
  bool wholeFlush = false;   // the limit is for the whole flush, not since the last byte
};

// A board's pipe or terminal, opened again (through /proc/self/fd) as a
// file description of our own with O_NONBLOCK: a write then takes what
// the line has room for at once, and only a full line is waited for
// (poll), where a blocking one would have to be asked for room before
// every write.  The board's own description keeps its mode.  -1 where
// that cannot be done (no /proc, another kind of file, no reader left):
// then the line is written as the board gave it.
int LineOwnDescription(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !(S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))) return -1;
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  return ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

// `board`: the descriptor is the board's (standard output), not one the
// line opened itself.
LineOutput LineOutputFor(int fd, bool socket, int stallMs, bool board = false) {
  LineOutput out;
  out.fd = fd;
  out.socket = socket;
  out.stallMs = stallMs > 0 ? stallMs : kLineWriteStallMs;
  out.wholeFlush = stallMs > 0;
  if (board && !socket) {
    if (const int own = LineOwnDescription(fd); own >= 0) {
      out.fd = own;
      out.own = true;
      out.chunk = SIZE_MAX;
      return out;
    }
  }
  const int flags = socket ? 0 : ::fcntl(fd, F_GETFL);
  out.blocking = !socket && flags >= 0 && !(flags & O_NONBLOCK);
  out.chunk = out.blocking ? (::isatty(fd) ? kLineTerminalChunk : kLinePipeChunk) : SIZE_MAX;
  return out;
}

// Writes all of `bytes`, waiting when the descriptor is full, never longer
// than the output's stall limit.  False on an error, a stall, or an ending
// signal.
bool LineWriteAll(const LineOutput& o, std::string_view bytes) {
  const int fd = o.fd;
  const bool socket = o.socket, blocking = o.blocking;
  const size_t chunk = o.chunk;
  int64_t deadline = LineNowMs() + o.stallMs;
  size_t done = 0;
  bool wait = blocking;   // a blocking descriptor is asked for room first
  while (done < bytes.size()) {
    if (wait) {
      const int64_t left = deadline - LineNowMs();
      if (left <= 0) return false;
      pollfd p{fd, POLLOUT, 0};
      int r = ::poll(&p, 1, static_cast<int>(left));
      if (r < 0 && errno == EINTR) {
        if (gLineEndSignal) return false;
        continue;
      }
      if (r <= 0 || (p.revents & (POLLERR | POLLNVAL))) return false;
      if (!(p.revents & POLLOUT)) return false;   // hung up
      wait = blocking;
    }
    const size_t want = std::min(chunk, bytes.size() - done);
    ssize_t n = socket ? ::send(fd, bytes.data() + done, want, MSG_NOSIGNAL | MSG_DONTWAIT)
                       : ::write(fd, bytes.data() + done, want);
    if (n > 0) {
      done += static_cast<size_t>(n);
      if (!o.wholeFlush) deadline = LineNowMs() + o.stallMs;
      continue;
    }
    // A hang-up while a write waits on a full line ends the wait too.
    if (n < 0 && errno == EINTR) {
      if (gLineEndSignal) return false;
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      wait = true;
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
  FdLine(int inFd, int outFd, bool ownsFd, bool checkDcd, int stallMs = 0)
      : in_(inFd), out_(outFd), owns_(ownsFd), checkDcd_(checkDcd),
        output_(LineOutputFor(outFd, false, stallMs, !ownsFd)) {
    raw_ = std::make_unique<RawTerminal>(inFd);
  }
  ~FdLine() override { Close(); }

  void Write(std::string_view bytes) override { pending_.append(bytes); }
  void Flush() override {
    if (pending_.empty()) return;
    std::string out;
    out.swap(pending_);
    if (!LineWriteAll(output_, out)) throw CarrierLost();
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
    if (output_.own) {
      ::close(output_.fd);
      output_.own = false;
      output_.fd = out_;
    }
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
  LineOutput output_;
  std::unique_ptr<RawTerminal> raw_;
  std::string pending_;
  std::string buffer_;
  size_t pos_ = 0;
};

// A caller's socket: telnet, or a plain 8-bit stream (an RLogin caller,
// whose board's client passes every byte through), where only a CR LF or
// CR NUL is made one Enter.
class TelnetLine : public Line {
 public:
  TelnetLine(int fd, bool plain, int stallMs) : fd_(fd), plain_(plain), output_(LineOutputFor(fd, true, stallMs)) {
    if (plain_) return;
    std::string offer = TelnetOffer(state_);
    LineWriteAll(output_, offer);   // a failure shows at the first real write
  }
  void Write(std::string_view bytes) override { pending_.append(bytes); }
  void Flush() override {
    if (pending_.empty()) return;
    std::string out = plain_ ? std::move(pending_) : TelnetEscape(pending_);
    pending_.clear();
    if (!LineWriteAll(output_, out)) throw CarrierLost();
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
      ssize_t n = ::recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
      if (n == 0) throw CarrierLost();
      if (n < 0) {
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
        throw CarrierLost();
      }
      data_.erase(0, pos_);
      pos_ = 0;
      std::string replies;
      if (plain_) {
        for (ssize_t i = 0; i < n; ++i) {
          const char c = buf[i];
          if (afterCr_ && (c == '\n' || c == '\0')) {
            afterCr_ = false;
            continue;
          }
          afterCr_ = c == '\r';
          data_.push_back(c);
        }
      } else {
        TelnetDecode(state_, std::string_view(buf, static_cast<size_t>(n)), data_, replies);
      }
      if (!replies.empty() && !LineWriteAll(output_, replies)) throw CarrierLost();
      if (pos_ >= data_.size() && deadline >= 0 && LineNowMs() >= deadline) return -1;
    }
  }
  int PollFd() const override { return fd_; }
  bool HasPending() const override { return pos_ < data_.size(); }

 private:
  int fd_;
  bool plain_;
  bool afterCr_ = false;
  LineOutput output_;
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

std::unique_ptr<Line> OpenStdioLine(int inFd, int outFd, int stallMs) {
  return std::make_unique<FdLine>(inFd, outFd, false, false, stallMs);
}

std::unique_ptr<Line> OpenTelnetLine(int socketFd, int stallMs) {
  return std::make_unique<TelnetLine>(socketFd, false, stallMs);
}

std::unique_ptr<Line> OpenPlainSocketLine(int socketFd, int stallMs) {
  return std::make_unique<TelnetLine>(socketFd, true, stallMs);
}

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
