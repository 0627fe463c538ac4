// The Zavured house at the end of the main street: its front door, the
// garden behind it with the path to the chief and the way down to the cove
// where the master's ship lies at anchor.
#include "game/combat/combat.h"

#include "game/console/console.h"
#include "game/play.h"
#include "game/town/town.h"
#include "game/visit.h"

namespace {

namespace L = Location;

// Shared by the front and back screens, so that both sides of the house carry the same heading;
// the ship has its own.
constexpr std::string_view kHouseTitle = "RIDEV IVERID EDURORO HOUSE";

constexpr std::string_view kHouseFrontText[] = {
    "       At the very end of the main street stands a plush bungalow with a",
    "       deep porch, shuttered windows and a garden kept by many hands.  This",
    "       is the home of Ridev Iverid Eduroro, master of the island.",
};
constexpr MenuItem kHouseFrontMenu[] = {
    {"K", "nock on the front door"},
    {"O", "pen the door and walk in"},
    {"G", "o around back to look around"},
    {"`@R", "eturn to town"},
};

constexpr std::string_view kHouseBackText[] = {
    "       Behind the house a narrow path leads off into the jungle, and a worn",
    "       path runs down towards the coast.  The back door looks weak; its",
    "       hinges are rusted and the wood is half rotten.",
};
constexpr MenuItem kHouseBackMenu[] = {
    {"B", "reak into Ridev Iverid Eduroro House"},
    {"F", "ollow Path into the dense Jungle"},
    {"W", "alk down path towards the coast"},
    {"`@R", "eturn to the front of the House"},
};

constexpr std::string_view kShipText[] = {
    "       From the top of the cliff you look down into a hidden cove.  There",
    "       at anchor lies Ridev Iverid Eduroro' enormous ship, her guns run out",
    "       and her crew swarming over the rigging.",
};
constexpr MenuItem kShipMenu[] = {
    {"F", "ollow path down coastline"},
    {"T", "ake Ridev Iverid Eduroro ship out for a spin"},
    {"`@R", "eturn to Ridev Iverid Eduroro House"},
};

// Each lead-in is written out here because no two screens share one. The ship also differs from
// the house in its colours, and none of the three screens names a guard.
constexpr LocationScreen kScreens[] = {
    {L::ZavuredHouseFront, kHouseTitle, "=+", 6, 14, kHouseFrontText,
     "       You stand at the front door and decide to: ", 2, 2, kHouseFrontMenu},
    {L::ZavuredHouseBack, kHouseTitle, "=+", 6, 14, kHouseBackText,
     "       No one is around.  You decide to", 2, 2, kHouseBackMenu},
    {L::ZavuredShip, "SHIP", "=+", 6, 11, kShipText, "       You decide to", 11, 3, kShipMenu},
};

// JunglePath decides the outcome: true lets the player through to `next`, the chief's hut, and
// false puts them back behind the house. The hut's own 'R' route leads to the native village, so a
// player who arrives this way does not return to the garden by that key.
Place ZavuredJunglePath(Visit& v, Place next) {
  return JunglePath(v) ? next : L::ZavuredHouseBack;
}

Place ZavuredShipForASpin(Visit& v, Place next) {
  // No header or divider is drawn for this reply, so the screen is cleared here first.
  v.door.ClearScreen();
  WriteColouredLine(v, "       \"Yeah Right!\"  You realize that this is probably a bad idea.");
  WriteColouredLine(v, "       If that were the case, then why would Ridev Iverid Eduroro need");
  WriteColouredLine(v, "       all these men running around which he calls his Crew?");
  // The wait lets the player read the reply before the route goes on to `next`, which is the ship
  // screen again.
  Pause(v);
  return next;
}

// The places form a chain: 'G' leads from front to back, 'W' on to the ship and 'F' from there to
// the cave entrance, while 'R' steps back one place at a time until the front door gives onto the
// main street. A row whose destination is its own location keeps the player where they are.
constexpr Route kRoutes[] = {
    {L::ZavuredHouseFront, 'K', nullptr, L::ZavuredHouseFront},   // the knock
    {L::ZavuredHouseFront, 'O', nullptr, L::ZavuredHouseFront},   // Mrs. Zavured
    {L::ZavuredHouseFront, 'G', nullptr, L::ZavuredHouseBack},
    {L::ZavuredHouseFront, 'R', nullptr, L::MainStreet},
    {L::ZavuredHouseBack, 'B', nullptr, L::ZavuredHouseBack},   // the break-in
    {L::ZavuredHouseBack, 'F', ZavuredJunglePath, L::ChiefsHut},
    {L::ZavuredHouseBack, 'W', nullptr, L::ZavuredShip},
    {L::ZavuredHouseBack, 'R', nullptr, L::ZavuredHouseFront},
    {L::ZavuredShip, 'F', nullptr, L::CaveEntrance},
    {L::ZavuredShip, 'T', ZavuredShipForASpin, L::ZavuredShip},
    {L::ZavuredShip, 'R', nullptr, L::ZavuredHouseBack},
};

constexpr PlaceTable kZavured{kScreens, kRoutes};

}  // namespace

// The reference points to a constant with static storage, so it can be kept for the whole run.
const PlaceTable& ZavuredPlaces() { return kZavured; }
