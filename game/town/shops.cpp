// The weapon shop and the armour shop of the guild area.
//
// A player carries one weapon and wears one set of armour.  The shops sell
// every entry of the weapon and armour tables but the first (the Dagger and
// the Clothing every new player starts with) and buy the current item back
// for half its table price.  They only sell to a player who still has the
// starting item, and the order of the checks is part of the game: the
// player picks from the list first, then learns that the old item must go,
// and only then whether the money is there.
//
// Every change of weapon or armour goes through the roster's bonus change,
// so Skill always holds the WeaponBonus and Defence the ArmourBonus of what
// is carried.  The shops keep no state of their own; the black market sells
// back through the same two sale dialogues.
//
// Armour can reach a player from outside the table (the church's gift is
// recorded with ArmourIndex 20): such an item is worth nothing here, and the
// sale is offered for $0 rather than reading past the table.  The same holds
// for a weapon index outside the weapon table.
#include "game/town/town.h"

#include <array>
#include <functional>
#include <span>
#include <string>
#include <utility>

#include "game/console/console.h"
#include "game/data/roster.h"
#include "game/visit/play.h"
#include "game/visit/visit.h"

namespace {

// What tells one shop from the other: titles, list layout and texts.
struct ShopLook {
  std::string_view shopTitle;    // "WEAPON SHOP"
  std::string_view noteTitle;    // "WEAPONS"
  std::span<const std::string_view> note;
  std::string_view listLead;     // the line before the first group, or empty
  struct Group {
    int entry;                   // printed before this entry
    std::string_view line;
  };
  std::span<const Group> groups;
  int lastEntry;                 // entries 2..lastEntry are for sale
  std::string_view nameCode;     // the colour code in front of a name
  std::string_view prompt;
  std::string_view keys;         // accepted keys, "0" and "Q" among them
  std::string_view oneItem;      // the refusal while the old item is carried
};

constexpr std::string_view kWeaponNote[] = {
    "       `4NOTE:`7the combat in this system is different than any other.",
    "       The type of weapon you carry matters far less than your SKILL,",
    "       and your skill can be improved in many ways.  Some weapons cost",
    "       more only because they are rare, not because they are better.",
    "       A pirate with a high skill and a dagger can beat one with a low",
    "       skill and a two handed sword.  Ask at Sharky's place to learn",
    "       more about combat.",
};
constexpr std::string_view kArmourNote[] = {
    "       `4NOTE:`7the combat in this system is different than any other.",
    "       The type of armor you wear matters far less than your DEFENCE,",
    "       and your defence can be improved in many ways.  Buy the armor",
    "       that suits your character: some types are better than others,",
    "       but not by much.  Ask at Sharky's place to learn more about",
    "       combat.",
};

constexpr ShopLook::Group kWeaponGroups[] = {
    {2, "       EDGED WEAPONS "},
    {5, "       CRUSHING WEAPONS "},
    {8, "       TWO HANDED WEAPONS "},
    {11, "       PROJECTILE TYPE WEAPONS (RARE WEAPONS)"},
};
constexpr ShopLook::Group kArmourGroups[] = {
    {5, "       PADDED ARMOR      "},
    {8, "       LEATHER ARMOR     "},
    {11, "       CHAIN ARMOR       "},
    {14, "       PLATE ARMOR       "},
};

constexpr ShopLook kWeaponShop{
    "WEAPON SHOP", "WEAPONS", kWeaponNote, "", kWeaponGroups, kWeaponCount, "`@",
    "       Enter selection (1-9,A-C) (Q) :", "0123456789ABCQ",
    "       Sorry mate, one weapon is all you can handle."};
constexpr ShopLook kArmourShop{
    "ARMOR SHOP", "ARMOR", kArmourNote, "       NO ARMOR                    ", kArmourGroups,
    kArmourCount, "`3", "       Enter selection (1-9,A-F) (Q) :", "0123456789ABCDEFQ",
    "       Sorry mate, one set of armor is about all you can handle"};

// The key of a list entry: "1".."9" for entries 2..10, then "A", "B", ...
char ShopKeyOf(int entry) {
  return entry <= 10 ? static_cast<char>('0' + entry - 1) : static_cast<char>('A' + entry - 11);
}
int ShopEntryOf(char key) { return key <= '9' ? key - '0' + 1 : key - 'A' + 11; }

// A cleared screen, a blank line, the header with the shop's title and the
// divider (colour 6 on the menu, 7 elsewhere).
void ShopScreen(Visit& v, std::string_view title, int dividerColour = 7) {
  SpacedHeader(v, title, dividerColour);
}

// The menus' own prompt: no blank line before it, and the screen is
// cleared once the key is read.
char ShopPrompt(Visit& v) {
  WriteColouredLine(v, "");
  WriteColoured(v, "       Enter Choice : ");
  const char key = UpperKey(v.door.WaitKey());
  v.door.ClearScreen();
  return key;
}

// The note screen, then the list and its prompt; gives the chosen entry
// (2..lastEntry), or 0 when the player quits.  "0" shows everything again.
int ShopChoose(Visit& v, const ShopLook& look, const std::function<std::pair<std::string, int32_t>(int)>& entry) {
  for (;;) {
    Header(v, look.noteTitle);
    Divider(v, "=+", 7);
    v.door.SetColour(7);
    for (std::string_view line : look.note) WriteColouredLine(v, line);
    Pause(v);

    ShopScreen(v, look.shopTitle);
    WriteColouredLine(v, "");
    if (!look.listLead.empty()) WriteColouredLine(v, look.listLead);
    for (int n = 2; n <= look.lastEntry; ++n) {
      for (const ShopLook::Group& g : look.groups)
        if (g.entry == n) WriteColouredLine(v, g.line);
      auto [name, price] = entry(n);
      WriteColoured(v, std::string("      `7") + ShopKeyOf(n) + ". " + std::string(look.nameCode) + name);
      v.door.SetColour(15);
      WriteColouredLine(v, "     $" + LongToText(price));
    }
    WriteColouredLine(v, "");

    char key = 0;
    for (;;) {
      WriteColoured(v, look.prompt);
      key = UpperKey(v.door.WaitKey());
      if (KeyInSet(look.keys, key)) break;
      WriteColouredLine(v, "");
    }
    WriteColouredLine(v, "");
    if (key == 'Q') return 0;
    if (key != '0') return ShopEntryOf(key);
  }
}

// The purchase question; on Y `buy` fits the goods and takes the price,
// then the thanks.  Any other answer declines with its own screen.
template <class Buy>
void ShopConfirm(Visit& v, const ShopLook& look, const std::string& name, int32_t price, Buy&& buy) {
  ShopScreen(v, look.shopTitle);
  WriteColoured(v, "       Purchase " + name + "     $" + LongToText(price) + "? [Y,N] :");
  if (UpperKey(v.door.WaitKey()) == 'Y') {
    ApplyThenTell(v, buy, [&] {
      WriteColouredLine(v, "");
      WriteColouredLine(v, "");
      WriteColouredLine(v, "       Thank you for your purchase.");
    });
    return;
  }
  ShopScreen(v, look.shopTitle);
  WriteColouredLine(v, "       Maybe we can do business some other time.");
  Pause(v);
}

// A sale agreed: `sell` takes the goods and pays, then the thanks.
template <class Sell>
void ShopSold(Visit& v, Sell&& sell) {
  ApplyThenTell(v, sell, [&] { WriteColouredLine(v, "       It has been a pleasure doing business with you."); });
}

// The checks between choosing and paying, in their order: the one-item
// rule, then the money.  True when the sale may be offered.
bool ShopMaySell(Visit& v, const ShopLook& look, Stat indexField, int32_t price) {
  if (GetStat(v, indexField) > 1) {
    ShopScreen(v, look.shopTitle);
    WriteColouredLine(v, look.oneItem);
    Pause(v);
    return false;
  }
  if (GetPurse(v, Purse::Gold) < price) {
    ShopScreen(v, look.shopTitle);
    WriteColouredLine(v, "       Sorry mate, you dont have that kind of money");
    if (GetPurse(v, Purse::Gold) < 1) SetPurse(v, Purse::Gold, 0);
    Pause(v);
    return false;
  }
  return true;
}

}  // namespace


void BuyWeapon(Visit& v) {
  const EquipmentTables& t = v.equipment;
  int n = ShopChoose(v, kWeaponShop, [&](int i) {
    return std::pair<std::string, int32_t>{Weapon(t, i).name, Weapon(t, i).price};
  });
  if (n == 0) return;
  const WeaponEntry& w = Weapon(t, n);
  if (!ShopMaySell(v, kWeaponShop, Stat::WeaponIndex, w.price)) return;
  ShopConfirm(v, kWeaponShop, w.name, w.price, [&] {
    SetPaddedName(v, NameField::WeaponName, w.name);
    SetStat(v, Stat::WeaponClass, w.weaponClass);
    SetStat(v, Stat::WeaponIndex, n);
    ChangeWeaponBonus(v.roster, v.slot, w.bonus);
    AddPurse(v, Purse::Gold, -int64_t{w.price});
  });
}

void BuyArmour(Visit& v) {
  const EquipmentTables& t = v.equipment;
  int n = ShopChoose(v, kArmourShop, [&](int i) {
    return std::pair<std::string, int32_t>{Armour(t, i).name, Armour(t, i).price};
  });
  if (n == 0) return;
  const ArmourEntry& a = Armour(t, n);
  if (!ShopMaySell(v, kArmourShop, Stat::ArmourIndex, a.price)) return;
  ShopConfirm(v, kArmourShop, a.name, a.price, [&] {
    SetPaddedName(v, NameField::ArmourName, a.name);
    SetStat(v, Stat::ArmourClass, a.armourClass);
    ChangeArmourBonus(v.roster, v.slot, a.bonus);
    SetStat(v, Stat::ArmourIndex, n);
    AddPurse(v, Purse::Gold, -int64_t{a.price});
  });
}

int32_t WeaponSellPrice(const EquipmentTables& t, int index) {
  if (index < 1 || index > kWeaponCount) return 0;
  return SellPrice(Weapon(t, index).price);
}

int32_t ArmourSellPrice(const EquipmentTables& t, int index) {
  if (index < 1 || index > kArmourCount) return 0;
  return SellPrice(Armour(t, index).price);
}

void SellWeapon(Visit& v) {
  const int index = GetStat(v, Stat::WeaponIndex);
  if (index == 1) {
    WriteColouredLine(v, "       The shop keeper laughs in your face... \"HA!! I can");
    WriteColouredLine(v, "       find a piece of junk like that anywhere.  You dont");
    WriteColouredLine(v, "       expect me to pay for you for it, do you?");
    Pause(v);
  }
  if (index <= 1) return;
  const int32_t price = WeaponSellPrice(v.equipment, index);
  v.door.ClearScreen();
  WriteColouredLine(v, "");
  WriteColoured(v, "Sell " + GetName(v, NameField::WeaponName) + " for $" + LongToText(price) + "? [y,N] :");
  const bool sold = UpperKey(v.door.WaitKey()) == 'Y';
  WriteColouredLine(v, "");
  if (!sold) {
    WriteColouredLine(v, "       Maybe we can do business some other time.");
    Pause(v);
    return;
  }
  ShopSold(v, [&] {
    const WeaponEntry& first = Weapon(v.equipment, 1);
    SetPaddedName(v, NameField::WeaponName, first.name);
    SetStat(v, Stat::WeaponClass, first.weaponClass);
    SetStat(v, Stat::WeaponIndex, 1);
    ChangeWeaponBonus(v.roster, v.slot, 0);
    AddPurse(v, Purse::Gold, price);
  });
}

void SellArmour(Visit& v) {
  const int index = GetStat(v, Stat::ArmourIndex);
  if (index == 1) {
    ShopScreen(v, kArmourShop.shopTitle);
    WriteColouredLine(v, "       The shop keeper laughs in your face... \"HA!! I can");
    WriteColouredLine(v, "       find clothing anywhere.  You dont expect me to pay");
    WriteColouredLine(v, "       you for it?");
    Pause(v);
  }
  if (index <= 1) return;
  const int32_t price = ArmourSellPrice(v.equipment, index);
  ShopScreen(v, kArmourShop.shopTitle);
  WriteColouredLine(v, "");
  WriteColoured(v, "       Sell " + GetName(v, NameField::ArmourName) + " for $" + LongToText(price) +
                       "? [y,N] :");
  const bool sold = UpperKey(v.door.WaitKey()) == 'Y';
  if (!sold) {
    ShopScreen(v, kArmourShop.shopTitle);
    WriteColouredLine(v, "       Maybe we can do business some other time.");
    Pause(v);
    return;
  }
  WriteColouredLine(v, "");
  ShopSold(v, [&] {
    const ArmourEntry& first = Armour(v.equipment, 1);
    SetPaddedName(v, NameField::ArmourName, first.name);
    SetStat(v, Stat::ArmourClass, first.armourClass);
    SetStat(v, Stat::ArmourIndex, 1);
    AddPurse(v, Purse::Gold, price);
    ChangeArmourBonus(v.roster, v.slot, 0);
  });
}

// The shops' menus: B buys, S sells, V views yourself, R goes back to the
// guilds.
namespace {

void ShopViewStats(Visit& v) { ViewStats(v); }

constexpr MenuItem kWeaponShopRows[] = {
    {.key = "B", .label = "uy weapon", .handler = BuyWeapon},
    {.key = "S", .label = "ell weapon", .handler = SellWeapon},
    {.key = "V", .label = "iew Yourself...", .handler = ShopViewStats},
    {.key = "R", .label = "eturn to the Guilds", .leaves = true},
};
constexpr MenuItem kArmourShopRows[] = {
    {.key = "B", .label = "uy armor", .handler = BuyArmour},
    {.key = "S", .label = "ell armor", .handler = SellArmour},
    {.key = "V", .label = "iew Yourself...", .handler = ShopViewStats},
    {.key = "R", .label = "eturn to the Guilds", .leaves = true},
};

void ShopWeaponScreen(Visit& v) {
  ShopScreen(v, kWeaponShop.shopTitle, 6);
  WriteColouredLine(v, "");
}
void ShopArmourScreen(Visit& v) {
  ShopScreen(v, kArmourShop.shopTitle, 6);
  WriteColouredLine(v, "");
}

constexpr Menu kWeaponShopMenu{.draw = ShopWeaponScreen, .rows = kWeaponShopRows,
                               .labelColour = Colour::Green, .prompt = ShopPrompt};
constexpr Menu kArmourShopMenu{.draw = ShopArmourScreen, .rows = kArmourShopRows,
                               .labelColour = Colour::Green, .prompt = ShopPrompt};

}  // namespace

char WeaponShopMenu(Visit& v) { return ShowMenu(v, kWeaponShopMenu); }
char ArmourShopMenu(Visit& v) { return ShowMenu(v, kArmourShopMenu); }

void WeaponShop(Visit& v) { (void)RunMenu(v, kWeaponShopMenu); }
void ArmourShop(Visit& v) { (void)RunMenu(v, kArmourShopMenu); }
