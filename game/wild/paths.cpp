// The paths outside the town: the dead-end path from the main gate and the
// cavern entrance on the beach, each also as the lost explorer finds it
// (the same keys, other words).
#include "game/combat/combat.h"

#include "game/console/console.h"
#include "game/sea/sea.h"
#include "game/visit/play.h"
#include "game/town/town.h"
#include "game/visit/visit.h"
#include "game/wild/wild.h"

namespace {

namespace L = Location;

// Shared by all four screens and left unfinished on purpose: the menu entries complete the
// sentence.
constexpr std::string_view kPathLeadIn = "       After looking around, you decide to";

constexpr std::string_view kDeadEndText[] = {
    "       The path winds past exotic plants with leaves as large as sails,",
    "       and strange animals watch you from the branches above.  After a",
    "       while the path simply dead-ends into the thick of the jungle.",
};
// A label carries on from its key letter, so H and "ead" read as "Head". A key may have a colour
// code in front, but its row in kRoutes names the bare letter, as with V and R here. A new entry
// needs a route for each place that shows the menu.
constexpr MenuItem kDeadEndMenu[] = {
    {.key = "H", .label = "ead towards the caverns "},
    {.key = "E", .label = "nter the Jungle"},
    {.key = "`%V", .label = "iew yourself"},
    {.key = "`@R", .label = "eturn to the main gate"},
};

constexpr std::string_view kDeadEndLostText[] = {
    "       You wander lost through the undergrowth for what seems like hours,",
    "       until at last you stumble out onto a path you know: the familiar",
    "       jungle path that dead-ends not far from the main gate.",
};
// Kept apart from kDeadEndMenu only for the wording of H, which speaks of the coast instead of the
// caverns; both lead to the cavern entrance.
constexpr MenuItem kDeadEndLostMenu[] = {
    {.key = "H", .label = "ead towards the coast"},
    {.key = "E", .label = "nter the Jungle"},
    {.key = "`%V", .label = "iew yourself"},
    {.key = "`@R", .label = "eturn to the main gate"},
};

constexpr std::string_view kCaveText[] = {
    "       The path ends on a narrow beach below huge cliffs.  Waves crash on",
    "       the rocks, gulls wheel overhead, and at the foot of the cliffs a dark",
    "       opening leads into the caverns that run deep beneath the island.",
};
// Only this narrative sets the lost screen apart from the plain one; title, colours and menu are
// the same.
constexpr std::string_view kCaveLostText[] = {
    "       You wander lost for a while, pushing through vines and ferns, until",
    "       you hear the sound of surf.  You come out at the shore near the",
    "       caverns, where a dark opening gapes at the foot of the cliffs.",
};
// Serves both forms of the cavern entrance, so a key added or changed here needs its route under
// CaveEntrance and under CaveEntranceLost.
constexpr MenuItem kCaveMenu[] = {
    {.key = "F", .label = "ollow the coastline to Ridev Iverid Eduroro ship"},
    {.key = "E", .label = "xplore the caverns"},
    {.key = "B", .label = "ury your treasure"},
    {.key = "D", .label = "ig up your treasure"},
    {.key = "S", .label = "it down on the beach and bandage your wounds"},
    {.key = "`%V", .label = "iew Yourself"},
    {.key = "`@R", .label = "eturn to the jungle path"},
};

// One screen for each place, tied to its routes by the same Location: .where here, .from in
// kRoutes. The plain and lost forms are separate places, so that an action such as V can return to
// the form the explorer was in, with its own text.
constexpr LocationScreen kScreens[] = {
    {.where = L::DeadEndPath, .title = "DEAD END PATH", .motif = "=|", .dividerColour = Colour::Brown,
     .textColour = Colour::LightGreen, .narrative = kDeadEndText, .leadIn = kPathLeadIn,
     .leadInColour = Colour::Green, .labelColour = Colour::Green, .menu = kDeadEndMenu},
    {.where = L::DeadEndPathLost, .title = "DEAD END PATH", .motif = "=|", .dividerColour = Colour::Brown,
     .textColour = Colour::LightGreen, .narrative = kDeadEndLostText, .leadIn = kPathLeadIn,
     .leadInColour = Colour::Green, .labelColour = Colour::Green, .menu = kDeadEndLostMenu},
    {.where = L::CaveEntrance, .title = "CAVERN ENTRANCE", .motif = "#|", .dividerColour = Colour::White,
     .textColour = Colour::LightCyan, .narrative = kCaveText, .leadIn = kPathLeadIn,
     .leadInColour = Colour::LightCyan, .labelColour = Colour::Cyan, .menu = kCaveMenu},
    {.where = L::CaveEntranceLost, .title = "CAVERN ENTRANCE", .motif = "#|", .dividerColour = Colour::White,
     .textColour = Colour::LightCyan, .narrative = kCaveLostText, .leadIn = kPathLeadIn,
     .leadInColour = Colour::LightCyan, .labelColour = Colour::Cyan, .menu = kCaveMenu},
};

// Fits CavernFirstAid, which takes only the visit, to the form a route's action needs. Handing
// back next unchanged lets the row decide where the explorer ends up, so one function serves both
// forms of the entrance.
Place PathsFirstAid(Visit& v, Place next) {
  CavernFirstAid(v);
  return next;
}

// The cavern entrance sends a confused explorer back to town with any key
// it has no row for; its lost form does not.
constexpr Route kRoutes[] = {
    {.from = L::DeadEndPath, .key = 'H', .next = L::CaveEntrance},
    {.from = L::DeadEndPath, .key = 'E', .next = L::TheJungle},
    {.from = L::DeadEndPath, .key = 'V', .action = ShowStatusRoute, .next = L::DeadEndPath},
    {.from = L::DeadEndPath, .key = 'R', .next = L::MainGate},
    {.from = L::DeadEndPathLost, .key = 'H', .next = L::CaveEntrance},
    {.from = L::DeadEndPathLost, .key = 'E', .next = L::TheJungle},
    {.from = L::DeadEndPathLost, .key = 'V', .action = ShowStatusRoute, .next = L::DeadEndPathLost},
    {.from = L::DeadEndPathLost, .key = 'R', .next = L::MainGate},

    {.from = L::CaveEntrance, .key = 'F', .next = L::ZavuredShip},
    {.from = L::CaveEntrance, .key = 'E', .next = L::Caverns},
    {.from = L::CaveEntrance, .key = 'B', .action = BuryGoldRoute, .next = L::CaveEntrance},
    {.from = L::CaveEntrance, .key = 'D', .action = DigUpGoldRoute, .next = L::CaveEntrance},
    {.from = L::CaveEntrance, .key = 'S', .action = PathsFirstAid, .next = L::CaveEntrance},
    {.from = L::CaveEntrance, .key = 'V', .action = ShowStatusRoute, .next = L::CaveEntrance},
    {.from = L::CaveEntrance, .key = 'R', .next = L::DeadEndPathLost},
    {.from = L::CaveEntrance, .key = '*', .next = L::MainStreet},
    {.from = L::CaveEntranceLost, .key = 'F', .next = L::ZavuredShip},
    {.from = L::CaveEntranceLost, .key = 'E', .next = L::Caverns},
    {.from = L::CaveEntranceLost, .key = 'B', .action = BuryGoldRoute, .next = L::CaveEntranceLost},
    {.from = L::CaveEntranceLost, .key = 'D', .action = DigUpGoldRoute, .next = L::CaveEntranceLost},
    {.from = L::CaveEntranceLost, .key = 'S', .action = PathsFirstAid, .next = L::CaveEntranceLost},
    {.from = L::CaveEntranceLost, .key = 'V', .action = ShowStatusRoute, .next = L::CaveEntranceLost},
    {.from = L::CaveEntranceLost, .key = 'R', .next = L::DeadEndPathLost},
};

// Joins the screens to the routes, and so stands after both. A walk through them: H on the
// dead-end path leads to the cavern entrance, R there leads to the lost form of the path, not the
// plain one, and R again to the main gate. Both forms of the entrance return this way. Rows with
// an action name their own place as next, so the explorer stays where he was.
constexpr PlaceTable kPaths{kScreens, kRoutes};

}  // namespace

// The way out of this file for the tables above, which are otherwise private to it. The reference
// is to a constant that lasts as long as the program, so a caller may keep it and has nothing to
// release.
const PlaceTable& PathPlaces() { return kPaths; }
