// Fights in the wild, end to end: a player of the tests' own walks from the
// docks into the jungle and the caverns of the real door, with a fixed
// seed, and wins, runs, spends the day's fights and dies.  The screens are
// read as the caller sees them and the player files afterwards.
//
// The driver answers whatever the wild puts up: the encounter's prompt gets
// the scenario's key (A or R), the ruins and the leprechaun are left alone,
// and a screen that waits for a key gets a blank.  A blank is harmless
// everywhere in the wild: the menus show themselves again, the one-key
// questions take it as "leave it".
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>

#include "game/data/roster.h"
#include "game/wild/wild.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/scenarios.h"
#include "tests/support/logon_steps.h"

namespace {

using namespace e2e;

// Jane Public of the DOOR.SYS fixture, already played today (so the new-day
// reset leaves the figures as the scenario sets them), asleep at the docks.
struct Explorer {
  int skill = 70, defence = 10, hitPoints = 60, maxHitPoints = 60;
  int knowledge = 30000;   // never lost on the way
  int jungleFights = 10, cavernFights = 10;
  int32_t gold = 500, experience = 2;
};

std::vector<File> PlayerFiles(const Explorer& e) {
  PlayerRoster roster = BlankRoster();
  SlotOf(roster, 1) = NewPlayerSlot(1, "Jane", "Public", "England", "`%Jane", 1, e.gold);
  SetStat(roster, 1, Stat::Skill, e.skill);
  SetStat(roster, 1, Stat::Defence, e.defence);
  SetStat(roster, 1, Stat::HitPoints, e.hitPoints);
  SetStat(roster, 1, Stat::MaxHitPoints, e.maxHitPoints);
  SetStat(roster, 1, Stat::Knowledge, e.knowledge);
  SetStat(roster, 1, Stat::JungleFightsLeft, e.jungleFights);
  SetStat(roster, 1, Stat::CavernFightsLeft, e.cavernFights);
  SetPurse(roster, 1, Purse::Experience, e.experience);
  SetPaddedName(roster, 1, NameField::LastPlayed, DateTextDaysAgo(0));
  return RosterFiles(roster);
}

// The player's slot as the door left it.
PlayerRoster SavedRoster(const Session& s) {
  PlayerRoster roster = BlankRoster();
  auto names = s.File(kNamesFile), stats = s.File(kStatsFile), purse = s.File(kPurseFile);
  EXPECT_TRUE(names && stats && purse);
  if (!names || !stats || !purse) return roster;
  EXPECT_EQ(names->size(), static_cast<size_t>(kNamesFileBytes));
  return testsupport::DecodeRosterFiles(*names, *stats, *purse);
}

Session StartExplorer(const Explorer& e, const char* seed) {
  Scenario scenario;
  scenario.files = PlayerFiles(e);
  scenario.files.push_back(TestTitle());
  scenario.env = {{"TESK_SEED", seed}};
  return Session::Start(scenario);
}

// Reads the line until the door waits for a key: the screen only moves
// while the session reads the line, and is whole once the door waits.
void Settle(Session& s) { (void)s.WaitForKeyWait(); }

bool Shows(const Session& s, std::string_view text) {
  return s.Screen().find(text) != std::string::npos;
}

// Waits for `title`'s screen, then types `key`.
void Step(Session& s, std::string_view title, std::string_view key) {
  ASSERT_TRUE(s.WaitFor(title));
  s.Type(key);
}

// From the title screen to the JUNGLE screen (or the CAVERNS), through the
// intro, the news and the wake-up at the docks.
void WalkToTheWild(Session& s, bool caverns) {
  Step(s, kTestTitleMark, "E");
  // The intro, the news and the wake-up each wait for a key; blanks until
  // the docks' menu shows.
  for (int i = 0; i < 20 && !Shows(s, "Gullwrack: WAREHOUSE AND DOCKS AREA"); ++i) {
    s.Type(" ");
    (void)s.WaitFor("Gullwrack: WAREHOUSE AND DOCKS AREA", 300ms);
  }
  Step(s, "Gullwrack: WAREHOUSE AND DOCKS AREA", "R");
  Step(s, "Gullwrack: MAIN STREET", "R");
  if (caverns) {
    Step(s, "Gullwrack: MAIN GATE", "F");
    Step(s, "Gullwrack: DEAD END PATH", "H");
    Step(s, "Gullwrack: CAVERN ENTRANCE", "E");
    ASSERT_TRUE(s.WaitFor("xplore deeper into the caverns"));
  } else {
    Step(s, "Gullwrack: MAIN GATE", "H");
    Step(s, "Gullwrack: THE JUNGLE", "S");
    ASSERT_TRUE(s.WaitFor("xplore deeper into the Jungle"));
  }
}

// The wild's screen is up with its prompt waiting.
bool AtTheWildMenu(const Session& s) {
  const std::string screen = s.Screen();
  return (screen.find("(E)xplore deeper into the") != std::string::npos) &&
         screen.find("ENCOUNTER") == std::string::npos &&
         s.Row(s.Cursor().second).find("Enter Choice:") != std::string::npos;
}

struct Outcome {
  int encounters = 0;   // creatures met
  int events = 0;       // events in their place
  int victories = 0;
  int32_t goldFound = 0;       // as the victory lines said
  int32_t experienceGained = 0;
  int questionsLeft = 0;       // ruins and leprechauns walked away from
  int runs = 0;
  bool slain = false;
  bool tired = false;   // the day's fights were spent
};

// One press of E at the wild's menu, answered until the menu is back (or
// the caller is slain, or the day's fights are over).
void Explore(Session& s, char answer, Outcome& out) {
  s.Type("E");
  bool metCreature = false;
  for (int waits = 0; waits < 400; ++waits) {
    Settle(s);
    const std::string screen = s.Screen();
    if (screen.find("Gullwrack: SLAIN") != std::string::npos) {
      out.slain = true;
      return;
    }
    if (screen.find("growing tired") != std::string::npos ||
        screen.find("lantern has ran out") != std::string::npos) {
      out.tired = true;
      s.Type(" ");
      return;
    }
    const int row = s.Cursor().second;
    if (screen.find("ENCOUNTER") != std::string::npos &&
        s.Row(row).find("Enter Choice:") != std::string::npos &&
        screen.find("(R)un") != std::string::npos) {
      if (!metCreature) ++out.encounters;
      metCreature = true;
      if (answer == 'R') ++out.runs;
      s.Type(std::string(1, answer));
      if (answer == 'R') break;
      // Wait for the round to be drawn before reading the screen again.
      (void)s.WaitFor("Hit points", 2s);
      continue;
    }
    if (screen.find("You gain ") != std::string::npos &&
        screen.find(" experience") != std::string::npos &&
        screen.find("You are victorious") != std::string::npos) {
      ++out.victories;
      std::smatch m;
      if (std::regex_search(screen, m, std::regex("You find ([0-9]+) gold pieces on the body")))
        out.goldFound += std::stoi(m[1]);
      if (std::regex_search(screen, m, std::regex("You gain ([0-9]+) experience")))
        out.experienceGained += std::stoi(m[1]);
      s.Type(" ");
      break;
    }
    if (AtTheWildMenu(s)) {
      if (!metCreature) ++out.events;
      return;
    }
    // The two questions that only take their own keys: leave the ruins
    // and the leprechaun alone.
    for (auto [question, key] : {std::pair{"(Q)uickly flee this place", "Q"},
                                 std::pair{"(L)eave him alone", "L"}}) {
      if (screen.find(question) == std::string::npos) continue;
      ++out.questionsLeft;
      s.Type(key);
      for (int i = 0; i < 100 && Shows(s, question); ++i) Settle(s);
    }
    if (waits % 10 == 9) s.Type(" ");
  }
  // Back at the menu after a victory or a run.
  for (int waits = 0; waits < 200 && !AtTheWildMenu(s); ++waits) Settle(s);
}

}  // namespace

TEST(CombatEndToEnd, AStrongExplorerWinsGoldAndExperienceForEveryFightSpent) {
  Explorer e;
  e.skill = 30000;        // every blow fells a level 1 creature
  e.defence = 30000;      // every blow against her does 1 to 5
  e.hitPoints = e.maxHitPoints = 3000;
  e.jungleFights = 4;
  Session s = StartExplorer(e, "4242");
  WalkToTheWild(s, false);
  Outcome out;
  while (!out.tired && !out.slain && out.encounters + out.events < 40) Explore(s, 'A', out);
  ASSERT_TRUE(out.tired);
  EXPECT_FALSE(out.slain);
  EXPECT_EQ(out.victories, out.encounters);
  EXPECT_GT(out.victories, 0);
  // Leave through the crossroads and quit in the street.
  Step(s, "Gullwrack: THE JUNGLE", "A");
  Step(s, "Gullwrack: MAIN GATE", "R");
  Step(s, "Gullwrack: MAIN STREET", "Q");
  s.Type("Y");
  EXPECT_EQ(s.Exit(), 0);

  PlayerRoster saved = SavedRoster(s);
  EXPECT_EQ(GetStat(saved, 1, Stat::JungleFightsLeft), 0);
  // Each level 1 jungle creature carries 10..59 gold and 50..249 experience.
  EXPECT_GE(out.goldFound, 10 * out.victories);
  EXPECT_LE(out.goldFound, 59 * out.victories);
  EXPECT_GE(out.experienceGained, 50 * out.victories);
  EXPECT_LE(out.experienceGained, 249 * out.victories);
  if (out.events == 0) {
    EXPECT_EQ(GetPurse(saved, 1, Purse::Gold), 500 + out.goldFound);
    EXPECT_EQ(GetPurse(saved, 1, Purse::Experience), 2 + out.experienceGained);
  } else {
    // An event may add gold or experience of its own, never take them.
    EXPECT_GE(GetPurse(saved, 1, Purse::Gold), 500 + out.goldFound);
    EXPECT_GE(GetPurse(saved, 1, Purse::Experience), 2 + out.experienceGained);
  }
  EXPECT_EQ(GetStat(saved, 1, Stat::IsDead), 0);
}

TEST(CombatEndToEnd, ALongDayInTheJungleAndTheCavernsMeetsCreaturesAndEvents) {
  Explorer e;
  e.skill = 30000;
  e.defence = 30000;
  e.hitPoints = e.maxHitPoints = 3000;
  e.jungleFights = 24;
  e.cavernFights = 24;
  Session s = StartExplorer(e, "20261222");
  WalkToTheWild(s, false);
  Outcome jungle;
  while (!jungle.tired && !jungle.slain && jungle.encounters + jungle.events < 80)
    Explore(s, 'A', jungle);
  ASSERT_TRUE(jungle.tired);
  // From the crossroads to the caverns: the explorer always finds the way.
  Step(s, "Gullwrack: THE JUNGLE", "F");
  Step(s, "Gullwrack: CAVERN ENTRANCE", "E");
  ASSERT_TRUE(s.WaitFor("xplore deeper into the caverns"));
  Outcome caverns;
  while (!caverns.tired && !caverns.slain && caverns.encounters + caverns.events < 80)
    Explore(s, 'A', caverns);
  ASSERT_TRUE(caverns.tired);
  Step(s, "Gullwrack: CAVERN ENTRANCE", "R");
  Step(s, "Gullwrack: DEAD END PATH", "R");
  Step(s, "Gullwrack: MAIN GATE", "R");
  Step(s, "Gullwrack: MAIN STREET", "Q");
  s.Type("Y");
  EXPECT_EQ(s.Exit(), 0);

  EXPECT_EQ(jungle.victories, jungle.encounters);
  EXPECT_EQ(caverns.victories, caverns.encounters);
  // About one encounter in six is an event; over this many a day without
  // any would mean the events never come.
  EXPECT_GT(jungle.events + caverns.events, 0);
  EXPECT_GE(jungle.encounters + jungle.events, 24);
  EXPECT_GE(caverns.encounters + caverns.events, 24);
  PlayerRoster saved = SavedRoster(s);
  EXPECT_EQ(GetStat(saved, 1, Stat::JungleFightsLeft), 0);
  EXPECT_EQ(GetStat(saved, 1, Stat::CavernFightsLeft), 0);
  EXPECT_GE(GetPurse(saved, 1, Purse::Experience), 2 + jungle.experienceGained + caverns.experienceGained);
}

TEST(CombatEndToEnd, RunningFromACreatureStillSpendsTheFight) {
  Explorer e;
  e.cavernFights = 3;
  Session s = StartExplorer(e, "777");
  WalkToTheWild(s, true);
  Outcome out;
  for (int i = 0; i < 3 && !out.slain; ++i) Explore(s, 'R', out);
  EXPECT_EQ(out.runs, out.encounters);
  EXPECT_GT(out.runs, 0);
  Explore(s, 'R', out);
  EXPECT_TRUE(out.tired) << "the lantern's text after three fights";
  Step(s, "Gullwrack: CAVERN ENTRANCE", "R");
  s.Type("RRQY");
  (void)s.Exit();

  PlayerRoster saved = SavedRoster(s);
  EXPECT_EQ(GetStat(saved, 1, Stat::CavernFightsLeft), 0);
  if (out.events == 0) {
    EXPECT_EQ(GetPurse(saved, 1, Purse::Gold), 500);
    EXPECT_EQ(GetPurse(saved, 1, Purse::Experience), 2);
    EXPECT_EQ(GetStat(saved, 1, Stat::HitPoints), 60);
  }
}

TEST(CombatEndToEnd, DyingWritesTheNewsShowsTheSlainScreenAndIsRefusedTheSameDay) {
  Explorer e;
  e.skill = 0;          // she barely scratches the creature
  e.defence = -500;     // and every blow against her lands hard
  e.hitPoints = 1;
  e.jungleFights = 20;
  Session s = StartExplorer(e, "99");
  WalkToTheWild(s, false);
  Outcome out;
  while (!out.slain && !out.tired) Explore(s, 'A', out);
  ASSERT_TRUE(out.slain);
  ASSERT_TRUE(s.WaitFor("You have been SLAIN!"));
  s.Type(" ");
  EXPECT_EQ(s.Exit(), 0);

  PlayerRoster saved = SavedRoster(s);
  EXPECT_EQ(GetStat(saved, 1, Stat::IsDead), 1);
  EXPECT_EQ(GetStat(saved, 1, Stat::SlainToday), 1);
  EXPECT_EQ(GetStat(saved, 1, Stat::Lodging), -1);
  EXPECT_LT(GetStat(saved, 1, Stat::HitPoints), 1);
  auto news = s.File("Tnews.txt");
  ASSERT_TRUE(news);
  EXPECT_NE(news->find("`%`%Jane\r\n`2has been `@Killed `2by `7"), std::string::npos) << *news;

  // The same day, the door sends her back to the board at once.
  Scenario again;
  again.files = {File{kNamesFile, *s.File(kNamesFile)}, File{kStatsFile, *s.File(kStatsFile)},
                 File{kPurseFile, *s.File(kPurseFile)}, File{"Tnews.txt", *news}, TestTitle()};
  again.env = {{"TESK_SEED", "99"}};
  Session second = Session::Start(again);
  Step(second, kTestTitleMark, "E");
  for (int i = 0; i < 10 && !second.Ended(); ++i) {
    (void)second.WaitFor("RETURNING YOU", 300ms);
    if (!second.Ended()) second.Type(" ");
  }
  (void)second.Exit();
  EXPECT_EQ(second.Output().find("xplore deeper"), std::string::npos);
  EXPECT_EQ(second.Output().find("WAREHOUSE AREA"), std::string::npos);
}
