// The wild: the jungle crossroads and the paths, the jungle and cavern
// screens with their events, the native village with Chief Woopom, and the
// Zavured house.  Its fights are combat's (game/combat/combat.h).
//
// Sections of this header, by file:
//   wild.cpp        the JUNGLE and CAVERNS screens, FindMushrooms, Explore
//   events.cpp      JungleEvents, CaveEvents
//   crossroads.cpp  the jungle crossroads, the herbs, first aid, the search
//                   party and the path behind the Zavured house
//   paths.cpp       the dead-end path and the cavern entrance
//   village.cpp     the native village, its outskirts, the fire circle,
//                   the chief's hut, Hoomba and the witch doctor
//   chief.cpp       Chief Woopom's answers, pipe, game and chest
//   zavured.cpp     the Zavured house, Mrs. Zavured and the master's ship
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "game/combat/combat.h"
#include "game/map/places.h"

struct Visit;

// The wild's places.
namespace Location {
inline constexpr Place DeadEndPath{"DeadEndPath"};
inline constexpr Place DeadEndPathLost{"DeadEndPathLost"};
inline constexpr Place CaveEntrance{"CaveEntrance"};
inline constexpr Place CaveEntranceLost{"CaveEntranceLost"};
inline constexpr Place TheJungle{"TheJungle"};   // the crossroads
inline constexpr Place Lost{"Lost"};
inline constexpr Place Jungle{"Jungle"};         // the fight screens
inline constexpr Place Caverns{"Caverns"};
inline constexpr Place VillageOutskirts{"VillageOutskirts"};
inline constexpr Place VillageOutskirtsLost{"VillageOutskirtsLost"};
inline constexpr Place NativeVillage{"NativeVillage"};
inline constexpr Place FireCircle{"FireCircle"};
inline constexpr Place ChiefsHut{"ChiefsHut"};
inline constexpr Place Hoomba{"Hoomba"};
inline constexpr Place WitchDoctor{"WitchDoctor"};
inline constexpr Place ZavuredHouseFront{"ZavuredHouseFront"};
inline constexpr Place ZavuredHouseBack{"ZavuredHouseBack"};
inline constexpr Place ZavuredShip{"ZavuredShip"};
}  // namespace Location

// Each file's share of the map.
[[nodiscard]] const PlaceTable& WildPlaces();         // wild.cpp
[[nodiscard]] const PlaceTable& CrossroadsPlaces();   // crossroads.cpp
[[nodiscard]] const PlaceTable& PathPlaces();         // paths.cpp
[[nodiscard]] const PlaceTable& VillagePlaces();      // village.cpp
[[nodiscard]] const PlaceTable& ZavuredPlaces();      // zavured.cpp

// ---------------------------------------------------------------- wild.cpp

// Which screen and which creatures an explore key uses.
struct ExploreTables {
  EncounterStyle style = EncounterStyle::Jungle;
  Terrain creatures = Terrain::Jungle;
};

constexpr ExploreTables kMainJungle{EncounterStyle::Jungle, Terrain::Jungle};
constexpr ExploreTables kMainCaverns{EncounterStyle::Cavern, Terrain::Cavern};

// An owned island of IslandTerrainType 2 (Mountainous) or 4 (Jungle) is
// explored on the JUNGLE screen with the cavern creatures; any other terrain
// on the CAVERNS screen with the cavern creatures.
[[nodiscard]] ExploreTables IslandExploreTables(int islandTerrainType);

// The two screens: draw, read one key, return it upper-cased.  "E" with no
// fight left shows the tiredness (or lantern) text and returns "S".
[[nodiscard]] char JungleScreen(Visit& v);
[[nodiscard]] char CavernsScreen(Visit& v);
// The screen for `tables.style`.
[[nodiscard]] char ExploreScreen(Visit& v, ExploreTables tables);

// The "E" key of either screen: one encounter with the chosen tables (the
// visit's creature tables are loaded first if they are not yet).
void Explore(Visit& v, ExploreTables tables);

// Adds `heal` to HitPoints up to MaxHitPoints; hit points already above the
// maximum are kept, never lowered.  The herbs and the mushrooms heal so.
void HealWithinMaximum(Visit& v, int heal);
// Heals Random(100)+10, never above MaxHitPoints; free and repeatable.
void FindMushrooms(Visit& v);

// ---------------------------------------------------------------- events.cpp

// The ten random events of each terrain, one drawn per call.
void JungleEvents(Visit& v);
void CaveEvents(Visit& v);
// One event by number 1..10 (the draw is used for its own rolls).
void JungleEvent(Visit& v, int number);
void CaveEvent(Visit& v, int number);

struct Trinket {
  const char* name;   // stored padded with blanks to 20 characters
  int16_t bonus;
  int16_t code;       // word number + 1 of the word it raises
};
extern const std::array<Trinket, 11> SkeletonTrinkets;

struct FoundWeapon {
  const char* name;   // stored padded with blanks to 20 characters
  int16_t weaponClass;
  int16_t index;
  int16_t bonus;
};
// [0] the common finds, [1] the fine finds.
extern const std::array<std::array<FoundWeapon, 11>, 2> FoundWeapons;

// ---------------------------------------------------------------- crossroads.cpp

// What a jungle crossroads screen returns: the upper-cased key and the
// LostRoll 1..1000 drawn after it, which the way test compares with
// Knowledge (found when Knowledge is at least the roll).
struct CrossroadsKey {
  char key = 0;
  int lostRoll = 0;
};
[[nodiscard]] CrossroadsKey TheJungleScreen(Visit& v);
[[nodiscard]] CrossroadsKey LostScreen(Visit& v);
// Heals Random(100)+10, never above MaxHitPoints; free and repeatable.
void FindHerbs(Visit& v);
// The cavern entrance's free first aid: HitPoints back to MaxHitPoints.
void CavernFirstAid(Visit& v);
// Costs one cavern fight (never below 0); the way back leads to town.
void WaitForSearchParty(Visit& v);
// The path behind the Zavured house towards Chief Woopom's: true when the
// player (Level above 3) finds the way, false when they turn back.
[[nodiscard]] bool JunglePath(Visit& v);

// ---------------------------------------------------------------- chief.cpp

// The chief's questions, until R.
void ChiefQuestions(Visit& v);
// Smoking with the chief: Level 8 and once a day; one of five dreams.
void ChiefsPipe(Visit& v);
// The game of two objects, once a day: the same pick as the chief's beats
// the player senseless, the other one is rewarded.
void ChiefsGame(Visit& v);
// Something from the chief's chest, once a day.
void ChiefsChest(Visit& v);

// ---------------------------------------------------------------- zavured.cpp

// The back door's killer, for the news entry.
constexpr std::string_view kZavuredWifeName = "`@Ridev Iverid Eduroro Wife";
