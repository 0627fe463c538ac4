// How a location is shown, and the four wake-up screens.
//
// Every location is const data of its subject (title, divider motif and
// colour, text colour, narrative, lead-in, menu rows) drawn by DrawLocation
// in the one layout of the game; a screen that is more than that layout
// carries its own draw hook (the crossroads, the fight screens) or a guard
// that may turn the player away first (the chief's).  What a key does is
// its route's business, not the screen's.
#include "game/visit/play.h"

#include "game/console/console.h"
#include "game/visit/visit.h"

namespace {

// ------------------------------------------------------------ wake-up screens

struct WakeScreen {
  std::string_view title;
  std::string_view lines[4];
};

constexpr WakeScreen kWakeDocks = {
    "WAREHOUSE AND DOCKS",
    {"`7       The morning sunlight creeps over the wharf and into your eyes.",
     "`7       You sit up slowly among the boxes and crates.  Every muscle in your",
     "`7       body aches from a night on the hard wood of the docks.",
     "`7       Somewhere a gull laughs at you."}};
constexpr WakeScreen kWakeMendedNet = {
    "MENDED NET",
    {"`#       Sunlight streams through the window of your room and the smell of",
     "`#       a hot breakfast drifts up the stairs.  Below, the minstrels are",
     "`#       already playing a cheerful tune.  You stretch, and feel refreshed",
     "`#       and ready for whatever the island has in store today."}};
constexpr WakeScreen kWakeGuttedShark = {
    "GUTTED SHARK",
    {"`3       BANG BANG BANG!  The one-armed bartender pounds on your door and",
     "`3       shouts that your rent time is through and you had better be out.",
     "`3       Your head throbs from last night's rum as you pull on your boots",
     "`3       and stumble down the creaking stairs."}};
constexpr WakeScreen kWakeIsland = {
    "ISLAND",
    {"`%       You wake to the sound of waves rolling onto the shore.  The first",
     "`%       rays of the sun warm the sand and the birds sing in the palms.",
     "`%       You smile as you look out over it all: how wonderful it is to",
     "`%       have your very own paradise."}};

void LocationsWake(Visit& v, const WakeScreen& screen) {
  Header(v, screen.title);
  Divider(v, "||");
  for (std::string_view line : screen.lines) WriteColouredLine(v, line);
  Pause(v);
}

}  // namespace

char DrawLocation(Visit& v, const LocationScreen& screen) {
  Header(v, screen.title);
  Divider(v, screen.motif, screen.dividerColour);
  v.door.SetColour(screen.textColour);
  for (std::string_view line : screen.narrative) WriteColouredLine(v, line);
  WriteColouredLine(v, "");
  v.door.SetColour(screen.leadInColour);
  WriteColouredLine(v, screen.leadIn);
  WriteColouredLine(v, "");
  MenuRows(v, screen.menu, screen.labelColour);
  return Prompt(v);
}

char ShowLocation(Visit& v, Place where) {
  const LocationScreen* screen = ScreenOf(where);
  if (!screen) return 0;
  if (screen->guard)
    if (const char key = screen->guard(v, *screen)) return key;
  return screen->draw ? screen->draw(v, *screen) : DrawLocation(v, *screen);
}

void WakeDocks(Visit& v) { LocationsWake(v, kWakeDocks); }
void WakeMendedNet(Visit& v) { LocationsWake(v, kWakeMendedNet); }
void WakeGuttedShark(Visit& v) { LocationsWake(v, kWakeGuttedShark); }
void WakeIsland(Visit& v) { LocationsWake(v, kWakeIsland); }
