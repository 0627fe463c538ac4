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

constexpr std::string_view kPathLeadIn = "       After looking around, you decide to";

constexpr std::string_view kDeadEndText[] = {
    "       The path winds past exotic plants with leaves as large as sails,",
    "       and strange animals watch you from the branches above.  After a",
    "       while the path simply dead-ends into the thick of the jungle.",
};
constexpr MenuItem kDeadEndMenu[] = {
    {"H", "ead towards the caverns "},
    {"E", "nter the Jungle"},
    {"`%V", "iew yourself"},
    {"`@R", "eturn to the main gate"},
};

constexpr std::string_view kDeadEndLostText[] = {
    "       You wander lost through the undergrowth for what seems like hours,",
    "       until at last you stumble out onto a path you know: the familiar",
    "       jungle path that dead-ends not far from the main gate.",
};
constexpr MenuItem kDeadEndLostMenu[] = {
    {"H", "ead towards the coast"},
    {"E", "nter the Jungle"},
    {"`%V", "iew yourself"},
    {"`@R", "eturn to the main gate"},
};

constexpr std::string_view kCaveText[] = {
    "       The path ends on a narrow beach below huge cliffs.  Waves crash on",
    "       the rocks, gulls wheel overhead, and at the foot of the cliffs a dark",
    "       opening leads into the caverns that run deep beneath the island.",
};
constexpr std::string_view kCaveLostText[] = {
    "       You wander lost for a while, pushing through vines and ferns, until",
    "       you hear the sound of surf.  You come out at the shore near the",
    "       caverns, where a dark opening gapes at the foot of the cliffs.",
};
constexpr MenuItem kCaveMenu[] = {
    {"F", "ollow the coastline to Ridev Iverid Eduroro ship"},
    {"E", "xplore the caverns"},
    {"B", "ury your treasure"},
    {"D", "ig up your treasure"},
    {"S", "it down on the beach and bandage your wounds"},
    {"`%V", "iew Yourself"},
    {"`@R", "eturn to the jungle path"},
};

constexpr LocationScreen kScreens[] = {
    {L::DeadEndPath, "DEAD END PATH", "=|", 6, 10, kDeadEndText, kPathLeadIn, 2, 2, kDeadEndMenu},
    {L::DeadEndPathLost, "DEAD END PATH", "=|", 6, 10, kDeadEndLostText, kPathLeadIn, 2, 2,
     kDeadEndLostMenu},
    {L::CaveEntrance, "CAVERN ENTRANCE", "#|", 15, 11, kCaveText, kPathLeadIn, 11, 3, kCaveMenu},
    {L::CaveEntranceLost, "CAVERN ENTRANCE", "#|", 15, 11, kCaveLostText, kPathLeadIn, 11, 3,
     kCaveMenu},
};

Place PathsFirstAid(Visit& v, Place next) {
  CavernFirstAid(v);
  return next;
}

// The cavern entrance sends a confused explorer back to town with any key
// it has no row for; its lost form does not.
constexpr Route kRoutes[] = {
    {L::DeadEndPath, 'H', nullptr, L::CaveEntrance},
    {L::DeadEndPath, 'E', nullptr, L::TheJungle},
    {L::DeadEndPath, 'V', ShowStatusRoute, L::DeadEndPath},
    {L::DeadEndPath, 'R', nullptr, L::MainGate},
    {L::DeadEndPathLost, 'H', nullptr, L::CaveEntrance},
    {L::DeadEndPathLost, 'E', nullptr, L::TheJungle},
    {L::DeadEndPathLost, 'V', ShowStatusRoute, L::DeadEndPathLost},
    {L::DeadEndPathLost, 'R', nullptr, L::MainGate},

    {L::CaveEntrance, 'F', nullptr, L::ZavuredShip},
    {L::CaveEntrance, 'E', nullptr, L::Caverns},
    {L::CaveEntrance, 'B', BuryGoldRoute, L::CaveEntrance},
    {L::CaveEntrance, 'D', DigUpGoldRoute, L::CaveEntrance},
    {L::CaveEntrance, 'S', PathsFirstAid, L::CaveEntrance},
    {L::CaveEntrance, 'V', ShowStatusRoute, L::CaveEntrance},
    {L::CaveEntrance, 'R', nullptr, L::DeadEndPathLost},
    {L::CaveEntrance, '*', nullptr, L::MainStreet},
    {L::CaveEntranceLost, 'F', nullptr, L::ZavuredShip},
    {L::CaveEntranceLost, 'E', nullptr, L::Caverns},
    {L::CaveEntranceLost, 'B', BuryGoldRoute, L::CaveEntranceLost},
    {L::CaveEntranceLost, 'D', DigUpGoldRoute, L::CaveEntranceLost},
    {L::CaveEntranceLost, 'S', PathsFirstAid, L::CaveEntranceLost},
    {L::CaveEntranceLost, 'V', ShowStatusRoute, L::CaveEntranceLost},
    {L::CaveEntranceLost, 'R', nullptr, L::DeadEndPathLost},
};

constexpr PlaceTable kPaths{kScreens, kRoutes};

}  // namespace

const PlaceTable& PathPlaces() { return kPaths; }
