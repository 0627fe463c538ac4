// doorbench: how long the door takes from start to the title screen and out
// on Q, against /bin/true started the same way in the same run, and what
// each key of a long scripted input costs.
//
//   doorbench DOOR GAMEDIR [runs]
//
// GAMEDIR holds a THETESK.CTL for DOOR.SYS and the drop file (run.sh makes
// one).  Each run starts the program with its standard input and output on
// pipes, as a board does; the keys are written at once and the output is
// read to its end.  Runs alternate between the programs so that whatever
// else the machine does falls on both alike; the figures are medians.
//
// Before timing, one run of each kind is checked: the door must reach its
// title screen (the ANSI of Enter.tsk) and end with "Normal Termination", so
// that a door which stops early on a bad game directory cannot pass for a
// fast one.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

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
  return 0;
}
