// The island claim: a new Ship Master's one chance of an island base.
//
// The player seeks out islands (each drawn afresh: size, terrain,
// inhabitants, how accessible it is and its secret number) until one is
// claimed and named.  The claim owns the island fields of the player record
// and is the only place that sets IslandOwned.
//
// A claim must survive the line: the answer "D" is recorded in PlayerStats
// word 68 (kIslandClaimDeclined), so that a claim left unanswered by a
// dropped carrier stays open for the next request at Sharky's.  A made claim
// is saved to the roster at once, under the roster lock, and its island
// number is checked there against every island on disk, so that two nodes
// claiming at the same moment can never end up with the same number.
#include "game/town/town.h"

#include <array>
#include <string>

#include "game/combat/combat.h"
#include "game/console/console.h"
#include "game/data/roster.h"
#include "game/visit.h"

namespace {

struct IslandTerrainKind {
  std::string_view name;
  int16_t terrainDefence;
  int16_t concealment;
  std::array<std::string_view, 4> description;   // empty lines are not shown
};

constexpr std::array<IslandTerrainKind, 4> kTerrains{{
    {"Cavernous", 8, 40,
     {"You find an island with many caves.  A huge cave mouth provides safe",
      "habor for your ship, while a massive cavern system provides excellent",
      "possibilities for expansion and exploration.", ""}},
    {"Mountainous", 6, 30,
     {"A large mountain lays before you. Huge clifts form a well defined ",
      "inlet which provides an excellent view of the surrounding and good",
      "possibilities for expansion and exploration.", ""}},
    {"Volcanic", 4, 10,
     {"A volcanic island lays before you. The soot from the island provides",
      "excellent protection from passing ships.  You feel quite confident",
      "that the volcano is dormant and realize the excellent possibilities ",
      "for expansion and exploration."}},
    {"Jungle", 2, 20,
     {"You have found an island filled with dense jungle. After careful  ",
      "examination you find a well concealed inlet.  You realize this island",
      "holds excellent prospect for expansion and exploration.", ""}},
}};

constexpr std::array<std::string_view, 8> kInhabitants{
    "Canables", "Zolo Wariors", "Sun Worshipers",       "Herculan Tribes",
    "Pigmies",  "No known Inhabitants", "No known Inhabitants", "Amazon Women",
};

constexpr std::array<std::string_view, 10> kLocations{
    "has never been visited",   "has never been visited",   "is remote",
    "is remote",                "is moderately accessable", "is moderately accessable",
    "is easily accessable",     "is easily accessable",     "is in the same vacinity as town",
    "is in the same vacinity as town",
};

// True when `number` is the island of a slot in use other than `self`.
bool ClaimNumberTaken(const PlayerRoster& roster, int count, int self, int32_t number) {
  for (int s = 1; s <= count; ++s)
    if (s != self && GetPurse(roster, s, Purse::IslandLocation) == number) return true;
  return false;
}

// Four draws added in 16 bits: 0..65535.
int32_t ClaimDrawNumber(const Draw& draw) {
  const auto sum = static_cast<uint16_t>(draw(30000) + draw(40000) + draw(50000) + draw(60000));
  return sum;
}

// A number no island of `roster` has: the caller's own slot holds 0 until
// the claim is stored, so 0 is never chosen either.
int32_t ClaimUniqueNumber(const PlayerRoster& roster, int count, const Draw& draw) {
  int32_t number = ClaimDrawNumber(draw);
  while (ClaimNumberTaken(roster, count, 0, number)) number = ClaimDrawNumber(draw);
  return number;
}

void ClaimChoices(Visit& v, std::string_view first, std::string_view second) {
  WriteColouredLine(v, "");
  MenuRow(v, first.substr(0, 1), first.substr(1), 2);
  MenuRow(v, second.substr(0, 1), second.substr(1), 2);
  WriteColouredLine(v, "");
}

char ClaimPrompt(Visit& v, std::string_view keys) {
  for (;;) {
    WriteColoured(v, "       Enter Choice: ");
    const char key = UpperKey(v.door.WaitKey());
    WriteColouredLine(v, "");
    if (KeyInSet(keys, key)) return key;
  }
}

void ClaimShowIsland(Visit& v, const IslandFound& island) {
  const IslandTerrainKind& terrain = kTerrains[static_cast<size_t>(island.terrainType - 1)];
  v.door.ClearScreen();
  v.door.SetColour(10);
  WriteColouredLine(v, "Description of Island found:");
  WriteColouredLine(v, "");
  v.door.SetColour(6);
  for (std::string_view line : terrain.description)
    if (!line.empty()) WriteColouredLine(v, line);
  WriteColouredLine(v, "");
  v.door.SetColour(10);
  WriteColoured(v, "This Islands is predominately ");
  v.door.SetColour(15);
  WriteColouredLine(v, terrain.name);
  v.door.SetColour(10);
  WriteColouredLine(v, "");
  WriteColouredLine(v, "Island Length:   " + LongToText(island.length) + " Miles Long.");
  WriteColouredLine(v, "Island Width:    " + LongToText(island.width) + " Miles Wide.");
  WriteColouredLine(v, "Island Defense:  Natural");
  WriteColouredLine(v, "");
  WriteColouredLine(v, "Island Location: This island is " +
                           std::string(kLocations[static_cast<size_t>(island.locationRoll)]));
  WriteColouredLine(v, "Island Number:   " + LongToText(island.number));
  WriteColouredLine(v, "");
  WriteColouredLine(v, "Living on this island is: " +
                           std::string(kInhabitants[static_cast<size_t>(island.inhabitantsType - 1)]));
  WriteColouredLine(v, "");
  ClaimChoices(v, "Claim Island", "Look for another Island to Claim");
}

// The name, padded to 20, once the player has said yes to it.
std::string ClaimName(Visit& v) {
  for (;;) {
    v.door.ClearScreen();
    WriteColoured(v, "`2You may now name your island:  (You may Use Color Codes) :");
    const std::string name = PaddedName(v.door.ReadLine(20));
    WriteColouredLine(v, "");
    for (;;) {
      WriteColoured(v, "`2Name your island: [Y/N]: " + name + "`2");
      const char key = UpperKey(v.door.WaitKey());
      WriteColouredLine(v, "");
      if (key == 'Y') return name;
      if (key == 'N') break;
    }
  }
}

void ClaimStore(Visit& v, const IslandFound& island, const std::string& name) {
  const IslandTerrainKind& terrain = kTerrains[static_cast<size_t>(island.terrainType - 1)];
  SetPaddedName(v, NameField::IslandName, name);
  SetPaddedName(v, NameField::IslandTerrain, terrain.name);
  SetPaddedName(v, NameField::Inhabitants,
                kInhabitants[static_cast<size_t>(island.inhabitantsType - 1)]);
  SetPaddedName(v, NameField::FortType, "Natural");
  SetStat(v, Stat::IslandOwned, 1);
  SetStat(v, Stat::IslandWidth, island.width);
  SetStat(v, Stat::IslandLength, island.length);
  SetStat(v, Stat::IslandTerrainType, island.terrainType);
  SetStat(v, Stat::IslandConcealment, terrain.concealment);
  SetStat(v, Stat::InhabitantsType, island.inhabitantsType);
  SetStat(v, Stat::TerrainDefence, terrain.terrainDefence);
  SetStat(v, Stat::IslandFood, 0);
  SetStat(v, Stat::IslandDryGoods, 0);
  SetStat(v, Stat::IslandLivestock, 0);
  SetStat(v, Stat::FortIndex, 0);
  SetStat(v, Stat::Fortification, 300);
  SetStat(v, Stat::MaxFortification, 300);
  SetPurse(v, Purse::IslandLocation, island.number);
}

}  // namespace

IslandFound GenerateIsland(const PlayerRoster& roster, int count, const Draw& draw) {
  IslandFound island;
  island.width = static_cast<int16_t>(draw(27) + 3);
  island.length = static_cast<int16_t>(draw(13) + 3);
  island.terrainType = static_cast<int16_t>(draw(4) + 1);
  island.inhabitantsType = static_cast<int16_t>(draw(8) + 1);
  island.locationRoll = static_cast<int16_t>(draw(10));
  island.number = ClaimUniqueNumber(roster, count, draw);
  return island;
}


void ClaimIsland(Visit& v) {
  Pause(v);
  Header(v, "CLAIM ISLAND");
  Divider(v, "=+", 6);
  v.door.SetColour(10);
  WriteColouredLine(v, "       You realize that you have reached a point in your pirating carrer");
  WriteColouredLine(v, "       that it may be necessary to consider the protection of your own");
  WriteColouredLine(v, "       hide out for yourself and your crew.");
  ClaimChoices(v, "Seek out island to claim as your pirate base.",
               "Dont claim an island (This is the ONLY opportunity to claim an island)");
  if (ClaimPrompt(v, "SD") == 'D') {
    SetStat(v, kIslandClaimDeclined, 1);
    return;
  }

  IslandFound island;
  do {
    island = GenerateIsland(v.roster, v.count, VisitDraw(v));
    ClaimShowIsland(v, island);
  } while (ClaimPrompt(v, "CL") == 'L');

  const std::string name = ClaimName(v);
  ClaimStore(v, island, name);

  // Saved at once; under the lock the number is checked against the islands
  // other nodes may have claimed meanwhile.
  (void)ChangeOwnRecord(v, [&](PlayerRecord& me, const PlayerRoster& disk) {
    const int self = me.Get(Stat::SlotNumber);
    const int count = CountPlayers(disk);
    int32_t number = me.Get(Purse::IslandLocation);
    while (number == 0 || ClaimNumberTaken(disk, count, self, number)) number = ClaimDrawNumber(VisitDraw(v));
    me.Set(Purse::IslandLocation, number);
  });
}
