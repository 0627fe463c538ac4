// The map as a whole.  It has no stand-ins left: a key whose row only draws
// its own screen again would be a place not built, so every row must lead
// somewhere or do something.  And it holds together: from the main gate
// every screen is reached, and from every screen the main street (or the
// end of the visit) can be reached, walking the rows' next places and the
// few ways only an action takes.  The
// walk is checked on small planted maps too, so that it is seen to find a
// place nothing leads to and a place with no way out.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/combat/combat.h"
#include "game/sea/sea.h"
#include "game/wild/wild.h"
#include "game/town/town.h"
#include "tests/visit/visit_fixture.h"

namespace {

namespace L = Location;

std::string NameOf(Place l) { return std::string(l.id); }

TEST(Map, NoKeyOnlyDrawsItsOwnScreenAgain) {
  for (const PlaceTable* table : PlaceTables())
    for (const Route& route : table->routes)
      EXPECT_FALSE(route.action == nullptr && route.next == route.from)
          << NameOf(route.from) << " " << route.key << " leads nowhere: a stand-in";
}

// What the walk over a map found wrong: screens the gate never reaches, and
// screens from which neither the street nor the end of the visit can be
// reached (a trap), each by name and sorted.
struct MapFaults {
  std::vector<std::string> unreached;
  std::vector<std::string> trapped;
};

// A way a route's action takes instead of its row's next place, which the
// rows cannot show: `prepare` sets the visit up so that the action can take
// it (Way, TheWaysActionsTakeAreReallyTaken).
struct Way {
  Place from;
  char key;
  Place to;
  void (*prepare)(Visit& v);
};

// Walks every route's row, from its place to its next place, and the ways
// actions take besides.  A row whose next place is the end of the visit
// counts as a way out.
MapFaults CheckMap(std::span<const PlaceTable* const> tables, std::span<const Way> actionWays, Place gate,
                   Place street) {
  std::map<Place, std::set<Place>> ways, waysBack;
  std::set<Place> screens;
  for (const PlaceTable* table : tables) {
    for (const LocationScreen& screen : table->screens) screens.insert(screen.where);
    for (const Route& route : table->routes) {
      ways[route.from].insert(route.next);
      waysBack[route.next].insert(route.from);
    }
  }
  for (const Way& way : actionWays) {
    ways[way.from].insert(way.to);
    waysBack[way.to].insert(way.from);
  }
  // Every place reached by following `edges` from `start`.
  auto reach = [](const std::map<Place, std::set<Place>>& edges, std::vector<Place> start) {
    std::set<Place> seen(start.begin(), start.end());
    while (!start.empty()) {
      const Place here = start.back();
      start.pop_back();
      if (auto it = edges.find(here); it != edges.end())
        for (Place next : it->second)
          if (seen.insert(next).second) start.push_back(next);
    }
    return seen;
  };
  const std::set<Place> fromGate = reach(ways, {gate});
  // The places from which the street or the end is reached are those the
  // street and the end reach walking the ways backwards.
  const std::set<Place> toStreet = reach(waysBack, {street, L::End});
  MapFaults faults;
  for (Place screen : screens) {
    if (!fromGate.count(screen)) faults.unreached.push_back(NameOf(screen));
    if (!toStreet.count(screen)) faults.trapped.push_back(NameOf(screen));
  }
  return faults;
}

// No knowledge of the jungle: every way test is lost.
void Clueless(Visit& v) { SetStat(v, Stat::Knowledge, 0); }
void MountainIsland(Visit& v) { SetStat(v, Stat::IslandTerrainType, 2); }
void CavernousIsland(Visit& v) { SetStat(v, Stat::IslandTerrainType, 1); }

// The ways of the real map that only an action takes: the crossroads' way
// test loses an explorer to one of its lost places, and an island is
// explored as a jungle or as caverns by its terrain.
constexpr Way kActionWays[] = {
    {L::TheJungle, 'T', L::VillageOutskirtsLost, Clueless},
    {L::TheJungle, 'T', L::CaveEntranceLost, Clueless},
    {L::TheJungle, 'T', L::Jungle, Clueless},
    {L::TheJungle, 'T', L::Lost, Clueless},
    {L::TheJungle, 'T', L::DeadEndPathLost, Clueless},
    {L::Island, 'E', L::IslandJungle, MountainIsland},
    {L::Island, 'E', L::IslandCaverns, CavernousIsland},
};

using Names = std::vector<std::string>;
const Names kNone;

TEST(Map, FromTheGateEveryScreenIsReachedAndFromEveryScreenTheStreet) {
  const MapFaults faults = CheckMap(PlaceTables(), kActionWays, L::MainGate, L::MainStreet);
  EXPECT_EQ(faults.unreached, kNone) << "screens nothing leads to from the main gate";
  EXPECT_EQ(faults.trapped, kNone) << "screens with no way back to the main street";
}

// A way listed above that its action never takes would hide a dead end: each
// is taken, the way the navigation takes it (the way test draws its own
// roll, so a few tries).
TEST(Map, TheWaysActionsTakeAreReallyTaken) {
  for (const Way& way : kActionWays) {
    visittest::VisitRig rig;
    rig.AddPlayer("Ann", "Bonny", "Annie");
    way.prepare(rig.v());
    bool taken = false;
    for (int tries = 0; tries < 500 && !taken; ++tries)
      taken = NavigationStep(rig.v(), way.from, way.key, 1) == way.to;
    EXPECT_TRUE(taken) << NameOf(way.from) << " " << way.key << " never leads to " << NameOf(way.to);
  }
}

// A planted map: gate <-> street, street -> hut -> street, and whatever a
// case adds.
constexpr Place kGate{"Gate"}, kStreet{"Street"}, kHut{"Hut"}, kCellar{"Cellar"}, kPit{"Pit"},
    kLedge{"Ledge"};

Place Nothing(Visit&, Place next) { return next; }

LocationScreen ScreenFor(Place where) {
  LocationScreen screen{};
  screen.where = where;
  return screen;
}
Route Row(Place from, char key, Place next, RouteAction action = nullptr) {
  Route route{};
  route.from = from;
  route.key = key;
  route.action = action;
  route.next = next;
  return route;
}

struct Planted {
  std::vector<LocationScreen> screens;
  std::vector<Route> routes;
  PlaceTable table{};
  const PlaceTable* list[1] = {&table};

  Planted(std::initializer_list<Place> extra, std::initializer_list<Route> more) {
    for (Place p : {kGate, kStreet, kHut}) screens.push_back(ScreenFor(p));
    for (Place p : extra) screens.push_back(ScreenFor(p));
    routes = {Row(kGate, 'R', kStreet), Row(kStreet, 'R', kGate), Row(kStreet, 'H', kHut), Row(kHut, 'R', kStreet)};
    routes.insert(routes.end(), more);
    table = PlaceTable{screens, routes};
  }
  MapFaults Check() const { return CheckMap(list, {}, kGate, kStreet); }
};

TEST(Map, TheWalkFindsAPlantedDeadEndAndAPlantedTrap) {
  {
    SCOPED_TRACE("the planted map as it is");
    const MapFaults faults = Planted({}, {}).Check();
    EXPECT_EQ(faults.unreached, kNone);
    EXPECT_EQ(faults.trapped, kNone);
  }
  {
    SCOPED_TRACE("a cellar that leads back to the street but that nothing leads to");
    const MapFaults faults = Planted({kCellar}, {Row(kCellar, 'R', kStreet)}).Check();
    EXPECT_EQ(faults.unreached, (Names{"Cellar"}));
    EXPECT_EQ(faults.trapped, kNone);
  }
  {
    SCOPED_TRACE("a pit the hut leads into, whose only key draws the pit again");
    const MapFaults faults = Planted({kPit}, {Row(kHut, 'P', kPit), Row(kPit, 'C', kPit, Nothing)})
                                 .Check();
    EXPECT_EQ(faults.unreached, kNone);
    EXPECT_EQ(faults.trapped, (Names{"Pit"}));
  }
  {
    SCOPED_TRACE("a pit and a ledge that lead only to each other");
    const MapFaults faults = Planted({kPit, kLedge}, {Row(kHut, 'P', kPit), Row(kPit, 'U', kLedge), Row(kLedge, 'D', kPit)})
                                 .Check();
    EXPECT_EQ(faults.trapped, (Names{"Ledge", "Pit"}));
  }
  {
    SCOPED_TRACE("a ledge whose only way out ends the visit");
    const MapFaults faults = Planted({kLedge}, {Row(kHut, 'U', kLedge), Row(kLedge, 'J', L::End)})
                                 .Check();
    EXPECT_EQ(faults.trapped, kNone);
  }
}

}  // namespace
