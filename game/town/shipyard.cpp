// The shipyard of the warehouse and docks area: ships bought and sold from
// the ship table, the cargo the warfmaster buys, and the hull repairs.
//
// A player owns one ship at most.  Buying one sets the hull and the hold
// from the ship table and keeps the cargo, which fills its share of the new
// hold; selling it back pays half the table price and clears ShipIndex, the
// hull and the hold, but keeps MaxHullPoints and the cargo, so a later
// repair works on the old figures.  Free hold space is never more than the
// hold less the cargo aboard.  The cargo fetches its unit price times the
// day's market kind, read from today's news at every pass of the sale:
// twice the price while the treasure fleet restocks in the harbour.  Every
// purchase and sale is made before its thanks wait for a key.  A repair costs
// 25 gold a hull point and never pays the player: a hull at or above its
// maximum has no damage, and nothing is charged or changed.
//
// Every change goes through the roster's saturating accessors; the sums of
// gold are computed in full and kept in the 32-bit purse.
#include "game/town/town.h"

#include <algorithm>
#include <array>

#include "game/console/console.h"
#include "game/visit/play.h"
#include "game/visit/visit.h"

namespace {

constexpr int32_t kShipyardRepairPrice = 25;   // gold a hull point


// "0".."9" for ships 1..10, with their prices.
void ShipyardShipRows(Visit& v) {
  for (int n = 1; n <= kShipCount; ++n) {
    const ShipEntry& ship = Ship(v.equipment, n);
    v.door.SetColour(11);
    WriteColoured(v, "       " + LongToText(n - 1) + " ");
    WriteColoured(v, ship.name);
    v.door.SetColour(15);
    WriteColouredLine(v, "   $" + LongToText(ship.price));
  }
}

void ShipyardNoBusiness(Visit& v) {
  WriteColouredLine(v, "       Maybe we can do business some other time.");
  Pause(v);
}

// One key, upper-cased.
char ShipyardKey(Visit& v) { return UpperKey(v.door.WaitKey()); }

// ------------------------------------------------------------ cargo

struct ShipyardCargo {
  char key;
  std::string_view label;   // 15 characters, the price follows
  Stat field;
  int32_t unitPrice;
};
constexpr std::array<ShipyardCargo, 3> kShipyardCargo = {{
    {'1', ". Food Stuffs, ", Stat::CargoFood, 15},
    {'2', ". Dry Goods,   ", Stat::CargoDryGoods, 50},
    {'3', ". Livestock,   ", Stat::CargoLivestock, 100},
}};

constexpr std::string_view kShipyardUsualDay[] = {
    "       You enter the shipyard and approach the warfmaster. \"So, what cargo",
    "       do ya want to sell mate?\" You notice that the prices are lower than",
    "       you had expected.  This is probably because he gets more of this ",
    "       type cargo than he can handle.",
};
constexpr std::string_view kShipyardTreasureFleet[] = {
    "       The warhouse is unusally crowded today.  People are scurrying about",
    "       everywhere.  Spanish Soldiers stand guarding several large ships in",
    "       the harbor.  This must be the famed `$TREASURE FLEET `! restocking",
    "       before its long trip back to spain.  You notice that the prices are",
    "       Much higher than usual.",
};

// The day's price factor, 2 while the treasure fleet is in port, read from
// today's news as it is now: another node's roll-over at midnight changes
// the market for a visit that began the day before.
int32_t ShipyardPriceFactor(Visit& v) { return ReadMarketKind(v) == 2 ? 2 : 1; }

// The units of the three kinds aboard.
int64_t ShipyardCargoAboard(const Visit& v) {
  int64_t units = 0;
  for (const ShipyardCargo& row : kShipyardCargo) units += GetStat(v, row.field);
  return units;
}

// Sells the whole of one kind at `factor`: its units go back to free hold
// space and their price to the purse.  Free space is never more than the
// hold less the cargo still aboard, whatever HoldSpace said before (a ship
// bought with cargo aboard from an older game counted its whole hold free).
void ShipyardSellKind(Visit& v, const ShipyardCargo& row, int32_t factor) {
  if (GetStat(v, Stat::HoldSpace) < 0) SetStat(v, Stat::HoldSpace, 0);
  const int units = GetStat(v, row.field);
  AddPurse(v, Purse::Gold, int64_t{units} * row.unitPrice * factor);
  SetStat(v, row.field, 0);
  const int64_t free = int64_t{GetStat(v, Stat::HoldSpace)} + units;
  SetStat(v, Stat::HoldSpace, std::min(free, int64_t{GetStat(v, Stat::HoldCapacity)} - ShipyardCargoAboard(v)));
}

void ShipyardOption(Visit& v, char key, std::string_view label) {
  v.door.SetColour(6);
  WriteColoured(v, "       (");
  v.door.SetColour(7);
  WriteColoured(v, std::string(1, key));
  v.door.SetColour(6);
  WriteColoured(v, ")");
  v.door.SetColour(9);
  WriteColoured(v, label);
}

}  // namespace

void ListShips(Visit& v) {
  SpacedHeader(v, "SHIPYARD", 7);
  WriteColouredLine(v, "");
  ShipyardShipRows(v);
  Pause(v);
}

void BuyShip(Visit& v) {
  if (GetStat(v, Stat::ShipIndex) > 0) {
    v.door.SetColour(11);
    WriteColouredLine(v, "       Sorry mate, one ship is all you can handle");
    Pause(v);
    return;
  }
  // A key that names no ship shows the list once more; a second such key
  // ends the dialogue.
  int chosen = 0;
  for (int pass = 0; pass < 2 && chosen == 0; ++pass) {
    SpacedHeader(v, "SHIPYARD", 7);
    WriteColouredLine(v, "");
    ShipyardShipRows(v);
    WriteColouredLine(v, "");
    WriteColoured(v, "       Enter selection (0-9,[Q]) :");
    const char key = ShipyardKey(v);
    if (key == 'Q') return;
    if (key >= '0' && key <= '9') chosen = key - '0' + 1;
  }
  if (chosen == 0) return;

  const ShipEntry& ship = Ship(v.equipment, chosen);
  if (GetPurse(v, Purse::Gold) < ship.price) {
    v.door.ClearScreen();
    WriteColouredLine(v, "       Sorry mate, you dont have that kind of money");
    if (GetPurse(v, Purse::Gold) < 1) SetPurse(v, Purse::Gold, 0);
    Pause(v);
    return;
  }
  WriteColouredLine(v, "");
  WriteColouredLine(v, "");
  WriteColoured(v, "       Purchase " + ship.name + "     $" + LongToText(ship.price) + " ? [y,N] :");
  const char answer = ShipyardKey(v);
  WriteColouredLine(v, "");
  if (answer != 'Y') {
    ShipyardNoBusiness(v);
    return;
  }
  ApplyThenTell(
      v,
      [&] {
        SetStat(v, Stat::ShipIndex, chosen);
        SetPaddedName(v, NameField::ShipName, ship.name);
        SetStat(v, Stat::HullPoints, ship.hull);
        SetStat(v, Stat::MaxHullPoints, ship.hull);
        // The cargo stays aboard and fills its share of the new hold.
        SetStat(v, Stat::HoldSpace, int64_t{ship.hold} - ShipyardCargoAboard(v));
        SetStat(v, Stat::HoldCapacity, ship.hold);
        AddPurse(v, Purse::Gold, -int64_t{ship.price});
      },
      [&] { WriteColouredLine(v, "       Thank you for your purchase."); });
}

int32_t ShipSellPrice(const EquipmentTables& t, int index) {
  if (index < 1 || index > kShipCount) return 0;
  return SellPrice(Ship(t, index).price);
}

void SellShip(Visit& v) {
  const int index = GetStat(v, Stat::ShipIndex);
  if (index == 0) {
    SpacedHeader(v, "SHIPYARD", 7);
    for (int i = 0; i < 3; ++i) WriteColouredLine(v, "");
    v.door.SetColour(9);
    WriteColouredLine(v, "       The shop keeper laughs in your face... \"HA!! you dont");
    WriteColouredLine(v, "       have a ship to sell you land lubber");
    Pause(v);
    return;
  }
  const int32_t price = ShipSellPrice(v.equipment, index);
  v.door.ClearScreen();
  WriteColouredLine(v, "");
  WriteColoured(v, "       Sell ");
  WriteColoured(v, GetName(v, NameField::ShipName));
  WriteColoured(v, " for $" + LongToText(price) + " ? [y,N] :");
  const char answer = ShipyardKey(v);
  WriteColouredLine(v, "");
  WriteColouredLine(v, "");
  if (answer != 'Y') {
    ShipyardNoBusiness(v);
    return;
  }
  ApplyThenTell(
      v,
      [&] {
        SetStat(v, Stat::ShipIndex, 0);
        SetPaddedName(v, NameField::ShipName, "NO SHIP");
        SetStat(v, Stat::HullPoints, 0);
        SetStat(v, Stat::HoldSpace, 0);
        SetStat(v, Stat::HoldCapacity, 0);
        AddPurse(v, Purse::Gold, price);
      },
      [&] {
        v.door.SetColour(9);
        WriteColouredLine(v, "       It has been a pleasure doing business with you.");
      });
}

void SellCargo(Visit& v) {
  for (;;) {
    const int32_t factor = ShipyardPriceFactor(v);
    SpacedHeader(v, "SHIPYARD", 6);
    v.door.SetColour(11);
    if (factor == 2)
      for (std::string_view line : kShipyardTreasureFleet) WriteColouredLine(v, line);
    else
      for (std::string_view line : kShipyardUsualDay) WriteColouredLine(v, line);
    WriteColouredLine(v, "");
    for (const ShipyardCargo& row : kShipyardCargo)
      if (GetStat(v, row.field) < 0) SetStat(v, row.field, 0);

    for (const ShipyardCargo& row : kShipyardCargo) {
      ShipyardOption(v, row.key, row.label);
      WriteColoured(v, PadName(LongToText(int64_t{row.unitPrice} * factor), 4) + " :");
      v.door.SetColour(15);
      WriteColouredLine(v, LongToText(GetStat(v, row.field)));
    }
    ShipyardOption(v, '4', ". SELL ALL ITEMS :");
    WriteColouredLine(v, "");
    ShipyardOption(v, 'R', "eturn to the Warehouse Area");
    WriteColouredLine(v, "");
    WriteColouredLine(v, "");
    WriteColoured(v, "       Enter Choice : ");
    const char key = ShipyardKey(v);

    if (key == 'R') return;
    if (key == '4') {
      for (const ShipyardCargo& row : kShipyardCargo) ShipyardSellKind(v, row, factor);
      return;
    }
    for (const ShipyardCargo& row : kShipyardCargo)
      if (row.key == key) ShipyardSellKind(v, row, factor);
  }
}

void RepairShip(Visit& v) {
  SpacedHeader(v, "REPAIR SHIP", 6);
  v.door.SetColour(11);
  WriteColouredLine(v, "       The warfmaster calls together his repairmen... \"Haul that ship out");
  WriteColouredLine(v, "       of the water!\" he barks to his men.  \"It be a costing 25 g.p. per");
  WriteColouredLine(v, "       hull point of damage to fix Mate!");
  WriteColouredLine(v, "");
  MenuRow(v, "F", "ix all possible damage", 9);
  MenuRow(v, "R", "eturn to the Warehouse area", 9);
  WriteColouredLine(v, "");
  WriteColoured(v, "       Enter Choice: ");
  const char key = ShipyardKey(v);
  if (key != 'F') {
    Pause(v);
    return;
  }

  // A hull above its maximum (an item raised it, then left) has no damage:
  // the repair would otherwise lower it and pay for the privilege.
  const int damage = std::max(0, GetStat(v, Stat::MaxHullPoints) - GetStat(v, Stat::HullPoints));
  WriteColouredLine(v, "");
  v.door.SetColour(9);
  WriteColoured(v, "       You have ");
  v.door.SetColour(15);
  WriteColoured(v, LongToText(damage));
  v.door.SetColour(9);
  WriteColouredLine(v, " Hull points of Damage");

  int repaired = 0;
  if (damage > 0) {
    int64_t cost = int64_t{kShipyardRepairPrice} * damage;
    const int32_t gold = GetPurse(v, Purse::Gold);
    if (gold < 1) {
      WriteColouredLine(v, "      Sorry mate, you have it bad dont ya?");
      SetPurse(v, Purse::Gold, 0);
      Pause(v);
      return;
    }
    repaired = damage;
    if (gold < cost) {
      repaired = gold / kShipyardRepairPrice;
      cost = int64_t{kShipyardRepairPrice} * repaired;
    }
    AddStat(v, Stat::HullPoints, repaired);
    AddPurse(v, Purse::Gold, -cost);
    if (GetStat(v, Stat::HullPoints) > GetStat(v, Stat::MaxHullPoints))
      SetStat(v, Stat::HullPoints, GetStat(v, Stat::MaxHullPoints));
  }
  WriteColouredLine(v, "");
  WriteColouredLine(v, "");
  v.door.SetColour(9);
  WriteColoured(v, "       We have repaired ");
  v.door.SetColour(15);
  WriteColoured(v, LongToText(repaired));
  v.door.SetColour(9);
  WriteColouredLine(v, " Hull points of Damage");
  Pause(v);
}

// The shipyard's menu: B, S, L and C come back to it, F repairs and leaves
// for the docks, V views yourself, R leaves.
namespace {

void ShipyardViewStats(Visit& v) { ViewStats(v); }

constexpr MenuItem kShipyardRows[] = {
    {.key = "B", .label = "uy ship", .handler = BuyShip},
    {.key = "S", .label = "ell ship", .handler = SellShip},
    {.key = "L", .label = "ist ships", .handler = ListShips},
    {.key = "C", .label = "argo sell", .handler = SellCargo},
    {.key = "F", .label = "ix your ship", .handler = RepairShip, .leaves = true},
    {.key = "V", .label = "iew Yourself...", .handler = ShipyardViewStats},
    {.key = "R", .label = "eturn to the Main Street", .leaves = true},
};

void ShipyardMenuScreen(Visit& v) {
  SpacedHeader(v, "SHIPYARD", 6);
  WriteColouredLine(v, "");
}

// The key ends its line: a refusal that follows stands below the menu.
char ShipyardPrompt(Visit& v) {
  WriteColouredLine(v, "");
  WriteColoured(v, "       Enter Choice : ");
  const char key = ShipyardKey(v);
  WriteColouredLine(v, "");
  return key;
}

constexpr Menu kShipyardMenu{.draw = ShipyardMenuScreen, .rows = kShipyardRows,
                             .labelColour = Colour::LightBlue, .prompt = ShipyardPrompt};

}  // namespace

char ShipyardMenu(Visit& v) { return ShowMenu(v, kShipyardMenu); }

void Shipyard(Visit& v) { (void)RunMenu(v, kShipyardMenu); }
