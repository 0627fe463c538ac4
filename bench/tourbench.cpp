// tourbench: what a visit through every place costs the door, beside an
// older door and a small hello door in the same run.
//
//   tourbench setup GAMEDIR
//   tourbench run GAMEDIR ROUNDS SPAWN HELLO_DOOR LABEL=DOOR [LABEL-=DOOR ...]
//   tourbench smaps DOOR GAMEDIR
//   tourbench keys ROUNDS
//
// keys    prints the map walk's keys with ROUNDS rounds of the map (8 keys
//         each), for timing a long walk from outside (docs/PERFORMANCE.md).
// setup   writes into GAMEDIR (which holds THETESK.CTL for DOOR.SYS and the
//         screen files) an explorer who can go everywhere (40,000 gold, a
//         strong ship, an island of her own, on today already), a second
//         player to write to, today's news, and her DOOR.SYS in
//         GAMEDIR/nodes/1.
// run     ROUNDS rounds (and one before them that is not counted), each
//         running every door below in turn, each run on a fresh copy of
//         GAMEDIR with standard input and output on pipes, as a board
//         starts a door, and through SPAWN (bench/spawn.cpp), so that a
//         run's peak memory is the program's own:
//           log-on    the title's E, the log-on's pages to the docks, R to
//                     the main street, and the quit (Q, Y);
//           map walk  the same with 100 rounds of T R G R W R R R between
//                     the main street and the quit (the town hall, the
//                     guilds, the docks, the main gate): 800 keys that each
//                     draw a location screen, in places every door has;
//           tour      the log-on, then every place (a fight in the jungle,
//                     the weapon shop with a purchase, both taverns, the
//                     cellar and its black market, a letter at the post
//                     office, the docks, a sea battle, the own island, the
//                     church, the native village), and the quit; not for a
//                     door labelled LABEL- (an older door without them);
//         then HELLO_DOOR (clear screen, 18 coloured lines, one key) and
//         /bin/true.  The keys are written at once (the door keeps keys
//         typed ahead), so the figures are the door's own work, not the
//         bench's waits.  Printed, as medians over the rounds:
//           log-on CPU  user + system time of the log-on run (the process's
//                       rusage, as SPAWN reports it);
//           map key     (map walk − log-on) / 800, paired round by round;
//           tour key    (tour − log-on) / the tour's keys;
//                       both keys' CPU is user and system time together
//                       (the kernel samples their split at its ticks);
//           B/screen    bytes the door wrote / its clear-screens;
//           peak KiB    the run's ru_maxrss (the kernel's counters are
//                       approximate at this size: figures move in steps of
//                       about 32 to 128 KiB from run to run).
// smaps   the tour once, step by step (each key typed once its screen
//         shows); the exact resident size (smaps_rollup) at every screen,
//         and at the tour's end each mapping's resident KiB; with
//         TOURBENCH_PAGEMAP set, a map of the program's own mappings, a
//         character per 64 KiB: what the pages are.
//
// Nothing fails on a slow figure.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shared/roster.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kToday = "01062027";

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "tourbench: %s\n", why.c_str());
  std::exit(1);
}

void Run(const std::string& command) {
  if (std::system(command.c_str()) != 0) Fail("failed: " + command);
}

// A step of a walk: wait for `text` (empty: nothing), then type `keys`.
struct Step {
  const char* text;
  const char* keys;
};

// From the title to the main street: the intro, "You have been on today.",
// the news, the wake-up at the docks, and the docks' R.
constexpr Step kLogOn[] = {
    {"Make your choice", "E"},     {"step ashore", " "}, {"You have been on today.", " "},
    {"Gullwrack: DATE", " "},      {"hard wood of the docks", " "},
    {"WAREHOUSE AND DOCKS AREA", "R"}, {"Gullwrack: MAIN STREET", ""},
};
constexpr Step kQuit[] = {{"(Q)uit exploring for the day", "Q"}, {"quit for now?", "Y"}};

// One round of the map walk, from the main street back to it.
constexpr const char* kMapRound = "TRGRWRRR";
constexpr int kMapRounds = 100;

// Every place, from the main street back to it.
constexpr Step kTour[] = {
    {"(Q)uit exploring for the day", "R"},
    {"(H)ead straight into the jungle", "H"},
    {"(S)tomp around the jungle", "S"},
    {"Gullwrack: JUNGLE", "E"},
    {"(R)un", "A"},
    {"Hits you for", " "},
    {"(R)un", "A"},
    {"You gain", " "},
    {"(S)top exploring for now", "S"},
    {"(A)ttempt to find your way back to town", "A"},
    {"(R)eturn to town", "R"},
    {"(Q)uit exploring for the day", "G"},
    {"(W)eapon Store", "W"},
    {"Gullwrack: WEAPON SHOP", "B"},
    {"NOTE:the combat in this system is different than any other.", " "},
    {"Enter selection (1-9,A-C) (Q) :", "2"},
    {"Purchase", "Y"},
    {"Thank you for your purchase.", " "},
    {"(R)eturn to the Guilds", "R"},
    {"(W)eapon Store", "R"},
    {"(Q)uit exploring for the day", "M"},
    {"(A)pproach the singing minstrels", "S"},
    {"(O)rder a meal", "B"},
    {"(N)othing Thanks", "A"},
    {"that was good", " "},
    {"You gain", " "},
    {"(O)rder a meal", "R"},
    {"(A)pproach the singing minstrels", "A"},
    {"(J)oin in song", "R"},
    {"(A)pproach the singing minstrels", "R"},
    {"(Q)uit exploring for the day", "W"},
    {"WAREHOUSE AND DOCKS AREA", "G"},
    {"(H)ead towards the cellar hangout", "T"},
    {"(P)eak at known island locations", "O"},
    {"What he dont know dont hurt em!", "W"},
    {"burned", " "},
    {"You gain", " "},
    {"(P)eak at known island locations", "G"},
    {"(H)ead towards the cellar hangout", "H"},
    {"Well then whats the password?", "magpie\r"},
    {"you whisper to the large man.", " "},
    {"(R)eturn upstairs", "B"},
    {"(R)eturn to the cellar", "L"},
    {"(R)eturn to Black Market", "R"},
    {"(R)eturn to the cellar", "R"},
    {"(R)eturn upstairs", "R"},
    {"(H)ead towards the cellar hangout", "R"},
    {"WAREHOUSE AND DOCKS AREA", "T"},
    {"(H)ead back to port", "S"},
    {"(R)un", "A"},
    {"Hits you for", " "},
    {"(R)un", "A"},
    {"Hits you for", " "},
    {"(R)un", "A"},
    {"Hits you for", " "},
    {"(R)un", "A"},
    {"Hits you for", " "},
    {"(R)un", "A"},
    {"You gain", " "},
    {"What should we start hauling", "Q"},
    {"(H)ead back to port", "T"},
    {"(R)eturn to sea", "V"},
    {"FORTIFICATION", " "},
    {"(R)eturn to sea", "R"},
    {"(H)ead back to port", "H"},
    {"WAREHOUSE AND DOCKS AREA", "R"},
    {"(Q)uit exploring for the day", "P"},
    {"\"Can I help you?\"", "H"},
    {"To whom do you wish to write mail?", "m\r"},
    {"You mean : Mark", "y"},
    {"BLANK LINE QUITS", "Ahoy Mark, `4fair winds\r\r"},
    {"\"Can I help you?\"", "R"},
    {"(Q)uit exploring for the day", "C"},
    {"(D)epart from this place", "L"},
    {"(N for none) :", "N"},
    {"(D)epart from this place", "D"},
    {"(Q)uit exploring for the day", "R"},
    {"(H)ead straight into the jungle", "H"},
    {"(T)ravel to native village", "T"},
    {"(R)eturn to the Jungle", "E"},
    {"(R)eturn to the Jungle", "H"},
    {"(R)eturn to the village", "R"},
    {"(H)ead towards the native fire circle", "R"},
    {"(A)ttempt to find your way back to town", "A"},
    {"(R)eturn to town", "R"},
    {nullptr, nullptr},
};

// The explorer of the tour, in slot 1, and her files.
void SetUp(const std::string& game) {
  PlayerRoster r = BlankRoster();
  SlotOf(r, 1) = NewPlayerSlot(1, "Jane", "Public", "SPANISH", "`0Jane", 1, 40000);
  SetStat(r, 1, Stat::Lodging, kLodgingCrates);
  SetStat(r, 1, Stat::Level, 5);
  SetStat(r, 1, Stat::MaxHitPoints, 30000);
  SetStat(r, 1, Stat::HitPoints, 30000);
  SetStat(r, 1, Stat::Skill, 3000);
  SetStat(r, 1, Stat::MaxHullPoints, 30000);
  SetStat(r, 1, Stat::HullPoints, 30000);
  SetStat(r, 1, Stat::Knowledge, 30000);
  SetStat(r, 1, Stat::IslandOwned, 1);
  SetPaddedName(r, 1, NameField::IslandName, "Skull Rock");
  SetPaddedName(r, 1, NameField::Inhabitants, "Zolo Wariors");
  SetPaddedName(r, 1, NameField::FortType, "Natural");
  SetStat(r, 1, Stat::IslandTerrainType, 4);
  SetStat(r, 1, Stat::InhabitantsType, 2);
  SetStat(r, 1, Stat::TerrainDefence, 2);
  SetStat(r, 1, Stat::Fortification, 200);
  SetStat(r, 1, Stat::MaxFortification, 300);
  SetPurse(r, 1, Purse::IslandLocation, 1234567);
  SetName(r, 1, NameField::LastPlayed, kToday);
  // Someone to write to.
  SlotOf(r, 2) = NewPlayerSlot(2, "Mark", "Read", "ENGLISH", "Mark", 0, 100);
  SetName(r, 2, NameField::LastPlayed, kToday);
  std::array<uint8_t, kNamesFileBytes> names{};
  std::array<uint8_t, kStatsFileBytes> stats{};
  std::array<uint8_t, kPurseFileBytes> purse{};
  EncodeNames(r, names);
  EncodeStats(r, stats);
  EncodePurse(r, purse);
  auto write = [&game](const std::string& name, const void* bytes, size_t size) {
    std::ofstream out(game + "/" + name, std::ios::binary);
    out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    if (!out) Fail("cannot write " + name);
  };
  write(kNamesFile, names.data(), names.size());
  write(kStatsFile, stats.data(), stats.size());
  write(kPurseFile, purse.data(), purse.size());
  const std::string news = std::string(kToday) + "\r\n1\r\n`$SUNNY\r\n`@.\r\n";
  write("Tnews.txt", news.data(), news.size());
  Run("mkdir -p '" + game + "/nodes/1'");
  const char* kDropFile[] = {
      "COM2:", "38400", "8", "3", "38400", "Y", "N", "Y", "Y", "Jane Public", "Springfield, IL",
      "217-555-0142", "217-555-0142", "TIDEWATER", "30", "214", "03/14/96", "2700", "45", "GR", "24",
      "N", "1,2,3,4", "1", "12/31/99", "57", "Z", "4", "17", "0", "2048", "07/04/71", "C:\\BBS\\MAIN\\",
      "C:\\BBS\\GEN\\", "Morgan Reyes", "Jane P", "04:30", "Y", "N", "Y"};
  std::string drop;
  for (const char* line : kDropFile) drop += std::string(line) + "\r\n";
  write("nodes/1/DOOR.SYS", drop.data(), drop.size());
}

// One door on pipes.
class Door {
 public:
  Door(const std::string& program, const std::vector<std::string>& args, const std::string& dir,
       const std::string& spawn = "") {
    int in[2], out[2], fig[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(fig, O_CLOEXEC) != 0) Fail("pipe");
    std::vector<std::string> all;
    if (!spawn.empty()) all.push_back(spawn);
    all.push_back(program);
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(dir.c_str()) != 0) _exit(126);
      dup2(in[0], 0);
      dup2(out[1], 1);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      dup2(fig[1], 3);
      setenv("TESK_TODAY", kToday, 1);
      setenv("TESK_SEED", "7", 1);
      setenv("TESK_FAST_EXIT", "1", 1);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(fig[1]);
    in_ = in[1];
    out_ = out[0];
    fig_ = fig[0];
  }
  ~Door() {
    if (fig_ >= 0) close(fig_);
    if (in_ >= 0) close(in_);
    if (out_ >= 0) close(out_);
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  pid_t pid() const { return pid_; }

  bool Pump(int ms) {
    pollfd p{out_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return true;
    char buffer[65536];
    const ssize_t n = read(out_, buffer, sizeof buffer);
    if (n <= 0) {
      ended_ = true;
      return false;
    }
    raw_.append(buffer, static_cast<size_t>(n));
    for (ssize_t i = 0; i < n; ++i) {
      const char c = buffer[i];
      if (escape_) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) escape_ = false;
      } else if (c == '\x1b') {
        escape_ = true;
      } else if (c != '\r') {
        text_.push_back(c);
      }
    }
    return true;
  }
  bool WaitFor(const std::string& what, int ms = 10000) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (text_.find(what, mark_) == std::string::npos) {
      if (ended_ || Clock::now() > deadline) return false;
      Pump(100);
    }
    return true;
  }
  // Types at once; output is read meanwhile so a long script never blocks.
  void Type(const std::string& keys) {
    mark_ = text_.size();
    size_t sent = 0;
    fcntl(in_, F_SETFL, O_NONBLOCK);
    while (sent < keys.size()) {
      const ssize_t n = write(in_, keys.data() + sent, keys.size() - sent);
      if (n > 0) sent += static_cast<size_t>(n);
      else if (errno != EAGAIN) Fail("a door stopped reading");
      Pump(n > 0 ? 0 : 10);
    }
  }
  int Finish(rusage* usage, int ms = 30000) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (!ended_ && Clock::now() < deadline) Pump(200);
    if (!ended_) kill(pid_, SIGKILL);
    int status = 0;
    wait4(pid_, &status, 0, usage);
    reaped_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  const std::string& text() const { return text_; }
  const std::string& raw() const { return raw_; }
  // What spawn wrote of the program (after Finish): peak KiB, user and
  // system microseconds.
  bool SpawnFigures(long& maxRss, long& user, long& system) {
    char line[128] = {};
    const ssize_t n = read(fig_, line, sizeof line - 1);
    return n > 0 && std::sscanf(line, "%ld %ld %ld", &maxRss, &user, &system) == 3;
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1, fig_ = -1;
  bool escape_ = false, ended_ = false, reaped_ = false;
  std::string text_, raw_;
  size_t mark_ = 0;
};

std::string Tail(const std::string& text) { return text.substr(text.size() > 1500 ? text.size() - 1500 : 0); }

// The keys of a walk, all of them.
template <size_t N>
std::string KeysOf(const Step (&steps)[N]) {
  std::string keys;
  for (const Step& s : steps)
    if (s.keys) keys += s.keys;
  return keys;
}

struct Figures {
  double cpuUs = 0;    // user + system
  long maxRss = 0;     // KiB
  size_t bytes = 0;
  int screens = 0;
};

std::string Fresh(const std::string& game) {
  const std::string copy = game + ".run";
  Run("rm -rf '" + copy + "' && cp -a '" + game + "' '" + copy + "'");
  return copy;
}

int CountScreens(const std::string& raw) {
  int n = 0;
  for (size_t at = raw.find("\x1b[2J"); at != std::string::npos; at = raw.find("\x1b[2J", at + 1)) ++n;
  return n;
}

// One door run with all of `keys` typed at once, started through spawn;
// it must end by itself with status 0 after `mustShow`.
Figures RunDoor(const std::string& spawn, const std::string& door, const std::string& game,
                const std::string& keys, const std::string& mustShow) {
  const std::string dir = Fresh(game);
  Door d(door, {"/N1", "/P" + dir + "/nodes/1"}, dir, spawn);
  d.Type(keys);
  rusage ru{};
  const int status = d.Finish(&ru);
  if (status != 0 || d.text().find(mustShow) == std::string::npos)
    Fail(door + " did not end with \"" + mustShow + "\" (status " + std::to_string(status) +
         "); its screen ended with:\n" + Tail(d.text()));
  Figures f;
  long user = 0, system = 0;
  if (!d.SpawnFigures(f.maxRss, user, system)) Fail("spawn gave no figures for " + door);
  f.cpuUs = static_cast<double>(user + system);
  f.bytes = d.raw().size();
  f.screens = CountScreens(d.raw());
  return f;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string MapWalkKeys(int rounds) {
  std::string keys = KeysOf(kLogOn);
  for (int i = 0; i < rounds; ++i) keys += kMapRound;
  return keys + KeysOf(kQuit);
}

std::string TourKeys() { return KeysOf(kLogOn) + KeysOf(kTour) + KeysOf(kQuit); }

// A door of the run: a label, its program, and whether it has every place
// (an older door walks the map only).
struct Entry {
  std::string label, program;
  bool tour = true;
  struct Series {
    std::vector<double> cpu, rss, bytesPerScreen;
    void Add(const Figures& f) {
      cpu.push_back(f.cpuUs);
      rss.push_back(static_cast<double>(f.maxRss));
      bytesPerScreen.push_back(f.screens ? static_cast<double>(f.bytes) / f.screens : 0);
    }
  } logOn, map, tour_, hello;
};

// The doors in turn, round after round (round 0 only warms up); the
// medians of each, and each door's map key against the first door's.
int RunAll(const std::string& game, int rounds, const std::string& spawn, const std::string& hello,
           std::vector<Entry> doors) {
  const std::string logOnKeys = KeysOf(kLogOn) + KeysOf(kQuit);
  const std::string mapKeys = MapWalkKeys(kMapRounds);
  const std::string tourKeys = TourKeys();
  const double tourOnly = static_cast<double>(KeysOf(kTour).size());
  const double mapOnly = 8.0 * kMapRounds;
  constexpr const char* kEnd = "Normal Termination";
  Entry helloDoor{"hello door", hello, false, {}, {}, {}, {}};
  std::vector<double> trueRss;
  for (int round = 0; round <= rounds; ++round) {
    for (Entry& e : doors) {
      const Figures a = RunDoor(spawn, e.program, game, logOnKeys, kEnd);
      const Figures b = RunDoor(spawn, e.program, game, mapKeys, kEnd);
      Figures c;
      if (e.tour) c = RunDoor(spawn, e.program, game, tourKeys, kEnd);
      if (round == 0) continue;
      e.logOn.Add(a);
      e.map.Add(b);
      if (e.tour) e.tour_.Add(c);
    }
    const Figures h = RunDoor(spawn, hello, game, " ", "Press any key");
    const Figures t = RunDoor(spawn, "/bin/true", game, "", "");
    if (round == 0) continue;
    helloDoor.hello.Add(h);
    trueRss.push_back(static_cast<double>(t.maxRss));
  }
  // A key's user and system time together: the kernel's split of the two
  // is sampled at its ticks, too coarse for a walk of a few milliseconds,
  // while their sum is exact; the log-on run saves at its quit as the walk
  // and the tour do, so the save's flushes cancel out.
  auto perKey = [](const Entry::Series& walk, const Entry::Series& base, double keys) {
    std::vector<double> d;
    for (size_t i = 0; i < walk.cpu.size() && i < base.cpu.size(); ++i)
      d.push_back((walk.cpu[i] - base.cpu[i]) / keys);
    return Median(d);
  };
  std::printf("%d rounds, medians; CPU is user + system time of the door process (a key's: the run's\n"
              "less the log-on's, paired round by round), peak memory its ru_maxrss\n",
              rounds);
  std::printf("%-14s %11s %11s %11s %10s %10s %9s %9s %9s\n", "door", "log-on CPU", "map key", "tour key",
              "B/screen", "B/screen", "peak KiB", "peak KiB", "peak KiB");
  std::printf("%-14s %11s %11s %11s %10s %10s %9s %9s %9s\n", "", "(us)", "(us)", "(us)", "map walk", "tour",
              "log-on", "map walk", "tour");
  const double firstKey = perKey(doors[0].map, doors[0].logOn, mapOnly);
  for (Entry& e : doors) {
    std::printf("%-14.14s %11.0f %11.2f ", e.label.c_str(), Median(e.logOn.cpu), perKey(e.map, e.logOn, mapOnly));
    if (e.tour) std::printf("%11.2f ", perKey(e.tour_, e.logOn, tourOnly));
    else std::printf("%11s ", "-");
    std::printf("%10.0f ", Median(e.map.bytesPerScreen));
    if (e.tour) std::printf("%10.0f ", Median(e.tour_.bytesPerScreen));
    else std::printf("%10s ", "-");
    std::printf("%9.0f %9.0f ", Median(e.logOn.rss), Median(e.map.rss));
    if (e.tour) std::printf("%9.0f\n", Median(e.tour_.rss));
    else std::printf("%9s\n", "-");
  }
  std::printf("%-14s %11.0f %11s %11s %10.0f %10s %9.0f\n", "hello door", Median(helloDoor.hello.cpu), "-", "-",
              Median(helloDoor.hello.bytesPerScreen), "-", Median(helloDoor.hello.rss));
  std::printf("%-14s %11s %11s %11s %10s %10s %9.0f\n", "/bin/true", "-", "-", "-", "-", "-", Median(trueRss));
  for (size_t i = 1; i < doors.size(); ++i)
    std::printf("map key, %s / %s: %.2f\n", doors[0].label.c_str(), doors[i].label.c_str(),
                firstKey / perKey(doors[i].map, doors[i].logOn, mapOnly));
  std::printf("map walk: %d keys after the log-on; tour: %.0f keys after the log-on\n", static_cast<int>(mapOnly),
              tourOnly);
  return 0;
}

// The resident KiB of a process now, exactly (the page tables walked):
// smaps_rollup's Rss.
long RssNow(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
  for (std::string l; std::getline(in, l);)
    if (l.rfind("Rss:", 0) == 0) return std::atol(l.c_str() + 4);
  return 0;
}

// The program's own mappings, a character per 64 KiB: '#' every page
// resident, '+' some, '.' none (the kernel maps a file's pages in around
// each one touched, 64 KiB at a time).
void PrintPageMap(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  const int pm = open(("/proc/" + std::to_string(pid) + "/pagemap").c_str(), O_RDONLY);
  for (std::string l; std::getline(maps, l);) {
    unsigned long from = 0, to = 0;
    if (std::sscanf(l.c_str(), "%lx-%lx", &from, &to) != 2 || l.find("thetesk") == std::string::npos) continue;
    std::string line;
    for (unsigned long w = from; w < to; w += 65536) {
      int resident = 0, pages = 0;
      for (unsigned long a = w; a < std::min(to, w + 65536); a += 4096, ++pages) {
        uint64_t entry = 0;
        if (pread(pm, &entry, 8, static_cast<off_t>(a / 4096 * 8)) == 8 && (entry >> 63)) ++resident;
      }
      line += resident == 0 ? '.' : resident == pages ? '#' : '+';
    }
    std::printf("%.32s %s\n", l.c_str(), line.c_str());
  }
  close(pm);
}

// The tour step by step, the door's resident size read at every screen;
// at the tour's end, on the main street, its mappings by resident size:
// what the pages are.
int Smaps(const std::string& door, const std::string& game) {
  const std::string dir = Fresh(game);
  Door d(door, {"/N1", "/P" + dir + "/nodes/1"}, dir);
  long peak = 0;
  std::string peakAt;
  auto walk = [&](const Step* steps, size_t count) {
    for (size_t i = 0; i < count && steps[i].keys; ++i) {
      if (steps[i].text && *steps[i].text && !d.WaitFor(steps[i].text))
        Fail("the door never showed \"" + std::string(steps[i].text) + "\"; its screen ended with:\n" +
             Tail(d.text()));
      if (const long rss = RssNow(d.pid()); rss > peak) {
        peak = rss;
        peakAt = steps[i].text ? steps[i].text : "";
      }
      if (*steps[i].keys) d.Type(steps[i].keys);
    }
  };
  walk(kLogOn, std::size(kLogOn));
  walk(kTour, std::size(kTour));
  if (!d.WaitFor("(Q)uit exploring for the day")) Fail("the tour did not end on the main street:\n" + Tail(d.text()));
  std::ifstream in("/proc/" + std::to_string(d.pid()) + "/smaps");
  std::string name;
  long total = 0;
  std::printf("%-44s %8s %11s\n", "mapping (at the tour's end)", "Rss KiB", "Referenced");
  long rss = 0;
  for (std::string l; std::getline(in, l);) {
    const size_t dash = l.find('-');
    if (dash != std::string::npos && dash < 17 && std::isxdigit(static_cast<unsigned char>(l[0])) &&
        l.find(' ') > dash) {
      name = l;
      continue;
    }
    if (l.rfind("Rss:", 0) == 0) {
      rss = std::atol(l.c_str() + 4);
      total += rss;
    } else if (l.rfind("Referenced:", 0) == 0 && rss > 0) {
      std::printf("%-44.44s %8ld %11ld\n", name.c_str(), rss, std::atol(l.c_str() + 11));
      rss = 0;
    }
  }
  std::printf("%-44s %8ld\n", "total", total);
  if (std::getenv("TOURBENCH_PAGEMAP")) PrintPageMap(d.pid());
  std::printf("largest resident size at a screen of the tour: %ld KiB (at \"%s\")\n", peak, peakAt.c_str());
  d.Type(KeysOf(kQuit));
  rusage ru{};
  d.Finish(&ru);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: tourbench setup GAMEDIR | run GAMEDIR ROUNDS SPAWN HELLO LABEL=DOOR [LABEL-=DOOR ...] |"
                 " smaps DOOR GAMEDIR | keys ROUNDS\n");
    return 2;
  }
  const std::string mode = argv[1];
  if (mode == "keys") {
    // keys ROUNDS: the map walk's keys (the log-on, ROUNDS rounds of the
    // map, the quit), for timing a long walk from outside.
    const std::string keys = MapWalkKeys(std::max(1, std::atoi(argv[2])));
    return std::fwrite(keys.data(), 1, keys.size(), stdout) == keys.size() ? 0 : 1;
  }
  // The doors start in a copy of the game directory: every path absolute.
  for (int i = 2; i < argc; ++i) {
    if (char* full = realpath(argv[i], nullptr)) argv[i] = full;
  }
  if (mode == "setup") {
    SetUp(argv[2]);
    return 0;
  }
  if (argc < 4) return 2;
  if (mode == "smaps") return Smaps(argv[2], argv[3]);
  if (mode == "run") {
    // run GAMEDIR ROUNDS SPAWN HELLO LABEL=DOOR [LABEL=DOOR ...]; a label
    // ending in "-" walks the map only (an older door).
    if (argc < 7) return 2;
    std::vector<Entry> doors;
    for (int i = 6; i < argc; ++i) {
      std::string a = argv[i];
      const size_t eq = a.find('=');
      if (eq == std::string::npos) Fail("a door is LABEL=PATH: " + a);
      Entry e;
      e.label = a.substr(0, eq);
      e.program = a.substr(eq + 1);
      if (char* full = realpath(e.program.c_str(), nullptr)) e.program = full;
      if (!e.label.empty() && e.label.back() == '-') {
        e.tour = false;
        e.label.pop_back();
      }
      doors.push_back(e);
    }
    return RunAll(argv[2], std::max(1, std::atoi(argv[3])), argv[4], argv[5], doors);
  }
  std::fprintf(stderr, "tourbench: unknown mode %s\n", mode.c_str());
  return 2;
}
