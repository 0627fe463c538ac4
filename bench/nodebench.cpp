// nodebench: what a log-on and a save cost in file traffic and waiting,
// measured on the real door as callers drive it through its screens.
//
//   nodebench setup  DOOR GAMEDIR CALLERS
//   nodebench logon  DOOR GAMEDIR TRACEFILE
//   nodebench saves  DOOR GAMEDIR CALLERS
//   nodebench typeahead DOOR GAMEDIR CALLERS DOORS
//
// GAMEDIR holds a THETESK.CTL for DOOR.SYS and the screen files (files.sh
// makes one); each caller's DOOR.SYS lives in GAMEDIR/nodes/<n>/.
//
// setup   creates CALLERS new players, one after the other, each through
//         the new-player screens to the main street and out on Q, Y.
// logon   the first caller's log-on on the next day, from the title screen
//         to the main street, under strace (every system call of the door,
//         written to TRACEFILE, counted up to the write that draws the main
//         street): once as the day's first log-on, which rolls the news
//         over, and once on a day another caller has begun.  Then the same
//         log-on five times without strace for its peak memory, /bin/true
//         beside each.  Every run starts from a fresh copy of GAMEDIR.
// saves   CALLERS returning callers log on at once, each on a node of its
//         own, walk to the main street and are asked "quit for now?"; then
//         all answer Y at the same moment.  For each door the figure is the
//         time from its "Normal Termination" (written just before the save
//         takes the roster lock) to its end (the save done, the process
//         gone).  The same callers then quit one at a time, alone, as the
//         reference of the same run.
//
// typeahead  DOORS visits in rounds of CALLERS doors at once (each round a
//         new day), every door's keys typed the moment it starts, without
//         waiting for any screen: the title's E, the intro, enough spaces
//         for any number of news pages and the wake-up (the rest only
//         redraw the docks), the docks' R, and the quit from the main
//         street.  Every door must reach the main street and end with
//         Normal Termination; then each caller logs on once more that day
//         and must be told "You have been on today.", which only a save
//         of the visit makes true.
//
// Keys are typed only when the screen that reads them has been drawn, as a
// caller would, so that a count of system calls is the same on every run
// (but for typeahead, which types everything at once).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kToday = "01052027";

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "nodebench: %s\n", why.c_str());
  std::exit(1);
}

std::string CallerName(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "Caller%02d Bench", n);
  return name;
}

std::string NodeDir(const std::string& game, int n) { return game + "/nodes/" + std::to_string(n); }

// The tests' DOOR.SYS sample with this caller's name on line 10.
void WriteDropFile(const std::string& game, int n) {
  static const char* kLines[] = {
      "COM2:", "38400", "8", "3", "38400", "Y", "N", "Y", "Y", nullptr, "Springfield, IL", "217-555-0142",
      "217-555-0142", "TIDEWATER", "30", "214", "03/14/96", "2700", "45", "GR", "24", "N", "1,2,3,4", "1",
      "12/31/99", "57", "Z", "4", "17", "0", "2048", "07/04/71", "C:\\BBS\\MAIN\\", "C:\\BBS\\GEN\\",
      "Morgan Reyes", "Jane P", "04:30", "Y", "N", "Y"};
  const std::string dir = NodeDir(game, n);
  if (std::system(("mkdir -p '" + dir + "'").c_str()) != 0) Fail("cannot make " + dir);
  std::ofstream out(dir + "/DOOR.SYS", std::ios::binary);
  for (const char* line : kLines) out << (line ? line : CallerName(n).c_str()) << "\r\n";
}

// One door on pipes, driven by what its screens show.
class Door {
 public:
  Door(const std::vector<std::string>& wrapper, const std::string& door, const std::string& game, int node) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) Fail("pipe");
    std::vector<std::string> all = wrapper;
    all.push_back(door);
    all.push_back("/N" + std::to_string(node));
    all.push_back("/P" + NodeDir(game, node));
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(game.c_str()) != 0) _exit(126);
      dup2(in[0], 0);
      dup2(out[1], 1);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      if (null > 2) close(null);
      // A board starts its door with the standard descriptors only: one
      // the shell running the benchmark left open would change the count.
      close_range(3, ~0U, 0);
      const char* today = std::getenv("TESK_TODAY_BENCH");
      setenv("TESK_TODAY", today ? today : kToday, 1);
      setenv("TESK_FAST_EXIT", "1", 1);
      execvp(argv[0], argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    in_ = in[1];
    out_ = out[0];
  }
  ~Door() {
    if (in_ >= 0) close(in_);
    if (out_ >= 0) close(out_);
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  Door(const Door&) = delete;
  Door& operator=(const Door&) = delete;

  int outFd() const { return out_; }
  bool ended() const { return ended_; }
  Clock::time_point endedAt() const { return endedAt_; }

  // Reads what is there; false at the end of the output.
  bool Pump() {
    char buffer[65536];
    const ssize_t n = read(out_, buffer, sizeof buffer);
    if (n <= 0) {
      if (!ended_) endedAt_ = Clock::now();
      ended_ = true;
      return false;
    }
    for (ssize_t i = 0; i < n; ++i) {
      const char c = buffer[i];
      if (escape_) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) escape_ = false;
      } else if (c == '\x1b') {
        escape_ = true;
      } else {
        text_.push_back(c);
      }
    }
    return true;
  }

  // Waits until `what` shows after the last key typed.
  bool WaitFor(const std::string& what, int ms = 10000) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (text_.find(what, mark_) == std::string::npos) {
      if (ended_ || Clock::now() > deadline) return false;
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, 100) > 0) Pump();
    }
    return true;
  }
  bool Shows(const std::string& what) const { return text_.find(what, mark_) != std::string::npos; }

  // Waits for the screen that the last key brought to be drawn: output, and
  // then `ms` without any.
  void WaitQuiet(int ms = 25) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    const size_t before = text_.size();
    for (;;) {
      pollfd p{out_, POLLIN, 0};
      const int ready = poll(&p, 1, text_.size() > before ? ms : 100);
      if (ready > 0) {
        if (!Pump()) return;
      } else if (text_.size() > before || Clock::now() > deadline) {
        return;
      }
    }
  }

  void Type(const std::string& keys) {
    mark_ = text_.size();
    if (write(in_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) Fail("a door stopped reading");
  }

  // Reads to the end of the output and reaps the process.
  int Finish(rusage* usage = nullptr) {
    while (!ended_) {
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, 20000) <= 0) Fail("a door did not end");
      Pump();
    }
    int status = 0;
    rusage ru{};
    wait4(pid_, &status, 0, &ru);
    reaped_ = true;
    if (usage) *usage = ru;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  const std::string& text() const { return text_; }

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  bool escape_ = false, ended_ = false, reaped_ = false;
  std::string text_;
  size_t mark_ = 0;
  Clock::time_point endedAt_{};
};

void Expect(Door& d, const std::string& what, const std::string& keys) {
  if (!d.WaitFor(what)) Fail("the door never showed \"" + what + "\"; its screen ended with:\n" +
                             d.text().substr(d.text().size() > 1500 ? d.text().size() - 1500 : 0));
  d.Type(keys);
}

// From the intro to the main street: the pages of a log-on (the day's
// news, the wake-up) each take a key, then the docks' R.
void WalkToMainStreet(Door& d) {
  for (int page = 0; page < 20; ++page) {
    d.WaitQuiet();
    if (d.Shows("Enter Choice")) break;
    d.Type(" ");
  }
  if (!d.Shows("MAIN STREET")) Expect(d, "Enter Choice", "R");
  if (!d.WaitFor("MAIN STREET")) Fail("the walk did not reach the main street");
  d.WaitFor("Enter Choice");
}

void LogOn(Door& d) {
  Expect(d, "Make your choice", "E");
  Expect(d, "step ashore", " ");
  WalkToMainStreet(d);
}

void NewPlayer(Door& d, int n) {
  Expect(d, "Make your choice", "E");
  Expect(d, "step ashore", " ");
  Expect(d, "care to join?", "Y");
  Expect(d, "wish to be known?", "Bencher" + std::to_string(n) + "\r");
  Expect(d, "(Y/N)?", "Y");
  Expect(d, "sail under?", "1\r");
  Expect(d, "your gender?", "1\r");
  Expect(d, "wish to be a", "Y");
  WalkToMainStreet(d);
}

void AskToQuit(Door& d) {
  d.Type("Q");
  Expect(d, "quit for now?", "");
}

void Quit(Door& d) {
  AskToQuit(d);
  d.Type("Y");
  if (d.Finish() != 0 || d.text().find("Normal Termination") == std::string::npos)
    Fail("a door did not end with Normal Termination");
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Max(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

// The system calls of a trace written by strace -f -o, up to and including
// the first line that holds `until` (all of them when it is empty), by name.
std::map<std::string, int> CountCalls(const std::string& path, const std::string& until, int* total) {
  std::ifstream in(path);
  std::map<std::string, int> calls;
  *total = 0;
  for (std::string line; std::getline(in, line);) {
    size_t at = line.find(' ');   // the process id
    while (at < line.size() && line[at] == ' ') ++at;
    const size_t paren = line.find('(', at);
    if (at >= line.size() || paren == std::string::npos || line.compare(at, 3, "+++") == 0 ||
        line.compare(at, 3, "---") == 0 || line.compare(at, 1, "<") == 0)
      continue;
    ++calls[line.substr(at, paren - at)];
    ++*total;
    if (!until.empty() && line.find(until) != std::string::npos) break;
  }
  return calls;
}

int SetUp(const std::string& door, const std::string& game, int callers) {
  for (int n = 1; n <= callers; ++n) {
    WriteDropFile(game, n);
    Door d({}, door, game, n);
    NewPlayer(d, n);
    Quit(d);
  }
  return 0;
}

// One log-on of caller 1 on `day`, in a fresh copy of the game directory
// (each run starts from the same files): counted under strace when `trace`
// is given, otherwise measured for its peak memory.  `before`: caller 2
// logs on and quits first, so that the day has begun (the news rolled
// over) when caller 1 comes.
struct LogOnRun {
  int calls = 0;       // up to the main street's screen
  int all = 0;         // the whole visit with its quit
  long maxRss = 0;     // KiB
  std::map<std::string, int> byCall;
};

LogOnRun LogOnOnce(const std::string& door, const std::string& game, const char* day, bool before,
                   const std::string& trace) {
  const std::string dir = game + ".day";
  if (std::system(("rm -rf '" + dir + "' && cp -a '" + game + "' '" + dir + "'").c_str()) != 0)
    Fail("cannot copy " + game);
  setenv("TESK_TODAY_BENCH", day, 1);
  // The day's first log-on throws a die (whether the dead rise, which is a
  // save); a fixed seed makes it throw the same one on every run.
  if (!before) setenv("TESK_SEED", "7", 1);
  if (before) {
    Door d({}, door, dir, 2);
    LogOn(d);
    Quit(d);
  }
  LogOnRun run;
  std::vector<std::string> tracer;
  if (!trace.empty()) tracer = {"strace", "-f", "-s", "96", "-o", trace};
  {
    Door d(tracer, door, dir, 1);
    LogOn(d);
    AskToQuit(d);
    d.Type("Y");
    rusage ru{};
    if (d.Finish(&ru) != 0) Fail("a door did not end with status 0");
    run.maxRss = ru.ru_maxrss;
  }
  if (!trace.empty()) {
    run.byCall = CountCalls(trace, "MAIN STREET", &run.calls);
    (void)CountCalls(trace, "", &run.all);
  }
  unsetenv("TESK_TODAY_BENCH");
  unsetenv("TESK_SEED");
  if (std::system(("rm -rf '" + dir + "'").c_str()) != 0) Fail("cannot remove " + dir);
  return run;
}

void PrintCalls(const std::map<std::string, int>& calls) {
  std::vector<std::pair<int, std::string>> sorted;
  for (const auto& [name, n] : calls) sorted.emplace_back(n, name);
  std::sort(sorted.rbegin(), sorted.rend());
  std::printf("    by call:");
  for (const auto& [n, name] : sorted) std::printf(" %s %d", name.c_str(), n);
  std::printf("\n");
}

int LogOnCosts(const std::string& door, const std::string& game, const std::string& trace) {
  // The players were made on kToday; the log-ons are the next day's.
  const char* kNextDay = "01062027";
  const LogOnRun first = LogOnOnce(door, game, kNextDay, false, trace);
  const LogOnRun begun = LogOnOnce(door, game, kNextDay, true, trace);

  const std::string trueTrace = trace + ".true";
  if (std::system(("strace -f -o '" + trueTrace + "' /bin/true").c_str()) != 0) Fail("strace /bin/true failed");
  int trueCalls = 0;
  (void)CountCalls(trueTrace, "", &trueCalls);

  std::printf("system calls, log-on to the main street (strace -f):\n");
  std::printf("  a day already begun            %4d   (the whole visit with its quit: %d)\n", begun.calls,
              begun.all);
  PrintCalls(begun.byCall);
  std::printf("  the day's first (news rolled over) %d   (the whole visit with its quit: %d)\n", first.calls,
              first.all);
  PrintCalls(first.byCall);
  std::printf("  /bin/true                      %4d\n", trueCalls);

  // Peak memory: the same log-on (a day begun) five times, /bin/true beside
  // each.
  std::vector<double> doorRss, trueRss;
  for (int i = 0; i < 5; ++i) {
    doorRss.push_back(static_cast<double>(LogOnOnce(door, game, kNextDay, true, "").maxRss));
    if (pid_t pid = fork(); pid == 0) {
      execl("/bin/true", "true", nullptr);
      _exit(127);
    } else {
      int status = 0;
      rusage ru{};
      wait4(pid, &status, 0, &ru);
      trueRss.push_back(static_cast<double>(ru.ru_maxrss));
    }
  }
  std::printf("peak memory (max RSS), log-on to the main street and quit   median %.0f KiB\n", Median(doorRss));
  std::printf("peak memory (max RSS), /bin/true                           median %.0f KiB\n", Median(trueRss));
  return 0;
}

int Saves(const std::string& door, const std::string& game, int callers) {
  // Everyone on the main street, asked whether to quit.
  std::vector<std::unique_ptr<Door>> doors;
  for (int n = 1; n <= callers; ++n) {
    doors.push_back(std::make_unique<Door>(std::vector<std::string>{}, door, game, n));
    LogOn(*doors.back());
    AskToQuit(*doors.back());
  }
  // All answer at once; then every door's output is followed to its end.
  for (auto& d : doors) d->Type("Y");
  std::vector<Clock::time_point> normal(doors.size());
  std::vector<bool> seen(doors.size(), false);
  size_t open = doors.size();
  while (open > 0) {
    std::vector<pollfd> fds;
    std::vector<size_t> which;
    for (size_t i = 0; i < doors.size(); ++i) {
      if (doors[i]->ended()) continue;
      fds.push_back({doors[i]->outFd(), POLLIN, 0});
      which.push_back(i);
    }
    if (poll(fds.data(), fds.size(), 20000) <= 0) Fail("the doors stopped");
    for (size_t k = 0; k < fds.size(); ++k) {
      if (!fds[k].revents) continue;
      Door& d = *doors[which[k]];
      if (!d.Pump()) --open;
      if (!seen[which[k]] && d.Shows("Normal Termination")) {
        seen[which[k]] = true;
        normal[which[k]] = Clock::now();
      }
    }
  }
  std::vector<double> together;
  for (size_t i = 0; i < doors.size(); ++i) {
    if (doors[i]->Finish() != 0 || !seen[i]) Fail("a door did not end with Normal Termination");
    together.push_back(std::chrono::duration<double, std::milli>(doors[i]->endedAt() - normal[i]).count());
  }
  doors.clear();

  // The reference: each caller's quit alone.
  std::vector<double> alone;
  for (int n = 1; n <= callers; ++n) {
    Door d({}, door, game, n);
    LogOn(d);
    AskToQuit(d);
    d.Type("Y");
    if (!d.WaitFor("Normal Termination")) Fail("a door did not end with Normal Termination");
    const auto start = Clock::now();
    d.Finish();
    alone.push_back(std::chrono::duration<double, std::milli>(d.endedAt() - start).count());
  }
  std::printf("%d callers quit at once: save to the door's end   p50 %.2f ms   max %.2f ms\n", callers,
              Median(together), Max(together));
  std::printf("the same callers quitting alone                   p50 %.2f ms   max %.2f ms\n",
              Median(alone), Max(alone));
  std::printf("ratio of the medians                              %.1f\n", Median(together) / Median(alone));
  return 0;
}

// The day `n` days after kToday, as MMDDYYYY (January only: n < 26).
std::string DayAfter(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "01%02d2027", 5 + n);
  return text;
}

int TypeAhead(const std::string& door, const std::string& game, int callers, int total) {
  const std::string keys = "E" + std::string(16, ' ') + "RQY";
  int done = 0, round = 0, stalled = 0;
  while (done < total && round < 20) {
    ++round;
    const std::string day = DayAfter(round);
    setenv("TESK_TODAY_BENCH", day.c_str(), 1);
    const int now = std::min(callers, total - done);
    std::vector<std::unique_ptr<Door>> doors;
    for (int n = 1; n <= now; ++n) {
      doors.push_back(std::make_unique<Door>(std::vector<std::string>{}, door, game, n));
      doors.back()->Type(keys);
    }
    // Every door's output followed to its end, all at once.
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    size_t open = doors.size();
    while (open > 0 && Clock::now() < deadline) {
      std::vector<pollfd> fds;
      std::vector<size_t> which;
      for (size_t i = 0; i < doors.size(); ++i) {
        if (doors[i]->ended()) continue;
        fds.push_back({doors[i]->outFd(), POLLIN, 0});
        which.push_back(i);
      }
      if (poll(fds.data(), fds.size(), 1000) <= 0) continue;
      for (size_t k = 0; k < fds.size(); ++k)
        if (fds[k].revents && !doors[which[k]]->Pump()) --open;
    }
    for (size_t i = 0; i < doors.size(); ++i) {
      Door& d = *doors[i];
      const bool ok = d.ended() && d.Finish() == 0 && d.Shows("MAIN STREET") &&
                      d.Shows("Normal Termination");
      if (!ok) {
        ++stalled;
        std::fprintf(stderr, "round %d, caller %zu did not reach the main street and end; its screen ended with:\n%s\n",
                     round, i + 1, d.text().substr(d.text().size() > 600 ? d.text().size() - 600 : 0).c_str());
      }
    }
    doors.clear();
    // Each caller again, the same day: the visit was saved when the door
    // says so.
    int saved = 0;
    for (int n = 1; n <= now; ++n) {
      Door d({}, door, game, n);
      d.Type("E ");
      if (d.WaitFor("You have been on today.")) ++saved;
      d.Type(std::string(16, ' ') + "RQY");
      d.Finish();
    }
    std::printf("round %d (%s): %d doors at once, keys typed at start: %d reached the main street and ended, %d saved\n",
                round, day.c_str(), now, now - stalled, saved);
    if (saved != now) stalled += now - saved;
    done += now;
    if (stalled) break;
  }
  unsetenv("TESK_TODAY_BENCH");
  std::printf("type-ahead: %d doors, %d stalled or unsaved\n", done, stalled);
  return stalled ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  if (argc < 5) {
    std::fprintf(stderr,
                 "usage: nodebench setup DOOR GAMEDIR CALLERS | logon DOOR GAMEDIR TRACEFILE |"
                 " saves DOOR GAMEDIR CALLERS | typeahead DOOR GAMEDIR CALLERS [DOORS]\n");
    return 2;
  }
  // The door starts in the game directory: both paths are made absolute.
  char* doorPath = realpath(argv[2], nullptr);
  char* gamePath = realpath(argv[3], nullptr);
  if (!doorPath || !gamePath) Fail("no such door or game directory");
  const std::string mode = argv[1], door = doorPath, game = gamePath;
  std::free(doorPath);
  std::free(gamePath);
  if (mode == "setup") return SetUp(door, game, std::max(1, std::atoi(argv[4])));
  if (mode == "logon") return LogOnCosts(door, game, argv[4]);
  if (mode == "saves") return Saves(door, game, std::max(1, std::atoi(argv[4])));
  if (mode == "typeahead")
    return TypeAhead(door, game, std::max(1, std::atoi(argv[4])), argc > 5 ? std::max(1, std::atoi(argv[5])) : 200);
  std::fprintf(stderr, "nodebench: unknown mode %s\n", mode.c_str());
  return 2;
}
