// The multi-node soak: many doors at once on one game directory, each lane
// a node of the board that takes callers one after another, as a board's
// nodes do.  Every visit is a random valid walk through the door's screens
// (the shops' purchases and sales move the gold), new callers join, known
// ones come back, some callers try a second node while they play on one
// (and must be refused), and doors are killed with SIGKILL at random points,
// the end-of-visit save among them.  At the end the game directory must
// hold what the visits did:
//
//   - the three player files parse (their full sizes, no save left half
//     done once the next log-on has looked);
//   - every caller who joined is on disk exactly once, nobody else is, the
//     slots in use are 1..count, and no handle is held twice;
//   - each caller's gold on disk is what his last completed visit's status
//     screen showed (a visit killed during its save: that or the one
//     before), which every log-on's status screen checks on the way too;
//   - nobody is still recorded as playing, and ERROR.LOG has no report.
//
// Bounded in time and count, and deterministic where it matters: each lane
// draws its choices from its own generator (TESK_SOAK_SEED and the lane),
// each door gets a TESK_SEED of its own, and nothing asserts on a time:
// every step waits for the screen it leads to.  Which lane's step comes
// first is up to the machine; the invariants hold for every order.
//
// The size, from the environment (scripts/soak.sh sets them):
//   TESK_SOAK_DOORS    doors at once (default 10, at most 50)
//   TESK_SOAK_SECONDS  how long new visits start (default 20)
//   TESK_SOAK_VISITS   visits per door at most (default 2000)
//   TESK_SOAK_SEED     the lanes' seed (default 1)
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/data/roster.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/scenarios.h"
#include "tests/e2e/visit_scenarios.h"

namespace {

using namespace e2e;
using SteadyClock = std::chrono::steady_clock;

constexpr const char* kToday = "01052027";
constexpr const char* kYesterday = "01042027";

// The door's screens the walks wait for.
constexpr const char* kDocks = "Gullwrack: WAREHOUSE AND DOCKS AREA";
constexpr const char* kStreet = "Gullwrack: MAIN STREET";
constexpr const char* kGate = "Gullwrack: MAIN GATE";
constexpr const char* kGuilds = "Gullwrack: GUILDS";
constexpr const char* kShopMenu = "Enter Choice :";
constexpr const char* kStatusEnd = "FORTIFICATION";
constexpr const char* kRefused = "You are already exploring the island on another node.";
constexpr const char* kIntro = "TEST INTRO";

int FromEnvironment(const char* name, int fallback, int lowest, int highest) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  return std::clamp(std::atoi(text), lowest, highest);
}

struct Settings {
  int doors = FromEnvironment("TESK_SOAK_DOORS", 10, 1, 50);
  int seconds = FromEnvironment("TESK_SOAK_SECONDS", 20, 1, 24 * 3600);
  int visitsPerDoor = FromEnvironment("TESK_SOAK_VISITS", 2000, 1, 1000000);
  int seed = FromEnvironment("TESK_SOAK_SEED", 1, 0, 1 << 30);
};

// What the soak knows of a caller: who he is, whether a lane is playing
// him, and what must be on disk for him.
struct Caller {
  std::string first, last, handle;
  bool busy = false;       // a lane is running a visit of his
  bool inside = false;     // that visit is past E (holds his awake lock) and not ending
  int pins = 0;            // second-node attempts under way: his visit may not end meanwhile
  bool joined = false;     // on disk for sure
  bool maybeJoined = false;   // killed while his join was being saved
  bool goldKnown = false;
  std::set<int32_t> gold;  // what his gold on disk may be
  std::vector<std::string> history;

  std::string Name() const { return first + " " + last; }
  void Note(const std::string& what) {
    history.push_back(what);
    if (history.size() > 12) history.erase(history.begin());
  }
  std::string History() const {
    std::string text;
    for (const std::string& h : history) text += "\n    " + h;
    return text;
  }
};

struct Counts {
  std::atomic<int> visits{0}, completed{0}, hangUps{0}, killed{0}, killedSaving{0}, refused{0}, joined{0},
      declined{0}, purchases{0}, sales{0};
};

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The keys that take a caller through today's news to the wake-up screen
// and beyond: one for every page the pager pauses at, one for the wake-up,
// and eight more: other nodes' newcomers may add to the news meanwhile (two
// lines each, so fifty of them six pages at most), and a key too many at
// the docks only draws them again.
std::string KeysThroughTheNews(const std::string& dir) {
  std::istringstream in(ReadText(dir + "/Tnews.txt"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  size_t last = lines.size();
  while (last > 2 && lines[last - 1].find_first_not_of(" \r") == std::string::npos) --last;
  const size_t shown = last > 2 ? last - 2 : 0;
  return std::string(shown / 18 + 1 + 1 + 8, ' ');
}

// A handle or name as the game compares them: trailing blanks off, upper case.
std::string Key(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::string key(text);
  for (char& ch : key)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return key;
}

// The gold the status screen shows.
std::optional<int32_t> ShownGold(const std::string& screen) {
  const std::string label = "HAND MONEY       : ";
  const size_t at = screen.find(label);
  if (at == std::string::npos) return std::nullopt;
  size_t end = at + label.size();
  if (end < screen.size() && screen[end] == '-') ++end;
  while (end < screen.size() && screen[end] >= '0' && screen[end] <= '9') ++end;
  const std::string digits = screen.substr(at + label.size(), end - at - label.size());
  if (digits.empty() || digits == "-") return std::nullopt;
  return static_cast<int32_t>(std::stol(digits));
}

class SoakRun {
 public:
  explicit SoakRun(const Settings& settings) : settings_(settings) {
    const int pool = std::min(50, std::max(20, settings.doors * 3));
    static constexpr const char* kFirst[] = {"Anne", "Mary", "Jack", "Ned", "Calico", "Bart", "Grace", "Henry"};
    for (int i = 0; i < pool; ++i) {
      Caller c;
      c.first = kFirst[i % 8];
      char last[16];
      std::snprintf(last, sizeof last, "Crew %02d", i + 1);
      c.last = last;
      char handle[16];
      std::snprintf(handle, sizeof handle, "Hand%02d", i + 1);
      c.handle = handle;
      callers_.push_back(c);
    }
  }

  // The game directory: a board's node that has shown its title once, with
  // a few callers who played yesterday and today's news begun.
  bool Prepare() {
    PlayerRoster r = BlankRoster();
    const int known = std::max(3, static_cast<int>(callers_.size()) / 6);
    for (int i = 0; i < known; ++i) {
      Caller& c = callers_[static_cast<size_t>(i)];
      SlotOf(r, i + 1) = NewPlayerSlot(i + 1, c.first, c.last, "ENGLISH", c.handle, i % 2, 20000 + 1000 * i);
      SetName(r, i + 1, NameField::LastPlayed, kYesterday);
      c.joined = true;
      c.goldKnown = true;
      c.gold = {20000 + 1000 * i};
      c.Note("known since yesterday, gold " + std::to_string(20000 + 1000 * i));
    }
    std::vector<File> files = visit::RosterFiles(r);
    files.push_back(TestTitle());
    files.push_back(visit::TestIntro());
    files.push_back(File{"Tnews.txt", DosText({kToday, "1", "`$SUNNY", "`@."})});
    board_ = Session::Start({.dropFile = File{"DOOR.SYS", visit::DoorSysFor("Nobody Here")},
                             .files = files,
                             .env = {{"TESK_TODAY", kToday}}});
    if (!board_->WaitFor(kTestTitleMark)) {
      ADD_FAILURE() << "the board's first node shows no title";
      return false;
    }
    board_->Type("Q");
    return board_->Exit() == 0;
  }

  void Run() {
    deadline_ = SteadyClock::now() + std::chrono::seconds(settings_.seconds);
    std::vector<std::thread> lanes;
    for (int lane = 0; lane < settings_.doors; ++lane) lanes.emplace_back([this, lane] { Lane(lane); });
    for (std::thread& t : lanes) t.join();
  }

  void CheckTheGameDirectory();
  void Report() const {
    std::printf(
        "soak: %d doors, %d s, seed %d: %d visits (%d completed, %d hung up, %d killed of which %d while saving, "
        "%d refused on a second node), %d joined, %d declined, %d purchases, %d sales\n",
        settings_.doors, settings_.seconds, settings_.seed, counts_.visits.load(), counts_.completed.load(),
        counts_.hangUps.load(), counts_.killed.load(), counts_.killedSaving.load(), counts_.refused.load(),
        counts_.joined.load(), counts_.declined.load(), counts_.purchases.load(), counts_.sales.load());
  }
  const Counts& counts() const { return counts_; }

 private:
  enum class Where { Docks, Street, Gate, Guilds };
  enum class Ending { Quit, HangUp, KillWalking, KillSaving, KillLoggingOn };

  // One visit's door and the lane's generator.
  struct Walk {
    SoakRun& run;
    Session s;
    Caller& c;   // guarded by run.m_ where shared fields are touched
    std::mt19937& rng;
    std::string failure;
    Where where = Where::Docks;
    std::optional<int32_t> shown;   // the last status screen's gold

    bool Chance(int percent) { return std::uniform_int_distribution<int>(0, 99)(rng) < percent; }
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

    bool Fail(const std::string& what) {
      if (failure.empty()) failure = what + "\n  the screen:\n" + s.Screen() + "\n  standard error:\n" + s.Stderr();
      return false;
    }
    bool Expect(std::string_view text) {
      if (auto r = s.WaitFor(text); !r)
        return Fail("waiting for \"" + std::string(text) + "\": " + r.message());
      return true;
    }
    bool Step(std::string_view keys, std::string_view text) {
      s.Type(keys);
      return Expect(text);
    }
    // Which of `texts` shows first; -1 after a failure.
    int ExpectAny(const std::vector<std::string>& texts) {
      const auto deadline = SteadyClock::now() + std::chrono::seconds(10);
      for (;;) {
        const std::string screen = s.Screen();
        for (size_t i = 0; i < texts.size(); ++i)
          if (screen.find(texts[i]) != std::string::npos) return static_cast<int>(i);
        if (s.Ended() || SteadyClock::now() >= deadline) {
          std::string all;
          for (const std::string& t : texts) all += " \"" + t + "\"";
          Fail("waiting for one of" + all + (s.Ended() ? ": the door ended" : ": none showed"));
          return -1;
        }
        (void)s.WaitFor(texts.front(), std::chrono::milliseconds(5));   // reads the line meanwhile
      }
    }
    const char* Hub() const {
      switch (where) {
        case Where::Docks: return kDocks;
        case Where::Street: return kStreet;
        case Where::Gate: return kGate;
        case Where::Guilds: return kGuilds;
      }
      return kDocks;
    }

    // The status screen, from any place that has V; back where it was.
    bool Status(const char* back) {
      if (!Step("V", kStatusEnd)) return false;
      shown = ShownGold(s.Screen());
      if (!shown) return Fail("no HAND MONEY on the status screen");
      return Step(" ", back);
    }
    bool PlayerList() {
      // (A long first page scrolls the title away; its column heads stay.)
      if (!Step("L", "EXPERIENCE:        STATUS:")) return false;
      return Step("   ", Hub());   // up to 50 players: three pages at most
    }
    // One dialogue of a shop: buy, sell or look, back at its menu.
    bool Shop(bool weapons) {
      const char* lines = weapons ? "Enter selection (1-9,A-C) (Q) :" : "Enter selection (1-9,A-F) (Q) :";
      const std::string keys = weapons ? "123456789ABC" : "123456789ABCDEF";
      switch (Pick(3)) {
        case 0: {
          if (!Step("B", "NOTE:")) return false;
          if (!Step(" ", lines)) return false;
          if (Chance(10)) return Step("Q", kShopMenu);
          s.Type(std::string(1, keys[static_cast<size_t>(Pick(static_cast<int>(keys.size())))]));
          const int outcome = ExpectAny({"? [Y,N] :", "all you can handle", "dont have that kind of money"});
          if (outcome < 0) return false;
          if (outcome == 0 && Chance(80)) {
            if (!Step("Y", "Thank you for your purchase.")) return false;
            ++run.counts_.purchases;
          } else if (outcome == 0) {
            if (!Step("N", "Maybe we can do business some other time.")) return false;
          }
          return Step(" ", kShopMenu);
        }
        case 1: {
          s.Type("S");
          const int outcome = ExpectAny({"laughs in your face", "? [y,N] :"});
          if (outcome < 0) return false;
          if (outcome == 1 && Chance(80)) {
            if (!Step("Y", "It has been a pleasure doing business with you.")) return false;
            ++run.counts_.sales;
          } else if (outcome == 1) {
            if (!Step("N", "Maybe we can do business some other time.")) return false;
          }
          return Step(" ", kShopMenu);
        }
        default:
          return Status(kShopMenu);
      }
    }
    bool ShopVisit() {
      const bool weapons = Chance(60);
      if (!Step(weapons ? "W" : "A", kShopMenu)) return false;
      for (int n = 1 + Pick(3); n > 0; --n)
        if (!Shop(weapons)) return false;
      return Step("R", kGuilds);
    }
    // One random move from where the caller stands.
    bool Move() {
      switch (where) {
        case Where::Docks:
          switch (Pick(4)) {
            case 0: return Status(kDocks);
            case 1: return PlayerList();
            default: where = Where::Street; return Step("R", kStreet);
          }
        case Where::Street:
          switch (Pick(6)) {
            case 0: return Status(kStreet);
            case 1: return PlayerList();
            case 2: where = Where::Docks; return Step("W", kDocks);
            case 3: where = Where::Gate; return Step("R", kGate);
            default: where = Where::Guilds; return Step("G", kGuilds);
          }
        case Where::Gate:
          switch (Pick(3)) {
            case 0: return Status(kGate);
            default: where = Where::Street; return Step("R", kStreet);
          }
        case Where::Guilds:
          switch (Pick(4)) {
            case 0: return Status(kGuilds);
            case 1: where = Where::Street; return Step("R", kStreet);
            default: return ShopVisit();
          }
      }
      return false;
    }
    // To a place the caller can quit from: the docks or the main street.
    bool ToAQuittingPlace() {
      if (where == Where::Gate || where == Where::Guilds) {
        where = Where::Street;
        return Step("R", kStreet);
      }
      return true;
    }
  };

  // Waits until no second-node attempt is under way for the caller, and
  // lets none start: his visit is about to end.
  void Leaving(Caller& c) {
    std::unique_lock lock(m_);
    c.inside = false;
    changed_.wait(lock, [&] { return c.pins == 0; });
  }

  Session StartDoor(const Caller& c, int node, int seed) {
    return Session::Start({
        .dropFile = File{"DOOR.SYS", visit::DoorSysFor(c.Name())},
        .screens = false,
        .args = {"-c", "cd '" + board_->Dir() + "' && exec '" + DoorProgram() + "' /N" + std::to_string(node) +
                           " /P{drop}"},
        .env = {{"TESK_TODAY", kToday}, {"TESK_SEED", std::to_string(seed)}},
        .program = "/bin/sh",
    });
  }

  void Lane(int lane);
  bool PlayOne(int lane, int visit, size_t who, std::mt19937& rng);
  bool SecondNode(int lane, int visit, size_t who);

  Settings settings_;
  std::optional<Session> board_;
  std::vector<Caller> callers_;
  std::mutex m_;
  std::condition_variable changed_;
  SteadyClock::time_point deadline_;
  Counts counts_;
};

void SoakRun::Lane(int lane) {
  std::mt19937 rng(static_cast<uint32_t>(settings_.seed) * 7919u + static_cast<uint32_t>(lane));
  for (int visit = 0; visit < settings_.visitsPerDoor && SteadyClock::now() < deadline_; ++visit) {
    // A caller for the node: now and then one who is playing elsewhere.
    std::optional<size_t> who;
    bool second = false;
    {
      std::unique_lock lock(m_);
      std::vector<size_t> idle, inside;
      for (size_t i = 0; i < callers_.size(); ++i) {
        if (!callers_[i].busy) idle.push_back(i);
        else if (callers_[i].inside) inside.push_back(i);
      }
      if (!inside.empty() && (idle.empty() || std::uniform_int_distribution<int>(0, 99)(rng) < 12)) {
        who = inside[std::uniform_int_distribution<size_t>(0, inside.size() - 1)(rng)];
        second = true;
        ++callers_[*who].pins;
      } else if (!idle.empty()) {
        who = idle[std::uniform_int_distribution<size_t>(0, idle.size() - 1)(rng)];
        callers_[*who].busy = true;
      } else {
        changed_.wait_for(lock, std::chrono::milliseconds(50));
        continue;
      }
    }
    ++counts_.visits;
    const bool ok = second ? SecondNode(lane, visit, *who) : PlayOne(lane, visit, *who, rng);
    {
      std::lock_guard lock(m_);
      if (second) --callers_[*who].pins;
      else callers_[*who].busy = false;
    }
    changed_.notify_all();
    if (!ok) return;   // the failure is recorded; the other lanes go on
  }
}

// A second visit of a caller whose visit on another node is past E: refused
// at E, back to the board, having shown nothing of the game.
bool SoakRun::SecondNode(int lane, int visit, size_t who) {
  const Caller& c = callers_[who];   // names only: never changed
  Session s = StartDoor(c, 100 + lane, settings_.seed * 100000 + lane * 1000 + visit);
  if (!s.WaitFor(kTestTitleMark)) {
    ADD_FAILURE() << c.Name() << " on a second node: no title\n" << s.Screen();
    return false;
  }
  s.Type("E");
  const auto deadline = SteadyClock::now() + std::chrono::seconds(10);
  while (s.Screen().find(kRefused) == std::string::npos && s.Screen().find(kIntro) == std::string::npos &&
         !s.Ended() && SteadyClock::now() < deadline)
    (void)s.WaitFor(kRefused, std::chrono::milliseconds(5));
  if (s.Screen().find(kRefused) == std::string::npos) {
    s.Signal(SIGKILL);
    (void)s.Exit();
    ADD_FAILURE() << c.Name() << " was let in on a second node while playing on another; the screen:\n"
                  << s.Screen();
    return false;
  }
  s.Type(" ");
  if (!s.WaitFor("RETURNING YOU TO THE BBS")) {
    ADD_FAILURE() << c.Name() << " refused on a second node does not return to the board\n" << s.Screen();
    return false;
  }
  const int status = s.Exit();
  EXPECT_EQ(status, 0) << c.Name() << " refused on a second node";
  EXPECT_EQ(s.Output().find(kIntro), std::string::npos) << "a refused visit showed the game";
  ++counts_.refused;
  return status == 0;
}

bool SoakRun::PlayOne(int lane, int visit, size_t who, std::mt19937& rng) {
  Caller& c = callers_[who];
  Walk w{*this, StartDoor(c, 1 + lane, settings_.seed * 100000 + lane * 1000 + visit), c, rng, {}};
  const std::string tag = "lane " + std::to_string(lane) + " visit " + std::to_string(visit);

  // How the visit ends, and after how many moves.
  Ending ending = Ending::Quit;
  const int roll = w.Pick(100);
  if (roll < 8) ending = Ending::HangUp;
  else if (roll < 16) ending = Ending::KillWalking;
  else if (roll < 24) ending = Ending::KillSaving;
  else if (roll < 30) ending = Ending::KillLoggingOn;
  const int moves = w.Pick(14);

  bool wasJoined, wasMaybe, goldKnown;
  std::set<int32_t> goldBefore;
  {
    std::lock_guard lock(m_);
    wasJoined = c.joined;
    wasMaybe = c.maybeJoined;
    goldKnown = c.goldKnown;
    goldBefore = c.gold;
  }
  auto fail = [&](const std::string& why) {
    Leaving(c);
    w.s.Signal(SIGKILL);
    (void)w.s.Exit();
    std::lock_guard lock(m_);
    c.goldKnown = false;
    if (!c.joined) c.maybeJoined = true;
    ADD_FAILURE() << tag << ", " << c.Name() << ": " << why << (w.failure.empty() ? "" : "\n  " + w.failure)
                  << "\n  his story:" << c.History();
    return false;
  };
  auto killed = [&](const char* when) {
    Leaving(c);
    w.s.Signal(SIGKILL);
    const int status = w.s.Exit();
    ++counts_.killed;
    std::lock_guard lock(m_);
    c.Note(tag + ": killed " + when + " (status " + std::to_string(status) + ")");
    if (status == -SIGKILL || status == 128 + SIGKILL) return true;
    ADD_FAILURE() << tag << ", " << c.Name() << ": killed " << when << ", the door ended with status " << status
                  << "\n  his story:" << c.History();
    return false;
  };

  if (!w.Expect(kTestTitleMark)) return fail("no title");
  w.s.Type("E");
  const int start = w.ExpectAny({kIntro, kRefused});
  if (start < 0) return fail("no intro");
  if (start == 1) return fail("refused, though no other node plays him");
  {
    std::lock_guard lock(m_);
    c.inside = true;
  }
  w.s.Type(" ");
  const int logon = w.ExpectAny({"Do you care to join?", "You have been on today.", "Gullwrack: DATE"});
  if (logon < 0) return fail("no log-on");

  bool newcomer = false;
  if (logon == 0) {
    if (wasJoined) return fail("he has joined before, yet he is asked to join again: his record is gone");
    {
      std::lock_guard lock(m_);
      c.maybeJoined = false;
    }
    if (w.Chance(5)) {
      w.s.Type("N");
      Leaving(c);
      const int status = w.s.Exit();
      ++counts_.declined;
      std::lock_guard lock(m_);
      c.Note(tag + ": declined to join");
      if (status != 0) {
        ADD_FAILURE() << tag << ", " << c.Name() << ": declining ends with status " << status;
        return false;
      }
      return true;
    }
    if (!w.Step("Y", "By what Name do you wish to be known?")) return fail("joining");
    if (!w.Step(c.handle + "\r", "You wish to be known as")) return fail("the handle");
    if (!w.Step("Y", "What FLAG do you wish to sail under?")) return fail("the handle's question");
    if (!w.Step(std::string(1, static_cast<char>('1' + w.Pick(6))), "What is your gender?")) return fail("the flag");
    if (!w.Step(w.Chance(50) ? "1" : "2", "You wish to be a")) return fail("the gender");
    w.s.Type("Y");   // the join's save
    if (ending == Ending::KillLoggingOn) {
      {
        std::lock_guard lock(m_);
        c.maybeJoined = true;
        c.goldKnown = false;
      }
      return killed("while his join was saved");
    }
    newcomer = true;
  } else {
    if (!wasJoined && !wasMaybe) return fail("a caller who never joined is known to the door");
    std::lock_guard lock(m_);
    c.joined = true;
    c.maybeJoined = false;
    if (logon == 1) w.s.Type(" ");
  }
  if (ending == Ending::KillLoggingOn) return killed("while logging on");
  w.s.Type(KeysThroughTheNews(board_->Dir()));
  if (!w.Expect(kDocks)) return fail("no docks after the log-on");
  if (newcomer) {
    ++counts_.joined;
    std::lock_guard lock(m_);
    c.joined = true;
    c.Note(tag + ": joined");
  }

  // The status screen first: the gold the visit starts from is the disk's.
  if (!w.Status(kDocks)) return fail("the first status screen");
  {
    std::lock_guard lock(m_);
    if (newcomer) {
      c.goldKnown = true;
      c.gold = {*w.shown};
    } else if (goldKnown && !goldBefore.count(*w.shown)) {
      std::string expected;
      for (int32_t g : goldBefore) expected += " " + std::to_string(g);
      ADD_FAILURE() << tag << ", " << c.Name() << ": his visit starts with gold " << *w.shown
                    << " where the last completed visit left" << expected << "\n  his story:" << c.History();
    } else if (!goldKnown) {
      c.goldKnown = true;
      c.gold = {*w.shown};
    }
    c.Note(tag + ": logs on with gold " + std::to_string(*w.shown));
  }

  for (int n = 0; n < moves; ++n) {
    if (ending == Ending::KillWalking && n == moves / 2) return killed("while walking");
    if (!w.Move()) return fail("walking");
  }
  if (ending == Ending::KillWalking) return killed("while walking");

  // The end: the gold the screens last showed is what the save keeps.
  if (!w.ToAQuittingPlace()) return fail("on the way out");
  if (!w.Status(w.Hub())) return fail("the last status screen");
  const int32_t last = *w.shown;
  Leaving(c);
  if (ending == Ending::HangUp) {
    w.s.CloseInput();
  } else {
    if (!w.Step("Q", "Are you sure you want to quit for now?")) return fail("the quit question");
    w.s.Type("Y");
    if (ending == Ending::KillSaving) {
      w.s.Signal(SIGKILL);
      const int status = w.s.Exit();
      ++counts_.killed;
      ++counts_.killedSaving;
      std::lock_guard lock(m_);
      if (c.goldKnown) c.gold.insert(last);
      c.Note(tag + ": killed while saving gold " + std::to_string(last) + " (status " + std::to_string(status) + ")");
      return true;
    }
    if (w.where == Where::Docks) {
      if (!w.Expect("You search around a while")) return fail("sleeping at the docks");
      w.s.Type(" ");
    } else if (!w.Expect("RETURNING YOU TO THE BBS")) {
      return fail("quitting");
    }
  }
  const int status = w.s.Exit();
  if (status != 0) return fail("the visit ends with status " + std::to_string(status));
  if (ending == Ending::HangUp) ++counts_.hangUps;
  else ++counts_.completed;
  std::lock_guard lock(m_);
  c.goldKnown = true;
  c.gold = {last};
  c.Note(tag + (ending == Ending::HangUp ? ": hung up" : ": quit") + " with gold " + std::to_string(last));
  return true;
}

void SoakRun::CheckTheGameDirectory() {
  // A last log-on finishes or discards what a killed save left.
  Caller nobody;
  nobody.first = "Nobody";
  nobody.last = "Here";
  Session last = StartDoor(nobody, 250, 1);
  ASSERT_TRUE(last.WaitFor(kTestTitleMark));
  last.Type("Q");
  ASSERT_EQ(last.Exit(), 0);

  const Session& dir = *board_;
  EXPECT_FALSE(dir.File("ERROR.LOG")) << dir.File("ERROR.LOG").value_or("");
  for (const std::string& name : dir.Files()) {
    // A bulletin's one temporary file may outlive a door killed while
    // writing it; the next bulletin writes over it.  Nothing else may.
    if (name.starts_with("SCORES.") && name.ends_with(".tmp") && name.find('.', 7) == name.rfind('.'))
      continue;
    EXPECT_FALSE(name.ends_with(".tmp")) << name;
    EXPECT_NE(name, "players.ok");
  }
  // SavedRoster fails the test on a file of the wrong size.
  const PlayerRoster r = visit::SavedRoster(dir);
  const int count = CountPlayers(r);
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    SCOPED_TRACE("slot " + std::to_string(slot));
    EXPECT_EQ(GetStat(r, slot, Stat::SlotNumber), slot);
    if (slot > count) {
      EXPECT_TRUE(SlotIsFree(SlotOf(r, slot))) << "a player after the first free slot";
    }
  }
  std::set<std::string> handles;
  for (int slot = 1; slot <= count; ++slot) {
    const std::string handle = Key(GetName(r, slot, NameField::Handle));
    EXPECT_TRUE(handles.insert(handle).second) << "the handle " << handle << " twice";
    bool ours = false;
    for (const Caller& c : callers_) ours = ours || IsPlayer(SlotOf(r, slot), c.first, c.last);
    EXPECT_TRUE(ours) << "slot " << slot << " holds " << GetName(r, slot, NameField::FirstName) << " "
                      << GetName(r, slot, NameField::LastName) << ", who never called";
  }
  for (const Caller& c : callers_) {
    SCOPED_TRACE(c.Name() + ", his story:" + c.History());
    int found = 0, at = 0;
    for (int slot = 1; slot <= kSlotCount; ++slot)
      if (IsPlayer(SlotOf(r, slot), c.first, c.last)) ++found, at = slot;
    if (c.joined) {
      EXPECT_EQ(found, 1) << "a caller who joined is on disk once";
    } else if (c.maybeJoined) {
      EXPECT_LE(found, 1);
    } else {
      EXPECT_EQ(found, 0) << "a caller who never joined";
    }
    if (found == 1) {
      EXPECT_EQ(Key(GetName(r, at, NameField::Handle)), Key(c.handle));
      if (c.goldKnown) {
        EXPECT_TRUE(c.gold.count(GetPurse(r, at, Purse::Gold)))
            << "his gold on disk is " << GetPurse(r, at, Purse::Gold);
      }
    }
    EXPECT_FALSE(PlayerIsAwake(dir.Dir(), c.first, c.last)) << "still recorded as playing";
  }
}

TEST(Soak, ManyDoorsAtOnceKeepEveryCallerAndHisGold) {
  const Settings settings;
  SoakRun run(settings);
  ASSERT_TRUE(run.Prepare());
  run.Run();
  run.Report();
  run.CheckTheGameDirectory();
  // The run did what it is for.
  EXPECT_GT(run.counts().completed.load(), 0);
  EXPECT_GT(run.counts().joined.load(), 0);
}

}  // namespace
