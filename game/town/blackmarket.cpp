// The black market at the rear of the cellar, kept by a hooded man.
//
// He sells seventeen trinkets and seventeen garments, each of which takes
// one of the two carried item slots through the one swap question (the old
// item's bonus leaves, the new one arrives); five armours and ten weapons the
// town shops do not stock; and he buys weapon and armour back through the
// town shops' own sale dialogues.  A black-market armour or weapon is
// recorded with an index into the town's tables, and that entry, not the
// black-market price, is what the sale pays half of.
//
// As in the town, one weapon and one set of armour at a time: a player who
// carries anything but the starting weapon or armour is refused before the
// money is looked at.  The market keeps no state of its own.
#include <array>
#include <cstdint>
#include <string>

#include "game/console/console.h"
#include "game/data/roster.h"
#include "game/town/town.h"
#include "game/visit.h"

namespace {

using Lines = std::span<const std::string_view>;

constexpr std::string_view kMarketKeys = "1234567890ABCDEFG";
constexpr std::string_view kMarketPurchase = "`7       You decide to purchase: (N for none) : ";
constexpr std::string_view kMarketNoMoney[] = {"`7       Come back when you have enough money friend."};

// A trinket or a garment: the name its row shows, the name stored when it is
// carried, what it raises, and its price.
struct MarketItem {
  std::string_view shown;
  std::string_view name;
  int16_t bonus;
  int16_t code;
  int32_t price;
};

constexpr std::array<MarketItem, 17> kBlackMarketTrinkets{{
    {"`$Gold Chalice", "`$Gold Chalice      ", 50, 4, 300},
    {"feather pin and ink", "Feather pen with ink", 1, 65, 100},
    {"`7Flint and steel", "`7Flint and Steel   ", 3, 42, 200},
    {"`%Sharpening Stone", "`%Sharpening Stone  ", 1, 44, 150},
    {"`3Telescope", "`3Telescope         ", 3, 43, 1000},
    {"`6Coil of Rope", "`6Coil of Rope      ", 2, 44, 400},
    {"`6Plug of tobacco", "`6Plug of Tobacco   ", 1, 67, 50},
    {"`7Grappling hook", "`7Grappling Hook    ", 1, 44, 200},
    {"`7Cannon ball", "`7Cannon Ball       ", 2, 43, 50},
    {"`!Eye glasses", "`!Eye Glasses       ", 5, 5, 700},
    {"`2Tobacco pipe", "`0Tobacco Pipe     ", 5, 3, 600},
    {"`6Box of cigars", "`6Box of Cigars    ", 5, 9, 500},
    {"`5Bottle of Rum", "`5Bottle of Rum    ", 5, 9, 3000},
    {"`4Bottle of wine", "`4Bottle of Wine   ", 3, 65, 1500},
    {"`6Bottle of whisky", "`6Bottle of Wiskey ", 3, 3, 3000},
    {"`$Flask of Brandy", "`$Flask of Brandy  ", 5, 3, 5000},
    {"`@Jug of Ale", "`@Jug of Ale       ", 2, 65, 1000},
}};

constexpr std::array<MarketItem, 17> kBlackMarketGarments{{
    {"`$Gold Belt", "`$Gold Belt         ", 20, 9, 10000},
    {"`#Purple Scarf", "`#Purple Scarf      ", 5, 43, 5000},
    {"`5Kings Robe", "`5kings Robe        ", 25, 9, 6000},
    {"`2Merry Men Hat", "`2Merry Men Hat     ", 10, 41, 1000},
    {"`1Blue Pants", "`1Blue Pants        ", 10, 3, 1000},
    {"`6Brown Belt", "`6Brown Belt        ", 300, 4, 400},
    {"`6Brown Wallet", "`6Brown Wallet      ", 5, 5, 50},
    {"`4Red Hat", "`4Red Hat           ", 10, 5, 500},
    {"`@Rose Ball Gown", "`@Rose Ball Gown    ", 30, 5, 4500},
    {"`!Blue Gown", "`!Blue Ball Gown     ", 20, 5, 4000},
    {"`2Green Shirt", "`0Green Shirt       ", 15, 5, 600},
    {"`6Brown Shoes", "`6Brown Shoes       ", 100, 4, 100},
    {"`5Colored Gloves", "`5Colored Gloves    ", 5, 3, 300},
    {"`6Cow Boy Boots", "`6Cow Boy Boots     ", 20, 3, 1500},
    {"`9Backpack", "`9Back Pack         ", 5, 42, 1500},
    {"`$Gold Crown", "`$Gold Crown        ", 30, 9, 50000},
    {"`@Mini Skirt", "`@Mini Skirt        ", 10, 5, 2500},
}};

// An armour or a weapon: the name its row shows, the name stored, its bonus
// and class, the town table entry it is recorded as, and its price.
struct MarketGear {
  std::string_view shown;
  std::string_view name;
  int16_t bonus;
  int16_t gearClass;
  int16_t index;
  int32_t price;
};

constexpr std::array<MarketGear, 5> kBlackMarketArmours{{
    {"`6Bronze Fish Scales", "`6Bronze Fish Scales", 5, 2, 7, 9000},
    {"`7Tournament Chain", "`7Tournament Chain  ", 5, 2, 7, 10000},
    {"`0Sea Turtle Scale", "`0Sea Turtle Scale  ", 3, 1, 14, 35000},
    {"`$Aztec Armor", "`$Aztec Armor       ", 5, 1, 15, 50000},
    {"`!Tournament Plate", "`!Tournament Plate  ", 10, 1, 15, 100000},
}};

// The list shows the price each weapon is sold for, the one the purchase
// question names.
constexpr std::array<MarketGear, 10> kBlackMarketWeapons{{
    {"`6Composite Bow", "`6Composite Bow     ", 5, 4, 8, 25000},
    {"`6Long Bow", "`6Long Bow          ", 13, 3, 10, 30000},
    {"`7Num-Chucks", "`7Num-Chucks        ", 25, 2, 13, 40000},
    {"`7Samuri Sword", "`7Samuri Sword      ", 10, 3, 13, 45000},
    {"`6Bamboo Quarterstaff", "Bamboo Quarterstaff ", 7, 3, 11, 30000},
    {"`%Throwing Stars", "`%Throwing Stars    ", 20, 4, 13, 42000},
    {"`7Cudgel", "`7Cudgel            ", 8, 3, 10, 27000},
    {"`7Arquebus", "`7Antique Arquebus  ", 25, 4, 11, 30000},
    {"`6Boomarang", "`6Boomarang         ", 10, 4, 10, 22000},
    {"`7Boarding Pistol", "`7Boarding Pistol   ", 35, 4, 13, 38000},
}};

// A list row: the key, the shown name with its leading colour code, and the
// price, everything after the code filling 30 characters, then " g.p.".
void MarketRow(Visit& v, char key, std::string_view shown, int32_t price) {
  std::string lead;
  if (shown.size() >= 2 && shown[0] == '`') {
    lead = shown.substr(0, 2);
    shown.remove_prefix(2);
  }
  const std::string priceText = LongToText(price);
  const size_t used = shown.size() + priceText.size();
  const std::string blanks(used < 30 ? 30 - used : 1, ' ');
  WriteColouredLine(v, "`7        " + std::string(1, key) + ": " + lead + std::string(shown) + blanks +
                           priceText + " g.p.");
}

// The list, the choice, the money, then the swap question; the price is
// taken only on a swap.
void MarketBuyItem(Visit& v, const std::array<MarketItem, 17>& table, ItemOfferUse use) {
  constexpr std::string_view kLead[] = {"`7       You discover the following items on the table...", ""};
  CellarScreen(v, kLead);
  for (size_t i = 0; i < table.size(); ++i) MarketRow(v, kMarketKeys[i], table[i].shown, table[i].price);
  WriteColouredLine(v, "");
  const char key = CellarAsk(v, kMarketPurchase, std::string(kMarketKeys) + "N");
  if (key == 'N') return;
  const MarketItem& item = table[kMarketKeys.find(key)];
  if (GetPurse(v, Purse::Gold) < item.price) {
    CellarScreen(v, kMarketNoMoney);
    Pause(v);
    return;
  }
  (void)ItemOffer(v, {std::string(item.name), item.bonus, item.code}, use, item.price);
}

// What tells the armour counter from the weapon counter.
struct MarketGearLook {
  std::span<const std::string_view> lead;   // above the list
  Stat indexField;
  std::string_view oneOnly;                 // the refusal, in colour 7
  std::string_view shopTitle;               // of the decline screen
};

constexpr std::string_view kArmourLead[] = {"`7       You find the following armor avaliable here...", ""};
constexpr std::string_view kWeaponLead[] = {""};
constexpr MarketGearLook kArmourLook{kArmourLead, Stat::ArmourIndex,
                                     "       Sorry mate, one set of armor is about all you can handle",
                                     "ARMOR SHOP"};
constexpr MarketGearLook kWeaponLook{kWeaponLead, Stat::WeaponIndex,
                                     "       Sorry mate, one weapon is all you can handle.", "WEAPON SHOP"};

// The list, the checks and the purchase question; on Y the gear is fitted
// and paid for, then thanked for (the reasons of a refusal shown and
// waited on).
void MarketBuyGear(Visit& v, std::span<const MarketGear> table, const MarketGearLook& look,
                   void (*fit)(Visit&, const MarketGear&)) {
  CellarScreen(v, look.lead);
  for (size_t i = 0; i < table.size(); ++i) MarketRow(v, kMarketKeys[i], table[i].shown, table[i].price);
  WriteColouredLine(v, "");
  const char key = CellarAsk(v, kMarketPurchase, std::string(kMarketKeys.substr(0, table.size())) + "N");
  if (key == 'N') return;
  const MarketGear& gear = table[kMarketKeys.find(key)];

  if (GetStat(v, look.indexField) >= 2) {
    v.door.ClearScreen();
    v.door.SetColour(9);
    WriteColoured(v, "       Gullwrack: ");
    v.door.SetColour(3);
    WriteColouredLine(v, DividerText("=+"));
    v.door.SetColour(7);
    WriteColouredLine(v, look.oneOnly);
    Pause(v);
    return;
  }
  if (GetPurse(v, Purse::Gold) < gear.price) {
    CellarScreen(v, kMarketNoMoney);
    Pause(v);
    return;
  }
  v.door.SetColour(9);
  WriteColouredLine(v, "       Gullwrack: ");
  v.door.SetColour(7);
  WriteColouredLine(v, DividerText("=+"));
  WriteColoured(v, "       Purchase " + std::string(gear.name) + "     $" + LongToText(gear.price) +
                       "? [Y,N] :");
  const char answer = UpperKey(v.door.WaitKey());
  WriteColouredLine(v, "");
  if (answer != 'Y') {
    Header(v, look.shopTitle);
    Divider(v, "=+", 7);
    WriteColouredLine(v, "");
    WriteColouredLine(v, "       Maybe we can do business some other time.");
    Pause(v);
    return;
  }
  ApplyThenTell(
      v,
      [&] {
        fit(v, gear);
        AddPurse(v, Purse::Gold, -int64_t{gear.price});
      },
      [&] {
        WriteColouredLine(v, "");
        WriteColouredLine(v, "       Thank you for your purchase.");
      });
}

// ---------------------------------------------------------------- the menus

constexpr std::string_view kDecide = "`7       You decide to: ";

void MarketArmourCounter(Visit& v);
void MarketWeaponCounter(Visit& v);

constexpr MenuItem kMarketRows[] = {
    {"B", "`7                    `%(`1B`%)`7rowse throught the items", BuyTrinket},
    {"L", "`7                    `%(`1L`%)`7ook at the weapons", MarketWeaponCounter},
    {"E", "`7                    `%(`1E`%)`7xamine the Armors", MarketArmourCounter},
    {"C", "`7                    `%(`1C`%)`7heck out the Garments", BuyGarment},
    {"R", "`7                    `%(`@R`%)`7eturn to the cellar", nullptr, true},
};
void MarketDraw(Visit& v) {
  constexpr std::string_view kLines[] = {
      "`7       At the rear of the cellar stands a cluster of tables littered with",
      "`7       items, clothing and weapons of foreign origin.  A hooded man sits",
      "`7       silently among them, his eyes following your every",
      "`7       move... \"What would you like to look at he mumbles..\"",
      "",
  };
  CellarScreen(v, kLines);
}
constexpr Menu kMarketMenu{MarketDraw, kMarketRows, 7,
                           [](Visit& v) { return CellarMenuPrompt(v, kDecide, kMarketRows); },
                           nullptr, nullptr, CellarRow};

void MarketCounterDraw(Visit& v) {
  constexpr std::string_view kLines[] = {
      "`7       The hooded man mumbles, \"Take your time.... I have all day...\"",
      "",
  };
  CellarScreen(v, kLines);
}
constexpr MenuItem kMarketArmourRows[] = {
    {"B", "`7               `%(`1B`%)`7uy armor", BuyBlackMarketArmour},
    {"S", "`7               `%(`1S`%)`7ell armor", SellArmour},
    {"R", "`7               `%(`@R`%)`7eturn to Black Market", nullptr, true},
};
constexpr MenuItem kMarketWeaponRows[] = {
    {"B", "`7               `%(`1B`%)`7uy weapon", BuyBlackMarketWeapon},
    {"S", "`7               `%(`1S`%)`7ell weapon", SellWeapon},
    {"R", "`7               `%(`@R`%)`7eturn to Black Market", nullptr, true},
};
constexpr Menu kMarketArmourMenu{
    MarketCounterDraw, kMarketArmourRows, 7,
    [](Visit& v) { return CellarMenuPrompt(v, kDecide, kMarketArmourRows); }, nullptr, nullptr, CellarRow};
constexpr Menu kMarketWeaponMenu{
    MarketCounterDraw, kMarketWeaponRows, 7,
    [](Visit& v) { return CellarMenuPrompt(v, kDecide, kMarketWeaponRows); }, nullptr, nullptr, CellarRow};
void MarketArmourCounter(Visit& v) { (void)RunMenu(v, kMarketArmourMenu); }
void MarketWeaponCounter(Visit& v) { (void)RunMenu(v, kMarketWeaponMenu); }

}  // namespace

void BlackMarket(Visit& v) { (void)RunMenu(v, kMarketMenu); }

void BuyTrinket(Visit& v) { MarketBuyItem(v, kBlackMarketTrinkets, ItemOfferUse::BuyTrinket); }
void BuyGarment(Visit& v) { MarketBuyItem(v, kBlackMarketGarments, ItemOfferUse::BuyGarment); }

namespace {

// What a purchase at the counters fits to the buyer's own record.
void MarketFitArmour(Visit& v, const MarketGear& armour) {
  SetPaddedName(v, NameField::ArmourName, armour.name);
  SetStat(v, Stat::ArmourClass, armour.gearClass);
  ChangeArmourBonus(v.roster, v.slot, armour.bonus);
  SetStat(v, Stat::ArmourIndex, armour.index);
}
void MarketFitWeapon(Visit& v, const MarketGear& weapon) {
  TakeWeapon(v, {std::string(weapon.name), weapon.gearClass, weapon.index, weapon.bonus});
}

}  // namespace

void BuyBlackMarketArmour(Visit& v) { MarketBuyGear(v, kBlackMarketArmours, kArmourLook, MarketFitArmour); }
void BuyBlackMarketWeapon(Visit& v) { MarketBuyGear(v, kBlackMarketWeapons, kWeaponLook, MarketFitWeapon); }
