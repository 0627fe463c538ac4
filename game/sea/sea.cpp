// The sea: the captain's own ship taken out from the docks, the fights
// against ships and sea creatures, the ten sea events, the plunder of a
// beaten vessel, and the search for another player's island.
//
// At sea the ship fights, not its captain: the gun skill of the ship is the
// attack, its ship defence the defence, and the blows land on HullPoints
// (HitPoints are never touched here).  A ship sunk is a captain dead for the
// day, as in the wild: IsDead, SlainToday, Lodging -1 and the news.  Each
// voyage from the screen spends one of the day's ShipEncountersLeft, events
// included; with none left a storm sends the captain back to port.
//
// The events are rows of a table: their narrative, the one field they
// change (by a fixed amount or a base and a spread) with the message that
// carries it, and a handler only for the events that do more than that.
// Plunder goes into the hold only as far as HoldSpace reaches; whatever
// does not fit sinks with the vessel.
//
// An island is found by its location number among the islands owned on the
// roster as it is on disk now (a claim made on another node today counts),
// never the searcher's own and never a player without an island.  The raid
// (raids.cpp), the own island (islands.cpp) and the Black Island
// (blackisland.cpp) are parts of the game of their own.
#include <algorithm>
#include <array>
#include <string>

#include "game/combat/combat.h"
#include "game/console/console.h"
#include "game/sea/sea.h"
#include "game/visit/play.h"
#include "game/town/town.h"
#include "game/visit/visit.h"

namespace {

namespace L = Location;

constexpr int kSeaText = 11;
constexpr int kSeaNumber = 15;

constexpr MenuItem kSeaMenu[] = {
    {.key = "S", .label = "ail around looking for an easy target"},
    {.key = "T", .label = "ravel to your island"},
    {.key = "L", .label = "ook for another explorers island"},
    {.key = "P", .label = "eek at known island locations"},
    {.key = "`%V", .label = "iew yourself"},
    {.key = "`@H", .label = "ead back to port"},
};

const CreatureLevelRecord& SeaRecord(const Visit& v) {
  const int level = std::clamp<int>(GetStat(v, Stat::Level), 1, kCreatureLevels);
  return CreatureRecords[static_cast<size_t>(Terrain::Sea)][static_cast<size_t>(level - 1)];
}

// ------------------------------------------------------------ the sea screen

// The raid on a found island; the owner is named by his names, which the
// raid finds him by on the roster as it is then (a slot seen now may hold
// someone else by the time the key is typed).  A raider killed has IsDead
// 1, which the L route reads as the raid-outcome flag.
void SeaRaidIsland(Visit& v, const PlayerKey& owner) { (void)RaidIsland(v, owner); }

// The ISLAND screen of a found island: A raids it, any other key sails away.
void SeaIslandFound(Visit& v, const PlayerKey& owner) {
  Header(v, "ISLAND");
  Divider(v, "||", 6);
  v.door.SetColour(10);
  BlankLines(v);
  MenuRow(v, "A", "ttack the island", 2);
  MenuRow(v, "S", "ail away", 2);
  if (Prompt(v) == 'A') SeaRaidIsland(v, owner);
}

// The search by location number.  Only an island that is owned, not the
// searcher's own, can be the one: a player without an island has location
// 0, which must never make a target of everyone else without one.
void SeaSearch(Visit& v) {
  v.door.ClearScreen();
  WriteColoured(v, "       What Location would you like to search around? :");
  const std::string typed = v.door.ReadLine(7);
  if (typed.empty()) return;
  if (typed == LongToText(GetPurse(v, Purse::IslandLocation))) return;

  const PlayerRoster disk = LoadRoster(".");
  const PlayerSlot& me = SlotOf(v.roster, v.slot);
  const int count = CountPlayers(disk);
  int found = 0;
  for (int slot = 1; slot <= count && found == 0; ++slot) {
    const PlayerSlot& other = SlotOf(disk, slot);
    if (SamePlayer(other, me)) continue;
    if (GetStat(disk, slot, Stat::IslandOwned) != 1) continue;
    const int32_t location = GetPurse(disk, slot, Purse::IslandLocation);
    if (location != 0 && LongToText(location) == typed) found = slot;
  }
  if (found == 0) return;

  if (Random(v, 100) + 1 < GetStat(disk, found, Stat::IslandConcealment)) {
    BlankLines(v);
    WriteColouredLine(v, "      You sail around for hours and are unable to locate the island");
    Pause(v);
    return;
  }
  SeaIslandFound(v, PlayerKeyOf(disk, found));
}

// A captain without a ship never reaches the sea screen: the refusal, and
// back to the docks.
char SeaNoShip(Visit& v, const LocationScreen&) {
  if (GetStat(v, Stat::ShipIndex) != 0) return 0;
  WriteColouredLine(v, "");
  WriteColouredLine(v, "       Sorry Mate... It appears that you have no SHIP to take out!");
  Pause(v);
  return 'H';
}

char SeaScreenDraw(Visit& v, const LocationScreen&) { return SeaMenu(v); }

// ------------------------------------------------------------ the events

// SetToMaximum: the hull back to MaxHullPoints.
enum class SeaOp { None, Add, Subtract, Set, SetToMaximum };

// What an event changes: one field, by base + Random(spread) (a spread of
// 0 draws nothing), and the line that tells it, '#' standing for the amount.
struct SeaGain {
  SeaOp op = SeaOp::None;
  bool purse = false;
  Stat stat = Stat::Level;
  Purse purseField = Purse::Gold;
  int base = 0;
  int spread = 0;
  std::string_view message;
};

struct SeaEventRow {
  std::array<std::string_view, 4> lines;   // the narrative, in light cyan
  SeaGain gain;
  // For the events that do more than change one field: runs after the
  // narrative and before the gain, and ends the event itself (its own wait
  // or none) when it returns false.
  bool (*handler)(Visit&) = nullptr;
  // An event that is a part of the game of its own, run in place of all
  // of the above.
  void (*instead)(Visit&) = nullptr;
};

void SeaPutAmount(Visit& v, std::string_view message, int64_t amount) {
  const size_t at = message.find('#');
  v.door.SetColour(kSeaText);
  if (at == std::string_view::npos) {
    WriteColouredLine(v, message);
    return;
  }
  WriteColoured(v, message.substr(0, at));
  WriteColoured(v, LongToText(amount));
  WriteColouredLine(v, message.substr(at + 1));
}

void SeaApplyGain(Visit& v, const SeaGain& gain) {
  if (gain.op == SeaOp::None) return;
  const int amount = gain.spread > 0 ? gain.base + Random(v, gain.spread) : gain.base;
  switch (gain.op) {
    case SeaOp::Add:
      if (gain.purse) AddPurse(v, gain.purseField, amount);
      else AddStat(v, gain.stat, amount);
      break;
    case SeaOp::Subtract:
      AddStat(v, gain.stat, -amount);
      break;
    case SeaOp::Set:
      SetStat(v, gain.stat, amount);
      break;
    case SeaOp::SetToMaximum:
      SetStat(v, Stat::HullPoints, GetStat(v, Stat::MaxHullPoints));
      break;
    case SeaOp::None:
      break;
  }
  if (!gain.message.empty()) SeaPutAmount(v, gain.message, amount);
}

// Event 1: what the boarding party finds on the abandoned ship.
bool SeaAbandonedShip(Visit& v) {
  const int find = Random(v, 4) + 1;
  v.door.SetColour(kSeaText);
  if (find <= 2) {
    WriteColouredLine(v, "       Your crew searches her from bow to stern, but whoever left her");
    WriteColouredLine(v, "       took everything with them.  The vessel is empty.");
    return true;
  }
  if (find == 3) {
    const int gold = Random(v, 9000) + 1000;
    WriteColouredLine(v, "       Your crew pries open the hatches and cheers: the abandoned ships");
    WriteColouredLine(v, "       hold is not empty!  You also find `%" + LongToText(gold) + " Gold Pieces aboard");
    AddPurse(v, Purse::Gold, gold);
    Pause(v);
    PlunderVessel(v, 3, 0);
    return false;
  }
  WriteColouredLine(v, "       Zombie pirates pour out of the hold and fall upon your crew!  You");
  WriteColouredLine(v, "       barely cut your way back to your own ship, and your terrified men say");
  WriteColouredLine(v, "       they refuse to fight any more today");
  SetStat(v, Stat::ShipEncountersLeft, 0);
  return true;
}

constexpr std::array<std::string_view, 10> kSeaFish = {
    "Grouper", "Snapper", "Channel Catfish", "Squid", "Tuna",
    "Crab",    "Lobster", "Sea Bass",        "Mullet", "Shark",
};

// Event 5: the catch, before the experience it brings.
bool SeaFishing(Visit& v) {
  const int pounds = Random(v, 100) + 1;
  const std::string_view fish = kSeaFish[static_cast<size_t>(Random(v, 10))];
  v.door.SetColour(kSeaText);
  WriteColouredLine(v, "       You and the crew manage to land a `%" + LongToText(pounds) + "`! pound `%" +
                           std::string(fish) + "`!.");
  return true;
}

// Events 9 and 10: the Black Island, a part of the game of its own.
void SeaBlackIsland(Visit& v) { BlackIsland(v); }

const std::array<SeaEventRow, 10> kSeaEvents = {{
    // 1: an abandoned ship
    {{"       A ship drifts on the swell with her sails torn and nobody at the",
      "       wheel.  Your hail goes unanswered, so you bring her alongside and",
      "       send a boarding party across."},
     {},
     SeaAbandonedShip},
    // 2: a storm
    {{"       Black clouds roll in from the east and a howling storm falls upon",
      "       your ship.  Waves crash over the decks, the rigging snaps and the",
      "       hull groans under the pounding for hours."},
     {SeaOp::Set, false, Stat::HullPoints, Purse::Gold, 25, 0, "       Hull Points Reduced to `%#"}},
    // 3: clear skies
    {{"       **************** CLEAR SKIES ****************",
      "       The wind is fair, the sky is clear and the crew is eager.  It is",
      "       a fine day for hunting at sea."},
     {SeaOp::Add, false, Stat::ShipEncountersLeft, Purse::Gold, 2, 0,
      "       You gain `%# `!Sea battles."}},
    // 4: a sunken treasure galleon
    {{"       In the clear shallows below your keel lies the wreck of a Spanish",
      "       treasure galleon.  Your best divers go down again and again and",
      "       bring up chest after chest."},
     {SeaOp::Add, true, Stat::Level, Purse::Gold, 10000, 50000, "       You gain `%#`! Gold Pieces"}},
    // 5: fishing in a lull
    {{"       The wind dies away and the ship lies still on a sea like glass.",
      "       With nothing else to do, you and the crew drop lines over the side."},
     {SeaOp::Add, true, Stat::Level, Purse::Experience, 10, 300, "       You gain `%#`! Experience."},
     SeaFishing},
    // 6: run aground
    {{"       With a sickening crunch your ship runs aground on a hidden sand",
      "       bar.  It takes the crew the rest of the tide to work her free."},
     {SeaOp::Subtract, false, Stat::ShipEncountersLeft, Purse::Gold, 2, 0,
      "       Time lost cost you `%#`! sea battles"}},
    // 7: a merchant captain repairs the ship
    {{"       A friendly merchant captain hails you and comes alongside.  His",
      "       carpenters swarm over your ship and by sundown every plank and",
      "       every line is as good as new."},
     {SeaOp::SetToMaximum, false, Stat::HullPoints, Purse::Gold, 0, 0, ""}},
    // 8: clear skies
    {{"       The sun is bright, the wind is strong and steady, and the sea",
      "       is full of sails.  Your crew can hardly wait to get at them."},
     {SeaOp::Add, false, Stat::ShipEncountersLeft, Purse::Gold, 3, 0,
      "       You gain `%# `!sea battles."}},
    // 9, 10: the Black Island
    {{}, {}, nullptr, SeaBlackIsland},
    {{}, {}, nullptr, SeaBlackIsland},
}};

}  // namespace

char SeaMenu(Visit& v) {
  Header(v, "SEA ENCOUNTER");
  Divider(v, "~-", 6);
  v.door.SetColour(10);
  BlankLines(v);
  MenuRows(v, kSeaMenu, 9);
  char key = Prompt(v);

  if (key == 'S' && GetStat(v, Stat::ShipEncountersLeft) < 1) {
    v.door.ClearScreen();
    WriteColouredLine(v, "       It appears that a storm might be brewing.  You decide");
    WriteColouredLine(v, "       to head back to port.");
    BlankLines(v);
    Pause(v);
    key = 'H';
  } else if (key == 'T' && GetStat(v, Stat::IslandOwned) == 0) {
    v.door.ClearScreen();
    WriteColouredLine(v, "       You cant very well Travel to an island you dont own yet?");
    WriteColouredLine(v, "       Now can you? ");
    BlankLines(v);
    Pause(v);
    key = 'X';
  } else if (key == 'L') {
    SeaSearch(v);
  }
  return key;
}

RoundResult ExchangeBlowsAtSea(Visit& v, const CreatureLevelRecord& record) {
  const int attack = record.attackLow + Random(v, record.attackHigh - record.attackLow);
  const int defence = record.defenceLow + Random(v, record.defenceHigh - record.defenceLow);
  const ShipEntry& ship = Ship(v.equipment, GetStat(v, Stat::ShipIndex));

  int16_t weaponClass = static_cast<int16_t>(GetStat(v, Stat::WeaponClass));
  const Blow mine = ResolveAttack(weaponClass, record.armourClass, ship.gunSkill, defence, VisitDraw(v));
  if (weaponClass != GetStat(v, Stat::WeaponClass)) SetStat(v, Stat::WeaponClass, weaponClass);
  int16_t creatureTable = record.attackTable;
  const Blow theirs = ResolveAttack(creatureTable, GetStat(v, Stat::ArmourClass), attack,
                                    ship.shipDefence, VisitDraw(v));
  RoundResult round;
  round.damageToCreature = mine.damage;
  round.playerTotal = mine.total;
  round.damageToPlayer = theirs.damage;
  round.creatureTotal = theirs.total;
  return round;
}

void SeaEncounter(Visit& v) {
  AddStat(v, Stat::ShipEncountersLeft, -1);
  const int k = Random(v, 6) + 1;
  const int level = std::clamp<int>(GetStat(v, Stat::Level), 1, kCreatureLevels);
  const CreatureLevelRecord& record = SeaRecord(v);
  int hitPoints = record.hitPointsLow + Random(v, record.hitPointsHigh - record.hitPointsLow);
  if (hitPoints < 1) hitPoints = Random(v, 20) + 3;
  const int gold = Random(v, 1000 * level) + 1;
  int experience = record.experienceBase + Random(v, record.experienceSpread);
  if (experience < 1) experience = Random(v, 20) + 3;

  if (k == 6) {
    SeaEvents(v);
    return;
  }

  const std::string name =
      CreatureNames[static_cast<size_t>(Terrain::Sea)][static_cast<size_t>(level - 1)][static_cast<size_t>(k - 1)];
  for (;;) {
    Header(v, "SEA ENCOUNTER");
    Divider(v, "~-", 6);
    v.door.SetColour(10);
    BlankLines(v);
    WriteColouredIn(v, 3, "       Ship Hitpoints: ");
    WriteColouredIn(v, 15, LongToText(GetStat(v, Stat::HullPoints)));
    WriteColouredIn(v, 3, "  Money in hand: ");
    WriteColouredIn(v, 15, LongToText(GetPurse(v, Purse::Gold)));
    WriteColouredIn(v, 3, "  Exp: ");
    WriteColouredIn(v, 15, LongToText(GetPurse(v, Purse::Experience)));
    WriteColouredIn(v, 3, "  Sea Battles: ");
    WriteColouredLineIn(v, 15, LongToText(GetStat(v, Stat::ShipEncountersLeft)));
    v.door.SetColour(11);
    BlankLines(v);
    WriteColouredIn(v, 11, "       Encounter: ");
    WriteColouredIn(v, 6, name);
    WriteColouredIn(v, 11, "  Hitpoints: ");
    WriteColouredLineIn(v, 6, LongToText(hitPoints));
    if (AskAttackOrRun(v, 9) == 'R') return;

    const RoundResult round = ExchangeBlowsAtSea(v, record);
    WriteColouredIn(v, 2, "       You hit ");
    WriteColouredIn(v, 6, name);
    WriteColouredIn(v, 2, " for ");
    WriteColouredIn(v, 12, LongToText(round.damageToCreature));
    WriteColouredLineIn(v, 2, " Hit points");
    hitPoints -= round.damageToCreature;

    if (hitPoints < 1) {
      BlankLines(v);
      WriteColouredLineIn(v, 2, "       You are victorious");
      WriteColouredIn(v, 2, "       You find ");
      WriteColouredIn(v, 15, LongToText(gold));
      WriteColouredLineIn(v, 2, " gold pieces on the ship");
      BlankLines(v);
      WriteColouredIn(v, 2, "       You gain ");
      WriteColouredIn(v, 15, LongToText(experience));
      WriteColouredLineIn(v, 2, " experience");
      AddPurse(v, Purse::Experience, experience);
      AddPurse(v, Purse::Gold, gold);
      Pause(v);
      PlunderVessel(v, k, record.goldBase);
      return;
    }

    WriteColouredIn(v, 4, "       The ");
    WriteColouredIn(v, 6, name);
    WriteColouredIn(v, 4, " Hits you for ");
    WriteColouredIn(v, 15, LongToText(round.damageToPlayer));
    WriteColouredLineIn(v, 4, " Hit points");
    AddStat(v, Stat::HullPoints, -round.damageToPlayer);
    // The sinking is recorded before the caller is asked for a key, so that
    // a line dropped on the pause cannot save a captain with no hull left.
    const bool sunk = GetStat(v, Stat::HullPoints) < 1;
    if (sunk) SlayPlayer(v, name);
    Pause(v);
    if (sunk) {
      BlankLines(v, 2);
      WriteColouredIn(v, 2, "       You have been");
      WriteColouredIn(v, 4, " SUNK ");
      WriteColouredIn(v, 2, " by ");
      WriteColouredLineIn(v, 6, name);
      BlankLines(v);
      Pause(v);
      return;
    }
  }
}

void SeaEvents(Visit& v) {
  int number = Random(v, 10) + 1;
  if (GetStat(v, Stat::Level) == 10 && Random(v, 2) + 1 == 1) number = 10;
  SeaEvent(v, number);
}

void SeaEvent(Visit& v, int number) {
  if (number < 1 || number > static_cast<int>(kSeaEvents.size())) return;
  const SeaEventRow& row = kSeaEvents[static_cast<size_t>(number - 1)];
  if (row.instead) {
    row.instead(v);
    return;
  }
  v.door.ClearScreen();
  BlankLines(v);
  v.door.SetColour(kSeaText);
  for (std::string_view line : row.lines)
    if (!line.empty()) WriteColouredLine(v, line);
  BlankLines(v);
  if (row.handler && !row.handler(v)) return;
  SeaApplyGain(v, row.gain);
  Pause(v);
}

namespace {

// One kind of cargo found: its code (22 food stuffs, 23 dry goods, 24
// livestock: the cargo word plus one) and the amount still on offer.
struct SeaFind {
  int code = 22;
  int amount = 0;
};

std::array<SeaFind, 3> SeaPlunderFind(Visit& v, int& kinds) {
  const int spread = SeaRecord(v).goldSpread;
  std::array<SeaFind, 3> find{};
  kinds = Random(v, 3) + 1;
  if (kinds == 1) {
    find[0].code = Random(v, 3) + 22;
    find[0].amount = Random(v, spread) + 1;
  } else if (kinds == 2) {
    find[0].code = Random(v, 3) + 22;
    find[0].amount = Random(v, spread) + 1;
    find[1].amount = Random(v, spread) + 1;
    do find[1].code = Random(v, 3) + 22;
    while (find[1].code == find[0].code);
  } else {
    for (int i = 0; i < 3; ++i) {
      find[static_cast<size_t>(i)].code = 22 + i;
      find[static_cast<size_t>(i)].amount = Random(v, spread) + 1;
    }
  }
  return find;
}

bool SeaCarriesNoCargo(int k, int noCargoCode) {
  const std::string excluded = LongToText(noCargoCode);
  const std::string entry = LongToText(k);
  return entry.size() == 1 && excluded.find(entry[0]) != std::string::npos;
}

}  // namespace

char AskAttackOrRun(Visit& v, int colour) {
  BlankLines(v, 2);
  MenuRow(v, "A", "ttack", colour);
  MenuRow(v, "R", "un", colour);
  BlankLines(v);
  char key = 0;
  for (;;) {
    WriteColouredIn(v, colour, "       Enter Choice: ");
    key = UpperKey(v.door.WaitKey());
    if (key == 'A' || key == 'R') break;
    BlankLines(v);
  }
  BlankLines(v, 3);
  return key;
}

void WritePlunderRows(Visit& v, std::span<const PlunderRow> rows) {
  BlankLines(v);
  WriteColouredLine(v, "`!       They find:");
  BlankLines(v);
  for (size_t i = 0; i < rows.size(); ++i) {
    WriteColouredIn(v, 9, "       " + LongToText(static_cast<int64_t>(i + 1)) + ". " + std::string(rows[i].name) +
                      "          :");
    WriteColouredLineIn(v, 15, LongToText(rows[i].amount));
  }
  BlankLines(v, 2);
  v.door.SetColour(11);
  WriteColouredLine(v, "       Curent Situation:");
  WriteColouredLine(v, "       1. Food Stuffs           :" + LongToText(GetStat(v, Stat::CargoFood)));
  WriteColouredLine(v, "       2. Dry Goods             :" + LongToText(GetStat(v, Stat::CargoDryGoods)));
  WriteColouredLine(v, "       3. Live Stock            :" + LongToText(GetStat(v, Stat::CargoLivestock)));
  BlankLines(v);
  WriteColouredLine(v, "       Hold space left          :" + LongToText(GetStat(v, Stat::HoldSpace)));
  BlankLines(v);
  WriteColouredLineIn(v, 9, "       What should we start hauling aboard out ship first Captian? [`7# `9or `4Q`9]");
  BlankLines(v);
}

void PlunderVessel(Visit& v, int k, int noCargoCode) {
  if (SeaCarriesNoCargo(k, noCargoCode)) return;
  int kinds = 0;
  std::array<SeaFind, 3> find = SeaPlunderFind(v, kinds);

  static constexpr std::array<std::string_view, 3> kKindNames = {"Food Stuffs ", "Dry Goods   ",
                                                                  "Livestock   "};
  for (;;) {
    Header(v, "PLUNDER");
    Divider(v, "~-", 7);
    v.door.SetColour(11);
    WriteColouredLine(v, "       You pull up along side the sinking enemies vessel.  Your crew");
    WriteColouredLine(v, "       quickly boards the ship and looks for whatever they can take.");
    WriteColouredLine(v, "       `4Q = Quit");
    std::array<PlunderRow, 3> rows{};
    for (int i = 0; i < kinds; ++i) {
      const SeaFind& f = find[static_cast<size_t>(i)];
      rows[static_cast<size_t>(i)] = {kKindNames[static_cast<size_t>(f.code - 22)], f.amount};
    }
    WritePlunderRows(v, std::span(rows).first(static_cast<size_t>(kinds)));

    int chosen = 0;
    for (;;) {
      WriteColoured(v, kinds == 1 ? "`9       Enter Choice: " : "       Enter Choice: ");
      const char key = UpperKey(v.door.WaitKey());
      BlankLines(v);
      if (key == 'Q') return;
      if (key >= '1' && key < '1' + kinds) {
        chosen = key - '0';
        break;
      }
    }
    // What does not fit the hold stays behind on the sinking vessel; a hold
    // already over-full (a negative HoldSpace) takes nothing.
    SeaFind& f = find[static_cast<size_t>(chosen - 1)];
    const int taken = std::max(0, std::min<int>(f.amount, GetStat(v, Stat::HoldSpace)));
    AddStat(v, static_cast<Stat>(f.code - 1), taken);
    AddStat(v, Stat::HoldSpace, -taken);
    f.amount = 0;
  }
}

namespace {

// The sea's S: one encounter, then the slain screen for a captain sunk.
Place SeaSail(Visit& v, Place next) {
  SeaEncounter(v);
  return UnlessSlain(v, next);
}

// The sea's L: the search ran inside the screen; a raid that killed the
// raider ends the visit here.
Place SeaAfterSearch(Visit& v, Place next) { return UnlessSlain(v, next); }

Place SeaPeek(Visit& v, Place next) {
  PeekIslandLocations(v);
  return next;
}

constexpr LocationScreen kScreens[] = {
    {.where = L::Sea, .title = "SEA ENCOUNTER", .motif = "~-", .dividerColour = Colour::Brown,
     .textColour = Colour::LightGreen, .narrative = {}, .leadIn = "", .leadInColour = Colour::LightGreen,
     .labelColour = Colour::LightBlue, .menu = kSeaMenu, .draw = SeaScreenDraw, .guard = SeaNoShip},
};

constexpr Route kRoutes[] = {
    {.from = L::Sea, .key = 'S', .action = SeaSail, .next = L::Sea},
    {.from = L::Sea, .key = 'T', .next = L::Island},
    {.from = L::Sea, .key = 'L', .action = SeaAfterSearch, .next = L::Sea},
    {.from = L::Sea, .key = 'P', .action = SeaPeek, .next = L::Sea},
    {.from = L::Sea, .key = 'V', .action = ShowStatusRoute, .next = L::Sea},
    {.from = L::Sea, .key = 'H', .next = L::WarehouseArea},
};

constexpr PlaceTable kSea{kScreens, kRoutes};

}  // namespace

const PlaceTable& SeaPlaces() { return kSea; }
