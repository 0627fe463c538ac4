// A new player in slot 1 of a visit over a scripted line, in a temporary
// working directory (where the news file lands), for the combat tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console_fixture.h"
#include "game/data/roster.h"
#include "game/visit.h"
#include "script.h"

namespace combattest {

struct Player {
  consoletest::TempWorkDir dir;
  consoletest::ConsoleVisit visit;

  explicit Player(std::string keys = {}) : visit(std::move(keys)) {
    Visit& v = visit.v();
    v.roster = BlankRoster();
    SlotOf(v.roster, 1) = NewPlayerSlot(1, "Ann", "Bonny", "England", "`%Anne", 1, 500);
    v.slot = 1;
    v.count = 1;
    v.entered = true;
    LoadCreatureTables(v, 1);
  }
  Visit& v() { return visit.v(); }
  int Stat(::Stat field) { return GetStat(v(), field); }
  void Set(::Stat field, int value) { SetStat(v(), field, value); }
  int32_t Purse(::Purse field) { return GetPurse(v(), field); }
  std::string Text() { return visit.Screen().text; }
  // The words of the slot, to compare before and after.
  PlayerStats Words() { return SlotOf(v().roster, 1).stats; }
};

}  // namespace combattest
