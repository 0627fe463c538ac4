// The caller's log-on: finding their slot by the names the board gave, and
// the check that runs once the slot is known, with the new-day reset of a
// player's first visit on a date.
//
// The board's names are cut to the 20 characters they are stored with and
// compared without regard to case (and to the blanks a stored name may be
// padded with), so a caller whose board sends a long or differently cased
// name is still found.  The new-day reset repairs what a month of play can
// push out of bounds, refills the day's allowances and clears the day's
// flags; a second visit on the same day changes nothing.  A newcomer's first
// day keeps the new player's values instead of the reset.
#include "game/play.h"

#include "game/console/console.h"
#include "game/messages/messages.h"
#include "game/visit.h"

namespace {

constexpr int kLogonFullGame = 50;

// Words that are back to zero each new day.
constexpr Stat kDailyFlags[] = {
    Stat::TrainedToday,      Stat::SlainToday,         Stat::ThrownOutOfTownHall, Stat::IsDead,
    Stat::WitchDoctorVisitedToday, Stat::HoombaTrainedToday, Stat::FraternizedToday,
    Stat::ChiefSmokedToday,  Stat::ChiefTradedToday,   Stat::ChiefGamePlayedToday,
    Stat::MagicTradedToday,  Stat::FortuneToldToday,   Stat::OldManTradedToday,
};

// Amounts that may not start a day below zero.
constexpr Stat kNeverNegativeWords[] = {
    Stat::CargoFood,  Stat::CargoDryGoods,   Stat::CargoLivestock, Stat::IslandFood,
    Stat::IslandDryGoods, Stat::IslandLivestock, Stat::HoldSpace,
};

struct Refill {
  Stat field;
  Stat from;
};
constexpr Refill kDailyRefills[] = {
    {Stat::HitPoints, Stat::MaxHitPoints},
    {Stat::JungleFightsLeft, Stat::JungleFightsMax},
    {Stat::CavernFightsLeft, Stat::CavernFightsMax},
    {Stat::ShipEncountersLeft, Stat::ShipEncountersMax},
    {Stat::PlayerFightsLeft, Stat::PlayerFightsMax},
    {Stat::HullPoints, Stat::MaxHullPoints},
    {Stat::MailRequestsLeft, Stat::MailRequestsPerDay},
    {Stat::IdentificationsLeft, Stat::IdentificationsPerDay},
};

// Skill and Defence above their caps fall back to the cap plus what a
// carried item adds to them.
void LogonCap(PlayerRoster& r, int slot, Stat field, int cap) {
  if (GetStat(r, slot, field) <= cap) return;
  SetStat(r, slot, field, cap + ItemBonusFor(r, slot, static_cast<int>(field) + 1));
}

}  // namespace

void FindCaller(Visit& v, const std::string& first, const std::string& last) {
  v.count = CountPlayers(v.roster);
  // The roster's one name key (IsPlayer), which the front door's passwords
  // are kept by as well: no spelling of a name reaches a record past its
  // password.  Of two records with one name the last is the caller's.
  int found = 0;
  for (int slot = 1; slot <= v.count; ++slot)
    if (IsPlayer(SlotOf(v.roster, slot), first, last)) found = slot;
  if (found != 0) {
    v.slot = found;
    return;
  }
  if (v.count >= kLogonFullGame) {
    v.door.ClearScreen();
    WriteColouredLine(v, "I am sorry, The current GAME is FULL!");
    WriteColouredLine(v, "RETURNING YOU TO THE GULLWRACK!");
    v.leave = true;
    Pause(v);
    return;
  }
  CreatePlayer(v, first, last);
}

void NewDayReset(Visit& v, int slot, const std::string& todayText) {
  PlayerRoster& r = v.roster;
  if (GetStat(r, slot, Stat::MailRequestsPerDay) <= 0) SetStat(r, slot, Stat::MailRequestsPerDay, 3);
  for (Stat field : kNeverNegativeWords)
    if (GetStat(r, slot, field) < 0) SetStat(r, slot, field, 0);
  for (Purse field : {Purse::Gold, Purse::BuriedGold})
    if (GetPurse(r, slot, field) < 0) SetPurse(r, slot, field, 0);
  LogonCap(r, slot, Stat::Skill, 250);
  LogonCap(r, slot, Stat::Defence, 200);
  int level = GetStat(r, slot, Stat::Level);
  if (level < 1 || level > 10) {
    SetPurse(r, slot, Purse::Experience, 0);
    SetStat(r, slot, Stat::Level, 1);
  } else if (GetPurse(r, slot, Purse::Experience) < 0) {
    SetPurse(r, slot, Purse::Experience, LevelExperienceFloor(level));
  }
  SetName(r, slot, NameField::LastPlayed, todayText);
  for (const Refill& refill : kDailyRefills) SetStat(r, slot, refill.field, GetStat(r, slot, refill.from));
  for (Stat flag : kDailyFlags) SetStat(r, slot, flag, 0);
}

void CallerNewDay(Visit& v, int slot, const LogDate& today) {
  v.door.ClearScreen();
  std::string todayText = DateText(today);
  // A Level pushed out of its bounds (a damaged or edited file) is put
  // right at every log-on, not only on a new day.
  (void)RepairLevel(v.roster, slot);
  // A newcomer's record carries today's date from the moment it is saved,
  // yet this is his first visit, not his second of the day.
  bool seenToday = !v.firstDay && TrimRight(GetName(v.roster, slot, NameField::LastPlayed)) == todayText;
  if (seenToday) {
    v.door.SetColour(9);
    WriteColouredLine(v, "       Gullwrack: ");
    Divider(v, "=+");
    v.door.SetColour(11);
    WriteColouredLine(v, "");
    WriteColouredLine(v, "       You have been on today.");
    WriteColouredLine(v, "");
    Pause(v);
    if (GetStat(v.roster, slot, Stat::IsDead) == 1) {
      v.door.SetColour(11);
      WriteColouredLine(v, "       You have been killed today.");
      WriteColouredLine(v, "");
      if (GetStat(v.roster, slot, Stat::SlainToday) == 1) v.killedToday = true;
      Pause(v);
    }
    return;
  }
  if (v.firstDay) {
    // The new player's values are already the first day's allowances.
    SetName(v.roster, slot, NameField::LastPlayed, todayText);
  } else {
    NewDayReset(v, slot, todayText);
  }
  NewsNewDay(v, GetName(v.roster, slot, NameField::Handle));
}

void CallerNewDay(Visit& v, int slot) { CallerNewDay(v, slot, GameToday()); }
