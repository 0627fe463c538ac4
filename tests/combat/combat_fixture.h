// A new player in slot 1 of a visit over a scripted line, in a temporary
// working directory (where the news file lands), for the combat tests.
#pragma once

#include <gtest/gtest.h>

#include "tests/console/console_fixture.h"
#include "tests/support/dice_script.h"
#include "tests/support/visit_rig.h"

namespace combattest {

struct Player : testsupport::PlayerRig {
  using PlayerRig::PlayerRig;
  // The words of the slot, to compare before and after.
  PlayerStats Words() { return SlotOf(v().roster, 1).stats; }
};

}  // namespace combattest
