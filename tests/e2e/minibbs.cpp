// minibbs: plays the board's part for one telnet caller, so that the door can
// be tried (and tested) the way a BBS that passes a socket starts it.
//
// It listens on 127.0.0.1, takes one connection, writes DOOR32.SYS (comm
// type 2, the connection's descriptor number) into the drop-file directory,
// and starts the door in the game directory with that descriptor inherited,
// "/N<node> /P<drop directory>" on its command line and its standard output
// pointed at a log file, as boards do.  It waits for the door, closes the
// connection and ends with the door's exit status (128 + the signal when a
// signal ended it).
//
//   minibbs [--port N] [--dir GAMEDIR] [--drop DIR] [--node N] [--log FILE]
//           [--name "First Last"] [--door PROGRAM] [-- more switches]
//
// --port 0 (the default) takes any free port; the line
// "minibbs: waiting for a caller on 127.0.0.1:<port>" on standard output
// says which.  The game directory needs a THETESK.CTL with "BBSTYPE DOOR32".
// Only the loopback address is ever bound: this is a tool for one machine.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Options {
  int port = 0;
  std::string dir = ".";
  std::string drop;
  int node = 1;
  std::string log = "minibbs-door.log";
  std::string name = "Local Caller";
  std::string door;
  std::vector<std::string> extra;
};

[[noreturn]] void Usage(const char* why) {
  std::fprintf(stderr,
               "minibbs: %s\n"
               "usage: minibbs [--port N] [--dir GAMEDIR] [--drop DIR] [--node N] [--log FILE]\n"
               "               [--name \"First Last\"] [--door PROGRAM] [-- more switches]\n",
               why);
  std::exit(2);
}

int Number(const std::string& text, int low, int high, const char* what) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || end == text.c_str() || *end != '\0' || value < low || value > high) {
    std::string why = std::string("bad ") + what + ": " + text;
    Usage(why.c_str());
  }
  return static_cast<int>(value);
}

Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--") {
      for (++i; i < argc; ++i) o.extra.emplace_back(argv[i]);
      break;
    }
    if (i + 1 >= argc) Usage(("missing value after " + arg).c_str());
    const std::string value = argv[++i];
    if (arg == "--port") o.port = Number(value, 0, 65535, "port");
    else if (arg == "--dir") o.dir = value;
    else if (arg == "--drop") o.drop = value;
    else if (arg == "--node") o.node = Number(value, 1, 255, "node");
    else if (arg == "--log") o.log = value;
    else if (arg == "--name") o.name = value;
    else if (arg == "--door") o.door = value;
    else Usage(("unknown option " + arg).c_str());
  }
  if (o.drop.empty()) o.drop = o.dir;
  if (o.door.empty()) {
    // The door beside this program, as the build leaves them.
    std::string self = argv[0];
    const size_t slash = self.rfind('/');
    o.door = (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + "/thetesk";
  }
  return o;
}

bool WriteDoor32(const Options& o, int handle) {
  const std::string path = o.drop + "/DOOR32.SYS";
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const std::string lines[] = {
      "2",                       // comm type: telnet
      std::to_string(handle),    // the socket's descriptor
      "38400",                   // baud rate
      "minibbs 1.0",             // the board's software
      "1",                       // user record number
      o.name,                    // real name
      o.name,                    // alias
      "100",                     // security level
      "60",                      // minutes left
      "1",                       // emulation: ANSI
      std::to_string(o.node),    // node
  };
  for (const std::string& line : lines) out << line << "\r\n";
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = Parse(argc, argv);

  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) {
    std::perror("minibbs: socket");
    return 1;
  }
  const int yes = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(o.port));
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, 1) != 0) {
    std::perror("minibbs: bind");
    return 1;
  }
  socklen_t length = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  std::printf("minibbs: waiting for a caller on 127.0.0.1:%d\n", ntohs(address.sin_port));
  std::fflush(stdout);

  int caller;
  do {
    caller = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  } while (caller < 0 && errno == EINTR);
  close(listener);
  if (caller < 0) {
    std::perror("minibbs: accept");
    return 1;
  }
  if (!WriteDoor32(o, caller)) {
    std::fprintf(stderr, "minibbs: cannot write DOOR32.SYS in %s\n", o.drop.c_str());
    return 1;
  }
  std::printf("minibbs: a caller; starting %s on node %d\n", o.door.c_str(), o.node);
  std::fflush(stdout);

  std::vector<std::string> args = {o.door, "/N" + std::to_string(o.node), "/P" + o.drop};
  args.insert(args.end(), o.extra.begin(), o.extra.end());
  std::vector<char*> argv2;
  for (std::string& arg : args) argv2.push_back(arg.data());
  argv2.push_back(nullptr);
  const int log = open(o.log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  const int nothing = open("/dev/null", O_RDONLY | O_CLOEXEC);

  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("minibbs: fork");
    return 1;
  }
  if (pid == 0) {
    if (chdir(o.dir.c_str()) != 0) _exit(126);
    dup2(nothing, 0);
    if (log >= 0) dup2(log, 1);
    fcntl(caller, F_SETFD, 0);   // the door inherits the caller's socket
    execv(argv2[0], argv2.data());
    _exit(127);
  }
  close(caller);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::printf("minibbs: the door ended with status %d\n", code);
  return code;
}
