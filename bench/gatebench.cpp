// gatebench: the front door's three doors side by side in one run.  For
// telnet, SSH (libssh's client) and the web page's WebSocket (libwebsockets'
// client): from the connection to the title screen, one call after another
// in turns, each call giving its name and leaving on Q; then the memory a
// caller costs on each door, as the proportional set size (PSS) of every
// process working in the game directory (the front door, its gates, the
// visits and the gate's own process per SSH caller) with a number of
// callers parked at the title, less the same with none.
//
//   gatebench DOOR GAMEDIR [rounds] [parked]
//
// GAMEDIR holds a THETESKG.CTL with LISTENPORT, SSHPORT and WEBPORT 0 and
// the screen files (run.sh makes them).  The SSH client checks no host key:
// it speaks to the door it started itself on 127.0.0.1.
#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <libssh/libssh.h>
#include <libwebsockets.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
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
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "benchio.h"

namespace {

using benchio::Clock;
using benchio::MicrosSince;
using benchio::ReadUntil;
// The carriage return ends the name, so a single write both types it and enters it. All three
// clients send this name and look for the same two texts, which keeps their times comparable.
const std::string kName = "Bench Caller\r";
const std::string kPrompt = "first and last name: ";
const std::string kTitle = "Make your choice";

// The ports stay 0 until StartDoor has read them, and 0 counts there as a door that did not open.
// `out` is the read end of the door's standard output.
struct Door {
  pid_t pid = -1;
  int out = -1;
  int telnet = 0, ssh = 0, web = 0;
};

int PortAfter(const std::string& seen, const std::string& prefix) {
  size_t at = seen.find(prefix);
  return at == std::string::npos ? 0 : std::atoi(seen.c_str() + at + prefix.size());
}

bool StartDoor(const std::string& program, const std::string& dir, Door& d) {
  int out[2];
  // Close-on-exec keeps both pipe ends out of the started program. The copy that dup2 makes on
  // descriptor 1 does not carry the flag, so that one survives the exec.
  if (pipe2(out, O_CLOEXEC) != 0) return false;
  d.pid = fork();
  if (d.pid == 0) {
    // The working directory matters beyond finding the files: PssKilobytes recognises the door's
    // processes by it.
    if (chdir(dir.c_str()) != 0) _exit(126);
    dup2(out[1], 1);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 2);
    execl(program.c_str(), program.c_str(), "/T", "/MG", nullptr);
    _exit(127);
  }
  // With the parent's copy of the write end closed, a door that dies early gives end of input, and
  // ReadUntil returns at once instead of waiting out its 20 seconds.
  close(out[1]);
  d.out = out[0];
  std::string seen;
  // The ports are taken from whatever has arrived when this text is first seen, so the SSH and web
  // lines must have come by then.
  if (!ReadUntil(d.out, seen, " for up to ")) return false;
  d.telnet = PortAfter(seen, "front door listening on 127.0.0.1:");
  d.ssh = PortAfter(seen, "SSH door listening on 127.0.0.1:");
  d.web = PortAfter(seen, "web door listening on http://127.0.0.1:");
  return d.telnet && d.ssh && d.web;
}

// ---- telnet

int TelnetConnect(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
  int one = 1;
  // Without this the kernel may hold back a small write until earlier data is acknowledged, and
  // that wait would be counted in the call's time.
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  // What a telnet client answers to the door's offer: its window size.
  const std::string window("\xff\xfb\x1f\xff\xfa\x1f\x00\x50\x00\x19\xff\xf0", 12);
  // The string needs its explicit length of 12 because it contains zero bytes. Its size of 0x50 by
  // 0x19 is 80 by 25, the same as the SSH call requests for its terminal.
  if (write(fd, window.data(), window.size()) != static_cast<ssize_t>(window.size())) return -1;
  return fd;
}

// To the title; the connection stays open in `fd`.  Microseconds, or negative.
double TelnetToTitle(int port, int& fd) {
  // The clock starts before the socket exists, so connecting is part of the figure.
  const auto start = Clock::now();
  fd = TelnetConnect(port);
  std::string seen;
  // Each step runs only if the one before it succeeded. `seen` is kept between the two waits, so a
  // title that arrived in the same read as earlier text is still found.
  bool ok = fd >= 0 && ReadUntil(fd, seen, kPrompt) &&
            write(fd, kName.data(), kName.size()) == static_cast<ssize_t>(kName.size()) && ReadUntil(fd, seen, kTitle);
  return ok ? MicrosSince(start) : -1;
}

// Waits for the door's closing text before hanging up, so that the visit has reached its end
// before the next call is timed. A failed write or a timeout is passed over, and the descriptor is
// closed in either case.
void TelnetLeave(int fd) {
  std::string seen;
  if (write(fd, "Q", 1) == 1) ReadUntil(fd, seen, "Normal Termination");
  close(fd);
}

// ---- SSH

struct SshCall {
  // Owns both handles. The channel belongs to the session and therefore goes first. A copy would
  // free them twice, which is why lists of calls hold pointers to this type.
  ssh_session session = nullptr;
  ssh_channel channel = nullptr;
  ~SshCall() {
    if (channel) ssh_channel_free(channel);
    if (session) {
      ssh_disconnect(session);
      ssh_free(session);
    }
  }
};

// The SSH counterpart of ReadUntil, with the same 20 second limit and the same growing `seen`.
bool SshReadUntil(SshCall& c, std::string& seen, const std::string& text) {
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  char buffer[16384];
  while (seen.find(text) == std::string::npos) {
    if (Clock::now() > deadline) return false;
    int n = ssh_channel_read_timeout(c.channel, buffer, sizeof buffer, 0, 1000);
    // Zero bytes without end of file only means that a second passed in silence, so the loop goes
    // on. Errors must leave here, before the negative count is cast to an unsigned length.
    if (n < 0 || (n == 0 && ssh_channel_is_eof(c.channel))) return false;
    seen.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

// Fills `c` step by step, so after a failure at any point its destructor releases what had been
// opened by then.
double SshToTitle(int port, SshCall& c) {
  const auto start = Clock::now();
  c.session = ssh_new();
  int verbosity = SSH_LOG_NOLOG;
  bool no = false;
  int yes = 1;   // as OpenSSH does for an interactive session
  ssh_options_set(c.session, SSH_OPTIONS_HOST, "127.0.0.1");
  ssh_options_set(c.session, SSH_OPTIONS_PORT, &port);
  ssh_options_set(c.session, SSH_OPTIONS_USER, "bench");
  ssh_options_set(c.session, SSH_OPTIONS_LOG_VERBOSITY, &verbosity);
  // Keeps the SSH configuration files of the machine from changing the connection being measured.
  // Like the other options it has to be set before ssh_connect.
  ssh_options_set(c.session, SSH_OPTIONS_PROCESS_CONFIG, &no);
  ssh_options_set(c.session, SSH_OPTIONS_KNOWNHOSTS, "/dev/null");
  ssh_options_set(c.session, SSH_OPTIONS_NODELAY, &yes);
  // No password or key is offered: the door has to accept the "none" method, and the caller gives
  // its name at the prompt as on telnet.
  if (ssh_connect(c.session) != SSH_OK || ssh_userauth_none(c.session, nullptr) != SSH_AUTH_SUCCESS) return -1;
  c.channel = ssh_channel_new(c.session);
  // The order is fixed by the protocol: a session channel, then its terminal, then the shell that
  // runs on it.
  if (!c.channel || ssh_channel_open_session(c.channel) != SSH_OK ||
      ssh_channel_request_pty_size(c.channel, "ansi", 80, 25) != SSH_OK || ssh_channel_request_shell(c.channel) != SSH_OK)
    return -1;
  std::string seen;
  bool ok = SshReadUntil(c, seen, kPrompt) &&
            ssh_channel_write(c.channel, kName.data(), static_cast<uint32_t>(kName.size())) > 0 &&
            SshReadUntil(c, seen, kTitle);
  return ok ? MicrosSince(start) : -1;
}

void SshLeave(SshCall& c) {
  std::string seen;
  if (ssh_channel_write(c.channel, "Q", 1) == 1) SshReadUntil(c, seen, "Normal Termination");
}

// ---- the WebSocket

struct WebCall {
  // The state of one call, advanced by WebCallback and watched by WebServe and WebLeave.
  // libwebsockets keeps this object's address, so it must neither move nor be destroyed while the
  // connection lives; hence the unique_ptr in the lists.
  Clock::time_point start;
  std::string seen;
  int stage = 0;       // 0 before the prompt, 1 name given, 2 at the title, 3 Q given
  std::string out;
  bool closed = false;
  bool failed = false;
  double micros = -1;
  lws* wsi = nullptr;
};

// Drives a call by events instead of blocking reads. Some events belong to no call and carry no
// WebCall, so the null check comes first. Returning 0 keeps the connection going.
int WebCallback(lws* wsi, lws_callback_reasons reason, void*, void* in, size_t length) {
  auto* c = static_cast<WebCall*>(lws_get_opaque_user_data(wsi));
  if (!c) return 0;
  switch (reason) {
    case LWS_CALLBACK_CLIENT_RECEIVE:
      // A text can be split over several events, so the search runs over everything received so
      // far.
      c->seen.append(static_cast<const char*>(in), length);
      if (c->stage == 0 && c->seen.find(kPrompt) != std::string::npos) {
        c->stage = 1;
        c->out = kName;
        // Data is to be written from the writeable event, so the name waits in `out` until the
        // library reports that the connection can take it.
        lws_callback_on_writable(wsi);
      } else if (c->stage == 1 && c->seen.find(kTitle) != std::string::npos) {
        c->stage = 2;
        c->micros = MicrosSince(c->start);
      }
      return 0;
    case LWS_CALLBACK_CLIENT_WRITEABLE: {
      // The event can also come when nothing is waiting to be sent.
      if (c->out.empty()) return 0;
      // lws_write puts the frame header directly in front of the payload and needs LWS_PRE bytes
      // of room there. For the 13 bytes of the name the buffer is LWS_PRE + 13 long.
      std::vector<unsigned char> buffer(LWS_PRE + c->out.size());
      std::copy(c->out.begin(), c->out.end(), buffer.begin() + LWS_PRE);
      lws_write(wsi, buffer.data() + LWS_PRE, c->out.size(), LWS_WRITE_BINARY);
      c->out.clear();
      return 0;
    }
    case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
      c->failed = true;
      // `closed` is set as well, since the waiting loops look at it and would otherwise run to
      // their deadline.
      c->closed = true;
      return 0;
    case LWS_CALLBACK_CLIENT_CLOSED:
      // Closing is no failure by itself, as it is the normal end after Q. WebServe judges by the
      // stage whether it came too early.
      c->closed = true;
      return 0;
    default:
      return 0;
  }
}

// The name must match the protocol asked for in WebStart, which ties the connection to
// WebCallback. The empty entry ends the list.
const lws_protocols kWebProtocols[] = {{"gullwrack", WebCallback, 0, 65536, 0, nullptr, 0},
                                       {nullptr, nullptr, 0, 0, 0, nullptr, 0}};

lws_context* WebContext() {
  lws_set_log_level(0, nullptr);
  lws_context_creation_info info{};
  info.port = CONTEXT_PORT_NO_LISTEN;
  info.protocols = kWebProtocols;
  // An id of -1 tells the library to leave the process's group and user as they are.
  info.gid = static_cast<gid_t>(-1);
  info.uid = static_cast<uid_t>(-1);
  return lws_create_context(&info);
}

// Only begins the connection; the rest happens inside lws_service. Several calls can thus be
// started first and then served together.
void WebStart(lws_context* context, int port, WebCall& c) {
  c.start = Clock::now();
  lws_client_connect_info info{};
  info.context = context;
  info.address = "127.0.0.1";
  info.port = port;
  info.path = "/visit";
  info.host = "127.0.0.1";
  info.origin = "127.0.0.1";
  info.protocol = "gullwrack";
  info.opaque_user_data = &c;
  info.pwsi = &c.wsi;
  if (!lws_client_connect_via_info(&info)) c.failed = c.closed = true;
}

// Serves the calls until each has reached `stage` (or closed).
bool WebServe(lws_context* context, std::vector<std::unique_ptr<WebCall>>& calls, int stage) {
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  for (;;) {
    bool done = true;
    // A closed call counts as finished here, so one lost connection does not hold up the others.
    for (auto& c : calls) done = done && (c->stage >= stage || c->closed);
    if (done) break;
    if (Clock::now() > deadline) return false;
    // The callbacks run inside this call, on this thread, so the stages need no lock.
    lws_service(context, 0);
  }
  // Sorts out the calls that ended the loop by closing: one that closed at stage 1 when 2 was
  // wanted makes the result false.
  for (auto& c : calls)
    if (c->failed || c->stage < std::min(stage, 2)) return false;
  return true;
}

// Sends Q on each open connection and then waits for the connections to close, where the telnet
// and SSH versions wait for the closing text.
void WebLeave(lws_context* context, std::vector<std::unique_ptr<WebCall>>& calls) {
  for (auto& c : calls) {
    if (c->closed || !c->wsi) continue;
    c->stage = 3;
    c->out.assign(1, 'Q');
    lws_callback_on_writable(c->wsi);
  }
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  for (;;) {
    bool done = true;
    for (auto& c : calls) done = done && c->closed;
    if (done || Clock::now() > deadline) break;
    lws_service(context, 0);
  }
}

// ---- memory

long PssKilobytes(const std::string& dir) {
  // The links under /proc hold resolved paths, so `dir` must be resolved too before the two can be
  // compared. PSS divides a shared page among the processes that map it, so the sum does not count
  // the page once per process.
  char real[4096];
  if (!realpath(dir.c_str(), real)) return -1;
  long total = 0;
  DIR* proc = opendir("/proc");
  while (dirent* e = proc ? readdir(proc) : nullptr) {
    const std::string pid = e->d_name;
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    char cwd[4096];
    ssize_t n = readlink(("/proc/" + pid + "/cwd").c_str(), cwd, sizeof cwd - 1);
    // readlink writes no terminating zero, hence the explicit length. A process that has ended or
    // may not be inspected gives an error and is skipped.
    if (n <= 0 || std::string(cwd, static_cast<size_t>(n)) != real) continue;
    std::ifstream rollup("/proc/" + pid + "/smaps_rollup");
    std::string key;
    long value = 0;
    while (rollup >> key) {
      // The whole word is compared, so related keys such as "Pss_Anon:" do not match.
      if (key == "Pss:" && rollup >> value) {
        total += value;
        break;
      }
    }
  }
  if (proc) closedir(proc);
  return total;
}

// The door's processes settle once the callers have gone.
long SettledPss(const std::string& dir) {
  usleep(500 * 1000);
  return PssKilobytes(dir);
}

// Print needs at least one value, which main ensures with its minimum of three rounds.
struct Figures {
  std::vector<double> micros;
  void Print(const char* name) const {
    std::vector<double> v = micros;
    std::sort(v.begin(), v.end());
    // With 30 sorted values, 0.5 gives index 15 and 0.9 gives index 27. The cap keeps a quantile
    // of 1 on the last value.
    auto at = [&](double q) { return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))]; };
    std::printf("  %-10s median %7.1f ms   p90 %7.1f ms   min %7.1f ms   (%zu calls)\n", name, at(0.5) / 1000,
                at(0.9) / 1000, v.front() / 1000, v.size());
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: gatebench DOOR GAMEDIR [rounds] [parked]\n");
    return 2;
  }
  // A write to a connection the door has closed then returns an error that the call can report,
  // instead of ending the benchmark.
  signal(SIGPIPE, SIG_IGN);
  const std::string program = argv[1], dir = argv[2];
  const int rounds = argc > 3 ? std::max(3, std::atoi(argv[3])) : 30;
  const int parked = argc > 4 ? std::max(1, std::atoi(argv[4])) : 8;
  ssh_init();
  Door door;
  if (!StartDoor(program, dir, door)) {
    std::fprintf(stderr, "gatebench: the front door did not start with its SSH and web doors\n");
    return 1;
  }
  lws_context* web = WebContext();
  Figures telnet, ssh, socket;
  bool ok = true;
  for (int round = 0; round < rounds && ok; ++round) {
    // The three in turns, so that whatever else the machine does falls on each alike.
    for (int turn = 0; turn < 3 && ok; ++turn) {
      // Round 0 runs telnet, SSH, WebSocket; round 1 SSH, WebSocket, telnet; round 2 WebSocket,
      // telnet, SSH. Over three rounds each door takes each place once.
      switch ((round + turn) % 3) {
        case 0: {
          int fd = -1;
          double t = TelnetToTitle(door.telnet, fd);
          ok = t >= 0;
          // A failed call stores its -1 too, but `ok` then ends the loops and main returns before
          // any figure is printed.
          telnet.micros.push_back(t);
          // Tests the descriptor rather than `ok`, so a call that connected but never saw the
          // title is hung up as well.
          if (fd >= 0) TelnetLeave(fd);
          break;
        }
        case 1: {
          SshCall c;
          double t = SshToTitle(door.ssh, c);
          ok = t >= 0;
          ssh.micros.push_back(t);
          if (ok) SshLeave(c);
          break;
        }
        case 2: {
          std::vector<std::unique_ptr<WebCall>> calls;
          calls.push_back(std::make_unique<WebCall>());
          WebStart(web, door.web, *calls[0]);
          ok = WebServe(web, calls, 2);
          socket.micros.push_back(calls[0]->micros);
          // Must come before `calls` goes out of scope, because the open connection still refers
          // to the WebCall.
          WebLeave(web, calls);
          break;
        }
      }
    }
  }
  if (!ok) {
    std::fprintf(stderr, "gatebench: a call did not reach the title screen\n");
    kill(door.pid, SIGTERM);
    return 1;
  }
  std::printf("connect to title (name given), %d rounds:\n", rounds);
  telnet.Print("telnet");
  ssh.Print("SSH");
  socket.Print("WebSocket");

  // Memory: `parked` callers at the title on one door at a time.
  std::printf("memory per caller, %d callers parked at the title (PSS of every process in the game directory):\n",
              parked);
  // Taken after the timed rounds, so memory the door keeps from serving earlier calls belongs to
  // the baseline and not to the parked callers.
  const long idle = SettledPss(dir);
  std::printf("  no caller: %ld kB (the front door and its two gates)\n", idle);
  {
    std::vector<int> fds;
    for (int i = 0; i < parked; ++i) {
      int fd = -1;
      if (TelnetToTitle(door.telnet, fd) >= 0) fds.push_back(fd);
    }
    const long with = PssKilobytes(dir);
    // Whole kilobytes: a rise of 8000 kB with 8 callers prints 1000. The lower bound of 1 avoids a
    // division by zero when no caller reached the title.
    std::printf("  telnet:    %6ld kB per caller\n", (with - idle) / std::max<long>(1, static_cast<long>(fds.size())));
    for (int fd : fds) TelnetLeave(fd);
  }
  {
    std::vector<std::unique_ptr<SshCall>> calls;
    for (int i = 0; i < parked; ++i) {
      calls.push_back(std::make_unique<SshCall>());
      // Dropping a failed call runs its destructor, which disconnects it, so it is not among the
      // callers divided by.
      if (SshToTitle(door.ssh, *calls.back()) < 0) calls.pop_back();
    }
    const long with = PssKilobytes(dir);
    std::printf("  SSH:       %6ld kB per caller (the visit and its SSH process)\n",
                (with - idle) / std::max<long>(1, static_cast<long>(calls.size())));
    // The sessions are disconnected when `calls` goes out of scope, before the WebSocket callers
    // are started.
    for (auto& c : calls) SshLeave(*c);
  }
  {
    std::vector<std::unique_ptr<WebCall>> calls;
    for (int i = 0; i < parked; ++i) {
      calls.push_back(std::make_unique<WebCall>());
      WebStart(web, door.web, *calls.back());
    }
    WebServe(web, calls, 2);
    // Measured while the callers are still connected; WebLeave sends them off only afterwards.
    const long with = PssKilobytes(dir);
    std::printf("  WebSocket: %6ld kB per caller (the visit; the web gate serves all)\n",
                (with - idle) / std::max<long>(1, static_cast<long>(calls.size())));
    WebLeave(web, calls);
  }
  lws_context_destroy(web);
  kill(door.pid, SIGTERM);
  int status = 0;
  // Waits until the door has really ended, so the benchmark does not return while it is still
  // shutting down.
  waitpid(door.pid, &status, 0);
  return 0;
}
