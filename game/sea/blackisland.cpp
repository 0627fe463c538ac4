// The Black Island, the game's end: sighted at sea (sea events 9 and 10),
// sailed to by a captain of the highest level, its Ultimate Dark Fortress
// battered down over as many voyages as it takes, and its ruler fought.
// The victor becomes the ruler named in "Black.txt" and goes on as a fresh
// character under a new alias who keeps gold, island and cargo.
//
// FortressHitPoints is the fortress's strength in this player's own
// campaign; what one voyage knocks off stays for the next, and a fallen
// fortress stands again at 25.  The ruler is read through the one reader of
// the file, and crowned under the file's lock against the ruler written
// there then: two victors on two nodes at once make one ruler, and the
// second finds the new one waiting for him.  The first ruler of a new game
// is defined here and nowhere else (BlackIsleRulerNow).
//
// The crown and the rebirth are one change: under the file's lock the
// victor is reborn, under a name the game chooses for him ("Nameless
// Pirate"), and saved, and only then crowned, all before the crown is shown
// to him.  The alias he then types replaces the game's name; a caller who
// hangs up at any wait from the crown to the alias is the ruler and a fresh
// character under the game's name, never a crowned captain of the highest
// level who could sail out to fight himself.
#include <algorithm>
#include <string>

#include "game/combat/combat.h"
#include "game/console/console.h"
#include "game/messages/messages.h"
#include "game/sea/sea.h"
#include "game/visit/play.h"
#include "game/visit/visit.h"
#include "shared/handles.h"

namespace {

// The ruler of a new game, as the Black Island writes him into a new file.
constexpr std::string_view kBlackFirstRuler = "`7Captain Death.";

// The name the game gives a reborn victor until he chooses his alias.
constexpr std::string_view kBlackRebornName = "Nameless Pirate";

// A ruler's name as handles are compared: colour codes, case, trailing
// blanks and trailing full stops make no difference.

// The game's name for the reborn victor: "Nameless Pirate", numbered when
// another player (on disk now) holds it; fifty slots leave one free.
std::string BlackRebornHandle(const PlayerRoster& disk, int self) {
  const int count = CountPlayers(disk);
  for (int n = 1;; ++n) {
    const std::string name = n == 1 ? std::string(kBlackRebornName) : std::string(kBlackRebornName) + " " + LongToText(n);
    bool taken = false;
    for (int i = 1; i <= count && !taken; ++i)
      taken = i != self && NormaliseName(GetName(disk, i, NameField::Handle)) == NormaliseName(name);
    if (!taken) return name;
  }
}

// The rebirth saved at once, under the name the game chooses.
void BlackRebornAndSaved(Visit& v) {
  Rebirth(v);
  LoadCreatureTables(v, 1);
  (void)ChangeOwnRecord(v, [&](PlayerRecord& me, const PlayerRoster& disk) {
    me.SetPadded(NameField::Handle, BlackRebornHandle(disk, me.Get(Stat::SlotNumber)));
  });
}

constexpr int kBlackRulerHitPoints = 500;
constexpr int kBlackWeakFortress = 25;
constexpr int kBlackUltimateFort = 6;

void BlackHeader(Visit& v, std::string_view motif) {
  v.door.ClearScreen();
  v.door.SetColour(9);
  WriteColouredLine(v, "       Gullwrack: ");
  WriteColouredLine(v, motif);
}

constexpr std::string_view kBlackDivider = "`3       =~=~=~=~=~=~=~=~=~=~=~=~=~=~=~=~=~=~=~=~=~=~=~=~=~=~=~=~=~=~=~=~=~=";

void BlackPlunderScreen(Visit& v) {
  Header(v, "PLUNDER");
  Divider(v, "~-", 7);
  v.door.SetColour(11);
}

void BlackDefeated(Visit& v) {
  BlackPlunderScreen(v);
  WriteColouredLine(v, "       You have been Defeated on your way to Glory");
  WriteColouredLine(v, "       You may return again to fight this dreadful foe another day");
}

char BlackKey(Visit& v) {
  WriteColoured(v, "       Enter Choice: ");
  const char key = UpperKey(v.door.WaitKey());
  WriteColouredLine(v, "");
  return key;
}

void BlackFinalBattle(Visit& v, std::string_view ruler) {
  BlackHeader(v, kBlackDivider);
  WriteColouredLine(v, "`7       After silencing the last of the fortresses cannons and breaching ");
  WriteColouredLine(v, "`7       its wall, you and your blood thirsty crew storm ashore...");
  WriteColouredLine(v, "`7       You quickly search out and find `@" + std::string(ruler));
  WriteColouredLine(v, "`7       The final battle has begun...");
  WriteColouredLine(v, "");
  Pause(v);
}

}  // namespace

std::string BlackIsleRulerNow() { return BlackIsleRuler(kBlackFirstRuler); }

bool IsBlackIsleRuler(std::string_view handle) { return tesk::NamesRuler(handle, BlackIsleRulerNow()); }

int StormFortress(Visit& v) {
  const ShipEntry& ship = Ship(v.equipment, GetStat(v, Stat::ShipIndex));
  const FortEntry& fortress = Fort(v.equipment, kBlackUltimateFort);
  for (;;) {
    if (GetStat(v, Stat::FortressHitPoints) < 1) SetStat(v, Stat::FortressHitPoints, kBlackWeakFortress);
    v.door.ClearScreen();
    v.door.SetColour(9);
    WriteColouredLine(v, "       Gullwrack: ");
    Divider(v, "~|", 6);
    v.door.SetColour(10);
    WriteColouredLine(v, "");
    WriteColouredLine(v, "`7       Ship Hitpoints: `%" + LongToText(GetStat(v, Stat::HullPoints)) +
                             "`7  Money in hand: `%" + LongToText(GetPurse(v, Purse::Gold)) + "`7  Exp: `%" +
                             LongToText(GetPurse(v, Purse::Experience)));
    WriteColouredLine(v, "");
    WriteColouredLine(v, "`7       Encounter: `@ULTIMATE DARK FORTRESS`7  Hitpoints: `@" +
                             LongToText(GetStat(v, Stat::FortressHitPoints)));
    WriteColouredLine(v, "");
    WriteColouredLine(v, "");

    int16_t gunClass = ship.gunClass;
    const Blow mine = ResolveAttack(v, gunClass, 1, ship.gunSkill, fortress.fortDefence);
    WriteColouredLine(v, "`7       You hit `@THE ULTIMATE FORTRESS`7 for `@" + LongToText(mine.damage) + "`7 Hit points");
    if (AddStat(v, Stat::FortressHitPoints, -mine.damage) < 1) {
      SetStat(v, Stat::FortressHitPoints, kBlackWeakFortress);
      return 0;
    }
    int16_t table = 3;
    const Blow theirs = ResolveAttack(v, table, GetStat(v, Stat::ArmourClass), fortress.fortSkill, ship.shipDefence);
    WriteColouredLine(v, "`3       `@THE ULTIMATE FORTRESS `7fires at you for`3 " + LongToText(theirs.damage) +
                             "`7 Hit points");
    if (AddStat(v, Stat::HullPoints, -theirs.damage) < 1) break;
    Pause(v);
  }
  // Sunk: recorded before the caller is asked for a key.
  SetStat(v, Stat::SlainToday, 1);
  SetStat(v, Stat::IsDead, 1);
  SetStat(v, Stat::HullPoints, 0);
  Pause(v);
  WriteColouredLine(v, "");
  WriteColouredLine(v, "");
  WriteColouredLine(v, "`7       You have been`4 SUNK `7 by `4`@THE ULTIMATE FORTRESS`7!");
  WriteColouredLine(v, "");
  WriteColouredLine(v, "");
  Pause(v);
  return 1;
}

int FightRuler(Visit& v, std::string_view ruler) {
  const std::string name = TrimRight(ruler);
  int hitPoints = kBlackRulerHitPoints;
  for (;;) {
    v.door.ClearScreen();
    v.door.SetColour(9);
    WriteColouredLine(v, "       Gullwrack: ");
    WriteColouredLine(v, "`7       =|=|=|=|=|=|=|=|=|=|=|=|=|=|=|=|=|=|=|=|=|=|=|=|=|=|=|=|=|=|=|=|=|=");
    v.door.SetColour(10);
    WriteColouredLine(v, "");
    WriteColouredLine(v, "`7       Hitpoints:`% " + LongToText(GetStat(v, Stat::HitPoints)) + "`7  Money in hand: `%" +
                             LongToText(GetPurse(v, Purse::Gold)) + "`7  Exp: `%" +
                             LongToText(GetPurse(v, Purse::Experience)));
    WriteColouredLine(v, "");
    WriteColouredLine(v, "`7       Encounter: `@" + name + "`7  Hitpoints: `@" + LongToText(hitPoints));
    WriteColouredLine(v, "");
    WriteColouredLine(v, "");

    int16_t table = static_cast<int16_t>(GetStat(v, Stat::WeaponClass));
    const Blow mine = ResolveAttack(v, table, 1, GetStat(v, Stat::Skill), 100);
    if (table != GetStat(v, Stat::WeaponClass)) SetStat(v, Stat::WeaponClass, table);
    WriteColouredLine(v, "`7       You hit `@" + name + "`7 for`@ " + LongToText(mine.damage) + "`7 Hit points");
    hitPoints -= mine.damage;
    if (hitPoints <= 0) {
      WriteColouredLine(v, "`%       You are victorious");
      Pause(v);
      return 0;
    }
    int16_t rulerTable = 3;
    const Blow theirs = ResolveAttack(v, rulerTable, GetStat(v, Stat::ArmourClass), 200, GetStat(v, Stat::Defence));
    WriteColouredLine(v, "`3       " + name + "`7 Hits you for`3 " + LongToText(theirs.damage) + "`7 Hit points");
    if (AddStat(v, Stat::HitPoints, -theirs.damage) < 1) break;
    Pause(v);
  }
  SetStat(v, Stat::SlainToday, 1);
  SetStat(v, Stat::IsDead, 1);
  Pause(v);
  WriteColouredLine(v, "");
  WriteColouredLine(v, "");
  WriteColouredLine(v, "`7       You have been`4 SLAIN `7 by `4" + std::string(ruler) + "`7!");
  WriteColouredLine(v, "");
  Pause(v);
  return 1;
}

void Rebirth(Visit& v) {
  SetPaddedName(v, NameField::Item1, "NOTHING");
  SetPaddedName(v, NameField::Item2, "NOTHING");
  SetPaddedName(v, NameField::WeaponName, "Dagger");
  SetPaddedName(v, NameField::ArmourName, "Clothing");
  SetPaddedName(v, NameField::Title, "Land Lubber");

  // The items' bonuses come off the words they raise; a code of 0 (or any
  // code outside the record) names no word.
  AddBonus(v.roster, v.slot, GetStat(v, Stat::Item1BonusField), -int64_t{GetStat(v, Stat::Item1Bonus)});
  AddBonus(v.roster, v.slot, GetStat(v, Stat::Item2BonusField), -int64_t{GetStat(v, Stat::Item2Bonus)});
  for (Stat s : {Stat::Item2Bonus, Stat::Item2BonusField, Stat::Item1Bonus, Stat::Item1BonusField}) SetStat(v, s, 0);

  static constexpr StatValue kFresh[] = {
      {Stat::ArmourIndex, 1},         {Stat::ArmourClass, 5},        {Stat::ArmourBonus, 0},
      {Stat::WeaponIndex, 1},         {Stat::WeaponClass, 1},        {Stat::WeaponBonus, 0},
      {Stat::ShipIndex, 3},           {Stat::HullPoints, 140},       {Stat::HoldSpace, 35},
      {Stat::MaxHullPoints, 140},     {Stat::Level, 1},              {Stat::HitPoints, 80},
      {Stat::MaxHitPoints, 80},       {Stat::Skill, 70},             {Stat::Defence, 10},
      {Stat::JungleFightsMax, 10},    {Stat::CavernFightsMax, 10},   {Stat::ShipEncountersMax, 20},
      {Stat::PlayerFightsMax, 3},     {Stat::FortressHitPoints, 3000}, {Stat::MailRequestsPerDay, 2},
      {Stat::IdentificationsPerDay, 1},
  };
  for (const StatValue& f : kFresh) SetStat(v, f.field, f.value);
  SetPurse(v, Purse::Experience, 0);
  // The ship is the Barque now, and its name says so: the status screen
  // shows the name, not the number.
  SetPaddedName(v, NameField::ShipName, TrimRight(Ship(v.equipment, 3).name));

  if (GetStat(v, Stat::MailRequestsPerDay) < 1) SetStat(v, Stat::MailRequestsPerDay, 3);
  for (Stat s : {Stat::CargoFood, Stat::CargoDryGoods, Stat::CargoLivestock, Stat::IslandFood, Stat::IslandDryGoods,
                 Stat::IslandLivestock, Stat::HoldSpace})
    if (GetStat(v, s) < 0) SetStat(v, s, 0);
  for (Purse p : {Purse::Gold, Purse::BuriedGold})
    if (GetPurse(v, p) < 0) SetPurse(v, p, 0);

  SetStat(v, Stat::HitPoints, GetStat(v, Stat::MaxHitPoints));
  SetStat(v, Stat::JungleFightsLeft, GetStat(v, Stat::JungleFightsMax));
  SetStat(v, Stat::CavernFightsLeft, GetStat(v, Stat::CavernFightsMax));
  SetStat(v, Stat::ShipEncountersLeft, GetStat(v, Stat::ShipEncountersMax));
  SetStat(v, Stat::PlayerFightsLeft, GetStat(v, Stat::PlayerFightsMax));
  SetStat(v, Stat::HullPoints, GetStat(v, Stat::MaxHullPoints));
  SetStat(v, Stat::MailRequestsLeft, GetStat(v, Stat::MailRequestsPerDay));
  SetStat(v, Stat::IdentificationsLeft, GetStat(v, Stat::IdentificationsPerDay));

  for (Stat s : {Stat::TrainedToday, Stat::SlainToday, Stat::ThrownOutOfTownHall, Stat::IsDead,
                 Stat::WitchDoctorVisitedToday, Stat::HoombaTrainedToday, Stat::FraternizedToday,
                 Stat::ChiefSmokedToday, Stat::ChiefTradedToday, Stat::ChiefGamePlayedToday, Stat::MagicTradedToday,
                 Stat::FortuneToldToday, Stat::OldManTradedToday})
    SetStat(v, s, 0);
}

void BlackIsland(Visit& v) {
  v.door.ClearScreen();
  v.door.SetColour(11);
  WriteColouredLine(v, "       On the horizon your lookout sights a dark island, covered in a");
  WriteColouredLine(v, "       thick cloud of black smoke.  Your quartermaster turns pale:");
  WriteColouredLine(v, "       \"You be Not experienced enough to take a trip there!\"");
  WriteColouredLine(v, "       Perhaps Sharky, or the chief of the natives, could tell you");
  WriteColouredLine(v, "       more about this place.  You gain `%500 `!experience");
  Pause(v);
  AddPurse(v, Purse::Experience, 500);
  if (GetStat(v, Stat::Level) != 10 || GetStat(v, Stat::PlayerFightsLeft) <= 0) return;

  std::string ruler = BlackIsleRulerNow();
  BlackHeader(v, kBlackDivider);
  WriteColouredLine(v, "");
  WriteColouredLine(v, "`7       Despite your crews aprehensions, You feel that you and your hardy ");
  WriteColouredLine(v, "`7       crew are ready to venture to the Black Isle... But do you dare?...");
  WriteColouredLine(v, "");
  WriteColouredLine(v, "`7       `%(`3G`%)`7o there now");
  WriteColouredLine(v, "`7       `%(`3S`%)`7ome other time");
  WriteColouredLine(v, "");
  if (BlackKey(v) != 'G') return;

  BlackHeader(v, kBlackDivider);
  WriteColouredLine(v, "`7       As you approach the Island a Large Dark fortress high upon the");
  WriteColouredLine(v, "`7       dark mountain opens fire on your ship with deadly accuracy.");
  WriteColouredLine(v, "`7       Making a quick decision you decide to...");
  WriteColouredLine(v, "");
  WriteColouredLine(v, "`7       `%(`3A`%)`7ttack the Fortress");
  WriteColouredLine(v, "`7       `%(`3F`%)`7lee this place for now");
  WriteColouredLine(v, "");
  if (BlackKey(v) != 'A') return;

  const std::string handle = TrimRight(GetName(v, NameField::Handle));
  if (StormFortress(v) == 1) {
    BlackDefeated(v);
    NewsBlackIslandLost(v, handle, ruler);
    Pause(v);
    return;
  }
  NewsBlackIslandWon(v, handle, ruler);
  BlackFinalBattle(v, ruler);

  // The ruler is crowned against the file as it is now: when another
  // victor was crowned meanwhile, his is the next fight.
  for (;;) {
    if (FightRuler(v, ruler) == 1) {
      BlackDefeated(v);
      Pause(v);
      return;
    }
    const std::string fallen = TrimRight(ruler);
    BlackPlunderScreen(v);
    WriteColouredLine(v, "`7       " + fallen + "`7 lays dead at your feet... Your crew");
    WriteColouredLine(v, "`7       and the remnants of " + fallen + "s `7army gather around");
    WriteColouredLine(v, "`7       to honor you. You rule the Black Isle for several weeks but your ");
    WriteColouredLine(v, "`7       heart longs for a brighter tommorow.  The bleakness of the place ");
    WriteColouredLine(v, "`7       keeps you down. You finnaly can take no more.  You appoint a leader");
    WriteColouredLine(v, "`7       who keeps your name. You take your ship and a small crew and make");
    WriteColouredLine(v, "`7       the journey back to Gullwrack.");
    const std::optional<std::string> other =
        CrownBlackIsleRuler(ruler, kBlackFirstRuler, handle, [&] { BlackRebornAndSaved(v); });
    if (!other) break;
    ruler = *other;
    WriteColouredLine(v, "");
    WriteColouredLine(v, "`7       But as you set sail, `@" + ruler + "`7 storms the isle before you");
    WriteColouredLine(v, "`7       can appoint your leader, and you turn back to meet the new ruler!");
    Pause(v);
    BlackFinalBattle(v, ruler);
  }
  Pause(v);

  BlackHeader(v, kBlackDivider);
  WriteColouredLine(v, "");
  WriteColouredLine(v, "`7       You know that in order for your plan to work you must change your");
  WriteColouredLine(v, "`7       identity.  To do so you must choose a new name.  You ponder this and");
  WriteColouredLine(v, "`7       decide on an alias.....");
  WriteColouredLine(v, "");
  Pause(v);
  WriteColouredLine(v, "");
  EnterHandle(v, v.slot);
  // The alias is on disk at once.
  WithRosterLock(v, {});
}
