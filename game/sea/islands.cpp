// The owned island: the harbour screen a captain reaches from the sea (or
// wakes to after a night in the cabin), and what can be done there: store
// the ship's cargo on the island and load it again, bury and dig up gold
// (also at the main gate and the cavern entrance), build a stronger fort
// and repair it, trade cargo with the island's natives, swap an item with
// them once a day, explore the island for fights and sleep there.
//
// The island's stores (IslandFood, IslandDryGoods, IslandLivestock) and its
// Fortification are what a raider on another node takes and batters, so
// every change the owner makes to them here is committed at once under the
// roster lock against the record as it is on disk then, never left for the
// end of the visit.  A store is one 16-bit word: cargo stored goes in only
// as far as the word holds, the rest stays aboard.  Gold buried or dug up
// never wraps: an amount beyond a purse is refused like any amount too
// large, and a burial fills the buried purse at most to its top.
#include "game/sea/sea.h"
#include "game/town/town.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "game/combat/combat.h"
#include "game/console/console.h"
#include "game/visit/play.h"
#include "game/visit/visit.h"
#include "game/wild/wild.h"

const std::array<NativeObject, 20> NativeObjects = {{
    {"`6Monkey Skull      ", 3, 3},   {"`$Holy `1Grail      ", 9, 25},
    {"`$Leapord Skin      ", 44, 2},  {"`6Fur Hat           ", 65, 2},
    {"Lions Tooth         ", 3, 5},   {"Ivory Tusk          ", 5, 3},
    {"`#Small Flower      ", 65, 5},  {"`7Ear Patch         ", 67, 3},
    {"`6Wooden Crate      ", 5, 1},   {"`@Clay Dish         ", 3, 2},
    {"Piece of Dried Meat ", 41, 3},  {"`6Minotar Carving   ", 28, 10},
    {"Coconut             ", 42, 3},  {"`6Shrunken Head     ", 28, 10},
    {"`6Piece of Leather  ", 41, 2},  {"`6Cerimonial Spear  ", 3, 6},
    {"Mushrooms           ", 5, 6},   {"`6Piece of Bark     ", 33, 250},
    {"`3Peace Pipe        ", 43, 5},  {"`4Dried Human Heart ", 44, 5},
}};

namespace {

namespace L = Location;

constexpr int32_t kIslandsGoldTop = 2147483640;   // gold in hand may not pass this
constexpr int32_t kIslandsPurseTop = std::numeric_limits<int32_t>::max();
constexpr int kIslandsWordTop = std::numeric_limits<int16_t>::max();

// A cargo kind: its row name, the ship's word and the island's store.
struct IslandsKind {
  std::string_view name;
  Stat cargo;
  Stat store;
};
constexpr std::array<IslandsKind, 3> kIslandsKinds = {{
    {"Food Stuffs: ", Stat::CargoFood, Stat::IslandFood},
    {"Dry Goods  : ", Stat::CargoDryGoods, Stat::IslandDryGoods},
    {"Livestock  : ", Stat::CargoLivestock, Stat::IslandLivestock},
}};

void IslandsScreen(Visit& v, std::string_view title, std::string_view motif = "~|") {
  Header(v, title);
  Divider(v, motif, 6);
}

bool IslandsNoNatives(const Visit& v) {
  const int type = GetStat(v, Stat::InhabitantsType);
  return type == 6 || type == 7;
}

// Runs `change` on the caller's own record as it is on disk now, under the
// roster lock (ChangeOwnRecord), with this visit's other changes merged
// first; the visit goes on with the saved roster.
void IslandsCommit(Visit& v, const std::function<void(PlayerRecord&)>& change) {
  (void)ChangeOwnRecord(v, [&](PlayerRecord& me, const PlayerRoster&) { change(me); });
}

// Moves up to `units` of a kind from the ship into the island's store, as
// far as the store's word holds; returns what moved.
int IslandsStoreKind(PlayerRecord& me, const IslandsKind& kind) {
  const int units = me.Get(kind.cargo);
  const int room = std::max(0, kIslandsWordTop - me.Get(kind.store));
  const int moved = std::clamp(units, 0, room);
  me.Add(kind.store, moved);
  me.Add(Stat::HoldSpace, moved);
  me.Add(kind.cargo, -moved);
  return moved;
}

// A whole number as typed: blanks around it, an optional sign, digits.
// Anything else reads as 0, as the door's ReadNumber does; a number beyond
// 32 bits keeps its size, so that it is refused rather than cut.
int64_t IslandsReadAmount(Visit& v) {
  const std::string t = v.door.ReadLine(12);
  size_t i = t.find_first_not_of(' ');
  if (i == std::string::npos) return 0;
  bool negative = false;
  if (t[i] == '-' || t[i] == '+') negative = t[i++] == '-';
  const size_t digits = i;
  int64_t n = 0;
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i)
    if (n <= (int64_t{1} << 40)) n = n * 10 + (t[i] - '0');
  if (i == digits) return 0;
  while (i < t.size() && t[i] == ' ') ++i;
  if (i != t.size()) return 0;
  return negative ? -n : n;
}

constexpr std::string_view kIslandsGoldDivider =
    "       {}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}";

void IslandsGoldScreen(Visit& v, std::string_view title, std::string_view question) {
  v.door.ClearScreen();
  v.door.SetColour(9);
  WriteColoured(v, "       Gullwrack: ");
  v.door.SetColour(15);
  WriteColouredLine(v, title);
  // Thirty-four pairs, one character longer than the standard divider: the
  // line ends on the pair's second half.
  v.door.SetColour(15);
  WriteColouredLine(v, kIslandsGoldDivider);
  v.door.SetColour(9);
  WriteColouredLine(v, "       You have " + LongToText(GetPurse(v, Purse::Gold)) + " Gold in Hand");
  WriteColouredLine(v, "       You have " + LongToText(GetPurse(v, Purse::BuriedGold)) + " Buried Gold");
  WriteColoured(v, question);
}

void IslandsCheat(Visit& v) {
  WriteColouredLine(v, "");
  WriteColouredLine(v, "       Come now mate... You wouldnt be trying to cheat");
  WriteColouredLine(v, "       now would ya?");
  Pause(v);
}

// The loot screens' list: the three kinds, numbered, with what the ship
// (`amount` the cargo word) or the island (the store word) holds of each;
// the colour is left at the list's green for the rows that follow.
void IslandsLootList(Visit& v, std::string_view title, std::string_view heading,
                     Stat IslandsKind::*amount) {
  IslandsScreen(v, title);
  v.door.SetColour(10);
  WriteColouredLine(v, heading);
  WriteColouredLine(v, "");
  for (size_t i = 0; i < kIslandsKinds.size(); ++i) {
    v.door.SetColour(10);
    WriteColoured(v, "       " + LongToText(static_cast<int64_t>(i + 1)) + ".   " +
                         std::string(kIslandsKinds[i].name));
    v.door.SetColour(15);
    WriteColouredLine(v, LongToText(GetStat(v, kIslandsKinds[i].*amount)));
  }
  v.door.SetColour(10);
}

}  // namespace

// ------------------------------------------------------------ the stores

void StoreLoot(Visit& v) {
  for (;;) {
    IslandsLootList(v, "STORE LOOT ON ISLAND", "       The following items are on your ship: ",
                    &IslandsKind::cargo);
    WriteColouredLine(v, "       4.   Transfer all items");
    WriteColouredLine(v, "       5.   Transfer no items");
    WriteColouredLine(v, "");
    WriteColoured(v, "       Transfer Which Items? :");
    const char key = AskKey(v, "12345");
    WriteColouredLine(v, "");
    if (key == '5') return;
    IslandsCommit(v, [&](PlayerRecord& me) {
      if (key != '4') {
        (void)IslandsStoreKind(me, kIslandsKinds[static_cast<size_t>(key - '1')]);
        return;
      }
      // All three: the hold is empty afterwards, unless a store was too
      // full to take everything.
      int aboard = 0;
      for (const IslandsKind& kind : kIslandsKinds) {
        (void)IslandsStoreKind(me, kind);
        aboard += me.Get(kind.cargo);
      }
      me.Set(Stat::HoldSpace, int64_t{me.Get(Stat::HoldCapacity)} - aboard);
    });
  }
}

void PutLoot(Visit& v) {
  IslandsLootList(v, "PUT LOOT ON SHIP", "       The following items are on your island: ",
                  &IslandsKind::store);
  WriteColouredLine(v, "       4.   Transfer no items");
  WriteColouredLine(v, "");
  WriteColoured(v, "       Transfer Which Items? :");
  const char key = AskKey(v, "1234");
  WriteColouredLine(v, "");
  if (key == '4') return;
  if (GetStat(v, Stat::HoldSpace) <= 0) {
    WriteColouredLine(v, "       Your Hold Space is Full!");
    Pause(v);
    return;
  }
  const IslandsKind& kind = kIslandsKinds[static_cast<size_t>(key - '1')];
  // What is on the island now, on disk: a raider may have been first.
  IslandsCommit(v, [&](PlayerRecord& me) {
    const int store = std::max(0, me.Get(kind.store));
    const int moved = std::min(store, std::max(0, me.Get(Stat::HoldSpace)));
    me.Add(kind.store, -moved);
    me.Add(kind.cargo, moved);
    me.Add(Stat::HoldSpace, -moved);
  });
}

// ------------------------------------------------------------ buried gold

void BuryGold(Visit& v) {
  for (;;) {
    IslandsGoldScreen(v, "BURY GOLD",
                      "       How much gold would you like to Bury? (`%1 `9for all, `%0 `9to quit):");
    int64_t amount = IslandsReadAmount(v);
    const int64_t gold = GetPurse(v, Purse::Gold);
    if (amount > gold) {
      WriteColouredLine(v, "");
      WriteColouredLine(v, "       You dont have that kind of gold to bury!");
      Pause(v);
      continue;
    }
    if (amount < 0) {
      IslandsCheat(v);
      continue;
    }
    if (amount == 1) amount = gold;
    // The buried purse fills to its top; what does not fit stays in hand.
    amount = std::min<int64_t>(amount, kIslandsPurseTop - int64_t{GetPurse(v, Purse::BuriedGold)});
    if (amount <= 0) return;
    AddPurse(v, Purse::Gold, -amount);
    AddPurse(v, Purse::BuriedGold, amount);
    return;
  }
}

void DigUpGold(Visit& v) {
  for (;;) {
    IslandsGoldScreen(v, "DIG UP GOLD",
                      "       How much gold would you like to Dig up? (`%1 `9for all, `%0 `9to quit) :");
    int64_t amount = IslandsReadAmount(v);
    const int64_t buried = GetPurse(v, Purse::BuriedGold);
    if (amount > buried) {
      WriteColouredLine(v, "");
      WriteColouredLine(v, "       You dont have that kind of gold to dig up");
      Pause(v);
      continue;
    }
    if (amount < 0) {
      IslandsCheat(v);
      continue;
    }
    if (amount == 1) amount = buried;
    if (amount <= 0) return;
    if (int64_t{GetPurse(v, Purse::Gold)} + amount > kIslandsGoldTop) {
      WriteColouredLine(v, "");
      WriteColouredLine(v, "       You can not carry that much gold");
      Pause(v);
      return;
    }
    AddPurse(v, Purse::BuriedGold, -amount);
    AddPurse(v, Purse::Gold, amount);
    return;
  }
}

// ------------------------------------------------------------ the fort

void ImproveDefence(Visit& v) {
  IslandsScreen(v, "IMPROVE ISLAND DEFENSE");
  v.door.SetColour(10);
  WriteColoured(v, "       Current Island Defense: ");
  v.door.SetColour(15);
  WriteColouredLine(v, TrimRight(GetName(v, NameField::FortType)));
  v.door.SetColour(10);
  WriteColouredLine(v, "");
  const int index = std::clamp(GetStat(v, Stat::FortIndex), 0, kFortCount - 1);
  if (index + 1 >= kFortCount) {
    // There is nothing stronger than the last fort: no question, no charge.
    WriteColouredLine(v, "       There is no stronger Island Defense to be built.");
    Pause(v);
    return;
  }
  const FortEntry& next = Fort(v.equipment, index + 1);
  WriteColouredLine(v, "       Upgrade Island Defense to: " + TrimRight(next.name));
  WriteColouredLine(v, "       Upgrade Cost " + LongToText(next.price) + " gold coins.");
  WriteColouredLine(v, "");
  WriteColoured(v, "       Do you wish to Upgrade? [Y]/[N]:");
  const char answer = AskKey(v, "YN");
  WriteColouredLine(v, "");
  if (answer == 'N') return;
  if (GetPurse(v, Purse::Gold) < next.price) {
    WriteColouredLine(v, "");
    WriteColouredLine(v, "       Sorry, You do not have enough money to upgrade at this time.");
    Pause(v);
    return;
  }
  AddPurse(v, Purse::Gold, -int64_t{next.price});
  IslandsCommit(v, [&](PlayerRecord& me) {
    me.SetPadded(NameField::FortType, TrimRight(next.name));
    me.Set(Stat::FortIndex, index + 1);
    me.Set(Stat::Fortification, next.fortPoints);
    me.Set(Stat::MaxFortification, next.fortPoints);
  });
}

void RepairFort(Visit& v) {
  v.door.ClearScreen();
  v.door.SetColour(9);
  WriteColoured(v, "       Gullwrack: ");
  v.door.SetColour(15);
  WriteColouredLine(v, "REPAIR SHIP");
  Divider(v, "=+", 6);
  v.door.SetColour(11);
  WriteColouredLine(v, "       It cost `%50 g.p. `!for the materials to repair one hit point");
  WriteColouredLine(v, "");
  MenuRow(v, "F", "ix all possible damage", 11);
  MenuRow(v, "R", "eturn to the island", 11);
  v.door.SetColour(11);
  if (Prompt(v) != 'F') {
    Pause(v);
    return;
  }
  // The damage as it is on disk now: a raider may have battered the fort
  // since the visit began.  A fort at or above its maximum has none.
  int64_t damage = 0;
  int64_t repaired = 0;
  bool broke = false;
  IslandsCommit(v, [&](PlayerRecord& me) {
    if (me.Get(Stat::Fortification) < 0) me.Set(Stat::Fortification, 0);
    damage = std::max(0, me.Get(Stat::MaxFortification) - me.Get(Stat::Fortification));
    const int64_t gold = me.Get(Purse::Gold);
    if (gold < 1) {
      broke = true;
      me.Set(Purse::Gold, 0);
      return;
    }
    repaired = gold < 50 * damage ? gold / 50 : damage;
    me.Add(Purse::Gold, -50 * repaired);
    me.Set(Stat::Fortification,
            std::min<int64_t>(me.Get(Stat::Fortification) + repaired,
                              me.Get(Stat::MaxFortification)));
  });
  v.door.SetColour(11);
  WriteColouredLine(v, "       You have " + LongToText(damage) + " Fortification points of Damage");
  if (broke) {
    WriteColouredLine(v, "      Sorry mate, you have it bad dont ya? No Money?");
    WriteColouredLine(v, "      Well, we cant fix ya but we can help ya out.");
    Pause(v);
    return;
  }
  WriteColouredLine(v, "       We have repaired " + LongToText(repaired) + " Fortification points of Damage");
  Pause(v);
}

// ------------------------------------------------------------ the natives

void TradeWithNatives(Visit& v) {
  if (IslandsNoNatives(v)) {
    IslandsScreen(v, "TRADE LOOT WITH NATIVES");
    v.door.SetColour(10);
    WriteColouredLine(v, "       There are No Known Inhabitants on your island to trade with!");
    Pause(v);
    return;
  }
  struct Offer {
    char key;
    std::string_view label;
    Stat cargo;
    int price;
  };
  static constexpr std::array<Offer, 3> kOffers = {{
      {'1', ". Food Stuffs $100 ea.   :", Stat::CargoFood, 100},
      {'2', ". Dry Goods   $50 ea.    :", Stat::CargoDryGoods, 50},
      {'3', ". Livestock   $20 ea.    :", Stat::CargoLivestock, 20},
  }};
  for (;;) {
    IslandsScreen(v, "TRADE LOOT WITH NATIVES");
    v.door.SetColour(11);
    WriteColouredLine(v, "       You travel to the village of the " + TrimRight(GetName(v, NameField::Inhabitants)));
    v.door.SetColour(11);
    WriteColouredLine(v, "       They are living on your island.  They are pleased to see you!");
    WriteColouredLine(v, "       \"Monaliec...\"  Welcome... what have your brought for us today?");
    WriteColouredLine(v, "");
    for (const Offer& o : kOffers)
      MenuRow(v, std::string(1, o.key), std::string(o.label) + LongToText(GetStat(v, o.cargo)), 11);
    MenuRow(v, "R", "eturn to main part of island", 11);
    WriteColouredLine(v, "");
    WriteColoured(v, "       Enter Choice : ");
    const char key = UpperKey(v.door.WaitKey());
    WriteColouredLine(v, "");
    if (key == 'R') return;
    for (const Offer& o : kOffers) {
      if (o.key != key) continue;
      const int units = GetStat(v, o.cargo);
      AddStat(v, Stat::HoldSpace, units);
      AddPurse(v, Purse::Gold, int64_t{units} * o.price);
      SetStat(v, o.cargo, 0);
    }
  }
}

void Fraternize(Visit& v) {
  if (IslandsNoNatives(v)) {
    IslandsScreen(v, "FRATANIZE WITH NATIVES", "=+");
    v.door.SetColour(10);
    WriteColouredLine(v, "       I am sorry, you have no natives on your island to Fratanize with");
    Pause(v);
    return;
  }
  if (GetStat(v, Stat::FraternizedToday) == 1) {
    IslandsScreen(v, "FRATANIZE WITH NATIVES");
    v.door.SetColour(10);
    WriteColouredLine(v, "       The Natives seem to be involved in other activities and not ");
    WriteColouredLine(v, "       interested in Fratanizing anymore today.");
    Pause(v);
    return;
  }
  SetStat(v, Stat::FraternizedToday, 1);
  const NativeObject& object = NativeObjects[static_cast<size_t>(Random(v, 20))];
  IslandsScreen(v, "FRATANIZE WITH NATIVES");
  v.door.SetColour(10);
  WriteColouredLine(v, "       You begin to fratanize and talk with the Natives.  They seem");
  WriteColouredLine(v, "       intriqued with you just as you are with them.");
  WriteColouredLine(v, "       One of the Natives approaches you.");
  WriteColoured(v, "       They are holding a.... ");
  v.door.SetColour(15);
  WriteColouredLine(v, object.name);
  v.door.SetColour(10);
  WriteColouredLine(v, "       They act as if they would like to trade with you.");
  WriteColouredLine(v, "");
  MenuRow(v, "S", "wap it with your " + TrimRight(GetName(v, NameField::Item1)), 10);
  MenuRow(v, "T", "rade it with your " + TrimRight(GetName(v, NameField::Item2)), 10);
  MenuRow(v, "D", "ont trade with the native", 10);
  WriteColouredLine(v, "");
  v.door.SetColour(10);
  WriteColoured(v, "       Enter Choice: (s/t/D)");
  const char key = UpperKey(v.door.WaitKey());
  WriteColouredLine(v, "");
  if (key == 'S' || key == 'T') {
    PutItem(v.roster, v.slot, key == 'S' ? 1 : 2, object.name, object.bonus, object.code);
    return;
  }
  WriteColouredLine(v, "");
  WriteColouredLine(v, "       You decide not to Trade!");
  Pause(v);
}

// ------------------------------------------------------------ the harbour

namespace {

constexpr MenuItem kIslandMenu[] = {
    {.key = "S", .label = "tore loot on Island"},
    {.key = "P", .label = "ut loot on ship"},
    {.key = "B", .label = "ury Coins"},
    {.key = "D", .label = "ig up Coins"},
    {.key = "I", .label = "mprove Island Defence"},
    {.key = "W", .label = "ork on Repairing your Fort"},
    {.key = "T", .label = "rade loot with Natives"},
    {.key = "F", .label = "ratinize with Natives"},
    {.key = "V", .label = "iew yourself"},
    {.key = "E", .label = "xplore Island"},
    {.key = "C", .label = "abin (Quit on Island)"},
    {.key = "`4R", .label = "eturn to sea"},
};

char IslandsMenuDraw(Visit& v, const LocationScreen&) { return IslandMenu(v); }

char IslandsJungleDraw(Visit& v, const LocationScreen&) { return JungleScreen(v); }
char IslandsCavernsDraw(Visit& v, const LocationScreen&) { return CavernsScreen(v); }

// E: the jungle screen for a mountain or jungle island, the cavern screen
// for any other.
Place IslandsExplore(Visit& v, Place) {
  return IslandExploreTables(GetStat(v, Stat::IslandTerrainType)).style == EncounterStyle::Jungle
             ? L::IslandJungle
             : L::IslandCaverns;
}

Place IslandsFight(Visit& v, Place next) {
  Explore(v, IslandExploreTables(GetStat(v, Stat::IslandTerrainType)));
  return UnlessSlain(v, next);
}

Place IslandsHerbs(Visit& v, Place next) {
  FindHerbs(v);
  return next;
}

Place IslandsMushrooms(Visit& v, Place next) {
  FindMushrooms(v);
  return next;
}

Place IslandsCabin(Visit& v, Place) {
  SleepOnIsland(v);
  return L::End;
}

template <void (*Run)(Visit&)>
Place IslandsDo(Visit& v, Place next) {
  Run(v);
  return UnlessSlain(v, next);
}

constexpr MenuItem kIslandJungleMenu[] = {
    {.key = "E", .label = "xplore deeper into the Jungle"},
    {.key = "L", .label = "ook for healing herbs"},
    {.key = "`%V", .label = "iew yourself"},
    {.key = "`@S", .label = "top exploring for now"},
};
constexpr MenuItem kIslandCavernsMenu[] = {
    {.key = "E", .label = "xplore deeper into the caverns"},
    {.key = "L", .label = "ook for healing mushrooms"},
    {.key = "`%V", .label = "iew yourself"},
    {.key = "`@S", .label = "top exploring for now"},
};

constexpr LocationScreen kScreens[] = {
    {.where = L::Island, .title = "ISLAND", .motif = "~|", .dividerColour = Colour::Brown,
     .textColour = Colour::LightGreen, .narrative = {}, .leadIn = "", .leadInColour = Colour::LightGreen,
     .labelColour = Colour::Green, .menu = kIslandMenu, .draw = IslandsMenuDraw},
    {.where = L::IslandJungle, .title = "JUNGLE", .motif = "||", .dividerColour = Colour::Brown,
     .textColour = Colour::Green, .narrative = {}, .leadIn = {}, .leadInColour = Colour::Green,
     .labelColour = Colour::Green, .menu = kIslandJungleMenu, .draw = IslandsJungleDraw},
    {.where = L::IslandCaverns, .title = "CAVERNS", .motif = "||", .dividerColour = Colour::LightGrey,
     .textColour = Colour::Cyan, .narrative = {}, .leadIn = {}, .leadInColour = Colour::Cyan,
     .labelColour = Colour::Cyan, .menu = kIslandCavernsMenu, .draw = IslandsCavernsDraw},
};

constexpr Route kRoutes[] = {
    {.from = L::Island, .key = 'S', .action = IslandsDo<StoreLoot>, .next = L::Island},
    {.from = L::Island, .key = 'P', .action = IslandsDo<PutLoot>, .next = L::Island},
    {.from = L::Island, .key = 'B', .action = IslandsDo<BuryGold>, .next = L::Island},
    {.from = L::Island, .key = 'D', .action = IslandsDo<DigUpGold>, .next = L::Island},
    {.from = L::Island, .key = 'I', .action = IslandsDo<ImproveDefence>, .next = L::Island},
    {.from = L::Island, .key = 'W', .action = IslandsDo<RepairFort>, .next = L::Island},
    {.from = L::Island, .key = 'T', .action = IslandsDo<TradeWithNatives>, .next = L::Island},
    {.from = L::Island, .key = 'F', .action = IslandsDo<Fraternize>, .next = L::Island},
    {.from = L::Island, .key = 'V', .action = ShowStatusRoute, .next = L::Island},
    {.from = L::Island, .key = 'E', .action = IslandsExplore, .next = L::Island},
    {.from = L::Island, .key = 'C', .action = IslandsCabin, .next = L::Island},
    {.from = L::Island, .key = 'R', .next = L::Sea},
    {.from = L::IslandJungle, .key = 'E', .action = IslandsFight, .next = L::IslandJungle},
    {.from = L::IslandJungle, .key = 'L', .action = IslandsHerbs, .next = L::IslandJungle},
    {.from = L::IslandJungle, .key = 'V', .action = ShowStatusRoute, .next = L::IslandJungle},
    {.from = L::IslandJungle, .key = 'S', .next = L::Island},
    {.from = L::IslandCaverns, .key = 'E', .action = IslandsFight, .next = L::IslandCaverns},
    {.from = L::IslandCaverns, .key = 'L', .action = IslandsMushrooms, .next = L::IslandCaverns},
    {.from = L::IslandCaverns, .key = 'V', .action = ShowStatusRoute, .next = L::IslandCaverns},
    {.from = L::IslandCaverns, .key = 'S', .next = L::Island},
};

constexpr PlaceTable kIslands{kScreens, kRoutes};

}  // namespace

char IslandMenu(Visit& v) {
  Header(v, "ISLAND");
  Divider(v, "~|", 6);
  v.door.SetColour(10);
  WriteColouredLine(v, "       You set sail for your island!  \"Land Ho!\" cries a crew member!");
  WriteColouredLine(v, "       it is as beautiful to you now as it was when you first laid eyes");
  WriteColouredLine(v, "       upon it! You sail into harbor and decide to: ");
  WriteColouredLine(v, "");
  MenuRows(v, kIslandMenu, 2);
  return Prompt(v);
}

const PlaceTable& IslandPlaces() { return kIslands; }

Place BuryGoldRoute(Visit& v, Place next) {
  BuryGold(v);
  return next;
}

Place DigUpGoldRoute(Visit& v, Place next) {
  DigUpGold(v);
  return next;
}
