// The steps of a visit that later parts of the game fill in.  Until they do,
// a visit that enters simply ends normally, and nothing is saved.
#include "game/game.h"

#include "game/visit.h"

