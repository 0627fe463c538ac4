// The creature fight of the jungle and the caverns, and the cellar's fight
// that never kills.
//
// An encounter spends one of the day's fights of its style, rolls a creature
// of the player's level (its hit points and rewards once for the whole
// encounter) and then goes round by round: the player attacks or runs; in a
// round both blows are struck before either is applied, the player's counts
// first, and a creature brought to 0 or below is beaten before it can strike
// back.  One encounter in six brings no creature but the terrain's event.
// The two styles differ only in the allowance, the reward rule, the event
// and the colours, which the style table below holds.
//
// A death in the wild sets IsDead, SlainToday and Lodging -1 and writes the
// news entry; the navigation sees IsDead and shows the slain screen.
#include <algorithm>
#include <string>

#include "game/combat/combat.h"
#include "game/console/console.h"
#include "game/messages/messages.h"
#include "game/visit.h"

namespace {

// Everything in which the jungle and the cavern encounters differ.
struct EncounterLook {
  Stat allowance;            // the stats word lowered and shown
  bool spreadFromBase;      // cavern rewards: base + Random(spread - base)
  const char* title;
  const char* motif;
  int dividerColour;
  int labelColour, nameColour;                    // the creature line
  int bracketColour, keyColour, menuLabelColour;  // the menu
  int hitText, hitName, hitNumber;                // "You hit"
  int victoryText, victoryNumber;
  int blowLead, blowText, blowName, blowNumber;   // the creature's blow
};

constexpr EncounterLook kJungleLook{
    Stat::JungleFightsLeft, false, "JUNGLE ENCOUNTER", "=|", 6, 2, 6, 6, 7, 2, 2, 6, 12, 2, 15,
    4, 4, 6, 15};
constexpr EncounterLook kCavernLook{
    Stat::CavernFightsLeft, true, "CAVERN ENCOUNTER", "||", 7, 7, 11, 1, 7, 9, 3, 15, 12, 3, 15,
    3, 9, 4, 15};

const EncounterLook& EncounterLookOf(EncounterStyle style) {
  return style == EncounterStyle::Jungle ? kJungleLook : kCavernLook;
}

void EncounterText(Visit& v, int colour, std::string_view text) {
  v.door.SetColour(colour);
  v.door.WriteText(text);
}

void EncounterLine(Visit& v, int colour, std::string_view text) {
  v.door.SetColour(colour);
  v.door.WriteLine(text);
}

void EncounterBlank(Visit& v, int lines = 1) {
  for (int i = 0; i < lines; ++i) v.door.WriteLine("");
}

void EncounterScreen(Visit& v, const EncounterLook& look, std::string_view name,
                     int creatureHitPoints) {
  Header(v, look.title);
  Divider(v, look.motif, look.dividerColour);
  EncounterBlank(v);
  EncounterText(v, 3, "       Hitpoints: ");
  EncounterText(v, 15, LongToText(GetStat(v, Stat::HitPoints)));
  EncounterText(v, 3, "  Money in hand: ");
  EncounterText(v, 15, LongToText(GetPurse(v, Purse::Gold)));
  EncounterText(v, 3, "  Exp: ");
  EncounterText(v, 15, LongToText(GetPurse(v, Purse::Experience)));
  EncounterText(v, 3, "  Fights Left: ");
  EncounterLine(v, 15, LongToText(GetStat(v, look.allowance)));
  EncounterBlank(v);
  EncounterText(v, look.labelColour, "       Encounter: ");
  EncounterText(v, look.nameColour, name);
  EncounterText(v, look.labelColour, "  Hitpoints: ");
  EncounterLine(v, look.nameColour, LongToText(creatureHitPoints));
  EncounterBlank(v, 2);
  for (const char* row : {"Attack", "Run"}) {
    EncounterText(v, look.bracketColour, "       (");
    EncounterText(v, look.keyColour, std::string(1, row[0]));
    EncounterText(v, look.bracketColour, ")");
    EncounterLine(v, look.menuLabelColour, row + 1);
  }
  EncounterBlank(v);
}

// Keys until A or R; each key is followed by a blank line, a wrong one by
// the prompt again.
char EncounterChoice(Visit& v, const EncounterLook& look) {
  for (;;) {
    EncounterText(v, look.menuLabelColour, "       Enter Choice: ");
    const char key = UpperKey(v.door.WaitKey());
    EncounterBlank(v);
    if (key == 'A' || key == 'R') return key;
  }
}

// The player's blow with the carried weapon's class as the table; a class
// outside 1..4 is corrected to 3 in the record as well.
Blow EncounterPlayerBlow(Visit& v, int armourClass, int defence) {
  int16_t weaponClass = static_cast<int16_t>(GetStat(v, Stat::WeaponClass));
  const Blow blow = ResolveAttack(weaponClass, armourClass, GetStat(v, Stat::Skill), defence, VisitDraw(v));
  if (weaponClass != GetStat(v, Stat::WeaponClass)) SetStat(v, Stat::WeaponClass, weaponClass);
  return blow;
}

}  // namespace

RoundResult ExchangeBlows(Visit& v, const CreatureLevelRecord& record) {
  const int attack = record.attackLow + Random(v, record.attackHigh - record.attackLow);
  const int defence = record.defenceLow + Random(v, record.defenceHigh - record.defenceLow);
  RoundResult round;
  const Blow mine = EncounterPlayerBlow(v, record.armourClass, defence);
  // The record is const data; a bad table number there is corrected on a copy.
  int16_t creatureTable = record.attackTable;
  const Blow theirs = ResolveAttack(creatureTable, GetStat(v, Stat::ArmourClass), attack,
                                    GetStat(v, Stat::Defence), VisitDraw(v));
  round.damageToCreature = mine.damage;
  round.playerTotal = mine.total;
  round.damageToPlayer = theirs.damage;
  round.creatureTotal = theirs.total;
  return round;
}

void SlayPlayer(Visit& v, std::string_view killer) {
  SetStat(v, Stat::IsDead, 1);
  SetStat(v, Stat::SlainToday, 1);
  SetStat(v, Stat::Lodging, kLodgingSlain);
  NewsKilled(v, TrimRight(GetName(v, NameField::Handle)), killer);
}

void CreatureEncounter(Visit& v, EncounterStyle style, const CreatureTable& table) {
  const EncounterLook& look = EncounterLookOf(style);
  AddStat(v, look.allowance, -1);

  const int k = Random(v, 6) + 1;
  const int level = std::clamp<int>(GetStat(v, Stat::Level), 1, kCreatureLevels);
  const CreatureLevelRecord& record = table.records[static_cast<size_t>(level - 1)];
  int creatureHitPoints =
      record.hitPointsLow + Random(v, record.hitPointsHigh - record.hitPointsLow);
  int gold, experience;
  if (look.spreadFromBase) {
    gold = record.goldBase + Random(v, record.goldSpread - record.goldBase);
    experience = record.experienceBase + Random(v, record.experienceSpread - record.experienceBase);
  } else {
    gold = record.goldBase + Random(v, record.goldSpread);
    experience = record.experienceBase + Random(v, record.experienceSpread);
  }

  if (k == 6) {
    if (style == EncounterStyle::Jungle)
      JungleEvents(v);
    else
      CaveEvents(v);
    return;
  }

  const std::string& name = table.names[static_cast<size_t>(k - 1)];
  for (;;) {
    EncounterScreen(v, look, name, creatureHitPoints);
    if (EncounterChoice(v, look) == 'R') return;
    EncounterBlank(v, 3);

    const RoundResult round = ExchangeBlows(v, record);
    EncounterText(v, look.hitText, "       You hit ");
    EncounterText(v, look.hitName, name);
    EncounterText(v, look.hitText, " for ");
    EncounterText(v, look.hitNumber, LongToText(round.damageToCreature));
    EncounterLine(v, look.hitText, " Hit points");
    creatureHitPoints -= round.damageToCreature;

    if (creatureHitPoints < 1) {
      EncounterBlank(v);
      EncounterLine(v, look.victoryText, "       You are victorious");
      EncounterText(v, look.victoryText, "       You find ");
      EncounterText(v, look.victoryNumber, LongToText(gold));
      EncounterLine(v, look.victoryText, " gold pieces on the body");
      EncounterBlank(v);
      EncounterText(v, look.victoryText, "       You gain ");
      EncounterText(v, look.victoryNumber, LongToText(experience));
      EncounterLine(v, look.victoryText, " experience");
      AddPurse(v, Purse::Experience, experience);
      AddPurse(v, Purse::Gold, gold);
      Pause(v);
      return;
    }

    EncounterText(v, look.blowLead, "       The ");
    EncounterText(v, look.blowName, name);
    EncounterText(v, look.blowText, " Hits you for ");
    EncounterText(v, look.blowNumber, LongToText(round.damageToPlayer));
    EncounterLine(v, look.blowText, " Hit points");
    AddStat(v, Stat::HitPoints, -round.damageToPlayer);
    // The death is recorded before the caller is asked for a key: a line
    // dropped on the next pause must not save a player who is half dead
    // (no hit points, but neither slain today nor in the news).
    const bool slain = GetStat(v, Stat::HitPoints) < 1;
    if (slain) SlayPlayer(v, name);
    Pause(v);

    if (slain) {
      EncounterBlank(v, 2);
      EncounterText(v, look.victoryText, "       You have been");
      EncounterText(v, 12, " SLAIN ");
      EncounterText(v, look.victoryText, " by ");
      EncounterLine(v, look.nameColour, name);
      EncounterBlank(v);
      Pause(v);
      return;
    }
  }
}

bool NonLethalFight(Visit& v, std::string_view name, int16_t& hitPoints, int attack,
                    int defence, int armourClass, int16_t attackTable) {
  const std::string who(name);
  for (;;) {
    v.door.ClearScreen();
    v.door.SetColour(9);
    WriteColouredLine(v, "       Gullwrack: ");
    WriteColouredLine(v, "`7       =|=|=|=|=|=|=|=|=|=|=|=|=|=|=|=|=|=|=|=|=|=|=|=|=|=|=|=|=|=|=|=|=|=");
    WriteColouredLine(v, "");
    WriteColouredLine(v, "`7       Hitpoints:`% " + LongToText(GetStat(v, Stat::HitPoints)) +
                             "`7  Money in hand: `%" + LongToText(GetPurse(v, Purse::Gold)) +
                             "`7  Exp: `%" + LongToText(GetPurse(v, Purse::Experience)));
    WriteColouredLine(v, "");
    WriteColouredLine(v, "`7       Encounter: `@" + who + "`7  Hitpoints: `@" +
                             LongToText(hitPoints));
    for (int i = 0; i < 3; ++i) WriteColouredLine(v, "");

    const Blow mine = EncounterPlayerBlow(v, armourClass, defence);
    WriteColouredLine(v, "`7       You hit `@" + who + "`7 for`@ " + LongToText(mine.damage) +
                             "`7 Hit points");
    WriteColouredLine(v, "");
    hitPoints = ClampWord(static_cast<int32_t>(hitPoints) - mine.damage);
    if (hitPoints < 1) return false;

    const Blow theirs = ResolveAttack(attackTable, GetStat(v, Stat::ArmourClass), attack,
                                      GetStat(v, Stat::Defence), VisitDraw(v));
    WriteColouredLine(v, "`3       " + who + "`7 Hits you for`3 " + LongToText(theirs.damage) +
                             "`7 Hit points");
    WriteColouredLine(v, "");
    AddStat(v, Stat::HitPoints, -theirs.damage);
    // The fight never kills: the last blow leaves one hit point, set
    // before the wait so that a line dropped there saves no player with
    // none left.
    const bool beaten = GetStat(v, Stat::HitPoints) < 1;
    if (beaten) SetStat(v, Stat::HitPoints, 1);
    Pause(v);
    if (beaten) return true;
  }
}
