// What a caller is told is what he keeps: for every screen that announces an
// outcome (a room, a robbery, a beating, a drink, a purchase, a sale, a
// night's lodging, a wound or a find), the caller hangs up at the key wait
// that follows it, and the roster the door saved holds the outcome.
//
// Each row walks the real door from the first place of the day to the
// outcome's screen and drops the line there: the keys up to the one that
// brings the outcome are typed and the input is closed, so the door reads
// them and meets the end of its line at the very next wait.  Rows whose
// outcome needs the dice play on until it comes (a fixed seed keeps the walk
// short and the same every time).
#include <gmock/gmock.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "game/town/town.h"
#include "tests/e2e/nodes_steps.h"

namespace {

using namespace e2e;
using namespace e2e::nodes;
using testing::HasSubstr;

constexpr const char* kDocks = "Gullwrack: WAREHOUSE AND DOCKS AREA";
constexpr const char* kStreet = "Gullwrack: MAIN STREET";
constexpr const char* kGate = "Gullwrack: MAIN GATE";
constexpr const char* kShark = "(H)ead towards the cellar hangout";
constexpr const char* kBar = "(P)eak at known island locations";
constexpr const char* kTable = "(O)rder a meal";

struct Step {
  const char* waitFor;
  const char* keys;
};

struct OutcomeRow {
  const char* name;
  std::function<void(PlayerRoster&)> setup;   // slot 1, on top of the known player
  std::vector<Step> steps;                    // from the first place; the last key brings the outcome
  // Plays on from the last step until the outcome's screen waits (rows that
  // need the dice); none: the last step's key did it.
  std::function<testing::AssertionResult(Session&)> playOn;
  const char* shown;                          // on the screen at the hang-up (none: a drawn text)
  std::function<void(const PlayerRoster& before, const PlayerRoster& after)> check;
  const char* seed = "12345";
  const char* firstPlace = kDocks;            // where the day begins (the player's lodging)
};

void PrintTo(const OutcomeRow& row, std::ostream* os) { *os << row.name; }

// Jane Public, who has played today and sleeps among the crates.
PlayerRoster Known() {
  PlayerRoster r = BlankRoster();
  AddPlayer(r, 1, "Jane", "Public", "`0Jane", kToday, 1000);
  SetStat(r, 1, Stat::HitPoints, 30);
  SetStat(r, 1, Stat::MaxHitPoints, 40);
  SetStat(r, 1, Stat::ShipIndex, 1);
  return r;
}

// Lets the door's output in for a moment: the screen only moves while the
// session reads the line.
void Settle(Session& s) { (void)s.WaitFor("\x7f(nothing)\x7f", 20ms); }

// After a key: waits until the door has written its answer and waits again.
// The door flushes its screen once before each key wait, so output that has
// grown and then stayed put is a whole screen.
// Until the output has stayed put for a moment: the rest of a screen that
// has begun to arrive.
void Quiet(Session& s) {
  for (size_t seen = 0; seen != s.Output().size() && !s.Ended();) {
    seen = s.Output().size();
    Settle(s);
    Settle(s);
  }
}
void Answered(Session& s, size_t before) {
  for (int i = 0; i < 250 && s.Output().size() == before && !s.Ended(); ++i) Settle(s);
  Quiet(s);
}

bool Shows(const Session& s, std::string_view text) { return s.Screen().find(text) != std::string::npos; }

// Types `keys` and waits for the answer.
void Press(Session& s, std::string_view keys) {
  const size_t before = s.Output().size();
  s.Type(keys);
  Answered(s, before);
}

// From the first place of the day (the wake-up and the news behind), like
// EnterToTheDocks for any place.
testing::AssertionResult EnterTo(Session& s, std::string_view place) {
  if (auto r = s.WaitFor(kTestTitleMark); !r) return r;
  s.Type("E");
  if (auto r = s.WaitFor("TEST INTRO"); !r) return r;
  s.Type(" ");
  for (int page = 0; page < 12; ++page) {
    if (s.WaitFor(place, 300ms)) return testing::AssertionSuccess();
    s.Type(" ");
  }
  return s.WaitFor(place);
}

// The thug's fight with a player of one hit point, until a blow lands: the
// fight never kills, so that blow leaves him the one point.
testing::AssertionResult ThugLandsABlow(Session& s) {
  if (auto r = s.WaitFor("You have no choice but to fight..."); !r) return r;
  s.Type(" ");
  if (auto r = s.WaitFor("Encounter: THUG"); !r) return r;
  for (int round = 0; round < 200; ++round) {
    if (auto r = s.WaitFor(" Hit points"); !r) return r;
    Quiet(s);
    const std::string screen = s.Screen();
    if (screen.find("THUG Hits you for ") == std::string::npos)
      return testing::AssertionFailure() << "no blow of the thug:\n" << screen;
    if (screen.find("THUG Hits you for 0 Hit points") == std::string::npos) return testing::AssertionSuccess();
    Press(s, " ");
  }
  return testing::AssertionFailure() << "the thug never hit:\n" << s.Screen();
}

// Explores the jungle until `target` shows: running from every creature,
// searching the ruins, chasing the leprechaun (and asking him for
// knowledge when caught), and a key at every other event's wait.
std::function<testing::AssertionResult(Session&)> ExploreUntil(std::string target) {
  return [target](Session& s) -> testing::AssertionResult {
    if (auto r = s.WaitFor("(E)xplore"); !r) return r;
    Quiet(s);
    for (int turn = 0; turn < 3000; ++turn) {
      if (s.Ended()) return testing::AssertionFailure() << "the visit ended:\n" << s.Screen();
      if (Shows(s, target)) return testing::AssertionSuccess();
      if (Shows(s, "SLAIN") || Shows(s, "slain by")) return testing::AssertionFailure() << "slain first:\n" << s.Screen();
      if (Shows(s, "Gullwrack: JUNGLE")) Press(s, "E");
      else if (Shows(s, "(R)un")) Press(s, "R");
      else if (Shows(s, "(S)earch for treasure")) Press(s, "S");
      else if (Shows(s, "(T)ry to catch him")) Press(s, "T");
      else if (Shows(s, "What little favor can I do for you?")) Press(s, "K");
      else Press(s, " ");
    }
    return testing::AssertionFailure() << "never saw \"" << target << "\":\n" << s.Screen();
  };
}

const std::vector<Step> kToTheJungle = {
    {kDocks, "R"}, {kStreet, "R"}, {kGate, "H"}, {"Gullwrack: THE JUNGLE", "S"}};

std::vector<Step> Then(std::vector<Step> first, std::initializer_list<Step> more) {
  first.insert(first.end(), more);
  return first;
}

const std::vector<Step> kDownTheStairs = {
    {kDocks, "G"}, {kShark, "H"}, {"Well then whats the password?", "MAGPIE\r"}};
const std::vector<Step> kIntoTheCellar = Then(kDownTheStairs, {{"you whisper to the large man.", " "}});

int32_t Gold(const PlayerRoster& r) { return GetPurse(r, 1, Purse::Gold); }
int32_t Experience(const PlayerRoster& r) { return GetPurse(r, 1, Purse::Experience); }
int Word(const PlayerRoster& r, Stat field) { return GetStat(r, 1, field); }

const EquipmentTables& Tables() {
  static const EquipmentTables tables = DefaultEquipmentTables();
  return tables;
}

const std::vector<OutcomeRow>& Rows() {
  static const std::vector<OutcomeRow> rows = {
      {"a room at the Mended Net: gold paid, lodging taken",
       [](PlayerRoster& r) { SetPurse(r, 1, Purse::Gold, 6000); },
       {{kDocks, "R"}, {kStreet, "M"}, {"(A)pproach the singing minstrels", "G"}, {"You want the room or not? (y/N):", "Y"}},
       {}, "RETURNING YOU TO THE BBS",
       [](const PlayerRoster&, const PlayerRoster& a) {
         EXPECT_EQ(Gold(a), 1000);
         EXPECT_EQ(Word(a, Stat::Lodging), kLodgingMendedNet);
       }},
      {"a room at the Gutted Shark: gold paid, lodging taken",
       [](PlayerRoster& r) { SetPurse(r, 1, Purse::Gold, 1000); },
       {{kDocks, "G"}, {kShark, "G"}, {"Well, want the room or not? (y/N):", "Y"}},
       {}, "RETURNING YOU TO THE BBS",
       [](const PlayerRoster&, const PlayerRoster& a) {
         EXPECT_EQ(Gold(a), 0);
         EXPECT_EQ(Word(a, Stat::Lodging), kLodgingGuttedShark);
       }},
      {"a drink at the Mended Net: paid and its experience given",
       [](PlayerRoster& r) { SetPurse(r, 1, Purse::Gold, 100); },
       {{kDocks, "R"}, {kStreet, "M"}, {"(A)pproach the singing minstrels", "S"}, {kTable, "B"},
        {"They cost 10 g.p. each.", "A"}},
       {}, nullptr,
       [](const PlayerRoster& b, const PlayerRoster& a) {
         EXPECT_EQ(Gold(a), 90);
         EXPECT_GT(Experience(a), Experience(b));
       }},
      {"a meal at the Mended Net: paid, its experience given and the hit points restored",
       [](PlayerRoster& r) {
         SetPurse(r, 1, Purse::Gold, 100);
         SetStat(r, 1, Stat::HitPoints, 5);
       },
       {{kDocks, "R"}, {kStreet, "M"}, {"(A)pproach the singing minstrels", "S"}, {kTable, "O"},
        {"They cost 25 g.p each", "R"}},
       {}, nullptr,
       [](const PlayerRoster& b, const PlayerRoster& a) {
         EXPECT_EQ(Gold(a), 75);
         EXPECT_GT(Experience(a), Experience(b));
         EXPECT_EQ(Word(a, Stat::HitPoints), 40);
       }},
      {"a drink at the Gutted Shark: paid and its experience given",
       [](PlayerRoster& r) { SetPurse(r, 1, Purse::Gold, 100); },
       {{kDocks, "G"}, {kShark, "T"}, {kBar, "O"}, {"What he dont know dont hurt em!", "W"}},
       {}, nullptr,
       [](const PlayerRoster& b, const PlayerRoster& a) {
         EXPECT_EQ(Gold(a), 99);
         EXPECT_GT(Experience(a), Experience(b));
       }},
      {"the Gutted Shark's bartender beats a caller who threatens him",
       {},
       {{kDocks, "G"}, {kShark, "T"}, {kBar, "O"}, {"What he dont know dont hurt em!", "S"}},
       {}, "Your Hit Points have been reduced to 1!",
       [](const PlayerRoster&, const PlayerRoster& a) { EXPECT_EQ(Word(a, Stat::HitPoints), 1); }},
      {"the robbery on the cellar stairs takes the gold in hand",
       [](PlayerRoster& r) { SetPurse(r, 1, Purse::Gold, 5000); },
       kIntoTheCellar, {}, "You have been Robbed!",
       [](const PlayerRoster&, const PlayerRoster& a) { EXPECT_EQ(Gold(a), 0); },
       "12345"},
      {"the thug on the stairs leaves a beaten player one hit point",
       [](PlayerRoster& r) { SetStat(r, 1, Stat::HitPoints, 1); },
       kIntoTheCellar, ThugLandsABlow, "THUG Hits you for",
       [](const PlayerRoster&, const PlayerRoster& a) { EXPECT_EQ(Word(a, Stat::HitPoints), 1); },
       "3"},
      {"black-market armour is fitted and paid for",
       [](PlayerRoster& r) { SetPurse(r, 1, Purse::Gold, 1000000); },
       Then(kIntoTheCellar, {{"ld man in the corner", "B"}, {"(E)xamine the Armors", "E"}, {"(B)uy armor", "B"},
                             {"You decide to purchase: (N for none) :", "1"}, {"? [Y,N] :", "Y"}}),
       {}, "Thank you for your purchase.",
       [](const PlayerRoster& b, const PlayerRoster& a) {
         EXPECT_GE(Word(a, Stat::ArmourIndex), 2);
         EXPECT_NE(GetName(a, 1, NameField::ArmourName), GetName(b, 1, NameField::ArmourName));
         EXPECT_LT(Gold(a), Gold(b));
       },
       "1"},
      {"a black-market weapon is fitted and paid for",
       [](PlayerRoster& r) { SetPurse(r, 1, Purse::Gold, 1000000); },
       Then(kIntoTheCellar, {{"ld man in the corner", "B"}, {"(L)ook at the weapons", "L"}, {"(B)uy weapon", "B"},
                             {"You decide to purchase: (N for none) :", "1"}, {"? [Y,N] :", "Y"}}),
       {}, "Thank you for your purchase.",
       [](const PlayerRoster& b, const PlayerRoster& a) {
         EXPECT_GE(Word(a, Stat::WeaponIndex), 2);
         EXPECT_NE(GetName(a, 1, NameField::WeaponName), GetName(b, 1, NameField::WeaponName));
         EXPECT_LT(Gold(a), Gold(b));
       },
       "1"},
      {"a weapon of the town's shop is fitted and paid for",
       [](PlayerRoster& r) { SetPurse(r, 1, Purse::Gold, 1000000); },
       {{kDocks, "R"}, {kStreet, "G"}, {"Gullwrack: GUILDS", "W"}, {"(B)uy weapon", "B"}, {"Gullwrack: WEAPONS", " "},
        {"Enter selection", "1"}, {"? [Y,N] :", "Y"}},
       {}, "Thank you for your purchase.",
       [](const PlayerRoster&, const PlayerRoster& a) {
         EXPECT_EQ(Word(a, Stat::WeaponIndex), 2);
         EXPECT_EQ(Gold(a), 1000000 - Weapon(Tables(), 2).price);
       }},
      {"armour of the town's shop is fitted and paid for",
       [](PlayerRoster& r) { SetPurse(r, 1, Purse::Gold, 1000000); },
       {{kDocks, "R"}, {kStreet, "G"}, {"Gullwrack: GUILDS", "A"}, {"(B)uy armor", "B"}, {"Gullwrack: ARMOR", " "},
        {"Enter selection", "1"}, {"? [Y,N] :", "Y"}},
       {}, "Thank you for your purchase.",
       [](const PlayerRoster&, const PlayerRoster& a) {
         EXPECT_EQ(Word(a, Stat::ArmourIndex), 2);
         EXPECT_EQ(Gold(a), 1000000 - Armour(Tables(), 2).price);
       }},
      {"a weapon sold to the town's shop is taken and paid for",
       [](PlayerRoster& r) {
         SetStat(r, 1, Stat::WeaponIndex, 2);
         SetPaddedName(r, 1, NameField::WeaponName, Weapon(Tables(), 2).name);
         SetPurse(r, 1, Purse::Gold, 0);
       },
       {{kDocks, "R"}, {kStreet, "G"}, {"Gullwrack: GUILDS", "W"}, {"(B)uy weapon", "S"}, {"? [y,N] :", "Y"}},
       {}, "It has been a pleasure doing business with you.",
       [](const PlayerRoster&, const PlayerRoster& a) {
         EXPECT_EQ(Word(a, Stat::WeaponIndex), 1);
         EXPECT_EQ(Gold(a), WeaponSellPrice(Tables(), 2));
       }},
      {"armour sold to the town's shop is taken and paid for",
       [](PlayerRoster& r) {
         SetStat(r, 1, Stat::ArmourIndex, 2);
         SetPaddedName(r, 1, NameField::ArmourName, Armour(Tables(), 2).name);
         SetPurse(r, 1, Purse::Gold, 0);
       },
       {{kDocks, "R"}, {kStreet, "G"}, {"Gullwrack: GUILDS", "A"}, {"(B)uy armor", "S"}, {"? [y,N] :", "Y"}},
       {}, "It has been a pleasure doing business with you.",
       [](const PlayerRoster&, const PlayerRoster& a) {
         EXPECT_EQ(Word(a, Stat::ArmourIndex), 1);
         EXPECT_EQ(Gold(a), ArmourSellPrice(Tables(), 2));
       }},
      {"a ship bought at the shipyard is rigged and paid for",
       [](PlayerRoster& r) {
         SetStat(r, 1, Stat::ShipIndex, 0);
         SetPurse(r, 1, Purse::Gold, 40000);
       },
       {{kDocks, "S"}, {"(C)argo sell", "B"}, {"Enter selection (0-9,[Q]) :", "1"}, {"? [y,N] :", "Y"}},
       {}, "Thank you for your purchase.",
       [](const PlayerRoster&, const PlayerRoster& a) {
         EXPECT_EQ(Word(a, Stat::ShipIndex), 2);
         EXPECT_EQ(Word(a, Stat::HoldCapacity), Ship(Tables(), 2).hold);
         EXPECT_EQ(Gold(a), 40000 - Ship(Tables(), 2).price);
       }},
      {"a ship sold at the shipyard is gone and paid for",
       [](PlayerRoster& r) { SetPurse(r, 1, Purse::Gold, 0); },
       {{kDocks, "S"}, {"(C)argo sell", "S"}, {"? [y,N] :", "Y"}},
       {}, "It has been a pleasure doing business with you.",
       [](const PlayerRoster&, const PlayerRoster& a) {
         EXPECT_EQ(Word(a, Stat::ShipIndex), 0);
         EXPECT_EQ(Gold(a), ShipSellPrice(Tables(), 1));
       }},
      {"a night among the crates, for a player who woke at the Gutted Shark",
       [](PlayerRoster& r) { SetStat(r, 1, Stat::Lodging, kLodgingGuttedShark); },
       {{kShark, "R"}, {kDocks, "Q"}, {"Are you sure you want to quit for now?", "Y"}},
       {}, "amoung the boxes and crates.",
       [](const PlayerRoster&, const PlayerRoster& a) { EXPECT_EQ(Word(a, Stat::Lodging), 0); },
       "12345", kShark},
      {"a night in the cabin of the own island",
       [](PlayerRoster& r) {
         SetStat(r, 1, Stat::Level, 6);
         SetStat(r, 1, Stat::IslandOwned, 1);
         SetPaddedName(r, 1, NameField::IslandName, "Skull Rock");
         SetPaddedName(r, 1, NameField::Inhabitants, "Zolo Wariors");
         SetPaddedName(r, 1, NameField::FortType, "Natural");
         SetStat(r, 1, Stat::IslandTerrainType, 4);
         SetStat(r, 1, Stat::InhabitantsType, 2);
         SetPurse(r, 1, Purse::IslandLocation, 4242);
       },
       {{kDocks, "T"}, {"(S)ail around looking for an easy target", "T"}, {"You set sail for your island!", "S"},
        {"Transfer Which Items? :", "5"}, {"upon it! You sail into harbor", "C"}},
       {}, "you enter your cabin and retire for the night...",
       [](const PlayerRoster&, const PlayerRoster& a) { EXPECT_EQ(Word(a, Stat::Lodging), kLodgingIsland); }},
      {"first aid on the cavern beach restores every hit point",
       [](PlayerRoster& r) { SetStat(r, 1, Stat::HitPoints, 5); },
       {{kDocks, "R"}, {kStreet, "R"}, {kGate, "F"}, {"Gullwrack: DEAD END PATH", "H"},
        {"Gullwrack: CAVERN ENTRANCE", "S"}},
       {}, "you feel as good as new.",
       [](const PlayerRoster&, const PlayerRoster& a) { EXPECT_EQ(Word(a, Stat::HitPoints), 40); }},
      {"Iris's slap throws the caller out of the town hall for the day",
       {},
       {{kDocks, "R"}, {kStreet, "T"}, {"(G)et more personal with Iris", "G"}, {"ill you sleep with me?", "I"}},
       {}, "bodily throw you into the street.",
       [](const PlayerRoster&, const PlayerRoster& a) { EXPECT_EQ(Word(a, Stat::ThrownOutOfTownHall), 1); }},
      {"caught in Iris's purse, the caller is thrown out for the day",
       {},
       {{kDocks, "R"}, {kStreet, "T"}, {"(W)ait until Iris has her back turned", "W"},
        {"(P)lunder through her purse", "P"}},
       {}, "get out of my purse!",
       [](const PlayerRoster&, const PlayerRoster& a) { EXPECT_EQ(Word(a, Stat::ThrownOutOfTownHall), 1); },
       "3"},
      {"the guild's sparring partner teaches skill",
       {},
       {{kDocks, "R"}, {kStreet, "G"}, {"Gullwrack: GUILDS", "T"}, {"(T)ry to find someone to train with", "T"},
        {"begin to practice.", " "}},
       {}, "much from him.",
       [](const PlayerRoster& b, const PlayerRoster& a) {
         EXPECT_EQ(Word(a, Stat::Skill), Word(b, Stat::Skill) + 2);
         EXPECT_EQ(Word(a, Stat::TrainedToday), 1);
       },
       "1"},
      {"the demon of the ruins wounds the caller to one hit point",
       [](PlayerRoster& r) { SetStat(r, 1, Stat::JungleFightsLeft, 3000); },
       kToTheJungle, ExploreUntil("Its claws rake"), "run for your life.",
       [](const PlayerRoster&, const PlayerRoster& a) {
         EXPECT_EQ(Word(a, Stat::HitPoints), 1);
         EXPECT_EQ(Word(a, Stat::IsDead), 0);
       },
       "492"},
      {"the treasure of the ruins is carried off",
       [](PlayerRoster& r) {
         SetStat(r, 1, Stat::JungleFightsLeft, 3000);
         SetPurse(r, 1, Purse::Gold, 0);
       },
       kToTheJungle, ExploreUntil("It was only your imagination!"), "flee into the jungle.",
       [](const PlayerRoster&, const PlayerRoster& a) { EXPECT_GE(Gold(a), 1000); },
       "84"},
      {"the leprechaun's fee is taken from the purse",
       [](PlayerRoster& r) {
         SetStat(r, 1, Stat::JungleFightsLeft, 3000);
         SetPurse(r, 1, Purse::Gold, 5000);
       },
       kToTheJungle, ExploreUntil("makes your purse a little lighter!"), "makes your purse a little lighter!",
       [](const PlayerRoster&, const PlayerRoster& a) {
         EXPECT_LT(Gold(a), 5000);
         EXPECT_GE(Gold(a), 5000 - 900);
       },
       "76"},
  };
  return rows;
}

class OutcomeBeforeTheWait : public testing::TestWithParam<OutcomeRow> {};

TEST_P(OutcomeBeforeTheWait, AHangUpThereKeepsWhatTheScreenTold) {
  const OutcomeRow& row = GetParam();
  PlayerRoster before = Known();
  if (row.setup) row.setup(before);
  Env env = Clock();
  env.emplace_back("TESK_SEED", row.seed);
  Session s = StartNode(GameFiles(before), "Jane Public", env);
  ASSERT_TRUE(EnterTo(s, row.firstPlace));
  for (const Step& step : row.steps) VISIT_STEP(s, step.waitFor, step.keys);
  if (row.playOn) {
    ASSERT_TRUE(row.playOn(s));
  }
  s.CloseInput();
  s.Exit();
  if (row.shown) {
    EXPECT_THAT(s.Screen(), HasSubstr(row.shown));
  }
  EXPECT_THAT(s.Screen(), testing::Not(HasSubstr("You gain"))) << "hung up at the first wait after the outcome";
  const PlayerRoster after = visit::SavedRoster(s);
  ASSERT_EQ(GetName(after, 1, NameField::FirstName), GetName(before, 1, NameField::FirstName));
  row.check(before, after);
}

std::string RowName(const testing::TestParamInfo<OutcomeRow>& info) {
  std::string n;
  for (const char* c = info.param.name; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return n;
}

INSTANTIATE_TEST_SUITE_P(Screens, OutcomeBeforeTheWait, testing::ValuesIn(Rows()), RowName);

}  // namespace
