// The two roster screens and the lookup of a player by handle.
//
// ViewStats shows the caller's whole record in eighteen rows of two halves;
// ListPlayers every player in use, highest experience first, twenty to a
// page.  Neither changes anything.  Handles may carry colour codes: PadName
// adds two blanks for every code, so a coloured handle fills the same
// columns as a plain one.
#include "game/visit/play.h"

#include <algorithm>

#include "game/console/console.h"
#include "game/visit/visit.h"

namespace {

constexpr int kStatusLabelColour = 9;
constexpr int kStatusValueColour = 15;
constexpr int kListPageLines = 20;

// A text as it is stored, kept 20 columns wide (no widening for codes).
std::string StatusStored(const std::string& text) {
  // The cut leaves at most 20 characters, so the subtraction below cannot wrap under zero. Colour
  // codes count as characters here: a two-character code and three letters make 5, get 15 blanks,
  // and fill only 18 columns on the screen.
  std::string s = text.substr(0, 20);
  s.append(20 - s.size(), ' ');
  return s;
}

void StatusLabel(Visit& v, std::string_view label) {
  // Sets the colour before every label, because a value written just before may carry colour codes
  // of its own and leave another colour behind.
  v.door.SetColour(kStatusLabelColour);
  WriteColoured(v, label);
}

void StatusValue(Visit& v, std::string_view value) {
  v.door.SetColour(kStatusValueColour);
  WriteColoured(v, value);
}

// "a OF b": the numbers as values, the join as a label.
void StatusPair(Visit& v, const std::string& a, std::string_view join, const std::string& b) {
  StatusValue(v, a);
  StatusLabel(v, join);
  StatusValue(v, b);
}

void StatusEnd(Visit& v) { WriteColouredLine(v, ""); }

}  // namespace

// Reads the given slot straight from the visit's roster, so any player can be shown, not just the
// caller. Slots count from 1. The right half's value ends each row and so mostly goes unpadded;
// the left half has to fill exactly 40 columns or the right labels fall out of line.
void ViewStats(Visit& v, int slot) {
  const PlayerRoster& r = v.roster;
  auto name = [&](NameField f) { return GetName(r, slot, f); };
  auto stat = [&](Stat f) { return GetStat(r, slot, f); };
  auto purse = [&](Purse f) { return GetPurse(r, slot, f); };
  auto number = [](int64_t n) { return LongToText(n); };
  auto two = [](int64_t n) { return PadNumber(n, 2); };

  SpacedHeader(v, "VIEW STATS", 7);

  // One row: the left label and value, the right label; the caller writes
  // the right value and the line end.
  auto left = [&](std::string_view label, const std::string& value, std::string_view right) {
    // The left label takes 20 columns and its value must come already padded to 20. The right
    // label takes 26, so the right value starts in column 67.
    StatusLabel(v, label);
    StatusValue(v, value);
    StatusLabel(v, right);
  };
  // Stands in for a whole left half, 20 columns of label and 20 of value, in rows that have only a
  // right half.
  std::string blank40(40, ' ');

  left("       NAME       : ", PadName(name(NameField::Handle), 20), "       LEVEL            : ");
  StatusValue(v, number(stat(Stat::Level)));
  StatusEnd(v);
  left("       FLAG       : ", StatusStored(name(NameField::Flag)), "       EXPERIENCE       : ");
  StatusValue(v, number(purse(Purse::Experience)));
  StatusEnd(v);
  left("       STATUS     : ", PadName(name(NameField::Title), 20), "       HIT POINTS       : ");
  StatusPair(v, number(stat(Stat::HitPoints)), " OF ", number(stat(Stat::MaxHitPoints)));
  StatusEnd(v);
  left("       ITEM 1     : ", PadName(name(NameField::Item1), 20), "       HAND MONEY       : ");
  StatusValue(v, number(purse(Purse::Gold)));
  StatusEnd(v);
  left("       ITEM 2     : ", PadName(name(NameField::Item2), 20), "       BURRIED MONEY    : ");
  StatusValue(v, number(purse(Purse::BuriedGold)));
  StatusEnd(v);
  left("       ARMOR      : ", PadName(name(NameField::ArmourName), 20), "       DEFENCE          : ");
  StatusValue(v, number(stat(Stat::Defence)));
  StatusEnd(v);
  left("       WEAPON     : ", PadName(name(NameField::WeaponName), 20), "       SKILL            : ");
  StatusValue(v, number(stat(Stat::Skill)));
  StatusEnd(v);
  left("       SHIP       : ", StatusStored(name(NameField::ShipName)), "       HULL POINTS      : ");
  StatusPair(v, number(stat(Stat::HullPoints)), " OF ", number(stat(Stat::MaxHullPoints)));
  StatusEnd(v);
  StatusLabel(v, blank40);
  StatusLabel(v, "       HOLD SPACE       : ");
  StatusValue(v, number(stat(Stat::HoldSpace)));
  StatusEnd(v);
  StatusLabel(v, "       CARGO      : " + std::string(20, ' '));
  StatusLabel(v, "       FOOD STUFF       : ");
  StatusValue(v, number(stat(Stat::CargoFood)));
  StatusEnd(v);
  StatusLabel(v, blank40);
  StatusLabel(v, "       DRY GOODS        : ");
  StatusValue(v, number(stat(Stat::CargoDryGoods)));
  StatusEnd(v);
  left("       KNOWLEDGE  : ", PadNumber(stat(Stat::Knowledge), 20), "       LIVESTOCK        : ");
  StatusValue(v, number(stat(Stat::CargoLivestock)));
  StatusEnd(v);
  left("       ISLAND NAME: ", PadName(name(NameField::IslandName), 20), "       JUNGLE FIGHTS    : ");
  StatusPair(v, two(stat(Stat::JungleFightsLeft)), " OF ", two(stat(Stat::JungleFightsMax)));
  StatusEnd(v);
  left("       ISL.TERRAIN: ", StatusStored(name(NameField::IslandTerrain)), "       CAVERN FIGHTS    : ");
  StatusPair(v, two(stat(Stat::CavernFightsLeft)), " OF ", two(stat(Stat::CavernFightsMax)));
  StatusEnd(v);
  left("       INHABITANCE: ", StatusStored(name(NameField::Inhabitants)), "       SHIP ENCOUNTERS  : ");
  StatusPair(v, two(stat(Stat::ShipEncountersLeft)), " OF ", two(stat(Stat::ShipEncountersMax)));
  StatusEnd(v);
  // This row pads by hand: the sizes take 7 columns (2 + 3 + 2) instead of 20, so the next label
  // begins with 20 blanks, 13 to fill the left half and the usual 7 of margin.
  StatusLabel(v, "       DIMENSIONS : ");
  StatusPair(v, two(stat(Stat::IslandWidth)), " X ", two(stat(Stat::IslandLength)));
  StatusLabel(v, "                    PLAYER FIGHTS    : ");
  StatusPair(v, two(stat(Stat::PlayerFightsLeft)), " OF ", two(stat(Stat::PlayerFightsMax)));
  StatusEnd(v);
  left("       FORT TYPE  : ", StatusStored(name(NameField::FortType)), "       LOCATION         : ");
  StatusValue(v, PadNumber(purse(Purse::IslandLocation), 8));
  StatusEnd(v);
  // The roster holds only the fort's index; its defence comes from the equipment tables, so they
  // must be loaded before this screen is shown, as PlayVisit does.
  left("       FORT DEF.  : ", PadNumber(Fort(v.equipment, stat(Stat::FortIndex)).fortDefence, 20),
       "       FORTIFICATION    : ");
  StatusPair(v, two(stat(Stat::Fortification)), " OF ", two(stat(Stat::MaxFortification)));
  StatusEnd(v);
  Pause(v);
}

// Needs the caller's lookup to have been made: until then v.slot is 0, which is no player's slot.
void ViewStats(Visit& v) { ViewStats(v, v.slot); }

// Selection sort, lowest experience first. Its swaps can reorder players of equal experience, so
// another sorting method could change how ties appear in the list.
void SortByExperience(std::vector<RankedPlayer>& players) {
  size_t n = players.size();
  // Written as i + 1 < n because n is unsigned: n - 1 would wrap round for an empty list.
  for (size_t i = 0; i + 1 < n; ++i) {
    size_t smallest = i;
    for (size_t j = i + 1; j < n; ++j)
      if (players[j].experience < players[smallest].experience) smallest = j;
    if (smallest != i) std::swap(players[i], players[smallest]);
  }
}

// Takes every slot from 1 to count, dead players included; a count of 0 gives an empty list.
std::vector<RankedPlayer> RankPlayers(const PlayerRoster& roster, int count) {
  std::vector<RankedPlayer> players;
  for (int slot = 1; slot <= count; ++slot) {
    RankedPlayer p;
    p.experience = GetPurse(roster, slot, Purse::Experience);
    p.level = static_cast<int16_t>(GetStat(roster, slot, Stat::Level));
    p.handle = GetName(roster, slot, NameField::Handle);
    p.gender = static_cast<int16_t>(GetStat(roster, slot, Stat::Gender));
    p.dead = static_cast<int16_t>(GetStat(roster, slot, Stat::IsDead));
    players.push_back(std::move(p));
  }
  SortByExperience(players);
  // The sort runs upwards, so the reversal puts the highest first and turns ties round too: A 50,
  // B 20, C 20 sorts to B, C, A and is listed as A, C, B.
  std::reverse(players.begin(), players.end());
  return players;
}

void WriteRankingHeading(Visit& v) {
  WriteColouredLine(v, "`2       NAME:                    LEVEL:     EXPERIENCE:        STATUS: ");
  v.door.SetColour(14);
}

void WriteRankingRows(Visit& v, const std::vector<RankedPlayer>& players, bool paged) {
  int shown = 0;
  for (const RankedPlayer& p : players) {
    // Breaks before a row, not after it: with 20 players there is no pause here, with 21 there is
    // one before the last. The test for shown > 0 keeps the first row from pausing, since 0 also
    // divides evenly. The heading is not repeated on later pages.
    if (paged && shown > 0 && shown % kListPageLines == 0) {
      Pause(v);
      v.door.ClearScreen();
    }
    WriteColoured(v, "     `0");
    WriteColoured(v, std::string(p.gender == 1 ? "`@F" : "`9M") + " " + PadName(p.handle, 20));
    // With numbers that fit their widths, the name starts in column 8, the level in 35, the
    // experience in 46 and the status in 63, the last under its heading.
    WriteColouredLine(v, "       `0" + PadNumber(p.level, 3) + std::string(8, ' ') + PadNumber(p.experience, 8) +
                             std::string(9, ' ') + (p.dead != 0 ? "`4DEAD" : "`%ALIVE"));
    ++shown;
  }
}

void ListPlayers(Visit& v, int count) {
  SpacedHeader(v, "LIST PLAYERS");
  v.door.SetColour(2);
  WriteColouredLine(v, "       The following people are also here exploring the island: ");
  WriteColouredLine(v, "");
  WriteRankingHeading(v);
  WriteRankingRows(v, RankPlayers(v.roster, count), true);
  Pause(v);
}

// Relies on v.count, which starts at 0 and would then list nobody; the title screen's list passes
// CountPlayers instead.
void ListPlayers(Visit& v) { ListPlayers(v, v.count); }

std::optional<int> FindPlayerByHandle(Visit& v, int count) {
  WriteColoured(v, "       Enter NAME : ");
  return FindPlayerByTyped(v, count, v.door.ReadLine(20));
}

// Adds the apology and the pause to MatchPlayerByTyped, which itself says nothing on failure. The
// result is also empty when the caller turned down every name offered.
std::optional<int> FindPlayerByTyped(Visit& v, int count, const std::string& typed) {
  if (std::optional<int> slot = MatchPlayerByTyped(v, count, typed)) return slot;
  WriteColouredLine(v, "       Sorry, Unable to locate explorer");
  Pause(v);
  return std::nullopt;
}

std::optional<int> MatchPlayerByTyped(Visit& v, int count, const std::string& typed) {
  // Whole handles are tried first, over all slots, so that an exact name in slot 9 is found
  // without a question about a similar one in slot 2. Case and colour codes must match as stored;
  // of two equal handles the lower slot wins.
  for (int slot = 1; slot <= count; ++slot)
    if (GetName(v.roster, slot, NameField::Handle) == typed) return slot;
  for (int slot = 1; slot <= count; ++slot) {
    const std::string& handle = GetName(v.roster, slot, NameField::Handle);
    if (!SameInitial(handle, typed)) continue;
    WriteColoured(v, "`7       You mean : ");
    WriteColoured(v, PadName(handle, 20));
    // The leading code brings the question back to its own colour after a handle that may have
    // changed it.
    WriteColoured(v, "`7? (y/N): ");
    char key = v.door.WaitKey();
    WriteColouredLine(v, "");
    // Only Y, in either case, accepts; any other key moves on to the next handle with the same
    // initial.
    if (UpperKey(key) == 'Y') return slot;
  }
  return std::nullopt;
}
