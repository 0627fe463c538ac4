// One run of a program under test: the temporary game directory, the line,
// the process, and the pump that carries the program's bytes to the
// emulated screen.
//
// Everything waits through poll(): on the line for output, on a pidfd for
// the process's end, so a test takes as long as the program does and no
// longer.  Output is read into `unread_` wherever the harness happens to be
// waiting (even while it is blocked sending keys), and digested in one place
// (the telnet filter, then the screen), so that the terminal's own answers
// can be sent without any re-entry.
#include "tests/e2e/harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

// Start lays out a scratch directory, opens the line, writes the scenario's files and forks the
// program; after that Pump does the work behind each wait. Output goes from ReadOutput into
// unread_, then through Digest into output_ and the screen, whose replies leave by Send and
// SendRaw. Reap records the process's end in reaped_ and status_, while outEnded_ records the
// line's end; either may come first. A session owns its process, descriptors and directory until a
// move hands them over or Release gives them up.
extern char** environ;

namespace e2e {

namespace fs = std::filesystem;

namespace {

constexpr unsigned char kIac = 255;
constexpr unsigned char kSb = 250;
constexpr unsigned char kSe = 240;

using Clock = std::chrono::steady_clock;

// The search resumes after the inserted text, so a replacement that itself contains `from` is not
// expanded again. `from` must not be empty, since an empty string matches at each position.
std::string Replace(std::string text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

bool WriteWhole(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// A missing file reads as "", the same as an empty one; File and Stdout therefore look for the
// file before they call this.
std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  if (in) bytes << in.rdbuf();
  return bytes.str();
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

// The screen in a frame, for failure messages.
std::string Framed(const std::string& text) {
  std::string framed = "+--------------------------------------------------------------------------------+\n";
  std::istringstream rows(text);
  std::string row;
  while (std::getline(rows, row)) framed += "|" + row + "\n";
  framed += "+--------------------------------------------------------------------------------+";
  return framed;
}

// Takes the status as Reap encodes it: -9 reads "killed by signal 9", 3 reads "ended with exit
// code 3". Until the process is reaped the number means nothing, hence the first test.
std::string StatusText(bool reaped, int status) {
  if (!reaped) return "still running";
  if (status < 0) return "killed by signal " + std::to_string(-status);
  return "ended with exit code " + std::to_string(status);
}

// The read loops stop on EAGAIN, so a descriptor left blocking would hang them once the line is
// empty.
void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

int OpenLog(const fs::path& path) {
  return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

}  // namespace

// The assignment calls Release on this new object first, so the members' initial values must mean
// that nothing is owned.
Session::Session(Session&& other) noexcept { *this = std::move(other); }

Session& Session::operator=(Session&& other) noexcept {
  if (this == &other) return *this;
  Release();
  screen_ = std::move(other.screen_);
  // Emptied explicitly, because a moved-from string has no promised value and the source's Release
  // would delete the directory it still named.
  root_ = std::exchange(other.root_, {});
  gameDir_ = std::move(other.gameDir_);
  dropDir_ = std::move(other.dropDir_);
  pid_ = std::exchange(other.pid_, -1);
  pidFd_ = std::exchange(other.pidFd_, -1);
  inFd_ = std::exchange(other.inFd_, -1);
  outFd_ = std::exchange(other.outFd_, -1);
  outEnded_ = std::exchange(other.outEnded_, true);
  boardFd_ = std::exchange(other.boardFd_, -1);
  board_ = std::move(other.board_);
  socket_ = other.socket_;
  status_ = other.status_;
  // With reaped_ and outEnded_ true the source looks finished: it kills nothing and reads nothing.
  reaped_ = std::exchange(other.reaped_, true);
  wait_ = other.wait_;
  output_ = std::move(other.output_);
  unread_ = std::move(other.unread_);
  telnet_ = std::move(other.telnet_);
  telnetState_ = other.telnetState_;
  return *this;
}

Session::~Session() { Release(); }

void Session::Release() {
  // The process goes before the directory, so that it cannot write there during the removal. The
  // waitpid keeps it from staying behind as a zombie.
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    reaped_ = true;
  }
  for (int* fd : {&pidFd_, &inFd_, &outFd_}) {
    // On a socket or pty inFd_ and outFd_ are the same number. It is closed once, as inFd_; a
    // second close could hit a descriptor opened in between.
    if (*fd >= 0 && (fd != &outFd_ || outFd_ != inFd_)) close(*fd);
  }
  if (boardFd_ >= 0) close(boardFd_);
  pidFd_ = inFd_ = outFd_ = boardFd_ = -1;
  // E2E_KEEP set to anything, even an empty value, leaves the directory for inspection.
  if (!root_.empty() && !std::getenv("E2E_KEEP")) {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  root_.clear();
}

Session Session::Start(Scenario scenario) {
  // A door that exits while a key is on its way must not kill the test.
  signal(SIGPIPE, SIG_IGN);

  Session s;
  s.screen_ = std::make_unique<e2e::Screen>(scenario.charset);
  s.wait_ = scenario.wait;
  s.reaped_ = true;
  s.outEnded_ = true;
  s.socket_ = scenario.line == Line::Socket;

  char root[] = "/tmp/tesk-e2e-XXXXXX";
  if (!mkdtemp(root)) {
    ADD_FAILURE() << "cannot make a temporary directory: " << std::strerror(errno);
    return s;
  }
  s.root_ = root;
  s.gameDir_ = s.root_ + "/game";
  s.dropDir_ = s.root_ + "/drop";
  fs::create_directory(s.gameDir_);
  fs::create_directory(s.dropDir_);

  // The line first: the socket's number goes into the drop file.
  int childIn = -1, childOut = -1, childErr = -1, childSocket = -1, ptySlave = -1;
  if (scenario.line == Line::Pipes) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
      ADD_FAILURE() << "pipe: " << std::strerror(errno);
      return s;
    }
    childIn = in[0];
    s.inFd_ = in[1];
    childOut = out[1];
    s.outFd_ = out[0];
    childErr = OpenLog(s.root_ + "/stderr.log");
  } else if (scenario.line == Line::Socket) {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
      ADD_FAILURE() << "socketpair: " << std::strerror(errno);
      return s;
    }
    s.inFd_ = s.outFd_ = pair[0];
    childSocket = pair[1];
    childErr = OpenLog(s.root_ + "/stderr.log");
    if (scenario.boardSide == BoardSide::Pty) {
      int master = -1, slave = -1;
      if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        ADD_FAILURE() << "openpty: " << std::strerror(errno);
        return s;
      }
      fcntl(master, F_SETFD, FD_CLOEXEC);
      fcntl(slave, F_SETFD, FD_CLOEXEC);
      s.boardFd_ = master;
      childIn = childOut = slave;
    } else if (scenario.boardSide == BoardSide::Pipe) {
      int out[2];
      if (pipe2(out, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return s;
      }
      s.boardFd_ = out[0];
      childOut = out[1];
      childIn = open("/dev/null", O_RDONLY | O_CLOEXEC);
    } else {
      childIn = open("/dev/null", O_RDONLY | O_CLOEXEC);
      childOut = OpenLog(s.root_ + "/stdout.log");
    }
  } else {
    int master = -1;
    winsize size{};
    size.ws_row = static_cast<unsigned short>(s.screen_->rows());
    size.ws_col = static_cast<unsigned short>(s.screen_->columns());
    if (openpty(&master, &ptySlave, nullptr, nullptr, &size) != 0) {
      ADD_FAILURE() << "openpty: " << std::strerror(errno);
      return s;
    }
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(ptySlave, F_SETFD, FD_CLOEXEC);
    s.inFd_ = s.outFd_ = master;
  }

  const auto fill = [&](std::string text) {
    text = Replace(std::move(text), "{dir}", s.gameDir_);
    text = Replace(std::move(text), "{drop}", s.dropDir_);
    if (childSocket >= 0) text = Replace(std::move(text), "{socket}", std::to_string(childSocket));
    return text;
  };

  std::error_code ignored;
  if (scenario.screens) {
    for (const auto& entry : fs::directory_iterator(std::string(TESK_SOURCE_DIR) + "/assets", ignored)) {
      if (Upper(entry.path().extension().string()) == ".TSK")
        fs::copy_file(entry.path(), s.gameDir_ + "/" + entry.path().filename().string(),
                      fs::copy_options::overwrite_existing, ignored);
    }
  }
  bool written = true;
  if (scenario.control)
    written &= WriteWhole(s.gameDir_ + "/" + scenario.controlName, fill(*scenario.control));
  for (const e2e::File& file : scenario.files)
    written &= WriteWhole(s.gameDir_ + "/" + file.name, file.bytes);
  if (scenario.dropFile)
    written &= WriteWhole(s.dropDir_ + "/" + scenario.dropFile->name, fill(scenario.dropFile->bytes));
  if (!written) ADD_FAILURE() << "cannot write the scenario's files under " << s.root_;

  // Everything the child needs is built before the fork.
  std::vector<std::string> args{scenario.program};
  for (const std::string& arg : scenario.args) args.push_back(fill(arg));
  std::vector<std::pair<std::string, std::string>> settings = {
      {"TESK_SEED", "12345"}, {"TESK_TODAY", TestDate()}, {"TESK_FAST_EXIT", "1"}, {"LC_ALL", "C"},
      {"TERM", "ansi"}};
  for (const auto& setting : scenario.env) settings.push_back(setting);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string_view entry(*e);
    const std::string_view key = entry.substr(0, entry.find('='));
    const bool replaced = std::any_of(settings.begin(), settings.end(),
                                      [&](const auto& setting) { return setting.first == key; });
    if (!replaced) env.emplace_back(entry);
  }
  for (const auto& [key, value] : settings) {
    std::erase_if(env, [&](const std::string& entry) { return entry.starts_with(key + "="); });
    env.push_back(key + "=" + value);
  }
  std::vector<char*> argv, envp;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  const std::string dir = s.gameDir_;

  const pid_t pid = fork();
  if (pid < 0) {
    ADD_FAILURE() << "fork: " << std::strerror(errno);
    return s;
  }
  if (pid == 0) {
    // The child: only async-signal-safe calls from here to exec.
    signal(SIGPIPE, SIG_DFL);
    if (chdir(dir.c_str()) != 0) _exit(126);
    if (ptySlave >= 0) {
      setsid();
      ioctl(ptySlave, TIOCSCTTY, 0);
      childIn = childOut = childErr = ptySlave;
    }
    dup2(childIn, 0);
    dup2(childOut, 1);
    dup2(childErr >= 0 ? childErr : childOut, 2);
    if (childSocket >= 0) fcntl(childSocket, F_SETFD, 0);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }

  if (childOut == childIn) childOut = -1;   // one pty for both
  for (int fd : {childIn, childOut, childErr, childSocket, ptySlave})
    if (fd >= 0) close(fd);
  s.pid_ = pid;
  s.reaped_ = false;
  s.outEnded_ = false;
  s.pidFd_ = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  SetNonBlocking(s.outFd_);
  if (s.inFd_ != s.outFd_) SetNonBlocking(s.inFd_);
  if (s.boardFd_ >= 0) SetNonBlocking(s.boardFd_);
  return s;
}

// Drains the board's side of the door's standard output, so that a door
// writing there never blocks on it.
void Session::ReadBoard() {
  if (boardFd_ < 0) return;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(boardFd_, buffer, sizeof buffer);
    if (n > 0) {
      board_.append(buffer, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return;
    close(boardFd_);   // end of file, or EIO from a pty whose other side closed
    boardFd_ = -1;
    return;
  }
}

// Reads whatever the line holds now, without waiting.
void Session::ReadOutput() {
  if (outEnded_ || outFd_ < 0) return;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(outFd_, buffer, sizeof buffer);
    if (n > 0) {
      unread_.append(buffer, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return;
    // outFd_ stays open because it may also be the input; the flag alone takes it out of Pump's
    // poll list.
    outEnded_ = true;   // end of file, or EIO from a pty whose other side closed
    return;
  }
}

// The telnet filter (socket only), then the screen; the terminal's answers
// go back to the program.
void Session::Digest() {
  if (unread_.empty()) return;
  std::string data;
  if (!socket_) {
    data = std::exchange(unread_, {});
  } else {
    // telnetState_ outlives the call, since a read can end in the middle of a command. The bytes
    // 'A' 255 253 1 'B' give the screen "AB" and put 255 253 1 in telnet_.
    for (unsigned char byte : std::exchange(unread_, {})) {
      switch (telnetState_) {
        case 0:
          if (byte == kIac) telnetState_ = 1;
          else data += static_cast<char>(byte);
          break;
        case 1:
          // A doubled 255 is one data byte of that value, the reverse of what Send does.
          if (byte == kIac) {
            data += static_cast<char>(byte);
            telnetState_ = 0;
            break;
          }
          telnet_ += static_cast<char>(kIac);
          telnet_ += static_cast<char>(byte);
          // SB opens a block that runs to IAC SE, 251 to 254 take one option byte more, and other
          // commands end here. The bytes 255 250 24 1 255 240 pass through states 1, 3, 3, 3, 4
          // and 0.
          telnetState_ = byte == kSb ? 3 : (byte >= 251 ? 2 : 0);
          break;
        case 2:
          telnet_ += static_cast<char>(byte);
          telnetState_ = 0;
          break;
        case 3:
          telnet_ += static_cast<char>(byte);
          if (byte == kIac) telnetState_ = 4;
          break;
        case 4:
          telnet_ += static_cast<char>(byte);
          telnetState_ = byte == kSe ? 0 : 3;
          break;
      }
    }
  }
  output_ += data;
  screen_->Feed(data);
  const std::string replies = screen_->TakeReplies();
  if (!replies.empty()) Send(replies);
}

void Session::Reap(bool wait) {
  if (reaped_ || pid_ <= 0) return;
  int status = 0;
  pid_t got;
  do {
    got = waitpid(pid_, &status, wait ? 0 : WNOHANG);
  } while (got < 0 && errno == EINTR);
  // Zero means still running and -1 a failure; both leave the session as it was.
  if (got != pid_) return;
  reaped_ = true;
  // Exit code 3 is kept as 3 and death by signal 9 as -9, so one number tells them apart.
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? -WTERMSIG(status) : -1;
  if (pidFd_ >= 0) close(pidFd_);
  pidFd_ = -1;
}

void Session::Pump(int timeoutMs) {
  pollfd fds[3];
  nfds_t count = 0;
  if (!outEnded_ && outFd_ >= 0) fds[count++] = {outFd_, POLLIN, 0};
  if (!reaped_ && pidFd_ >= 0) fds[count++] = {pidFd_, POLLIN, 0};
  if (boardFd_ >= 0) fds[count++] = {boardFd_, POLLIN, 0};
  if (count == 0) {
    // Without a pidfd the process is asked at each turn.
    Reap(false);
    Digest();
    return;
  }
  // Without a pidfd, poll in short turns so that the end is seen.
  const int turn = (!reaped_ && pidFd_ < 0) ? std::min(timeoutMs, 20) : timeoutMs;
  // The clamp matters because poll takes a negative timeout as "wait for ever". After any event
  // both descriptors are read, which costs little as neither blocks.
  if (poll(fds, count, std::max(turn, 0)) > 0) {
    ReadOutput();
    ReadBoard();
  }
  Reap(false);
  Digest();
}

void Session::Send(std::string_view bytes) {
  if (!socket_) {
    SendRaw(bytes);
    return;
  }
  std::string wire;
  for (char c : bytes) {
    wire += c;
    if (static_cast<unsigned char>(c) == kIac) wire += c;
  }
  SendRaw(wire);
}

void Session::SendRaw(std::string_view wire) {
  if (inFd_ < 0 || wire.empty()) return;
  // One deadline covers the whole send; progress does not renew it.
  const auto deadline = Clock::now() + wait_;
  size_t sent = 0;
  while (sent < wire.size()) {
    const ssize_t n = write(inFd_, wire.data() + sent, wire.size() - sent);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return;   // the program closed its input
    // The program is not reading yet: keep reading its output meanwhile,
    // so that neither side waits on the other.
    if (Clock::now() > deadline) {
      ADD_FAILURE() << "the program stopped reading its input";
      return;
    }
    // A shared descriptor needs one entry asking for both room and output. The 100 ms limit lets
    // Reap and the deadline be checked even when nothing happens.
    pollfd fds[2] = {{inFd_, POLLOUT, 0}, {outFd_, POLLIN, 0}};
    const nfds_t count = (outEnded_ || outFd_ == inFd_) ? 1 : 2;
    if (outFd_ == inFd_ && !outEnded_) fds[0].events |= POLLIN;
    poll(fds, count, 100);
    ReadOutput();
    Reap(false);
    if (reaped_) return;
  }
}

void Session::Type(std::string_view keys) {
  Send(keys);
  Pump(0);
}

void Session::CloseInput() {
  if (inFd_ < 0) return;
  // Closing only the sending half gives the program its end of input while its last output can
  // still be read.
  if (socket_) {
    shutdown(inFd_, SHUT_WR);
    return;
  }
  if (inFd_ == outFd_) {
    // A pty: closing the master hangs the line up.
    close(inFd_);
    inFd_ = outFd_ = -1;
    outEnded_ = true;
    return;
  }
  close(inFd_);
  inFd_ = -1;
}

void Session::Signal(int signal) {
  // Once reaped, the pid may belong to another process, so nothing is sent.
  if (pid_ > 0 && !reaped_) kill(pid_, signal);
}

// Tells what the last Reap saw; a loop on this must also call something that pumps, such as
// WaitFor.
bool Session::Ended() const { return reaped_; }

testing::AssertionResult Session::WaitFor(std::string_view text) { return WaitFor(text, wait_); }

testing::AssertionResult Session::WaitFor(std::string_view text, Duration timeout) {
  const auto start = Clock::now();
  const auto deadline = start + timeout;
  for (;;) {
    // Looks before waiting, so text already on the screen succeeds at once, even if left from an
    // earlier step. Rows are joined by newlines, so a text broken across two rows does not match.
    Digest();
    if (screen_->Text().find(text) != std::string::npos) return testing::AssertionSuccess();
    const auto now = Clock::now();
    if (outEnded_ || now >= deadline) break;
    // The added 1 rounds up; a remainder under a millisecond would otherwise become 0 and spin
    // without waiting.
    Pump(static_cast<int>(std::chrono::duration_cast<Duration>(deadline - now).count()) + 1);
  }
  const auto waited = std::chrono::duration_cast<Duration>(Clock::now() - start).count();
  // A program whose output ended is normally ending too: give its status.
  const auto grace = Clock::now() + 1s;
  while (outEnded_ && !reaped_ && Clock::now() < grace) Pump(100);
  return testing::AssertionFailure()
         << "\"" << text << "\" did not show within " << waited << " ms"
         << (outEnded_ ? " (the program's output ended)" : "") << "; the program "
         << StatusText(reaped_, status_) << ". The screen:\n"
         << Framed(screen_->Text()) << "\nStandard error:\n"
         << Stderr();
}

namespace {

// What /proc says a process is doing: sleeping in poll() (the door's key
// wait) or select(), doing something else, or unknown (no /proc, or no
// leave to read a process's system call).
enum class Doing { Polling, Other, Unknown };

Doing WhatItDoes(pid_t pid) {
  const std::string proc = "/proc/" + std::to_string(pid);
  std::ifstream stat(proc + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return Doing::Unknown;
  // "pid (name) S ...": the state follows the name's closing bracket.
  const size_t close = line.rfind(')');
  if (close == std::string::npos || close + 2 >= line.size()) return Doing::Unknown;
  std::ifstream syscall(proc + "/syscall");
  std::string first;
  if (!(syscall >> first)) return Doing::Unknown;
  if (line[close + 2] != 'S') return Doing::Other;
  long number = -1;
  try {
    number = std::stol(first);
  } catch (const std::exception&) {
    return Doing::Other;   // "running"
  }
#ifdef SYS_poll
  if (number == SYS_poll) return Doing::Polling;
#endif
#ifdef SYS_select
  if (number == SYS_select) return Doing::Polling;
#endif
  return number == SYS_ppoll || number == SYS_pselect6 ? Doing::Polling : Doing::Other;
}

}  // namespace

// Keys still on their way to the program: in the pipe, or sent on the
// socket and not yet read.  A pty does not tell; its keys count as taken
// (the program's sleep in poll() shows it has none waiting).
bool Session::KeysTaken() const {
  if (inFd_ < 0 || isatty(inFd_)) return true;
  int queued = 0;
  if (ioctl(inFd_, socket_ ? TIOCOUTQ : FIONREAD, &queued) != 0) return true;
  return queued == 0;
}

testing::AssertionResult Session::WaitForKeyWait() { return WaitForKeyWait(wait_); }

testing::AssertionResult Session::WaitForKeyWait(Duration timeout) {
  const auto start = Clock::now();
  const auto deadline = start + timeout;
  // Two looks in a row must agree (five in a row without /proc's word for
  // it), with nothing written in between.
  int calm = 0;
  while (Clock::now() < deadline && !reaped_) {
    const size_t before = output_.size();
    Pump(calm == 0 ? 5 : 20);
    if (reaped_) break;
    const Doing doing = WhatItDoes(pid_);
    const bool still = output_.size() == before && KeysTaken() && doing != Doing::Other;
    calm = still ? calm + 1 : 0;
    if (calm >= (doing == Doing::Polling ? 2 : 10)) return testing::AssertionSuccess();
  }
  const auto waited = std::chrono::duration_cast<Duration>(Clock::now() - start).count();
  return testing::AssertionFailure() << "the program did not wait for a key within " << waited
                                     << " ms; it " << StatusText(reaped_, status_) << ". The screen:\n"
                                     << Framed(screen_->Text());
}

int Session::Exit(Duration timeout) {
  // Without a process the answer is -1. After a normal end, further calls return the stored
  // status.
  if (pid_ <= 0) return status_ = -1;
  const auto deadline = Clock::now() + timeout;
  while (!reaped_) {
    const auto now = Clock::now();
    if (now >= deadline) {
      ADD_FAILURE() << "the program was still running after " << timeout.count()
                    << " ms; the screen:\n"
                    << Framed(screen_->Text());
      kill(pid_, SIGKILL);
      Reap(true);
      break;
    }
    Pump(static_cast<int>(std::chrono::duration_cast<Duration>(deadline - now).count()) + 1);
  }
  // The rest of the output: the line reaches its end once the last holder of
  // its other side is gone.
  const auto drain = Clock::now() + 2s;
  while ((!outEnded_ || boardFd_ >= 0) && Clock::now() < drain) Pump(100);
  // Sending a reply inside the last Pump can have read more output, which is still in unread_.
  Digest();
  return status_;
}

std::string Session::Stdout() const {
  if (root_.empty()) return "";
  return fs::exists(root_ + "/stdout.log") ? ReadWhole(root_ + "/stdout.log") : board_;
}
std::string Session::Stderr() const { return root_.empty() ? "" : ReadWhole(root_ + "/stderr.log"); }

// Names match without regard to ASCII case, as under DOS. nullopt means no such file, while an
// empty file gives "".
std::optional<std::string> Session::File(std::string_view name) const {
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(gameDir_, ignored)) {
    if (Upper(entry.path().filename().string()) == Upper(name)) return ReadWhole(entry.path());
  }
  return std::nullopt;
}

std::vector<std::string> Session::Files() const {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(gameDir_, ignored))
    names.push_back(entry.path().filename().string());
  // Directory order is unspecified; sorting gives tests a fixed list to compare.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace e2e
