// The sea with scripted dice over a scripted line: sea fights won, run from
// and lost (the hull takes the hits, the captain is sunk), the plunder and
// its hold rules, the ten sea events, the sea screen's own keys and the
// search for an island by its location number.
#include <gtest/gtest.h>

#include <string>

#include "combat_fixture.h"
#include "game/combat/combat.h"
#include "game/sea/sea.h"
#include "game/visit/play.h"
#include "game/town/town.h"

namespace {

// GoogleTest finds this by argument-dependent lookup for each case struct in this namespace with a
// `name` member, so a failing row is printed by its name and not as raw bytes.
template <class Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// GoogleTest accepts only letters, digits and underscores in a parameterised test's name, so every
// other character becomes an underscore: "0 finds nobody" turns into "0_finds_nobody". Names must
// stay unique within a suite, so two rows may not differ in punctuation alone.
struct CaseNamer {
  template <class Info>
  std::string operator()(const Info& p) const {
    std::string n;
    // The cast matters because std::isalnum is undefined for a negative char.
    for (const char* c = p.param.name; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return n;
  }
};

// A level 1 captain of the Pinnace (gun skill 60, ship defence 50, hull 40,
// hold 10), the roster also on disk for the island search.
struct Captain : combattest::Player {
  explicit Captain(std::string keys = {}) : Player(std::move(keys)) {
    v().equipment = DefaultEquipmentTables();
    Save();
  }
  // Puts the roster on disk and takes the same state as the visit's baseline. The island search
  // reads the disk, so a test that changes the roster after construction has to call this again
  // before searching.
  void Save() {
    (void)LoadRoster(".");
    WriteRosterFiles(".", v().roster);
    v().rosterAtLoad = v().roster;
  }
  // The visit draws from the caller's own script, so s.Done() afterwards tells whether the
  // scripted draws were used up. The script has to outlive the calls that draw from it.
  void Script(DiceScript& s) { v().draw = Scripted(s); }
  // Compared with the number of keys typed, this catches both a wait that has gone missing and a
  // key read that should not be there.
  size_t KeysRead() { return visit.line->readsAtLine.size(); }
  std::string News() { return dir.Read("Tnews.txt"); }
};

// A level 1 sea opponent: entry k, hit points 5 + hp, gold 1 + gold,
// experience 20 + exp.
void Opponent(DiceScript& s, int k, int hp, int gold, int exp) {
  // The order is the order in which the encounter draws. Expect(n, value) scripts a zero-based
  // draw out of n, so entry 2 is scripted as 1. With k = 6 the same four draws are made, but the
  // encounter becomes a sea event.
  s.Expect(6, k - 1).Expect(25, hp).Expect(1000, gold).Expect(150, exp);
}

// One round at level 1: the opponent's attack 30 and defence 5, then the
// ship's open-ended roll and Random(5), then the opponent's.  Against a
// defence of 5 a roll of 50 strikes for 11 + r5 and a roll of 6 for 3 + r5;
// the opponent's roll of 50 against the Pinnace strikes for 1 + r5.
void Round(DiceScript& s, int shipRoll, int shipR5, int theirRoll, int theirR5) {
  // A blow's total is skill plus roll less the other side's defence: the Pinnace's roll of 50
  // gives 60 + 50 - 5 = 105, the opponent's gives 30 + 50 - 50 = 30. Both sides' rolls must be
  // scripted even when the ship's blow already ends the fight.
  s.Expect(25, 0).Expect(5, 0).Roll(shipRoll).Expect(5, shipR5).Roll(theirRoll).Expect(5, theirR5);
}

// ------------------------------------------------------------ sea fights

TEST(SeaEncounter, AWinBringsGoldExperienceAndThePlunderIntoTheHold) {
  // A wrong key first; one round sinks the Native Outrigger (5 hit points);
  // the victory's wait; the plunder: take the dry goods, then quit.
  Captain c("zA 1Q");
  DiceScript s;
  // 5 + 0 hit points, 1 + 99 = 100 gold and 20 + 30 = 50 experience. The ship's blow of 11 is more
  // than enough for the 5 hit points.
  Opponent(s, 1, 0, 99, 30);
  Round(s, 50, 0, 50, 4);                         // its blow is rolled, never struck
  // The draws are the number of kinds (0 + 1), which kind (1 is dry goods) and the amount (1 + 1).
  s.Expect(3, 0).Expect(3, 1).Expect(2, 1);       // one kind: 2 dry goods
  c.Script(s);
  SeaEncounter(c.v());

  EXPECT_TRUE(s.Done());
  // The wrong key z is read and ignored, so it counts too: z, A, the wait, 1 and Q.
  EXPECT_EQ(c.KeysRead(), 5u);
  EXPECT_EQ(c.Purse(Purse::Gold), 500 + 100);
  EXPECT_EQ(c.Purse(Purse::Experience), 2 + 50);
  EXPECT_EQ(c.Stat(Stat::CargoDryGoods), 2);
  EXPECT_EQ(c.Stat(Stat::HoldSpace), 8);
  EXPECT_EQ(c.Stat(Stat::HullPoints), 40);
  EXPECT_EQ(c.Stat(Stat::ShipEncountersLeft), 9);
  const std::string text = c.Text();
  // The battle count is already down from 10 to 9 on the encounter's screen, before a blow is
  // struck.
  EXPECT_NE(text.find("       Ship Hitpoints: 40  Money in hand: 500  Exp: 2  Sea Battles: 9"),
            std::string::npos) << text;
  EXPECT_NE(text.find("       Encounter: Native Outrigger  Hitpoints: 5"), std::string::npos);
  EXPECT_NE(text.find("       You hit Native Outrigger for 11 Hit points"), std::string::npos);
  EXPECT_NE(text.find("       You find 100 gold pieces on the ship"), std::string::npos);
  EXPECT_NE(text.find("       You gain 50 experience"), std::string::npos);
  EXPECT_NE(text.find("       1. Dry Goods             :2"), std::string::npos) << text;
  // The plunder screen is drawn again after the haul, so the output holds both the offer of 2 and
  // the offer of 0.
  EXPECT_NE(text.find("       1. Dry Goods             :0"), std::string::npos) << "the offer drops to 0";
  EXPECT_EQ(text.find("Hits you for"), std::string::npos);
}

// The ship's roll of 6 takes 3 from 29 hit points and leaves 26; the answer of 1 + 2 = 3 takes the
// hull from 40 to 37. The captain's own hit points must stay at 60, since a sea fight wears down
// the ship only. The keys are attack, the wait after the blow, and run.
TEST(SeaEncounter, TheOpponentsBlowsLandOnTheHullNeverOnTheHitPoints) {
  Captain c("A R");
  DiceScript s;
  Opponent(s, 2, 24, 0, 0);   // the Native War Canoe, 29 hit points
  Round(s, 6, 0, 50, 2);      // 3 to it, 3 to the hull
  c.Script(s);
  SeaEncounter(c.v());

  EXPECT_TRUE(s.Done());
  EXPECT_EQ(c.Stat(Stat::HullPoints), 37);
  EXPECT_EQ(c.Stat(Stat::HitPoints), 60);
  EXPECT_EQ(c.Stat(Stat::IsDead), 0);
  EXPECT_EQ(c.Purse(Purse::Gold), 500);
  const std::string text = c.Text();
  EXPECT_NE(text.find("       The Native War Canoe Hits you for 3 Hit points"), std::string::npos);
  EXPECT_NE(text.find("Encounter: Native War Canoe  Hitpoints: 26"), std::string::npos) << text;
  EXPECT_NE(text.find("Ship Hitpoints: 37"), std::string::npos);
}

// The boundary case: a blow of 1 + 2 = 3 against a hull of 3 leaves exactly 0, and that already
// counts as sunk. Besides the death flags the lodging changes to the slain one, while the hit
// points stay at 60, so code that wants to know whether a captain lives can't go by hit points.
TEST(SeaEncounter, HitToExactlyNoHullTheCaptainIsSunkAndDeadForTheDay) {
  Captain c("A  ");
  c.Set(Stat::HullPoints, 3);
  DiceScript s;
  Opponent(s, 2, 24, 0, 0);
  Round(s, 6, 0, 50, 2);      // 3 to the hull: exactly 0
  c.Script(s);
  SeaEncounter(c.v());

  EXPECT_TRUE(s.Done());
  EXPECT_EQ(c.KeysRead(), 3u);
  EXPECT_EQ(c.Stat(Stat::HullPoints), 0);
  EXPECT_EQ(c.Stat(Stat::IsDead), 1);
  EXPECT_EQ(c.Stat(Stat::SlainToday), 1);
  EXPECT_EQ(c.Stat(Stat::Lodging), kLodgingSlain);
  EXPECT_EQ(c.Stat(Stat::HitPoints), 60);
  EXPECT_NE(c.Text().find("       You have been SUNK  by Native War Canoe"), std::string::npos) << c.Text();
  EXPECT_NE(c.News().find("`%`%Anne\r\n`2has been `@Killed `2by `7Native War Canoe`2!"),
            std::string::npos) << c.News();
}

// The caller hangs up on the wait after the sinking blow: the captain is
// still dead for the day and in the news.
TEST(SeaEncounter, ALineDroppedAfterTheSinkingBlowStillLeavesTheCaptainDead) {
  // A single key is typed, so the first wait after the blow finds the line empty and throws. The
  // death has to be recorded before that wait, or a caller could escape it by hanging up.
  Captain c("A");
  c.Set(Stat::HullPoints, 1);
  DiceScript s;
  Opponent(s, 2, 24, 0, 0);
  // The blow is 1 + 0 = 1, which is all the hull that is left.
  Round(s, 6, 0, 50, 0);
  c.Script(s);
  EXPECT_THROW(SeaEncounter(c.v()), doorkit::VisitEnded);
  EXPECT_EQ(c.Stat(Stat::IsDead), 1);
  EXPECT_EQ(c.Stat(Stat::SlainToday), 1);
  EXPECT_EQ(c.Stat(Stat::Lodging), kLodgingSlain);
  EXPECT_NE(c.News().find("has been `@Killed"), std::string::npos);
}

// Comparing the whole set of stats shows that running touches nothing but the battle count. No
// round is scripted, because running at once exchanges no blows.
TEST(SeaEncounter, RunningEndsTheEncounterButSpendsTheBattle) {
  Captain c("R");
  DiceScript s;
  Opponent(s, 3, 0, 0, 0);
  c.Script(s);
  const PlayerStats before = c.Words();
  SeaEncounter(c.v());
  PlayerStats expected = before;
  expected[static_cast<size_t>(Stat::ShipEncountersLeft)] = 9;
  EXPECT_EQ(c.Words(), expected);
  EXPECT_NE(c.Text().find("Encounter: Barge  Hitpoints: 5"), std::string::npos);
}

TEST(SeaEncounter, OneTimeInSixIsASeaEventAndSpendsTheBattleToo) {
  Captain c(" ");
  DiceScript s;
  // The entry draw of 5 selects the sea event. The hit points, gold and experience are still drawn
  // first, so the event's own draw comes fifth.
  Opponent(s, 6, 0, 0, 0);
  s.Expect(10, 2);            // event 3: clear skies, two more battles
  c.Script(s);
  SeaEncounter(c.v());
  EXPECT_TRUE(s.Done());
  // The encounter costs one battle and clear skies give two back: 10 - 1 + 2 = 11.
  EXPECT_EQ(c.Stat(Stat::ShipEncountersLeft), 10 - 1 + 2);
  EXPECT_EQ(c.Text().find("Encounter:"), std::string::npos);
}

TEST(SeaEncounter, TheShipsFiguresAreTheAttackAndDefence) {
  // The War Galleon's gun skill 100 and ship defence 10: the same rolls
  // strike harder and are struck harder than the Pinnace's.
  Captain c;
  c.Set(Stat::ShipIndex, 10);
  DiceScript s;
  Round(s, 50, 0, 50, 0);
  c.Script(s);
  // The round is called directly, without an encounter around it, so the script needs no opponent
  // draws. With the same rolls of 50 the galleon totals 145 where the Pinnace has 105, and takes
  // 70 where the Pinnace takes 30.
  const RoundResult r = ExchangeBlowsAtSea(c.v(), CreatureRecords[2][0]);
  EXPECT_EQ(r.playerTotal, 100 + 50 - 5);
  EXPECT_EQ(r.creatureTotal, 30 + 50 - 10);
  EXPECT_TRUE(s.Done());
}

// ------------------------------------------------------------ plunder

struct CargoCodeCase {
  const char* name;
  int k;
  // Read digit by digit: 45 leaves entries 4 and 5 without cargo. Entries count from 1, so a code
  // of 0 excludes none of them.
  int code;
  bool carries;
};

const CargoCodeCase kCargoCodeCases[] = {
    {"the Giant Stingray of level 1 carries nothing", 4, 45, false},
    {"the Great White Shark of level 1 carries nothing", 5, 45, false},
    {"the Barge of level 1 carries cargo", 3, 45, true},
    {"a code of 0 leaves every entry its cargo", 5, 0, true},
    {"a one-digit code excludes its entry", 3, 3, false},
    {"the second digit of 15 excludes entry 5", 5, 15, false},
    {"the first digit of 15 excludes entry 1", 1, 15, false},
    {"an entry not among the digits carries cargo", 2, 15, true},
};

class CargoCodeTest : public ::testing::TestWithParam<CargoCodeCase> {};

TEST_P(CargoCodeTest, TheDigitsOfTheCodeNameTheEntriesWithoutCargo) {
  const CargoCodeCase& p = GetParam();
  Captain c("Q");
  DiceScript s;
  // One kind, food, one piece. An entry without cargo makes no draws, so nothing is scripted for
  // it.
  if (p.carries) s.Expect(3, 0).Expect(3, 0).Expect(2, 0);
  c.Script(s);
  PlunderVessel(c.v(), p.k, p.code);
  EXPECT_TRUE(s.Done());
  EXPECT_EQ(c.Text().find("They find:") != std::string::npos, p.carries);
  // With cargo the Q closes the plunder screen. Without cargo there is no screen and no wait, so
  // the Q stays unread.
  EXPECT_EQ(c.KeysRead(), p.carries ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Sea, CargoCodeTest, ::testing::ValuesIn(kCargoCodeCases), CaseNamer{});

struct PlunderCase {
  const char* name;
  int level;              // the cargo spread: 2 at level 1, 10 at level 5
  // May be negative: an over-full hold has to be left as it is and not reset to 0.
  int holdSpace;
  int food, dry, livestock;
  std::vector<std::pair<int, int>> dice;   // {n, value} in order
  const char* keys;
  int holdAfter, foodAfter, dryAfter, livestockAfter;
  // Text that must turn up somewhere in the whole output, not necessarily on the last screen.
  const char* shows;
};

// Draws run: number of kinds, then kind and amount. For two kinds, {3,1} means two, {3,0} food,
// {10,3} 4 pieces, {10,6} 7 pieces of the second kind; {3,0} repeats food and is drawn again,
// {3,2} is livestock. Taking both leaves 50 - 11 = 39 in the hold. Three kinds need no kind draws,
// just three amounts. In the saturating row the food stays at 32767, yet the hold still shrinks by
// the 10 pieces hauled.
const PlunderCase kPlunderCases[] = {
    {"a hold of 3 takes 3 of 10 dry goods and the offer drops to 0", 5, 3, 0, 0, 0,
     {{3, 0}, {3, 1}, {10, 9}}, "1Q", 0, 0, 3, 0, "       1. Dry Goods             :10"},
    {"a full hold takes nothing and the offer still drops to 0", 5, 0, 1, 0, 0,
     {{3, 0}, {3, 2}, {10, 4}}, "1Q", 0, 1, 0, 0, "       1. Livestock             :0"},
    {"an over-full hold takes nothing and stays as it is", 5, -2, 0, 0, 0,
     {{3, 0}, {3, 0}, {10, 4}}, "1Q", -2, 0, 0, 0, "Hold space left          :-2"},
    {"two kinds: the second code is drawn again until it differs", 5, 50, 0, 0, 0,
     {{3, 1}, {3, 0}, {10, 3}, {10, 6}, {3, 0}, {3, 2}}, "21Q", 39, 4, 0, 7,
     "       2. Livestock             :7"},
    {"three kinds come in the order food, dry goods, livestock", 1, 50, 5, 5, 5,
     {{3, 2}, {2, 0}, {2, 1}, {2, 0}}, "32Q", 47, 5, 7, 6, "       3. Livestock             :1"},
    {"keys that name no found kind are ignored", 1, 50, 0, 0, 0, {{3, 0}, {3, 0}, {2, 1}}, "23x1q",
     48, 2, 0, 0, "What should we start hauling aboard out ship first Captian? [# or Q]"},
    {"the cargo word saturates instead of wrapping", 5, 50, 32767, 0, 0, {{3, 0}, {3, 0}, {10, 9}},
     "1Q", 40, 32767, 0, 0, "       1. Food Stuffs           :32767"},
};

class PlunderTest : public ::testing::TestWithParam<PlunderCase> {};

TEST_P(PlunderTest, HaulsAsMuchAsTheHoldTakes) {
  const PlunderCase& p = GetParam();
  Captain c(p.keys);
  c.Set(Stat::Level, p.level);
  c.Set(Stat::HoldSpace, p.holdSpace);
  c.Set(Stat::CargoFood, p.food);
  c.Set(Stat::CargoDryGoods, p.dry);
  c.Set(Stat::CargoLivestock, p.livestock);
  DiceScript s;
  for (auto [n, value] : p.dice) s.Expect(n, value);
  c.Script(s);
  // Entry 1 with code 0 has no digit against it, so each row is sure to reach the plunder screen.
  PlunderVessel(c.v(), 1, 0);
  EXPECT_TRUE(s.Done());
  // Ignored keys count as read, so the row with "23x1q" expects five reads; its lower-case q also
  // quits.
  EXPECT_EQ(c.KeysRead(), std::string(p.keys).size());
  EXPECT_EQ(c.Stat(Stat::HoldSpace), p.holdAfter);
  EXPECT_EQ(c.Stat(Stat::CargoFood), p.foodAfter);
  EXPECT_EQ(c.Stat(Stat::CargoDryGoods), p.dryAfter);
  EXPECT_EQ(c.Stat(Stat::CargoLivestock), p.livestockAfter);
  EXPECT_NE(c.Text().find(p.shows), std::string::npos) << c.Text();
}

INSTANTIATE_TEST_SUITE_P(Sea, PlunderTest, ::testing::ValuesIn(kPlunderCases), CaseNamer{});

TEST(PlunderTest, TheScreenShowsTheFindAndTheHold) {
  Captain c("Q");
  // The find and the ship's own stores both list "1. Food Stuffs"; 2 found against 4 aboard lets
  // the test tell the two lists apart.
  c.Set(Stat::CargoFood, 4);
  DiceScript s;
  s.Expect(3, 0).Expect(3, 0).Expect(2, 1);
  c.Script(s);
  PlunderVessel(c.v(), 1, 0);
  const std::string text = c.Text();
  for (const char* line :
       {"       Gullwrack: PLUNDER", "       You pull up along side the sinking enemies vessel.  Your crew",
        "       quickly boards the ship and looks for whatever they can take.", "       Q = Quit",
        "       They find:", "       1. Food Stuffs           :2", "       Curent Situation:",
        "       1. Food Stuffs           :4", "       2. Dry Goods             :0",
        "       3. Live Stock            :0", "       Hold space left          :10"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

// ------------------------------------------------------------ the events

struct Change {
  Stat field;
  int value;
};

struct EventCase {
  const char* name;
  int number;
  std::vector<std::pair<int, int>> dice;   // {n, value}
  // One key for the event's wait. Where the event leads on to plunder, the plunder's keys follow
  // with no second wait.
  const char* keys;
  int hullBefore;
  int encountersBefore;
  std::vector<Change> changes;             // the words that change, and to what
  // The purses are not among the words compared as a whole, so their gains are given and checked
  // separately.
  int32_t goldGain;
  int32_t experienceGain;
  const char* shows;
};

// Amounts are a base plus the draw: 1000 + 500 gold on the abandoned ship, 10000 + 5 on the
// galleon, a fish of 41 + 1 pounds worth 10 + 90 experience. The storm sets the hull to 25
// whatever it was, which raises a hull of 10 although the screen says reduced. Event 6 subtracts 2
// without a floor, so 1 battle becomes -1.
const EventCase kEventCases[] = {
    {"1: an empty abandoned ship", 1, {{4, 0}}, " ", 40, 5, {}, 0, 0, "The vessel is empty."},
    {"1: the second empty outcome", 1, {{4, 1}}, " ", 40, 5, {}, 0, 0, "The vessel is empty."},
    {"1: gold aboard and the hold to plunder, with no wait after it", 1,
     {{4, 2}, {9000, 500}, {3, 0}, {3, 2}, {2, 1}}, " 1Q", 40, 5,
     {{Stat::CargoLivestock, 2}, {Stat::HoldSpace, 8}}, 1500, 0,
     "       hold is not empty!  You also find 1500 Gold Pieces aboard"},
    {"1: zombie pirates leave no battle for today", 1, {{4, 3}}, " ", 40, 5,
     {{Stat::ShipEncountersLeft, 0}}, 0, 0, "       they refuse to fight any more today"},
    {"2: a storm raises a hull of 10 to 25", 2, {}, " ", 10, 5, {{Stat::HullPoints, 25}}, 0, 0,
     "       Hull Points Reduced to 25"},
    {"2: a storm brings a sound hull down to 25", 2, {}, " ", 40, 5, {{Stat::HullPoints, 25}}, 0, 0,
     "       Hull Points Reduced to 25"},
    {"3: clear skies bring two battles", 3, {}, " ", 40, 5, {{Stat::ShipEncountersLeft, 7}}, 0, 0,
     "       You gain 2 Sea battles."},
    {"4: the treasure galleon", 4, {{50000, 5}}, " ", 40, 5, {}, 10005, 0,
     "       You gain 10005 Gold Pieces"},
    {"5: fishing in a lull", 5, {{100, 41}, {10, 4}, {300, 90}}, " ", 40, 5, {}, 0, 100,
     "       You and the crew manage to land a 42 pound Tuna."},
    {"6: running aground may leave fewer than none", 6, {}, " ", 40, 1,
     {{Stat::ShipEncountersLeft, -1}}, 0, 0, "       Time lost cost you 2 sea battles"},
    {"7: the merchant's carpenters mend the hull", 7, {}, " ", 5, 5, {{Stat::HullPoints, 40}}, 0, 0,
     "every plank"},
    {"8: clear skies bring three battles", 8, {}, " ", 40, 5, {{Stat::ShipEncountersLeft, 8}}, 0,
     0, "       You gain 3 sea battles."},
    {"9: the Black Island sighted below level 10 brings experience only", 9, {}, " ", 40, 5, {}, 0, 500,
     "       more about this place.  You gain 500 experience"},
    {"10: the Black Island sighted below level 10 brings experience only", 10, {}, " ", 40, 5, {}, 0, 500,
     "       \"You be Not experienced enough to take a trip there!\""},
};

class SeaEventTest : public ::testing::TestWithParam<EventCase> {};

TEST_P(SeaEventTest, ChangesExactlyItsOwnFields) {
  const EventCase& e = GetParam();
  Captain c(e.keys);
  c.Set(Stat::HullPoints, e.hullBefore);
  c.Set(Stat::ShipEncountersLeft, e.encountersBefore);
  DiceScript s;
  for (auto [n, value] : e.dice) s.Expect(n, value);
  c.Script(s);
  // Copied after the starting values are set, so just the listed changes separate it from the
  // result. A field changed by mistake, in whichever event, fails the comparison of all words
  // below.
  PlayerStats expected = c.Words();
  for (const Change& ch : e.changes) expected[static_cast<size_t>(ch.field)] = static_cast<int16_t>(ch.value);
  SeaEvent(c.v(), e.number);

  EXPECT_TRUE(s.Done());
  EXPECT_EQ(c.KeysRead(), std::string(e.keys).size()) << "one wait, plunder keys aside";
  EXPECT_EQ(c.Words(), expected);
  EXPECT_EQ(c.Purse(Purse::Gold), 500 + e.goldGain);
  EXPECT_EQ(c.Purse(Purse::Experience), 2 + e.experienceGain);
  EXPECT_NE(c.Text().find(e.shows), std::string::npos) << c.Text();
}

INSTANTIATE_TEST_SUITE_P(Sea, SeaEventTest, ::testing::ValuesIn(kEventCases), CaseNamer{});

TEST(SeaEvents, TheFishOfTheLullComeFromTheirList) {
  // The order matters: the draw out of 10 is the index into this list, so 0 is the Grouper and 4
  // the Tuna.
  constexpr const char* kFish[] = {"Grouper", "Snapper", "Channel Catfish", "Squid", "Tuna",
                                   "Crab",    "Lobster", "Sea Bass",        "Mullet", "Shark"};
  for (int i = 0; i < 10; ++i) {
    Captain c(" ");
    DiceScript s;
    // The lowest draws give the lowest catch: 0 + 1 = 1 pound and 0 + 10 = 10 experience.
    s.Expect(100, 0).Expect(10, i).Expect(300, 0);
    c.Script(s);
    SeaEvent(c.v(), 5);
    EXPECT_NE(c.Text().find(std::string("land a 1 pound ") + kFish[i] + "."), std::string::npos)
        << c.Text();
    EXPECT_NE(c.Text().find("       You gain 10 Experience."), std::string::npos);
  }
}

TEST(SeaEvents, ALevelTenCaptainMeetsTheBlackIslandOnAFurtherDrawOfOne) {
  struct Draw {
    int level;
    std::vector<std::pair<int, int>> dice;
    int hullAfter;   // event 2 sets 25; the Black Island leaves 40
  };
  // A draw of 1 out of 10 is event 2, the storm. At level 10 one more draw out of 2 follows: 0
  // turns the storm into the Black Island and the hull stays at 40, 1 keeps the storm and the hull
  // drops to 25. At level 9 that draw is not made. The last row is event 10 at level 1, which
  // leaves the hull alone.
  for (const Draw& d : {Draw{10, {{10, 1}, {2, 0}}, 40}, Draw{10, {{10, 1}, {2, 1}}, 25},
                        Draw{9, {{10, 1}}, 25}, Draw{1, {{10, 9}}, 40}}) {
    Captain c(" S");   // the Black Island at level 10: "S"ome other time
    c.Set(Stat::Level, d.level);
    DiceScript s;
    for (auto [n, value] : d.dice) s.Expect(n, value);
    c.Script(s);
    SeaEvents(c.v());
    EXPECT_TRUE(s.Done()) << "level " << d.level;
    EXPECT_EQ(c.Stat(Stat::HullPoints), d.hullAfter) << "level " << d.level;
  }
}

// ------------------------------------------------------------ the sea screen

TEST(SeaMenu, ShowsItsRowsAndReturnsTheKey) {
  // Typed in lower case: the menu hands back the upper-case letter, which is the form
  // NavigationStep is given.
  Captain c("v");
  EXPECT_EQ(SeaMenu(c.v()), 'V');
  const std::string text = c.Text();
  for (const char* line : {"       Gullwrack: SEA ENCOUNTER",
                           "       ~-~-~-~-~-~-~-~-~-~-~-~-~-~-~-~-~-~-~-~-~-~-~-~-~-~-~-~-~-~-~-~-~-~",
                           "       (S)ail around looking for an easy target", "       (T)ravel to your island",
                           "       (L)ook for another explorers island", "       (P)eek at known island locations",
                           "       (V)iew yourself", "       (H)ead back to port", "       Enter Choice: "})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

TEST(SeaMenu, NoBattleLeftIsAStormAndTheWayBackToPort) {
  // -1 is a real state, since running aground takes 2 battles even from a captain with 1 left. A
  // test for exactly 0 would let such a captain sail on.
  for (int left : {0, -1}) {
    Captain c("S ");
    c.Set(Stat::ShipEncountersLeft, left);
    // The answer is H and not the S that was typed, so the map takes the captain back to port and
    // no encounter starts.
    EXPECT_EQ(SeaMenu(c.v()), 'H');
    EXPECT_NE(c.Text().find("       It appears that a storm might be brewing.  You decide"), std::string::npos);
    EXPECT_EQ(c.Stat(Stat::ShipEncountersLeft), left);
  }
}

TEST(SeaMenu, TravelWithoutAnIslandIsRefused) {
  Captain c("T ");
  // X leads nowhere: NavigationStep answers it with the sea again, so a refused captain comes back
  // to this menu.
  EXPECT_EQ(SeaMenu(c.v()), 'X');
  EXPECT_NE(c.Text().find("       You cant very well Travel to an island you dont own yet?"), std::string::npos);
  Captain owner("T");
  owner.Set(Stat::IslandOwned, 1);
  EXPECT_EQ(SeaMenu(owner.v()), 'T');
}

// ------------------------------------------------------------ the search

// The searcher (slot 1) with an island at 111; Bob's island at 4242 hidden
// 40%; Cat without an island (location 0); Dan's stale location 777 of an
// island he does not own.
struct SearchRig : Captain {
  explicit SearchRig(std::string keys) : Captain(std::move(keys)) {
    Set(Stat::IslandOwned, 1);
    SetPurse(v(), Purse::IslandLocation, 111);
    Add(2, "Bob", 1, 4242, 40);
    Add(3, "Cat", 0, 0, 0);
    Add(4, "Dan", 0, 777, 0);
    // The base constructor saved a roster with the searcher alone. Without this second save the
    // other players would not be on disk, where the search looks.
    Save();
  }
  // The player count is set to the slot just added, so slots have to be added in ascending order
  // without gaps.
  void Add(int slot, const char* first, int owned, int32_t location, int concealment) {
    PlayerRoster& r = v().roster;
    SlotOf(r, slot) = NewPlayerSlot(slot, first, "Smith", "Spain", first, 0, 100);
    SetStat(r, slot, Stat::IslandOwned, owned);
    SetPurse(r, slot, Purse::IslandLocation, location);
    SetStat(r, slot, Stat::IslandConcealment, concealment);
    v().count = slot;
  }
};

struct SearchCase {
  const char* name;
  const char* keys;                         // "L", the number and Enter, then the screens' keys
  std::vector<std::pair<int, int>> dice;
  // False clears both the ownership and the location, so the searcher's own location is 0 as well
  // and typing 0 would match it if ownership were not checked.
  bool searcherOwnsIsland;
  const char* shows;                        // "" : nothing after the question
};

// The roll is the draw plus 1, and the island is found when the roll reaches its concealment: a
// draw of 38 is 39 and misses 40%, a draw of 39 is 40 and finds it. Rows that match no island have
// no dice, since the roll is made only once there is an island to look for.
const SearchCase kSearchCases[] = {
    {"nothing typed searches nowhere", "L\r", {}, true, ""},
    {"0 finds nobody, though two players have no island", "L0\r", {}, true, ""},
    {"0 finds nobody for a searcher without an island either", "L0\r", {}, false, ""},
    {"the searcher's own location finds nothing", "L111\r", {}, true, ""},
    {"a location of an island no longer owned finds nothing", "L777\r", {}, true, ""},
    {"a number nobody has finds nothing", "L4243\r", {}, true, ""},
    {"a roll of 39 misses an island hidden 40%", "L4242\r ", {{100, 38}}, true,
     "      You sail around for hours and are unable to locate the island"},
    {"a roll of 40 finds it", "L4242\rS", {{100, 39}}, true, "       (A)ttack the island"},
    {"a roll of 100 finds it, and any key but A sails away", "L4242\rx", {{100, 99}}, true,
     "       (S)ail away"},
};

class SearchTest : public ::testing::TestWithParam<SearchCase> {};

TEST_P(SearchTest, FindsOnlyAnotherPlayersOwnedIsland) {
  const SearchCase& p = GetParam();
  SearchRig c(p.keys);
  if (!p.searcherOwnsIsland) {
    c.Set(Stat::IslandOwned, 0);
    SetPurse(c.v(), Purse::IslandLocation, 0);
    c.Save();
  }
  DiceScript s;
  for (auto [n, value] : p.dice) s.Expect(n, value);
  c.Script(s);
  // Taken after the set-up, so the comparison below sees the search alone.
  const PlayerRoster before = c.v().roster;
  EXPECT_EQ(SeaMenu(c.v()), 'L');
  EXPECT_TRUE(s.Done());
  EXPECT_EQ(c.KeysRead(), std::string(p.keys).size());
  EXPECT_EQ(c.v().roster, before) << "a search changes nobody";
  const std::string text = c.Text();
  // The later checks start from the question, which keeps the menu printed before it out of the
  // match.
  const size_t asked = text.find("       What Location would you like to search around? :");
  ASSERT_NE(asked, std::string::npos);
  if (*p.shows) {
    EXPECT_NE(text.find(p.shows, asked), std::string::npos) << text;
  } else {
    // An empty `shows` means silence: neither the island's screen nor the failed search's message
    // may follow. A player who types a useless number learns nothing about why it failed.
    EXPECT_EQ(text.find("ISLAND", asked), std::string::npos) << text;
    EXPECT_EQ(text.find("sail around for hours", asked), std::string::npos) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(Sea, SearchTest, ::testing::ValuesIn(kSearchCases), CaseNamer{});

TEST(SearchTest, AnIslandClaimedOnAnotherNodeSinceTheLogOnIsFound) {
  SearchRig c("L5151\rS");
  // Eve is written to the disk copy only. The visit's own roster and count don't know slot 5, so
  // she can be found only if the search reads the disk afresh.
  PlayerRoster disk = c.v().roster;
  SlotOf(disk, 5) = NewPlayerSlot(5, "Eve", "Smith", "Spain", "Eve", 0, 100);
  SetStat(disk, 5, Stat::IslandOwned, 1);
  SetPurse(disk, 5, Purse::IslandLocation, 5151);
  WriteRosterFiles(".", disk);
  DiceScript s;
  s.Expect(100, 0);
  c.Script(s);
  EXPECT_EQ(SeaMenu(c.v()), 'L');
  EXPECT_NE(c.Text().find("       Gullwrack: ISLAND"), std::string::npos) << c.Text();
}

// ------------------------------------------------------------ the sea on the map

TEST(SeaMap, ACaptainSunkAtSeaSeesTheSlainScreenAndTheVisitEnds) {
  Captain c("A  ");
  c.Set(Stat::HullPoints, 1);
  DiceScript s;
  // 5 + 24 = 29 hit points, so the opponent survives the ship's blow of 3 and its own blow of 1
  // sinks a hull of 1.
  Opponent(s, 1, 24, 0, 0);
  Round(s, 6, 0, 50, 0);
  c.Script(s);
  // The sinking has to travel from the fight up through the map: the step answers End instead of
  // the sea, after showing the slain screen.
  EXPECT_EQ(NavigationStep(c.v(), Location::Sea, 'S'), Location::End);
  EXPECT_NE(c.Text().find("You have been SLAIN!"), std::string::npos) << c.Text();
  EXPECT_EQ(c.Stat(Stat::IsDead), 1);
}

// No keys are typed, so these steps have to get by without a wait. The same T that the menu
// refuses without an island leads to the island once one is owned.
TEST(SeaMap, TheSeaIsReachedFromTheDocksAndLeadsBack) {
  Captain c;
  EXPECT_EQ(NavigationStep(c.v(), Location::WarehouseArea, 'T'), Location::Sea);
  EXPECT_EQ(NavigationStep(c.v(), Location::Sea, 'H'), Location::WarehouseArea);
  EXPECT_EQ(NavigationStep(c.v(), Location::Sea, 'X'), Location::Sea);
  c.Set(Stat::IslandOwned, 1);
  EXPECT_EQ(NavigationStep(c.v(), Location::Sea, 'T'), Location::Island);
}

// A ship index of 0 means no ship. The check comes before the sea screen is drawn, and the H it
// returns is the key that leads from the sea to the docks.
TEST(SeaMap, AShipLostOnTheWayBackToTheScreenTurnsTheCaptainToPort) {
  Captain c(" ");
  c.Set(Stat::ShipIndex, 0);
  EXPECT_EQ(ShowLocation(c.v(), Location::Sea), 'H');
  EXPECT_NE(c.Text().find("       Sorry Mate... It appears that you have no SHIP to take out!"), std::string::npos);
  EXPECT_EQ(c.Text().find("SEA ENCOUNTER"), std::string::npos);
}

TEST(SeaMap, PeekShowsTheKnownLocationsOrSaysThereAreNone) {
  Captain none(" ");
  EXPECT_EQ(NavigationStep(none.v(), Location::Sea, 'P'), Location::Sea);
  EXPECT_NE(none.Text().find("You know of no island locations."), std::string::npos);

  Captain known(" ");
  // The backtick colour codes don't appear in the text compared below, and the line is shown
  // indented like the other screens.
  known.dir.Write("I1.TXT", "Known island locations\r\n`2Skull Rock `%4242\r\n");
  EXPECT_EQ(NavigationStep(known.v(), Location::Sea, 'P'), Location::Sea);
  EXPECT_NE(known.Text().find("       Skull Rock 4242"), std::string::npos) << known.Text();
}

}  // namespace
