// One visit, one context.
//
// Everything a visit holds: the caller's line, the names the board gave, the
// roster and the caller's slot, the log-on flags, the loaded tables and the
// random generator.  Every operation of the game takes a Visit& first; there
// are no mutable globals, so a test builds a visit around a scripted line.
#pragma once

#include <memory>
#include <string>

#include "doorkit/doorkit.h"
#include "game/combat/combat.h"
#include "game/data/roster.h"
#include "game/visit/random.h"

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
  bool turnedAway = false;   // refused: the caller plays on another node now
  bool ended = false;      // the visit has ended inside a place (a room taken): menus unwind
  int lostRoll = 0;        // the crossroads' way roll, drawn after their key
  bool churchVisited = false;   // the church's gift, once a visit
  bool firstDay = false;   // joined in this visit: the new player's values are the day's
  // Held while the visit plays (one caller, one node); released by the
  // process's end, however it ends.
  std::shared_ptr<AwakeLock> awake;
  int marketKind = 1;         // 2 while the treasure fleet is in town (the news roll-over)
  CreatureTables creatures;   // the current Level's creatures (LoadCreatureTables)
  Draw draw;                  // the dice: empty for the generator, or a test's script

  explicit Visit(doorkit::Door& d) : door(d) {}
};

// Random(n) for the visit: its scripted draw when a test set one, else its
// generator.  Every die of the game is rolled through here.
inline int Random(Visit& v, int n) { return v.draw ? v.draw(n) : Random(v.rng, n); }
