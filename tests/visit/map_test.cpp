// Where every key of the map leads: a table of every key each location
// shows, with the place it leads to and whether something happens on the
// way, checked against the routes the places registered.  A key whose row
// only draws its own screen again is a place not built: the test names it.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/combat/combat.h"
#include "game/town/town.h"
#include "tests/visit/visit_fixture.h"

namespace {

namespace L = Location;

std::string NameOf(Place l) { return std::string(l.id); }

// Goes: straight to the next place.  Runs: an action first (a screen of
// its own, a whole inner place, a test that may send the player elsewhere),
// then the row's next place.
enum How { Goes, Runs };

struct Key {
  Place from;
  char key;
  How how;
  Place next;
};

const Key kMap[] = {
    // The town.
    {L::MainGate, 'F', Goes, L::DeadEndPath},      {L::MainGate, 'H', Goes, L::TheJungle},
    {L::MainGate, 'L', Runs, L::MainGate},         {L::MainGate, 'V', Runs, L::MainGate},
    {L::MainGate, 'R', Goes, L::MainStreet},
    {L::MainStreet, 'T', Runs, L::MainStreet},     {L::MainStreet, 'G', Goes, L::Guilds},
    {L::MainStreet, 'W', Goes, L::WarehouseArea},  {L::MainStreet, 'S', Runs, L::MainStreet},
    {L::MainStreet, 'D', Goes, L::ZavuredHouseFront}, {L::MainStreet, 'C', Runs, L::MainStreet},
    {L::MainStreet, 'L', Runs, L::MainStreet},     {L::MainStreet, 'V', Runs, L::MainStreet},
    {L::MainStreet, 'R', Goes, L::MainGate},       {L::MainStreet, 'Q', Runs, L::MainStreet},
    {L::Guilds, 'A', Runs, L::Guilds},             {L::Guilds, 'W', Runs, L::Guilds},
    {L::Guilds, 'T', Runs, L::Guilds},             {L::Guilds, 'V', Runs, L::Guilds},
    {L::Guilds, 'R', Goes, L::MainStreet},
    {L::WarehouseArea, 'T', Runs, L::WarehouseArea}, {L::WarehouseArea, 'Q', Runs, L::WarehouseArea},
    {L::WarehouseArea, 'L', Runs, L::WarehouseArea}, {L::WarehouseArea, 'V', Runs, L::WarehouseArea},
    {L::WarehouseArea, 'R', Goes, L::MainStreet},

    // The jungle and its paths.
    {L::TheJungle, 'T', Runs, L::VillageOutskirts}, {L::TheJungle, 'F', Runs, L::CaveEntrance},
    {L::TheJungle, 'S', Goes, L::Jungle},           {L::TheJungle, 'L', Runs, L::TheJungle},
    {L::TheJungle, 'V', Runs, L::TheJungle},        {L::TheJungle, 'G', Runs, L::MainStreet},
    {L::TheJungle, 'A', Runs, L::MainGate},
    {L::Lost, 'T', Runs, L::VillageOutskirts},      {L::Lost, 'F', Runs, L::CaveEntrance},
    {L::Lost, 'S', Goes, L::Jungle},                {L::Lost, 'V', Runs, L::TheJungle},
    {L::Lost, 'G', Runs, L::MainStreet},            {L::Lost, 'A', Runs, L::MainGate},
    {L::Jungle, 'E', Runs, L::Jungle},              {L::Jungle, 'L', Runs, L::Jungle},
    {L::Jungle, 'V', Runs, L::Jungle},              {L::Jungle, 'S', Goes, L::TheJungle},
    {L::Caverns, 'E', Runs, L::Caverns},            {L::Caverns, 'L', Runs, L::Caverns},
    {L::Caverns, 'V', Runs, L::Caverns},            {L::Caverns, 'S', Goes, L::CaveEntrance},
    {L::DeadEndPath, 'H', Goes, L::CaveEntrance},   {L::DeadEndPath, 'E', Goes, L::TheJungle},
    {L::DeadEndPath, 'V', Runs, L::DeadEndPath},    {L::DeadEndPath, 'R', Goes, L::MainGate},
    {L::DeadEndPathLost, 'H', Goes, L::CaveEntrance}, {L::DeadEndPathLost, 'E', Goes, L::TheJungle},
    {L::DeadEndPathLost, 'V', Runs, L::DeadEndPathLost}, {L::DeadEndPathLost, 'R', Goes, L::MainGate},
    {L::CaveEntrance, 'F', Goes, L::ZavuredShip},   {L::CaveEntrance, 'E', Goes, L::Caverns},
    {L::CaveEntrance, 'S', Runs, L::CaveEntrance},  {L::CaveEntrance, 'V', Runs, L::CaveEntrance},
    {L::CaveEntrance, 'R', Goes, L::DeadEndPathLost},
    {L::CaveEntranceLost, 'F', Goes, L::ZavuredShip}, {L::CaveEntranceLost, 'E', Goes, L::Caverns},
    {L::CaveEntranceLost, 'S', Runs, L::CaveEntranceLost}, {L::CaveEntranceLost, 'V', Runs, L::CaveEntranceLost},
    {L::CaveEntranceLost, 'R', Goes, L::DeadEndPathLost},

    // The native village.
    {L::VillageOutskirts, 'E', Runs, L::NativeVillage}, {L::VillageOutskirts, 'S', Runs, L::NativeVillage},
    {L::VillageOutskirts, 'V', Runs, L::VillageOutskirts}, {L::VillageOutskirts, 'R', Goes, L::TheJungle},
    {L::VillageOutskirtsLost, 'E', Runs, L::NativeVillage}, {L::VillageOutskirtsLost, 'S', Runs, L::NativeVillage},
    {L::VillageOutskirtsLost, 'V', Runs, L::VillageOutskirtsLost},
    {L::VillageOutskirtsLost, 'R', Goes, L::TheJungle},
    {L::NativeVillage, 'A', Goes, L::ChiefsHut},    {L::NativeVillage, 'S', Goes, L::WitchDoctor},
    {L::NativeVillage, 'T', Goes, L::Hoomba},       {L::NativeVillage, 'H', Goes, L::FireCircle},
    {L::NativeVillage, 'V', Runs, L::NativeVillage}, {L::NativeVillage, 'R', Goes, L::TheJungle},
    {L::FireCircle, 'L', Runs, L::FireCircle},      {L::FireCircle, 'A', Runs, L::FireCircle},
    {L::FireCircle, 'R', Goes, L::NativeVillage},
    {L::ChiefsHut, 'S', Runs, L::ChiefsHut},        {L::ChiefsHut, 'T', Runs, L::ChiefsHut},
    {L::ChiefsHut, 'P', Runs, L::ChiefsHut},        {L::ChiefsHut, 'J', Runs, L::ChiefsHut},
    {L::ChiefsHut, 'V', Runs, L::ChiefsHut},        {L::ChiefsHut, 'R', Goes, L::NativeVillage},
    {L::Hoomba, 'W', Runs, L::NativeVillage},       {L::Hoomba, 'P', Runs, L::NativeVillage},
    {L::Hoomba, 'V', Runs, L::Hoomba},              {L::Hoomba, 'R', Goes, L::NativeVillage},
    {L::WitchDoctor, 'H', Runs, L::WitchDoctor},    {L::WitchDoctor, 'D', Runs, L::WitchDoctor},
    {L::WitchDoctor, 'V', Runs, L::WitchDoctor},    {L::WitchDoctor, 'R', Goes, L::NativeVillage},

    // The Zavured house.
    {L::ZavuredHouseFront, 'K', Runs, L::ZavuredHouseFront},
    {L::ZavuredHouseFront, 'O', Runs, L::ZavuredHouseFront},
    {L::ZavuredHouseFront, 'G', Goes, L::ZavuredHouseBack},
    {L::ZavuredHouseFront, 'R', Goes, L::MainStreet},
    {L::ZavuredHouseBack, 'B', Runs, L::ZavuredHouseFront},
    {L::ZavuredHouseBack, 'F', Runs, L::ChiefsHut},
    {L::ZavuredHouseBack, 'W', Goes, L::ZavuredShip},
    {L::ZavuredHouseBack, 'R', Goes, L::ZavuredHouseFront},
    {L::ZavuredShip, 'F', Goes, L::CaveEntrance},   {L::ZavuredShip, 'T', Runs, L::ZavuredShip},
    {L::ZavuredShip, 'R', Goes, L::ZavuredHouseBack},
};

// Keys whose places arrive with other work (the owned islands' treasure,
// the taverns, the post office, the ships and the fights at the docks):
// their rows still lead back to their own screen.  Each leaves this list
// when its place lands; once it is empty, every key of the map is built.
const std::set<std::pair<std::string_view, char>> kArriving = {
    {"MainGate", 'B'},      {"MainGate", 'D'},      {"CaveEntrance", 'B'},  {"CaveEntrance", 'D'},
    {"CaveEntranceLost", 'B'}, {"CaveEntranceLost", 'D'}, {"MainStreet", 'M'}, {"MainStreet", 'P'},
    {"WarehouseArea", 'G'}, {"WarehouseArea", 'S'}, {"WarehouseArea", 'C'}, {"WarehouseArea", 'H'},
    {"WarehouseArea", 'A'},
};

bool Arriving(Place from, char key) { return kArriving.count({from.id, key}) > 0; }

TEST(Map, EveryKeyLeadsWhereTheMapSays) {
  for (const Key& k : kMap) {
    const Route* route = FindRoute(k.from, k.key);
    ASSERT_NE(route, nullptr) << NameOf(k.from) << " " << k.key;
    EXPECT_EQ(route->key, k.key) << NameOf(k.from) << " " << k.key << " is only caught by '*'";
    EXPECT_EQ(route->next, k.next) << NameOf(k.from) << " " << k.key << " -> " << NameOf(route->next);
    EXPECT_EQ(route->action != nullptr, k.how == Runs) << NameOf(k.from) << " " << k.key;
  }
}

TEST(Map, TheTableNamesEveryKeyEveryScreenShows) {
  std::set<std::pair<std::string_view, char>> listed;
  for (const Key& k : kMap) EXPECT_TRUE(listed.insert({k.from.id, k.key}).second) << NameOf(k.from) << " " << k.key;
  for (const PlaceTable* table : PlaceTables())
    for (const LocationScreen& screen : table->screens)
      for (const MenuItem& item : screen.menu) {
        const char key = MenuKeyOf(item.key);
        EXPECT_TRUE(listed.count({screen.where.id, key}) || Arriving(screen.where, key))
            << NameOf(screen.where) << " shows " << key << " but the map does not say where it leads";
      }
}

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
