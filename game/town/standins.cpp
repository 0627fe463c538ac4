// A stand-in for the cellar below the Gutted Shark, so that the bouncer has
// somewhere to send a player who knows the password; it is replaced by the
// cellar's own work.
#include "game/town/town.h"

#include "game/console/console.h"
#include "game/visit.h"

void EnterCellar(Visit& v) {
  WriteColouredLine(v, "");
  WriteColouredLine(v, "`7       The cellar is closed tonight.");
  Pause(v);
}
