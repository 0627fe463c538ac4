// The map's stand-ins: a key whose row only draws its own screen again is a
// place not built yet.  The few still to come are listed; every other row
// must lead somewhere or do something, and a listed one that has been built
// must leave the list.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/combat/combat.h"
#include "game/town/town.h"
#include "tests/visit/visit_fixture.h"

namespace {

std::string NameOf(Place l) { return std::string(l.id); }

// Keys whose places arrive with other work (the owned islands and their
// treasure):
// their rows still lead back to their own screen.  Each leaves this list
// when its place lands; once it is empty, every key of the map is built.
const std::set<std::pair<std::string_view, char>> kArriving = {
    {"MainGate", 'B'},         {"MainGate", 'D'},         {"CaveEntrance", 'B'}, {"CaveEntrance", 'D'},
    {"CaveEntranceLost", 'B'}, {"CaveEntranceLost", 'D'}, {"Sea", 'T'},
};

bool Arriving(Place from, char key) { return kArriving.count({from.id, key}) > 0; }

TEST(Map, NoKeyOnlyDrawsItsOwnScreenAgain) {
  for (const PlaceTable* table : PlaceTables())
    for (const Route& route : table->routes) {
      if (Arriving(route.from, route.key)) continue;
      EXPECT_FALSE(route.action == nullptr && route.next == route.from)
          << NameOf(route.from) << " " << route.key << " leads nowhere: a stand-in";
    }
}

TEST(Map, ThePlacesStillToComeAreStandInsAndNothingElse) {
  for (const auto& [from, key] : kArriving) {
    const Route* route = FindRoute(Place{from}, key);
    ASSERT_NE(route, nullptr) << from << " " << key;
    EXPECT_TRUE(route->action == nullptr && route->next == route->from)
        << from << " " << key << " is built now: take it off the list and into the map";
  }
}

}  // namespace
