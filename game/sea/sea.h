// The sea: the sea screen with its fights and events, the raids on other
// players' islands, the Black Island, and the owned island: its claim, its
// harbour and actions, and the Gutted Shark's trade in island locations.
//
// Sections of this header, by file:
//   sea.cpp         the sea screen, sea fights and events, the plunder and
//                   the island search
//   raids.cpp       the raid on another player's island and its plunder
//   blackisland.cpp the Black Island: its fortress, its ruler, the rebirth
//   island_claim.cpp the island claim of a new Ship Master
//   island_locations.cpp the Gutted Shark's island location service and
//                    the players' island locations files
//   islands.cpp      the owned island's harbour and its actions, the
//                    buried gold
#pragma once

#include <span>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/combat/combat.h"
#include "game/data/roster.h"
#include "game/map/places.h"

struct Visit;
struct PlayerKey;

// The sea's places.
namespace Location {
inline constexpr Place Sea{"Sea"};
inline constexpr Place Island{"Island"};                 // the own island's harbour
inline constexpr Place IslandJungle{"IslandJungle"};     // exploring it
inline constexpr Place IslandCaverns{"IslandCaverns"};
}  // namespace Location

// Each file's share of the map.
[[nodiscard]] const PlaceTable& SeaPlaces();          // sea.cpp
[[nodiscard]] const PlaceTable& IslandPlaces();       // islands.cpp

// ---------------------------------------------------------------- sea.cpp

// A plunder's screen below its narrative, the sea's and the raid's alike:
// what the crew finds, numbered, the hold as it is, and the question.
struct PlunderRow {
  std::string_view name;   // padded to 12 ("Food Stuffs ")
  int amount = 0;
};
void WritePlunderRows(Visit& v, std::span<const PlunderRow> rows);

// Below a fight's figures, the sea's and the raid's alike: "(A)ttack" and
// "(R)un" in `colour`, asked until one of them; 'A' or 'R'.
char AskAttackOrRun(Visit& v, int colour);

// The sea screen: draws, reads one key and returns it upper-cased, after
// handling three keys itself: S with no sea battle left is the storm and
// becomes "H"; T without an island is refused and becomes "X"; L runs the
// search for an island by its location number (and the island screen when
// it is found), and stays "L".
[[nodiscard]] char SeaMenu(Visit& v);
// One round of a sea fight against a creature of `record`: the ship's gun
// skill against the opponent's defence, the opponent's attack against the
// ship defence; neither blow is applied here.
[[nodiscard]] RoundResult ExchangeBlowsAtSea(Visit& v, const CreatureLevelRecord& record);
// One sea battle for the current player: spends one of ShipEncountersLeft,
// then a ship or sea creature of the player's level (or, one time in six,
// a sea event).  A captain whose hull runs out is sunk: dead for the day.
void SeaEncounter(Visit& v);
// One of the ten sea events, drawn (a level 10 captain meets the Black
// Island, event 10, one time in two more); SeaEvent runs one by number.
void SeaEvents(Visit& v);
void SeaEvent(Visit& v, int number);
// The cargo of a beaten vessel (entry k of the level's names) hauled into
// the hold as far as HoldSpace goes.  The digits of `noCargoCode` name the
// entries that carry none.
void PlunderVessel(Visit& v, int k, int noCargoCode);

// ---------------------------------------------------------------- raids.cpp

// The raid on the island of `owner` (found at sea by its location).  Spends
// one of the day's player fights.  Every outcome that touches the owner is
// committed at once through ChangeOtherPlayer.  An owner asleep at home is
// fought by PlayerAttack itself, his awake lock held; one playing on some
// node now is away, and his island is plundered without a fight.  Returns
// the raid-outcome flag: 1 when the raider was killed (sunk by the fort or
// slain by the owner at home; IsDead is then 1), else 0.
int RaidIsland(Visit& v, const PlayerKey& owner);
// The loot stored on the owner's island hauled into the hold, each kind
// only as far as it is still stored on disk and the hold reaches.
void PlunderIsland(Visit& v, const PlayerKey& owner);

// ---------------------------------------------------------------- blackisland.cpp

// Sea events 9 and 10: the sight of the Black Island, and for a captain of
// Level 10 with a player fight left the voyage, the fortress, the ruler,
// the crown and the rebirth.  The crown and the rebirth (under the game's
// name "Nameless Pirate", until the victor types his alias) are saved
// together before the crown is shown.
void BlackIsland(Visit& v);
// The ruler of the Black Isle now ("Black.txt", created with the first ruler
// of a new game, "`7Captain Death", when missing).  Every place that names
// the ruler reads him here.
[[nodiscard]] std::string BlackIsleRulerNow();
// Whether a handle is the ruler's: compared as handles are (colour codes,
// case, trailing blanks and full stops aside), the first ruler under any
// name older games' files gave him.
[[nodiscard]] bool IsBlackIsleRuler(std::string_view handle);
// The ship against the Ultimate Dark Fortress: 1 when the ship was sunk, 0
// when the fortress fell.
[[nodiscard]] int StormFortress(Visit& v);
// The fight against the ruler: 1 when the player was slain, 0 when the
// ruler fell.
[[nodiscard]] int FightRuler(Visit& v, std::string_view ruler);
// The victor's fresh start: a level 1 character with a Barque, who keeps
// gold, buried gold, island, cargo, Knowledge, HoldCapacity and Lodging.
void Rebirth(Visit& v);

// ---------------------------------------------------------------- island_claim.cpp

// 1 once the player answered the island claim with "D": the claim is then
// never offered again.  0 in every file written before the claim recorded
// it, and for a claim whose line dropped before an answer.
inline constexpr Stat kIslandClaimDeclined = Stat::Reserved68;

// An island as the seeker finds it, before it is claimed.
struct IslandFound {
  int16_t width = 3;             // 3..29
  int16_t length = 3;            // 3..15
  int16_t terrainType = 1;       // 1 Cavernous, 2 Mountainous, 3 Volcanic, 4 Jungle
  int16_t inhabitantsType = 1;   // 1..8
  int16_t locationRoll = 0;      // 0..9
  int32_t number = 0;            // 1..65535, no other island's
};
// Draws an island, in the order width, length, terrain, inhabitants,
// location, number (drawn again while a slot 1..count holds it).
[[nodiscard]] IslandFound GenerateIsland(const PlayerRoster& roster, int count, const Draw& draw);
// The claim dialogue; a made claim is saved to the roster at once.
void ClaimIsland(Visit& v);

// ---------------------------------------------------------------- island_locations.cpp

// The heading line of every island locations file.
inline constexpr std::string_view kIslandLocationsHeading = "EXPLORERS NAME       :LOCATION    :ISLAND NAME";
// The line a bought location adds to the buyer's file: the owner's handle
// as stored (widened by two blanks for each backtick), the location and the
// island's name.
[[nodiscard]] std::string IslandLocationLine(std::string_view handle, int32_t location,
                                             std::string_view islandName);
// The Gutted Shark bartender's service: 50000 g.p. for the location of
// another player's island, 10000 when that player owns none.  The owner is
// looked up again on disk when the money changes hands.
void IslandLocationService(Visit& v);

// ---------------------------------------------------------------- islands.cpp

// The island's harbour screen: draws, reads one key, returns it upper-cased.
[[nodiscard]] char IslandMenu(Visit& v);
// The island's actions.  Changes to the island's stores and fort are
// committed at once under the roster lock against the record on disk.
void StoreLoot(Visit& v);
void PutLoot(Visit& v);
void ImproveDefence(Visit& v);
void RepairFort(Visit& v);
void TradeWithNatives(Visit& v);
void Fraternize(Visit& v);
// Also at the main gate and the cavern entrance.  An amount beyond what a
// purse holds is refused like any amount too large.
void BuryGold(Visit& v);
void DigUpGold(Visit& v);
Place BuryGoldRoute(Visit& v, Place next);
Place DigUpGoldRoute(Visit& v, Place next);

// What the natives hold out when fraternizing, drawn by Random(20).
struct NativeObject {
  const char* name;   // as stored: 20 characters with colour codes
  int16_t code;       // the word it raises plus one
  int16_t bonus;
};
extern const std::array<NativeObject, 20> NativeObjects;
