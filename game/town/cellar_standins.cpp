// A stand-in for the Gutted Shark's cellar password until the taverns land:
// their setting replaces this file, which holds nothing else.
#include "game/town/town.h"

std::string CellarPassword(Visit&) { return "MAGPIE"; }
