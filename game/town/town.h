// Town and commerce: shops, shipyard, taverns, the cellar, the black market,
// the town offices and owned islands.
//
// Sections of this header, by file:
//   itemoffer.cpp   putting an item into a carried slot, taking up a found
//                   weapon, and the swap question every seller asks
//   shops.cpp       the weapon and armour shops
//   offices.cpp     Sharky's cottage and the promotions, the guild training
//                   area, the town hall
//   island_claim.cpp the island claim of a new Ship Master
//   town_places.cpp  the main gate, the main street and the guilds
//   docks.cpp        the warehouse and docks area
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "game/combat/combat.h"
#include "game/data/roster.h"
#include "game/places.h"

struct Visit;

// The town's places.
namespace Location {
inline constexpr Place MainGate{"MainGate"};
inline constexpr Place MainStreet{"MainStreet"};
inline constexpr Place Guilds{"Guilds"};
inline constexpr Place WarehouseArea{"WarehouseArea"};
}  // namespace Location

// ---------------------------------------------------------------- town_places.cpp
[[nodiscard]] const PlaceTable& TownPlaces();

// ---------------------------------------------------------------- docks.cpp
[[nodiscard]] const PlaceTable& DocksPlaces();

// ---------------------------------------------------------------- itemoffer.cpp

// A carried item: its name, the amount it adds while carried and the code of
// the word it adds to (the stats word number plus one).
struct OfferedItem {
  std::string name;
  int16_t bonus = 0;
  int16_t code = 0;
};

// A weapon taken up as it is: its class, table index and skill bonus.
struct OfferedWeapon {
  std::string name;
  int16_t weaponClass = 1;
  int16_t index = 1;
  int16_t bonus = 0;
};

// The item goes into carried slot 1 (Item1) or 2 (Item2) of the current
// player: the old item's bonus is taken off, the name (padded to 20) and the
// new bonus and code are stored, and the new bonus is added.  The old item
// is gone.  Any other slot number changes nothing.
void PutItemInSlot(Visit& v, int itemSlot, const OfferedItem& item);

// The weapon replaces the carried one: Skill loses the old WeaponBonus and
// gains the new one; WeaponName, WeaponIndex and WeaponClass are stored as
// given (the index unchanged even where the weapon table differs).
void TakeWeapon(Visit& v, const OfferedWeapon& weapon);

// Who asks the swap question; each has its own colours and texts.
// ChiefsFind: what the player finds in Chief Woopom's hut (his chest, the
// pipe's dream).
enum class ItemOfferUse { BuyTrinket, BuyGarment, TradeWithOldMan, BuyLuckyItem, ChiefsFind };

// The swap question, continuing the caller's screen: S puts the item into
// slot 1, T into slot 2, any other key declines with the use's text.  On a
// swap `price` (0 for none) is taken from Gold before the item goes in.
// Returns 1 or 2 for the slot filled, 0 when declined.
[[nodiscard]] int ItemOffer(Visit& v, const OfferedItem& item, ItemOfferUse use,
                            int32_t price = 0);

// ---------------------------------------------------------------- shops.cpp

// The shop menus: draw, read one key, clear the screen, return the key
// upper-cased (B buy, S sell, V view yourself, R back to the guilds).
[[nodiscard]] char WeaponShopMenu(Visit& v);
[[nodiscard]] char ArmourShopMenu(Visit& v);
// The purchase dialogues: the note, the list, then the one-item rule, the
// money and the question, in that order.
void BuyWeapon(Visit& v);
void BuyArmour(Visit& v);
// The sale dialogues (also the black market's): half the table price, the
// starting item laughed at; an index outside the table sells for $0.
void SellWeapon(Visit& v);
void SellArmour(Visit& v);
[[nodiscard]] int32_t WeaponSellPrice(const EquipmentTables& t, int index);
[[nodiscard]] int32_t ArmourSellPrice(const EquipmentTables& t, int index);
// A whole visit to a shop: its menu and dialogues until R.
void WeaponShop(Visit& v);
void ArmourShop(Visit& v);

// ---------------------------------------------------------------- offices.cpp

// The experience that reaches a Level (0 for level 1 and outside 1..10) and
// the title granted with it.
[[nodiscard]] int32_t ExperienceForLevel(int level);
[[nodiscard]] std::string_view TitleOfLevel(int level);

// Sharky's cottage: returns the key (S status, I duel, A ask, V, R).
[[nodiscard]] char SharkyMenu(Visit& v);
// One help topic chosen and shown; returns the key ("R" and unlisted keys
// show nothing).
[[nodiscard]] char AskSharky(Visit& v);
// The promotion request: one level at most, with its gains, the creature
// tables for the new level and the news entry; then the island claim when
// it is open (a new Ship Master, or one whose claim was never answered).
void StatusChange(Visit& v);
// True for a player at level 6 or above who has no island and has not
// declined the claim.
[[nodiscard]] bool IslandClaimOpen(const Visit& v);
// A whole visit to the cottage until R, or A's questions until R.
void Sharkys(Visit& v);

// The training area, once a day.
void GuildTraining(Visit& v);

// The town hall: returns the key; a player thrown out today is turned away
// with "R".
[[nodiscard]] char TownHallMenu(Visit& v);
void TalkToIris(Visit& v);
void IrisAway(Visit& v);
// A whole visit to the town hall, until R or being thrown out.
void TownHall(Visit& v);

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
