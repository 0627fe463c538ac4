// Fights between players: the attack on a sleeper (among the crates of the
// docks, or in the Gutted Shark rooms after the bartender's bribe) and the
// duel of honour asked at Sharky's.
//
// The opponent is never at the keyboard: the game plays his side from his
// stored record, starting him at his MaxHitPoints; his real HitPoints are
// never read or changed.  An attack is to the death and moves the loser's
// gold and a twentieth of his experience to the winner; in a duel nobody
// dies, the winner's gold comes from nowhere and the loser gives a fortieth
// of his experience.  Every fight, even one run from, spends one of the
// day's PlayerFightsLeft.
//
// Two nodes touch one record here, so every fight goes through the one
// way to change another player (game/data/otherplayer.cpp):
// - A sleeper is someone asleep now: a player whose visit plays on another
//   node (PlayerIsAwake) is not listed and cannot be picked.  For the length
//   of an attack the attacker holds the sleeper's awake lock (PlayerFight),
//   so the sleeper cannot wake into the fight and a second attacker cannot
//   start on him (to them he is awake).  A duel may be asked of anyone, and
//   nothing in it depends on his being asleep, so it holds nothing.
// - The outcome is committed the moment the fight ends, before any key is
//   asked, against both records as they are on disk then, each found by his
//   names; every amount one player loses the other gains, no more than he
//   can hold.  A sleeper purged in the middle of the attack is gone: the
//   attacker wins nothing, and the news tells of no killing.
// - The lists are read from the roster as it is on disk when they are
//   shown (a save of the visit so far), so a fight another node has just
//   committed is seen.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/combat/combat.h"
#include "game/console/console.h"
#include "game/data/roster.h"
#include "game/messages/messages.h"
#include "game/visit/play.h"
#include "game/visit/visit.h"

namespace {

namespace L = Location;

enum class FightKind { Attack, Duel };
enum class FightEnd { Ran, Won, Lost };

// The opponent as the fight knows him, fixed at its start: his names (to
// find him again at the commit) and the figures his side fights with.
struct FightFoe {
  PlayerKey key;
  std::string handle;   // as stored, padded to 20
  int maxHitPoints = 0;
  int16_t weaponClass = 0;
  int armourClass = 0;
  int skill = 0;
  int defence = 0;
};

// What the commit moved, for the victory lines.
struct FightMoved {
  int32_t gold = 0;
  int32_t experience = 0;
};

FightFoe FightFoeOf(const Visit& v, int slot) {
  const PlayerRoster& r = v.roster;
  FightFoe t;
  t.key = PlayerKeyOf(r, slot);
  t.handle = GetName(r, slot, NameField::Handle);
  t.maxHitPoints = GetStat(r, slot, Stat::MaxHitPoints);
  t.weaponClass = static_cast<int16_t>(GetStat(r, slot, Stat::WeaponClass));
  t.armourClass = GetStat(r, slot, Stat::ArmourClass);
  t.skill = GetStat(r, slot, Stat::Skill);
  t.defence = GetStat(r, slot, Stat::Defence);
  return t;
}

// The visit's roster brought up to the files: this visit's changes so far
// are saved and everyone else's read, and v.slot found again by name.
void FightRefresh(Visit& v) { WithRosterLock(v, {}); }

// ---------------------------------------------------------------- amounts

// A share of an experience in thousandths, rounded to the nearest whole
// number with halves away from zero; nothing of a negative experience.
int64_t FightShare(int64_t experience, int64_t thousandths) {
  if (experience <= 0) return 0;
  return (experience * thousandths + 500) / 1000;
}
constexpr int64_t kAttackShare = 50;   // 5%
constexpr int64_t kDuelShare = 25;     // 2.5%

// ---------------------------------------------------------------- the commit

struct FightCommit {
  FightKind kind;
  FightEnd end;
  int duelGoldWon = 0;    // the challenger's prize in a duel, from nowhere
  int duelGoldLost = 0;   // the opponent's gain when the challenger loses
};

// The outcome on both records on disk; false when the opponent is gone
// (nothing of his is changed, nothing is won from him).  A challenger's own
// fall is his record's already (set before the commit), and is saved
// either way.
bool FightCommitOutcome(Visit& v, const FightFoe& t, const FightCommit& c, FightMoved& moved,
                        const PlayerFight* held) {
  const OtherPlayerChange change = [&](PlayerRecord& a, PlayerRecord& o) {
    if (c.end == FightEnd::Ran) return;
    if (c.kind == FightKind::Attack && c.end == FightEnd::Won) {
      moved.gold = static_cast<int32_t>(MovePurse(o, a, Purse::Gold, o.Get(Purse::Gold)));
      moved.experience = static_cast<int32_t>(
          MovePurse(o, a, Purse::Experience, FightShare(o.Get(Purse::Experience), kAttackShare)));
      o.Set(Stat::IsDead, 1);
    } else if (c.kind == FightKind::Attack) {
      moved.gold = static_cast<int32_t>(MovePurse(a, o, Purse::Gold, a.Get(Purse::Gold)));
      moved.experience = static_cast<int32_t>(
          MovePurse(a, o, Purse::Experience, FightShare(a.Get(Purse::Experience), kAttackShare)));
    } else if (c.end == FightEnd::Won) {
      moved.gold = c.duelGoldWon;
      moved.experience = static_cast<int32_t>(FightShare(o.Get(Purse::Experience), kDuelShare));
      a.Add(Purse::Gold, moved.gold);
      a.Add(Purse::Experience, moved.experience);
    } else {
      moved.experience = static_cast<int32_t>(
          MovePurse(a, o, Purse::Experience, FightShare(a.Get(Purse::Experience), kDuelShare)));
      o.Add(Purse::Gold, c.duelGoldLost);
    }
  };
  return held ? held->Commit(v, change) : ChangeOtherPlayer(v, t.key, change);
}

void FightLetter(Visit& v, const FightFoe& t, GameLetter kind) {
  SendGameLetter(v, t.key, kind, GetName(v, NameField::Handle));
}

// ---------------------------------------------------------------- the screen

void FightScreen(Visit& v, std::string_view name, int theirHitPoints) {
  Header(v, "PLAYER FIGHT");
  Divider(v, "=|", 6);
  BlankLines(v);
  WriteColouredIn(v, 3, "       Hitpoints: ");
  WriteColouredIn(v, 15, LongToText(GetStat(v, Stat::HitPoints)));
  WriteColouredIn(v, 3, "  Money in hand: ");
  WriteColouredIn(v, 15, LongToText(GetPurse(v, Purse::Gold)));
  WriteColouredIn(v, 3, "  Exp: ");
  WriteColouredLineIn(v, 15, LongToText(GetPurse(v, Purse::Experience)));
  WriteColouredLineIn(v, 2, "");
  WriteColouredIn(v, 6, "       Encounter: ");
  WriteColouredIn(v, 6, name);
  WriteColouredIn(v, 2, "  Hitpoints: ");
  WriteColouredLineIn(v, 6, LongToText(theirHitPoints));
  BlankLines(v, 2);
  for (const char* row : {"Attack", "Run"}) {
    WriteColouredIn(v, 6, "       (");
    WriteColouredIn(v, 7, std::string(1, row[0]));
    WriteColouredIn(v, 6, ")");
    WriteColouredLineIn(v, 2, row + 1);
  }
  BlankLines(v);
}

char FightChoice(Visit& v) {
  for (;;) {
    WriteColouredIn(v, 2, "       Enter Choice: ");
    const char key = UpperKey(v.door.WaitKey());
    if (key == 'A' || key == 'R') {
      BlankLines(v, 3);
      return key;
    }
    BlankLines(v);
  }
}

void FightVictoryLines(Visit& v, const FightMoved& moved) {
  BlankLines(v);
  WriteColouredLineIn(v, 2, "       You are victorious");
  WriteColouredIn(v, 2, "       You find ");
  WriteColouredIn(v, 15, LongToText(moved.gold));
  WriteColouredLineIn(v, 2, " gold pieces on the body");
  BlankLines(v);
  WriteColouredIn(v, 2, "       You gain ");
  WriteColouredIn(v, 15, LongToText(moved.experience));
  WriteColouredLineIn(v, 2, " experience");
}

void FightDefeatLines(Visit& v, std::string_view word, std::string_view name) {
  BlankLines(v, 2);
  WriteColouredIn(v, 2, "       You have been");
  WriteColouredIn(v, 4, word);
  WriteColouredIn(v, 2, " by ");
  WriteColouredLineIn(v, 2, name);
  BlankLines(v, 2);
}

bool FightTired(Visit& v) {
  if (GetStat(v, Stat::PlayerFightsLeft) >= 1) return false;
  WriteColouredLineIn(v, 2, "       You are tired of Fighting other players today!");
  Pause(v);
  return true;
}

// The rounds until one side falls or the challenger runs.  `name` is the
// opponent's handle as the fight shows it.  The challenger's fall is
// reported before the key of his last round is asked for, so that the
// caller commits it first.
FightEnd FightRounds(Visit& v, const FightFoe& t, std::string_view name) {
  int theirHitPoints = t.maxHitPoints;
  for (;;) {
    FightScreen(v, name, theirHitPoints);
    if (FightChoice(v) == 'R') return FightEnd::Ran;

    int16_t mine = static_cast<int16_t>(GetStat(v, Stat::WeaponClass));
    const Blow blow = ResolveAttack(v, mine, t.armourClass, GetStat(v, Stat::Skill), t.defence);
    if (mine != GetStat(v, Stat::WeaponClass)) SetStat(v, Stat::WeaponClass, mine);
    WriteColouredIn(v, 2, "       You hit ");
    WriteColouredIn(v, 2, name);
    WriteColouredIn(v, 2, " for ");
    WriteColouredIn(v, 12, LongToText(blow.damage));
    WriteColouredLineIn(v, 2, " Hit points");
    theirHitPoints -= blow.damage;
    if (theirHitPoints < 1) return FightEnd::Won;

    int16_t theirs = t.weaponClass;
    const Blow back = ResolveAttack(v, theirs, GetStat(v, Stat::ArmourClass), t.skill, GetStat(v, Stat::Defence));
    WriteColouredIn(v, 6, "       ");
    WriteColouredIn(v, 6, name);
    WriteColouredIn(v, 4, " Hits you for ");
    WriteColouredIn(v, 15, LongToText(back.damage));
    WriteColouredLineIn(v, 4, " Hit points");
    AddStat(v, Stat::HitPoints, -back.damage);
    if (GetStat(v, Stat::HitPoints) < 1) return FightEnd::Lost;
    Pause(v);
  }
}

void FightNotFound(Visit& v) {
  WriteColouredLine(v, "");
  WriteColouredLine(v, "`7       Sorry, Unable to locate explorer");
  Pause(v);
}

// The attack itself, the sleeper's awake lock held in `held`.
void FightAttack(Visit& v, const PlayerFight& held) {
  if (FightTired(v)) return;
  AddStat(v, Stat::PlayerFightsLeft, -1);
  const int slot = held.SlotIn(v);
  if (slot == 0) return FightNotFound(v);
  const FightFoe t = FightFoeOf(v, slot);
  const std::string name = TrimRight(t.handle);
  const std::string own = TrimRight(GetName(v, NameField::Handle));
  const FightEnd end = FightRounds(v, t, name);
  if (end == FightEnd::Lost) {
    // His own fall is his record's whoever is left to take the forfeits.
    SetStat(v, Stat::SlainToday, 1);
    SetStat(v, Stat::IsDead, 1);
  }
  FightMoved moved;
  const bool found = FightCommitOutcome(v, t, {FightKind::Attack, end}, moved, &held);
  switch (end) {
    case FightEnd::Ran:
      FightLetter(v, t, GameLetter::AttackRunAway);
      return;
    case FightEnd::Won:
      if (!found) return FightNotFound(v);   // purged meanwhile: no body, no killing
      NewsKilled(v, name, own);
      FightLetter(v, t, GameLetter::Slain);
      FightVictoryLines(v, moved);
      Pause(v);
      return;
    case FightEnd::Lost:
      NewsKilled(v, own, name);
      Pause(v);   // the last blow's wait
      FightDefeatLines(v, " SLAIN ", name);
      Pause(v);
      return;
  }
}

// ---------------------------------------------------------------- the lookup

// The two searches of a name among `candidates` (slots of the visit's
// roster, in order): the handle as stored equal to the folded input, else
// each candidate with the same initial offered in turn.
std::optional<int> FightMatch(Visit& v, const std::vector<int>& candidates, const std::string& typed,
                              bool padded) {
  for (int slot : candidates)
    if (GetName(v.roster, slot, NameField::Handle) == typed) return slot;
  for (int slot : candidates) {
    const std::string& handle = GetName(v.roster, slot, NameField::Handle);
    if (!SameInitial(handle, typed)) continue;
    WriteColouredLine(v, "");
    WriteColoured(v, "`7       You mean : ");
    WriteColoured(v, padded ? PadName(handle, 14) : handle);
    WriteColoured(v, "`7? (y/N): ");
    const char key = v.door.WaitKey();
    WriteColouredLine(v, "");
    if (UpperKey(key) == 'Y') return slot;
  }
  return std::nullopt;
}

// Reads the name; nothing after the message for a blank one.
std::optional<std::string> FightAskName(Visit& v) {
  WriteColoured(v, "`7       Enter NAME : ");
  const std::string typed = UpperText(v.door.ReadLine(kNameLength));
  if (!typed.empty()) return typed;
  WriteColouredLine(v, "");
  WriteColouredLine(v, "`7       You decide not to attack anyone at this time");
  Pause(v);
  return std::nullopt;
}

// The sleepers of a lodging in the visit's roster, in slot order: not dead,
// not the attacker, and not playing on any node right now.
std::vector<int> FightSleepers(Visit& v, int lodging) {
  std::vector<int> sleepers;
  for (int slot = 1; slot <= v.count; ++slot) {
    if (slot == v.slot || GetStat(v.roster, slot, Stat::Lodging) != lodging ||
        GetStat(v.roster, slot, Stat::IsDead) == 1)
      continue;
    if (PlayerIsAwake(".", SlotOf(v.roster, slot))) continue;
    sleepers.push_back(slot);
  }
  return sleepers;
}

bool FightIsSleeper(Visit& v, const PlayerFight& held, int lodging) {
  const int slot = held.SlotIn(v);
  return slot != 0 && slot != v.slot && GetStat(v.roster, slot, Stat::Lodging) == lodging &&
         GetStat(v.roster, slot, Stat::IsDead) != 1;
}

}  // namespace

void PickAttackTarget(Visit& v, int lodging) {
  FightRefresh(v);
  for (int slot : FightSleepers(v, lodging)) {
    WriteColouredLine(v, "`7       " + PadName(GetName(v.roster, slot, NameField::Handle), 20) + "`7     " +
                             PadNumber(GetStat(v.roster, slot, Stat::Level), 3) + "     " +
                             PadNumber(GetPurse(v.roster, slot, Purse::Experience), 6));
  }
  WriteColouredLine(v, "");
  WriteColouredLine(v, "`7       Whom do you wish to attack? (LEAVE BLANK FOR NO ONE)");
  const std::optional<std::string> typed = FightAskName(v);
  if (!typed) return;
  // Who sleeps there now, not when the list was shown.
  FightRefresh(v);
  const std::optional<int> picked = FightMatch(v, FightSleepers(v, lodging), *typed, true);
  if (!picked) return FightNotFound(v);
  // Holding his awake lock, he is still asleep there (not woken, nor
  // killed by an attacker who was quicker) or nobody is found.
  const std::unique_ptr<PlayerFight> held = PlayerFight::Begin(v, PlayerKeyOf(v.roster, *picked));
  if (!held || !FightIsSleeper(v, *held, lodging)) return FightNotFound(v);
  FightAttack(v, *held);
}

void PlayerAttack(Visit& v, const PlayerFight& held) { FightAttack(v, held); }

void PickDuelOpponent(Visit& v) {
  v.door.ClearScreen();
  WriteColouredLine(v, "");
  WriteColouredLine(v, "`7       Whom do you wish to Duel? (LEAVE BLANK FOR NO ONE)");
  const std::optional<std::string> typed = FightAskName(v);
  if (!typed) return;
  FightRefresh(v);
  std::vector<int> everyone;
  for (int slot = 1; slot <= v.count; ++slot)
    if (slot != v.slot) everyone.push_back(slot);
  const std::optional<int> picked = FightMatch(v, everyone, *typed, false);
  if (!picked) return FightNotFound(v);
  Duel(v, PlayerKeyOf(v.roster, *picked));
}

void Duel(Visit& v, const PlayerKey& opponent) {
  if (FightTired(v)) return;
  AddStat(v, Stat::PlayerFightsLeft, -1);
  FightRefresh(v);
  const int slot = SlotOfKey(v.roster, opponent);
  if (slot == 0 || slot == v.slot) return FightNotFound(v);
  const FightFoe t = FightFoeOf(v, slot);
  FightCommit c{FightKind::Duel, FightEnd::Ran};
  c.duelGoldWon = Random(v, 500) + 50;
  c.duelGoldLost = Random(v, 500) + 50;
  const std::string own = GetName(v, NameField::Handle);
  c.end = FightRounds(v, t, t.handle);
  if (c.end == FightEnd::Lost) SetStat(v, Stat::HitPoints, 1);
  FightMoved moved;
  const bool found = FightCommitOutcome(v, t, c, moved, nullptr);
  switch (c.end) {
    case FightEnd::Ran:
      FightLetter(v, t, GameLetter::DuelRunAway);
      return;
    case FightEnd::Won:
      if (!found) return FightNotFound(v);
      NewsDuelWon(v, TrimRight(t.handle), TrimRight(own));
      FightLetter(v, t, GameLetter::DuelLost);
      FightVictoryLines(v, moved);
      Pause(v);
      return;
    case FightEnd::Lost:
      NewsDuelWon(v, TrimRight(own), TrimRight(t.handle));
      Pause(v);   // the last blow's wait
      FightDefeatLines(v, " BEATEN ", t.handle);
      Pause(v);
      return;
  }
}

// ---------------------------------------------------------------- the routes

namespace {

// After an attack: a challenger slain in it leaves through the return to
// the board, and the visit ends there.
Place FightAfterAttack(Visit& v, Place next) {
  if (GetStat(v, Stat::IsDead) != 1) return v.ended ? L::End : next;
  ReturnToBoard(v);
  v.ended = true;
  return L::End;
}

}  // namespace

Place AttackAmongCratesRoute(Visit& v, Place next) {
  v.door.ClearScreen();
  PickAttackTarget(v, kLodgingCrates);
  return FightAfterAttack(v, next);
}

Place RoomsRaidRoute(Visit& v, Place next) {
  Header(v, "GUTTED SHARK BAR");
  Divider(v, "=+", 6);
  v.door.SetColour(11);
  WriteColouredLine(v, "       So, you want to get into the rooms eh? Well for a small fee I could");
  WriteColouredLine(v, "       be persuaded to let ya in... Say 2000 g.p.");
  WriteColouredLine(v, "");
  WriteColoured(v, "       Enter Choice: ");
  const char key = UpperKey(v.door.WaitKey());
  WriteColouredLine(v, "");
  if (key != 'Y') return next;
  if (GetPurse(v, Purse::Gold) < 2000) {
    WriteColouredLine(v, "      Trying to pull a fast one on old one are ya? I have half a mind");
    WriteColouredLine(v, "      to... well you beter get out of here! and dont come back till ya");
    WriteColouredLine(v, "      have the money!");
    Pause(v);
    return next;
  }
  WriteColouredLine(v, "       The bartender hands you the keys and chuckles to himslef, \"Ha ha...");
  WriteColouredLine(v, "       No Refunds Mate!\" He then turns his back while you slip into the");
  WriteColouredLine(v, "       Rooms.  You find the following people sleeping here: ");
  WriteColouredLine(v, "");
  WriteColouredLine(v, "");
  AddPurse(v, Purse::Gold, -2000);   // no refund, whatever follows
  PickAttackTarget(v, kLodgingGuttedShark);
  return FightAfterAttack(v, next);
}
