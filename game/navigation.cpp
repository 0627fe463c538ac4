// The map of the island: the one list of every subject's places, and the
// loop that walks it.
//
// Each subject (the town, the docks, the wild, the village, ...) exports a
// PlaceTable of its location screens and its routes; a route carries what
// its key does.  A key with no row at its location shows the location
// again; a '*' row catches every key the location has no row of its own
// for (the cavern entrance sends a confused explorer back to town that
// way).  An action may choose another next location than its row's (the
// way test of the jungle, the village's guards) or end the visit
// (Location::End).  Keys whose part of the game is not built yet have a row
// back to the same place, so the tables already name every key a screen
// shows, and the screen simply comes back.
//
// The loop also owns the screens that end a visit and the quit question.
// Ending a visit here means returning from the loop: the game's entry runs
// EndVisit once for every way out.
#include "game/play.h"

#include "game/combat/combat.h"
#include "game/console/console.h"
#include "game/town/town.h"
#include "game/visit.h"

namespace {

namespace L = Location;

// The one list: a new subject adds its table here.
const PlaceTable* const kPlaceTables[] = {
    &TownPlaces(),  &DocksPlaces(),   &PathPlaces(),    &CrossroadsPlaces(),
    &WildPlaces(),  &VillagePlaces(), &ZavuredPlaces(), &TavernPlaces(),
    &SeaPlaces(),   &IslandPlaces(),
};

}  // namespace

std::span<const PlaceTable* const> PlaceTables() { return kPlaceTables; }

const LocationScreen* ScreenOf(Place where) {
  for (const PlaceTable* table : kPlaceTables)
    for (const LocationScreen& screen : table->screens)
      if (screen.where == where) return &screen;
  return nullptr;
}

const Route* FindRoute(Place from, char key) {
  const Route* any = nullptr;
  for (const PlaceTable* table : kPlaceTables)
    for (const Route& route : table->routes) {
      if (route.from != from) continue;
      if (route.key == key) return &route;
      if (route.key == '*') any = &route;
    }
  return any;
}

Place ShowStatusRoute(Visit& v, Place next) {
  ViewStats(v);
  return next;
}

Place ListPlayersRoute(Visit& v, Place next) {
  ListPlayers(v);
  return next;
}

Place UnlessSlain(Visit& v, Place next) {
  if (GetStat(v, Stat::IsDead) == 1) {
    SlainScreen(v);
    return L::End;
  }
  return v.ended ? L::End : next;
}

Place NavigationStep(Visit& v, Place here, char key, int lostRoll) {
  if (lostRoll != 0) v.lostRoll = lostRoll;
  const Route* route = FindRoute(here, key);
  if (!route) return here;
  return route->action ? route->action(v, route->next) : route->next;
}

void NavigationLoop(Visit& v, Place start) {
  Place here = start;
  while (here != L::End && !v.ended) {
    const char key = ShowLocation(v, here);
    here = NavigationStep(v, here, key);
  }
}

namespace {

// Where a Lodging wakes, after which screen.
struct WakePlace {
  int lodging;
  void (*wake)(Visit&);
  Place where;
};
constexpr WakePlace kWakePlaces[] = {
    {0, WakeDocks, L::WarehouseArea},
    {1, WakeMendedNet, L::MendedNet},
    {2, WakeGuttedShark, L::GuttedShark},
    {3, WakeIsland, L::Island},
};

}  // namespace

Place WakeUp(Visit& v, int lodging) {
  for (const WakePlace& w : kWakePlaces)
    if (w.lodging == lodging) {
      w.wake(v);
      return w.where;
    }
  return L::MainGate;
}

bool QuitQuestion(Visit& v) {
  v.door.ClearScreen();
  WriteColouredLine(v, "`7Are you sure you want to quit for now? [`$Y/N`7]");
  return AskKey(v, "YN") == 'Y';
}

void ReturnToBoard(Visit& v) {
  WriteColouredLine(v, "");
  WriteColouredLine(v, "       RETURNING YOU TO THE BBS.....");
  WriteColouredLine(v, "       COME EXPLORE THE ISLAND ANOTHER DAY! ");
}

void SlainScreen(Visit& v) {
  Header(v, "SLAIN");
  Divider(v, "=+");
  v.door.SetColour(2);
  WriteColouredLine(v, "       You have been SLAIN!");
  WriteColouredLine(v, "       You may return again Tommorow");
  WriteColouredLine(v, "");
  WriteColouredLine(v, "       RETURNING YOU TO THE BBS");
}

void QuitScreen(Visit& v) {
  Header(v, "QUIT");
  Divider(v, "=+");
  v.door.SetColour(2);
  WriteColouredLine(v, "       You decide to find a place to rest amound the Boxes and Crates in");
  WriteColouredLine(v, "       the Warehouse.");
  WriteColouredLine(v, "");
  WriteColouredLine(v, "       RETURNING YOU TO THE BBS");
  SetStat(v, Stat::Lodging, 0);
}

// The two sleeps share the header without a title and the town's divider.
// The night's lodging is taken before the screen waits: a caller who hangs
// up there sleeps where he was told.
static void NavigationSleep(Visit& v, std::string_view first, std::string_view second, int lodging) {
  ApplyThenTell(v, [&] { SetStat(v, Stat::Lodging, lodging); },
                [&] {
                  v.door.ClearScreen();
                  v.door.SetColour(9);
                  WriteColouredLine(v, "       Gullwrack: ");
                  Divider(v, "=+");
                  v.door.SetColour(11);
                  WriteColouredLine(v, first);
                  WriteColouredLine(v, second);
                  WriteColouredLine(v, "");
                  WriteColouredLine(v, "       RETURNING YOU TO THE BBS");
                });
}

void SleepAmongCrates(Visit& v) {
  NavigationSleep(v, "       You search around a while and finally find a nice place to sleep",
                  "       amoung the boxes and crates.  You retire for the night...", 0);
}

void SleepOnIsland(Visit& v) {
  NavigationSleep(v, "       You decide to spend the night guarded by the safety of your island!",
                  "       you enter your cabin and retire for the night...", 3);
}

void PeekIslandLocations(Visit& v) {
  // The file of the caller's slot as it is on disk now (another node's
  // purge moves slots and their files), read while the purge is held off
  // and shown after.
  std::string bytes;
  bool there = false;
  (void)WithPlayerOnDisk(OwnKey(v), [&](int slot, const PlayerSlot&) { there = ReadTextFile(IslandFileName(slot), bytes); });
  if (there) {
    ShowTextBytes(v, bytes);
    return;
  }
  WriteColouredLine(v, "You know of no island locations.");
  Pause(v);
}
