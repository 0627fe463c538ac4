// The map has no stand-ins left: a key whose row only draws its own screen
// again would be a place not built, so every row must lead somewhere or do
// something.
#include <gtest/gtest.h>

#include <string>

#include "game/combat/combat.h"
#include "game/town/town.h"
#include "tests/visit/visit_fixture.h"

namespace {

std::string NameOf(Place l) { return std::string(l.id); }

TEST(Map, NoKeyOnlyDrawsItsOwnScreenAgain) {
  for (const PlaceTable* table : PlaceTables())
    for (const Route& route : table->routes)
      EXPECT_FALSE(route.action == nullptr && route.next == route.from)
          << NameOf(route.from) << " " << route.key << " leads nowhere: a stand-in";
}

}  // namespace
