// Town and commerce: shops, shipyard, taverns, the cellar, the black market
// and the town offices.
//
// Sections of this header, by file:
//   itemoffer.cpp   putting an item into a carried slot, taking up a found
//                   weapon, and the swap question every seller asks
//   shops.cpp       the weapon and armour shops
//   offices.cpp     Sharky's cottage and the promotions, the guild training
//                   area, the town hall
//   town_places.cpp  the main gate, the main street and the guilds
//   docks.cpp        the warehouse and docks area
//   taverns.cpp      the Mended Net and the Gutted Shark: their rooms,
//                    drinks, meals, rooms to rent, bartenders and bouncer
//   shipyard.cpp     the shipyard, the cargo sale and the hull repairs
//   cellar.cpp       the cellar below the Gutted Shark: the stairs, the room
//                    and the layout its tables share
//   cellar_games.cpp the cellar's two gambling tables and their bets
//   cellar_dealers.cpp the cellar's old man and fortune teller
//   blackmarket.cpp  the hooded man's trinkets, garments, armour and weapons
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "game/combat/combat.h"
#include "game/data/roster.h"
#include "game/map/places.h"

struct Visit;

// The town's places.
namespace Location {
inline constexpr Place MainGate{"MainGate"};
inline constexpr Place MainStreet{"MainStreet"};
inline constexpr Place Guilds{"Guilds"};
inline constexpr Place WarehouseArea{"WarehouseArea"};
inline constexpr Place MendedNet{"MendedNet"};
inline constexpr Place MendedNetTable{"MendedNetTable"};
inline constexpr Place MendedNetBartender{"MendedNetBartender"};
inline constexpr Place Minstrels{"Minstrels"};
inline constexpr Place GuttedShark{"GuttedShark"};
inline constexpr Place GuttedSharkBar{"GuttedSharkBar"};
inline constexpr Place GuttedSharkBartender{"GuttedSharkBartender"};
}  // namespace Location
// ---------------------------------------------------------------- town_places.cpp
[[nodiscard]] const PlaceTable& TownPlaces();

// ---------------------------------------------------------------- docks.cpp
[[nodiscard]] const PlaceTable& DocksPlaces();

// ---------------------------------------------------------------- taverns.cpp
[[nodiscard]] const PlaceTable& TavernPlaces();

// The word the cellar's bouncer wants: the control file's CELLARPASS
// (upper-cased, at most the 10 characters the bouncer listens to), or
// "MAGPIE" when the file names none.
[[nodiscard]] std::string CellarPassword(const Visit& v);

// The taverns' counters, each a whole dialogue: a drink at the Gutted
// Shark (1 g.p.) or at the Mended Net (10 g.p.), a meal at the Mended Net
// (25 g.p.), and the two rooms to rent.  A room taken sets Lodging, takes
// the price and ends the visit (v.ended).
void GuttedSharkDrink(Visit& v);
void MendedNetDrink(Visit& v);
void MendedNetMeal(Visit& v);
void GuttedSharkRoom(Visit& v);
void MendedNetRoom(Visit& v);
// The bouncer at the cellar door: the right password leads into the cellar,
// any other word gets laughed at.
void CellarBouncer(Visit& v);

// ---------------------------------------------------------------- shipyard.cpp

// The shipyard's menu: draw, read one key, return it upper-cased (B buy,
// S sell, L list, C cargo, F fix, V view yourself, R back to the docks).
[[nodiscard]] char ShipyardMenu(Visit& v);
// The ten ships with their prices, "0".."9" for ships 1..10.
void ListShips(Visit& v);
// The purchase: refused while a ship is owned; the new ship's hull and hold,
// the cargo kept.
void BuyShip(Visit& v);
// The sale for half the table price: no ship, no hull, no hold; the maximum
// hull and the cargo kept.  An index outside the table sells for $0.
void SellShip(Visit& v);
[[nodiscard]] int32_t ShipSellPrice(const EquipmentTables& t, int index);
// The cargo sale at the day's prices (twice the price on a treasure fleet
// day), until R or "sell all".
void SellCargo(Visit& v);
// The hull repair at 25 gold a point, as far as the gold goes; no damage
// (a hull at or above its maximum) costs and changes nothing.
void RepairShip(Visit& v);
// A whole visit to the shipyard: its menu and dialogues until R or F.
void Shipyard(Visit& v);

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

// ---------------------------------------------------------------- cellar.cpp

// The cellar, entered from the bouncer after the right password: the
// stairs (robbed or waylaid one visit in five, which ends the cellar
// visit), then the cellar's menu until the player goes back upstairs.  The
// caller shows the Gutted Shark's main room again.
void EnterCellar(Visit& v);
// The stairs: true when the player was robbed or fought the thug.
[[nodiscard]] bool CellarAmbush(Visit& v);

// The cellar's screen: a cleared screen, the header and divider (the
// divider's colour code given), then the lines.
void CellarScreen(Visit& v, std::span<const std::string_view> lines,
                  std::string_view dividerCode = "`3");
// The cellar's prompt: writes `prompt`, reads a key and writes a blank
// line until the key (upper-cased) is one of `keys`; only the prompt repeats.
[[nodiscard]] char CellarAsk(Visit& v, std::string_view prompt, std::string_view keys);
// A cellar menu's prompt: a blank line, then CellarAsk with the rows' keys.
[[nodiscard]] char CellarMenuPrompt(Visit& v, std::string_view prompt, std::span<const MenuItem> rows);
// The cellar's menu rows stand as written: the label is the whole line.
void CellarRow(Visit& v, const MenuItem& row);
// The cellar's screen, then the wait.
void CellarShow(Visit& v, std::span<const std::string_view> lines);
// The prompt of most of the cellar's menus.
inline constexpr std::string_view kCellarDecide = "`7       You decide to: ";

// ---------------------------------------------------------------- cellar_games.cpp

// The gambling tables' menu, from the cellar's room.
void CellarGamble(Visit& v);

// A bet, after the caller has shown the gold in hand: 1..Gold, or at up and
// down (`zeroLeaves` false) also a first answer of 0, a game for nothing.
// At arm wrestling a first answer of 0 or one that is not a number leaves.
// Every refused answer says why and asks again; after a refusal an answer
// of 0, or one that is not a number, leaves.  A number beyond a bet's range
// is refused as unreadable, so no bet wraps.  Empty: the player left.
[[nodiscard]] std::optional<int16_t> ReadBet(Visit& v, bool zeroLeaves);

// The tables, each one dialogue.
void ArmWrestling(Visit& v);
void UpAndDownRules(Visit& v);
void UpAndDown(Visit& v);

// ---------------------------------------------------------------- cellar_dealers.cpp

// The old man's and the fortune teller's menus, from the cellar's room.
void CellarOldMan(Visit& v);
void CellarFortuneTeller(Visit& v);
// The old man's story of the item in carried slot 1 or 2, while the day's
// identifications last.
void IdentifyItem(Visit& v, int itemSlot);
// The old man's table: one free swap a day.
void TradeWithOldMan(Visit& v);
// The fortune teller: a lucky item for 500 and a fortune for 300, each once
// a day.
void BuyLuckyItem(Visit& v);
void TellFortune(Visit& v);
// What the old man calls the word a bonus code raises.
[[nodiscard]] std::string_view StatNameOf(int code);

// ---------------------------------------------------------------- blackmarket.cpp

// The hooded man's market, from the cellar: its menu until R.
void BlackMarket(Visit& v);
// Each a list, a choice and its purchase.
void BuyTrinket(Visit& v);
void BuyGarment(Visit& v);
void BuyBlackMarketArmour(Visit& v);
void BuyBlackMarketWeapon(Visit& v);
