// doorbench: how long the door takes from start to the title screen and out
// on Q, against /bin/true started the same way in the same run, and what
// each key of a long scripted input costs; then the front door (thetesk /T):
// from its start to listening, and one telnet call from the connection to
// the title screen and out on Q, beside the drop-file start.
//
//   doorbench DOOR GAMEDIR [runs]
//
// GAMEDIR holds a THETESK.CTL for DOOR.SYS and the drop file, and a
// THETESKF.CTL for the front door on a port of the system's choosing
// (run.sh makes them).  Each run starts the program with its standard input and output on
// pipes, as a board does; the keys are written at once and the output is
// read to its end.  Runs alternate between the programs so that whatever
// else the machine does falls on both alike; the figures are medians.
//
// Before timing, one run of each kind is checked: the door must reach its
// title screen (the ANSI of Enter.tsk) and end with "Normal Termination", so
// that a door which stops early on a bad game directory cannot pass for a
// fast one.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "benchio.h"

namespace {

using benchio::Clock;
using benchio::MicrosSince;
using benchio::ReadUntil;

// One run: microseconds from fork to the end of the output and the process,
// or a negative number when the program failed or hung.
double RunOnce(const std::string& program, const std::vector<std::string>& args,
               const std::string& dir, const std::string& keys, std::string* output = nullptr) {
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return -1;
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    dup2(in[0], 0);
    dup2(out[1], 1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    if (null > 2) close(null);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  fcntl(in[1], F_SETFL, O_NONBLOCK);
  // The input stays open after the keys: its end would be a dropped carrier,
  // not the caller's Q.  /bin/true gets no keys and a closed input.
  size_t sent = 0;
  bool sending = !keys.empty();
  if (!sending) {
    close(in[1]);
    in[1] = -1;
  }
  char buffer[65536];
  bool ended = false;
  const auto deadline = start + std::chrono::seconds(20);
  while (!ended) {
    if (Clock::now() > deadline) {
      kill(pid, SIGKILL);
      break;
    }
    pollfd fds[2] = {{out[0], POLLIN, 0}, {in[1], POLLOUT, 0}};
    if (poll(fds, sending ? 2 : 1, 1000) <= 0) continue;
    if (fds[0].revents) {
      const ssize_t n = read(out[0], buffer, sizeof buffer);
      if (n <= 0) ended = true;
      else if (output) output->append(buffer, static_cast<size_t>(n));
    }
    if (sending && fds[1].revents) {
      const ssize_t n = write(in[1], keys.data() + sent, keys.size() - sent);
      if (n > 0) sent += static_cast<size_t>(n);
      if (n < 0 || sent == keys.size()) sending = false;
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const double micros = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  close(out[0]);
  if (in[1] >= 0) close(in[1]);
  return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? micros : -1;
}

// The front door running in GAMEDIR, its standard output on a pipe.
struct FrontDoor {
  pid_t pid = -1;
  int out = -1;
  int port = 0;
};

// Starts the front door; the time to its "listening" line in microseconds,
// or negative.
double StartFrontDoor(const std::string& door, const std::string& dir, FrontDoor& f) {
  f = FrontDoor{};
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return -1;
  std::string program = door, listen = "/T", control = "/MF";
  char* argv[] = {program.data(), listen.data(), control.data(), nullptr};
  const auto start = Clock::now();
  f.pid = fork();
  if (f.pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    dup2(out[1], 1);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 2);
    execv(argv[0], argv);
    _exit(127);
  }
  close(out[1]);
  f.out = out[0];
  std::string seen;
  if (!ReadUntil(f.out, seen, " for up to ")) return -1;   // the caller stops it all the same
  const double micros = MicrosSince(start);
  const size_t colon = seen.find("127.0.0.1:");
  if (colon == std::string::npos) return -1;
  f.port = std::atoi(seen.c_str() + colon + 10);
  return micros;
}

// Stops it as a sysop does; true when it ended with status 0.
bool StopFrontDoor(FrontDoor& f) {
  kill(f.pid, SIGTERM);
  int status = 0;
  waitpid(f.pid, &status, 0);
  close(f.out);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// One caller: connect, give the name, see the title screen, Q, and the
// door's end.  Microseconds, or negative.
double FrontDoorCall(int port, std::string* output = nullptr) {
  const auto start = Clock::now();
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  std::string seen;
  // What a telnet client answers to the door's offer: its window size.
  const std::string window("\xff\xfb\x1f\xff\xfa\x1f\x00\x50\x00\x19\xff\xf0", 12);
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            write(fd, window.data(), window.size()) == static_cast<ssize_t>(window.size()) &&
            ReadUntil(fd, seen, "first and last name: ") && write(fd, "Jane Public\r", 12) == 12 &&
            ReadUntil(fd, seen, "Make your choice") && write(fd, "Q", 1) == 1 && ReadUntil(fd, seen, "Normal Termination");
  // The door closes the connection at its end.
  char buffer[4096];
  while (ok && read(fd, buffer, sizeof buffer) > 0) {
  }
  close(fd);
  if (output) *output = seen;
  return ok ? MicrosSince(start) : -1;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: doorbench DOOR GAMEDIR [runs]\n");
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  const std::string door = argv[1];
  const std::string dir = argv[2];
  const int runs = argc > 3 ? std::max(5, std::atoi(argv[3])) : 200;
  const std::vector<std::string> doorArgs = {"/N3", "/P" + dir};
  const int kKeys = 20000;
  const std::string kQuit = "Q";
  const std::string manyKeys = std::string(kKeys, 'x') + kQuit;

  // The door really plays: title screen, then its normal ending on Q.
  for (const std::string* keys : {&kQuit, &manyKeys}) {
    std::string output;
    if (RunOnce(door, doorArgs, dir, *keys, &output) < 0 ||
        output.find("\x1b[") == std::string::npos ||
        output.find("Normal Termination") == std::string::npos) {
      std::fprintf(stderr,
                   "doorbench: the door did not show its title screen and end normally on Q"
                   " (start it by hand in GAMEDIR to see why);"
                   " its output was:\n%s\n", output.c_str());
      return 1;
    }
  }

  std::vector<double> truth, start, keyed;
  for (int i = 0; i < 5; ++i) {   // warm the caches
    RunOnce("/bin/true", {}, dir, "");
    RunOnce(door, doorArgs, dir, "Q");
  }
  for (int i = 0; i < runs; ++i) {
    const double t = RunOnce("/bin/true", {}, dir, "");
    const double d = RunOnce(door, doorArgs, dir, "Q");
    if (t < 0 || d < 0) {
      std::fprintf(stderr, "doorbench: a run failed (the door did not end with status 0 on Q)\n");
      return 1;
    }
    truth.push_back(t);
    start.push_back(d);
  }
  const int keyedRuns = std::max(5, runs / 4);
  for (int i = 0; i < keyedRuns; ++i) {
    const double k = RunOnce(door, doorArgs, dir, manyKeys);
    if (k < 0) {
      std::fprintf(stderr, "doorbench: a run with %d keys failed\n", kKeys);
      return 1;
    }
    keyed.push_back(k);
  }
  const double trueMedian = Median(truth);
  const double doorMedian = Median(start);
  const double keyedMedian = Median(keyed);
  std::printf("runs                      %d (and %d with %d keys)\n", runs, keyedRuns, kKeys);
  std::printf("/bin/true median          %.0f us\n", trueMedian);
  std::printf("door start-to-Q median    %.0f us\n", doorMedian);
  std::printf("ratio of medians          %.2f\n", doorMedian / trueMedian);
  std::printf("door with %d keys median  %.0f us\n", kKeys, keyedMedian);
  std::printf("cost per key              %.3f us\n", (keyedMedian - doorMedian) / kKeys);

  // The front door: its start, and one call after another on a node, each
  // paired with a drop-file start so that the two meet the same machine.
  FrontDoor front;
  std::string output;
  const bool started = StartFrontDoor(door, dir, front) >= 0;
  const bool called = started && FrontDoorCall(front.port, &output) >= 0;
  if (front.pid > 0 && !StopFrontDoor(front)) {
    std::fprintf(stderr, "doorbench: the front door did not stop with status 0 on SIGTERM\n");
    return 1;
  }
  if (!called) {
    std::fprintf(stderr, "doorbench: the front door did not listen, take a call and stop; the call saw:\n%s\n",
                 output.c_str());
    return 1;
  }
  std::vector<double> listening, calls, paired;
  const int frontRuns = std::max(5, runs / 4);
  for (int i = 0; i < frontRuns; ++i) {
    const double l = StartFrontDoor(door, dir, front);
    const double c = l < 0 ? -1 : FrontDoorCall(front.port);
    const bool stopped = front.pid > 0 && StopFrontDoor(front);
    const double d = RunOnce(door, doorArgs, dir, "Q");
    if (!stopped || l < 0 || c < 0 || d < 0) {
      std::fprintf(stderr, "doorbench: a front-door run failed\n");
      return 1;
    }
    listening.push_back(l);
    calls.push_back(c);
    paired.push_back(d);
  }
  const double callMedian = Median(calls);
  const double pairedMedian = Median(paired);
  std::printf("front door runs           %d\n", frontRuns);
  std::printf("front door start median   %.0f us (to listening)\n", Median(listening));
  std::printf("telnet call-to-Q median   %.0f us (connect, name, title, Q)\n", callMedian);
  std::printf("drop-file start, paired   %.0f us\n", pairedMedian);
  std::printf("ratio call / drop file    %.2f\n", callMedian / pairedMedian);
  return 0;
}
