// The map: every key a screen shows leads somewhere, the jungle's way test,
// the village's guards, and the keys that end a visit.
#include <gmock/gmock.h>

#include <set>

#include "game/combat/combat.h"
#include "game/sea/sea.h"
#include "game/town/town.h"
#include "game/wild/wild.h"
#include "tests/visit/visit_fixture.h"

namespace {

using testing::HasSubstr;
using visittest::VisitRig;

namespace L = Location;

// Gives an owned string, so that an id can be streamed into a failure message or joined to other
// text.
std::string NameOf(Place l) { return std::string(l.id); }

// Every screen and every route of every subject, straight from the tables.
std::vector<const LocationScreen*> AllScreens() {
  // The loop must take each screen by reference: the pointers kept here point into the tables
  // themselves, and a copy would be gone after its turn.
  std::vector<const LocationScreen*> screens;
  for (const PlaceTable* t : PlaceTables())
    for (const LocationScreen& s : t->screens) screens.push_back(&s);
  return screens;
}
std::vector<const Route*> AllRoutes() {
  std::vector<const Route*> routes;
  for (const PlaceTable* t : PlaceTables())
    for (const Route& r : t->routes) routes.push_back(&r);
  return routes;
}

// A key offered on a menu but missing from the rows would be caught here, whatever FindRoute gives
// back for it.
TEST(NavigationTable, EveryKeyAScreenShowsHasItsOwnRow) {
  for (const LocationScreen* s : AllScreens())
    for (const MenuItem& item : s->menu) {
      const char key = MenuKeyOf(item.key);
      const Route* route = FindRoute(s->where, key);
      // ASSERT rather than EXPECT, because the next check reads through the pointer.
      ASSERT_NE(route, nullptr) << NameOf(s->where) << " " << key;
      // A row that is found is not enough: one that stands under another key would mean the menu's
      // key has no row of its own.
      EXPECT_EQ(route->key, key) << NameOf(s->where) << " " << key;
    }
}

TEST(NavigationTable, EveryRowLeadsToAPlaceThatIsDrawn) {
  // Holds the places that have a screen. It must be complete before the rows are looked at, since
  // a row may lead to a screen of a later table.
  std::set<Place> drawn;
  // insert gives false in second when the place is already there, so the same line fills the set
  // and finds a place drawn twice.
  for (const LocationScreen* s : AllScreens()) EXPECT_TRUE(drawn.insert(s->where).second) << "two screens for " << NameOf(s->where);
  for (const Route* r : AllRoutes()) {
    EXPECT_TRUE(drawn.count(r->from)) << NameOf(r->from);
    // No next place is excepted, so a row leading to L::End needs a screen for L::End as well.
    EXPECT_TRUE(drawn.count(r->next)) << NameOf(r->from) << " " << r->key << " -> " << NameOf(r->next);
  }
}

TEST(NavigationTable, NoLocationHasTwoRowsForOneKey) {
  // The pair is what must be unique: one key may serve many places, but a second row for the same
  // place and key would leave it unclear which one counts.
  std::set<std::pair<Place, char>> seen;
  for (const Route* r : AllRoutes())
    EXPECT_TRUE(seen.insert({r->from, r->key}).second) << NameOf(r->from) << " " << r->key;
}

TEST(Locations, EveryScreenFollowsTheLayout) {
  for (const LocationScreen* screen : AllScreens()) {
    if (screen->narrative.empty()) continue;   // a fight screen: a look of its own
    const LocationScreen& s = *screen;
    VisitRig rig("x");
    (void)DrawLocation(rig.v(), s);
    std::vector<std::string> lines = rig.Lines();
    // Stops the test on a short screen before the fixed indexes below are read.
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], "       Gullwrack: " + std::string(s.title));
    EXPECT_EQ(lines[1], DividerText(s.motif));
    for (size_t i = 0; i < s.narrative.size(); ++i) {
      EXPECT_EQ(lines[2 + i].substr(0, 7), "       ") << s.title;
      // The limit counts the indent: 79 less the 7 blanks leaves 72 columns for the text.
      EXPECT_LE(lines[2 + i].size(), 79u) << s.title << ": " << lines[2 + i];
    }
    size_t menu = 2 + s.narrative.size() + 3;
    for (size_t i = 0; i < s.menu.size(); ++i)
      EXPECT_EQ(lines[menu + i], "       (" + std::string(1, MenuKeyOf(s.menu[i].key)) + ")" +
                                     std::string(s.menu[i].label));
    EXPECT_EQ(lines[menu + s.menu.size() + 1], "       Enter Choice: ");
  }
}

// ------------------------------------------------------------ the way test

struct WayCase {
  const char* name;
  Place from;
  char key;
  int knowledge;
  int roll;
  Place expected;   // End: one of the lost places
};

// An empty subclass of its own ties the WayCase values to this suite only.
class WayTest : public testing::TestWithParam<WayCase> {};

TEST_P(WayTest, GoesWhereTheRollSays) {
  const WayCase& c = GetParam();
  // Spare keys typed ahead, for whatever the step's screens read before it returns.
  VisitRig rig("xxxxxxxx");
  rig.AddPlayer("Ann", "Bonny", "Annie");
  SetStat(rig.v(), Stat::Knowledge, c.knowledge);
  // The roll is handed in instead of drawn, so each case has a fixed outcome. Only which lost
  // place comes up is left to chance.
  Place next = NavigationStep(rig.v(), c.from, c.key, c.roll);
  // A lost explorer lands on one of several places at random, so no single place can be expected.
  // L::End serves as the mark for this because no case here really expects the end of the visit.
  if (c.expected == L::End) {
    static const std::set<Place> kLostPlaces = {L::VillageOutskirtsLost, L::CaveEntranceLost, L::Jungle,
                                                   L::Lost, L::DeadEndPathLost};
    EXPECT_TRUE(kLostPlaces.count(next)) << NameOf(next);
  } else {
    EXPECT_EQ(next, c.expected) << NameOf(next);
  }
}

// The way is lost only when the roll is above the knowledge: 200 against 200 finds it, 201 against
// 200 does not, and a knowledge of 1000 cannot be beaten by a roll of 1000. The cases with
// knowledge 0 and roll 1000 would lose any such test, so they show that S at the crossroads, and
// G, L and V while lost, do not take it.
INSTANTIATE_TEST_SUITE_P(
    Crossroads, WayTest,
    testing::Values(WayCase{"KnowledgeEqualToTheRollFindsTheWay", L::TheJungle, 'T', 200, 200, L::VillageOutskirts},
                    WayCase{"ARollAboveKnowledgeGetsYouLost", L::TheJungle, 'T', 200, 201, L::End},
                    WayCase{"FindTheCaverns", L::TheJungle, 'F', 500, 10, L::CaveEntrance},
                    WayCase{"BackToTown", L::TheJungle, 'A', 500, 10, L::MainGate},
                    WayCase{"KnowledgeOf1000NeverGetsLost", L::Lost, 'A', 1000, 1000, L::MainGate},
                    WayCase{"AnUnlistedKeyThatFindsTheWayStaysPut", L::TheJungle, 'Z', 500, 10, L::TheJungle},
                    WayCase{"AnUnlistedKeyWhileLostStaysLost", L::Lost, 'Z', 500, 10, L::Lost},
                    WayCase{"AnUnlistedKeyCanStillGetYouLost", L::TheJungle, 'Z', 0, 1, L::End},
                    WayCase{"StompingAroundNeverGetsYouLost", L::TheJungle, 'S', 0, 1000, L::Jungle},
                    WayCase{"TheSearchPartyAlwaysFindsYou", L::Lost, 'G', 0, 1000, L::MainStreet},
                    WayCase{"HerbsWhileLostLeadBackToTheJungle", L::Lost, 'L', 0, 1000, L::TheJungle},
                    WayCase{"ViewingYourselfWhileLostLeadsBackToTheJungle", L::Lost, 'V', 0, 1000, L::TheJungle}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(WayTest, WithNoKnowledgeEveryLostPlaceComesUp) {
  VisitRig rig;
  rig.AddPlayer("Ann", "Bonny", "Annie");
  SetStat(rig.v(), Stat::Knowledge, 0);
  std::set<Place> seen;
  // A roll of 1 is already above a knowledge of 0, so every step gets lost. If the five places are
  // drawn evenly, 300 steps missing one of them is practically impossible.
  for (int i = 0; i < 300; ++i) seen.insert(NavigationStep(rig.v(), L::TheJungle, 'T', 1));
  // Comparing whole sets also fails on a place too many, such as the outskirts reached by finding
  // the way.
  EXPECT_EQ(seen, (std::set<Place>{L::VillageOutskirtsLost, L::CaveEntranceLost, L::Jungle, L::Lost,
                                      L::DeadEndPathLost}));
}

TEST(Crossroads, TheScreenDrawsARollFrom1To1000AfterTheKey) {
  // Two typed keys for each of the 200 screens drawn below.
  VisitRig rig(std::string(400, 't'));
  rig.AddPlayer("Ann", "Bonny", "Annie");
  // Both start outside the range on the far side, so the first roll replaces each of them.
  int lowest = 1001, highest = 0;
  for (int i = 0; i < 200; ++i) {
    // Takes the two screens in turn, so that both are held to the same range. The typed t comes
    // back as a capital T.
    CrossroadsKey k = i % 2 ? TheJungleScreen(rig.v()) : LostScreen(rig.v());
    EXPECT_EQ(k.key, 'T');
    lowest = std::min(lowest, k.lostRoll);
    highest = std::max(highest, k.lostRoll);
  }
  EXPECT_GE(lowest, 1);
  EXPECT_LE(highest, 1000);
  // The bounds alone would pass for a roll that hardly changes; a spread above 500 shows that much
  // of the range is used.
  EXPECT_GT(highest - lowest, 500);
}

// ------------------------------------------------------------ other rows

struct StepCase {
  const char* name;
  Place from;
  std::string keys;    // the key, then whatever its screens read
  std::function<void(Visit&)> setup;
  Place expected;
  const char* shown;   // a text that must show, or ""
};

class StepTest : public testing::TestWithParam<StepCase> {};

TEST_P(StepTest, LeadsOn) {
  const StepCase& c = GetParam();
  // The first key goes straight to NavigationStep and only the rest is typed. For "Ex" the step
  // gets E and the line holds x; for "Z" the line is empty. An empty keys string would make substr
  // throw.
  VisitRig rig(c.keys.substr(1));
  rig.AddPlayer("Ann", "Bonny", "Annie");
  // Cases written with {} carry an empty function, which must not be called.
  if (c.setup) c.setup(rig.v());
  EXPECT_EQ(NavigationStep(rig.v(), c.from, c.keys[0]), c.expected) << c.name;
  // An empty text means that the case checks the place only.
  if (*c.shown) {
    EXPECT_THAT(rig.Text(), HasSubstr(c.shown));
  }
}

// Limits are tested from both sides: level 3 loses the jungle path and level 4 passes it. Sneaking
// is made certain by the knowledge, 1000 to succeed and -1 to be caught. In "QxN" the x is no
// answer to the quit question, so the N after it decides.
INSTANTIATE_TEST_SUITE_P(
    Navigation, StepTest,
    testing::Values(
        StepCase{"AKeyWithNoRowShowsTheLocationAgain", L::MainGate, "Z", {}, L::MainGate, ""},
        StepCase{"AnUnknownKeyAtTheCaveEntranceLeadsToTown", L::CaveEntrance, "Z", {}, L::MainStreet, ""},
        StepCase{"AnUnknownKeyAtTheLostCaveEntranceStays", L::CaveEntranceLost, "Z", {}, L::CaveEntranceLost, ""},
        StepCase{"LevelOneMayNotEnterTheVillage", L::VillageOutskirts, "Ex", {}, L::TheJungle,
                 "Only skilled warriors allowed in Villiage."},
        StepCase{"LevelTwoEntersTheVillage", L::VillageOutskirtsLost, "E",
                 [](Visit& v) { SetStat(v, Stat::Level, 2); }, L::NativeVillage, ""},
        StepCase{"SneakingWithGreatKnowledgeAlwaysWorksEvenAtLevelOne", L::VillageOutskirts, "S",
                 [](Visit& v) { SetStat(v, Stat::Knowledge, 1000); }, L::NativeVillage, ""},
        StepCase{"ACaughtSneakIsEscortedIntoTheJungle", L::VillageOutskirts, "Sx",
                 [](Visit& v) { SetStat(v, Stat::Knowledge, -1); }, L::TheJungle, "You no sneak around."},
        StepCase{"LevelFourPassesTheJunglePath", L::ZavuredHouseBack, "Fx",
                 [](Visit& v) { SetStat(v, Stat::Level, 4); }, L::ChiefsHut, "Chief Woopems bungalow"},
        StepCase{"LevelThreeLosesTheJunglePath", L::ZavuredHouseBack, "Fx",
                 [](Visit& v) { SetStat(v, Stat::Level, 3); }, L::ZavuredHouseBack, "must return back."},
        StepCase{"NoShipToTakeOut", L::WarehouseArea, "Tx", [](Visit& v) { SetStat(v, Stat::ShipIndex, 0); },
                 L::WarehouseArea, "Sorry Mate... It appears that you have no SHIP to take out!"},
        StepCase{"TheYoungMayNotSpeakAtTheFireCircle", L::FireCircle, "Ax", {}, L::FireCircle,
                 "only very skilled warriors are"},
        StepCase{"TheShipIsNotForASpin", L::ZavuredShip, "Tx", {}, L::ZavuredShip, "\"Yeah Right!\""},
        StepCase{"NoAtTheQuitQuestionStaysInTown", L::MainStreet, "QxN", {}, L::MainStreet,
                 "Are you sure you want to quit for now? [Y/N]"},
        StepCase{"QuittingOnTheStreetEndsTheVisit", L::MainStreet, "QY", {}, L::End,
                 "You decide to find a place to rest amound the Boxes and Crates in"},
        StepCase{"QuittingAtTheDocksSleepsAmongTheCrates", L::WarehouseArea, "QYx", {}, L::End,
                 "amoung the boxes and crates.  You retire for the night..."},
        StepCase{"FirstAidOnTheBeachHealsFully", L::CaveEntrance, "Sx",
                 [](Visit& v) { SetStat(v, Stat::HitPoints, 3); }, L::CaveEntrance, "CAVERN ENTRANCE"},
        StepCase{"TheSearchPartyCostsACavernFightButNeverBelowZero", L::TheJungle, "Gx",
                 [](Visit& v) { SetStat(v, Stat::CavernFightsLeft, 0); }, L::MainStreet,
                 "Boy, do you feel stupid!"}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(Navigation, TheSearchPartyTakesOneCavernFight) {
  VisitRig rig("x");
  rig.AddPlayer("Ann", "Bonny", "Annie");
  (void)NavigationStep(rig.v(), L::TheJungle, 'G');
  // One less than the ten cavern fights a fresh player has.
  EXPECT_EQ(GetStat(rig.v(), Stat::CavernFightsLeft), 9);
}

TEST(Navigation, HerbsHealButNeverAboveTheMaximum) {
  VisitRig rig("x");
  rig.AddPlayer("Ann", "Bonny", "Annie");
  // Five below the maximum of 60, so the herbs' healing has to stop at exactly 60.
  SetStat(rig.v(), Stat::HitPoints, 55);
  (void)NavigationStep(rig.v(), L::TheJungle, 'L');
  EXPECT_EQ(GetStat(rig.v(), Stat::HitPoints), 60);
  EXPECT_THAT(rig.Text(), HasSubstr("You find enough herbs to heal "));
}

TEST(Navigation, HerbsNeverTakeAwayHitPointsAboveTheMaximum) {
  VisitRig rig("x");
  rig.AddPlayer("Ann", "Bonny", "Annie");
  // Already above the maximum of 60. Healing that simply cut the result down to the maximum would
  // take 15 points away here.
  SetStat(rig.v(), Stat::HitPoints, 75);
  (void)NavigationStep(rig.v(), L::TheJungle, 'L');
  EXPECT_EQ(GetStat(rig.v(), Stat::HitPoints), 75);
}

// Experience starts at 2 and E is pressed twice. At the console each press adds 5000, giving 2 + 2
// * 5000 = 10002; a remote caller stays at 2.
struct HiddenKeyCase {
  const char* name;
  bool local;
  int32_t expected;
};

class HiddenKeyTest : public testing::TestWithParam<HiddenKeyCase> {};

TEST_P(HiddenKeyTest, AddsExperienceOnlyAtTheConsole) {
  VisitRig rig({}, {}, GetParam().local);
  rig.AddPlayer("Ann", "Bonny", "Annie");
  EXPECT_EQ(NavigationStep(rig.v(), L::MainGate, 'E'), L::MainGate);
  EXPECT_EQ(NavigationStep(rig.v(), L::MainGate, 'E'), L::MainGate);
  EXPECT_EQ(GetPurse(rig.v(), Purse::Experience), GetParam().expected);
  // The key shows nothing in either case, so a remote caller gets no sign that it exists.
  EXPECT_EQ(rig.Text(), "");
}

INSTANTIATE_TEST_SUITE_P(MainGate, HiddenKeyTest,
                         testing::Values(HiddenKeyCase{"Local", true, 10002}, HiddenKeyCase{"Remote", false, 2}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// Level 4 is enough for the jungle path to the hut, as the step cases show, but not to stay there:
// the screen itself answers R although only x was typed, and that key then leads to the village.
TEST(ChiefsHut, TheGuardSendsALevelFourExplorerAway) {
  VisitRig rig("x");
  rig.AddPlayer("Ann", "Bonny", "Annie");
  SetStat(rig.v(), Stat::Level, 4);
  EXPECT_EQ(ShowLocation(rig.v(), L::ChiefsHut), 'R');
  EXPECT_EQ(NavigationStep(rig.v(), L::ChiefsHut, 'R'), L::NativeVillage);
  EXPECT_THAT(rig.Text(), HasSubstr("CHIEF WOOPOM"));
}

TEST(MainStreet, TheChurchRunsInsideTheScreenAndTheStreetIsDrawnAgain) {
  VisitRig rig("CzdW");   // the church, a key it ignores, depart, then W
  rig.AddPlayer("Ann", "Bonny", "Annie");
  // C never comes back as a key: the church runs within ShowLocation, which returns only at the W
  // typed after leaving.
  EXPECT_EQ(ShowLocation(rig.v(), L::MainStreet), 'W');
  const std::string text = rig.Text();
  const size_t church = text.find("Gullwrack: CHURCH");
  ASSERT_NE(church, std::string::npos) << text;
  // Searching from one past the first title finds a second drawing, not the same one again.
  EXPECT_NE(text.find("Gullwrack: CHURCH", church + 1), std::string::npos) << "z shows the church again";
  // Starting at the church leaves out the street drawn before it, so a match must be the street
  // drawn afterwards.
  EXPECT_NE(text.find("Gullwrack: MAIN STREET", church), std::string::npos) << "the street after D";
}

struct WakeCase {
  int lodging;
  const char* title;
  Place first;
};

class WakeUpTest : public testing::TestWithParam<WakeCase> {};

TEST_P(WakeUpTest, WakesWhereTheCharacterSlept) {
  VisitRig rig("x");
  rig.AddPlayer("Ann", "Bonny", "Annie");
  EXPECT_EQ(WakeUp(rig.v(), GetParam().lodging), GetParam().first);
  // An empty title stands for a lodging that draws no screen on waking.
  if (*GetParam().title) {
    EXPECT_EQ(rig.Lines()[0], std::string("       Gullwrack: ") + GetParam().title);
    EXPECT_EQ(rig.Lines()[1], DividerText("||"));
  } else {
    EXPECT_EQ(rig.Text(), "");
  }
}

// The lodgings 0 to 3 each have a waking screen. The values just below and well above them, -1 and
// 7, fall back to the main gate with nothing drawn.
INSTANTIATE_TEST_SUITE_P(Lodging, WakeUpTest,
                         testing::Values(WakeCase{0, "WAREHOUSE AND DOCKS", L::WarehouseArea},
                                         WakeCase{1, "MENDED NET", L::MendedNet},
                                         WakeCase{2, "GUTTED SHARK", L::GuttedShark},
                                         WakeCase{3, "ISLAND", L::Island},
                                         WakeCase{-1, "", L::MainGate}, WakeCase{7, "", L::MainGate}));

TEST(SleepOnIsland, SetsTheLodgingToTheIsland) {
  VisitRig rig("x");
  rig.AddPlayer("Ann", "Bonny", "Annie");
  SleepOnIsland(rig.v());
  // The same 3 that WakeUp turns into waking on the island.
  EXPECT_EQ(GetStat(rig.v(), Stat::Lodging), 3);
  EXPECT_THAT(rig.Text(), HasSubstr("guarded by the safety of your island!"));
}

}  // namespace
