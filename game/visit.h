// One visit, one context.
//
// Everything a visit holds that the old program kept in process-wide values:
// the caller's line, the names the board gave, the roster and the caller's
// slot, the log-on flags, the loaded tables and the random generator.  Every
// operation of the game takes a Visit& first; there are no mutable globals,
// so a test builds a visit around a scripted line.
#pragma once

#include <memory>
#include <string>

#include "doorkit/doorkit.h"
#include "game/combat/combat.h"
#include "game/data/roster.h"
#include "game/random.h"

struct Visit {
  doorkit::Door& door;
  RandomGenerator rng;

  std::string firstName;   // as the board gave it, at most 30 characters
  std::string lastName;

  PlayerRoster roster;
  PlayerRoster rosterAtLoad;   // the roster as last read or saved: the base of the save's merge
  EquipmentTables equipment;   // read-only for the visit (LoadEquipmentTables)
  int slot = 0;            // the caller's SlotNumber, 0 before the lookup
  int count = 0;           // the player count
  bool entered = false;    // from here on every end of the visit saves
  bool leave = false;      // declined to join, or the game is full
  bool killedToday = false;
  bool firstDay = false;   // joined in this visit: the new player's values are the day's
  // Held while the visit plays (one caller, one node).  Shared, so that the
  // lock's deleter comes from where it was taken and code that only builds
  // a Visit needs nothing of the data library.
  std::shared_ptr<AwakeLock> awake;
  bool churchVisited = false;
  char menuKey = 0;
  int marketKind = 1;         // 2 while the treasure fleet is in town (the news roll-over)
  CreatureTables creatures;   // the current Level's creatures (LoadCreatureTables)

  explicit Visit(doorkit::Door& d) : door(d) {}
};
