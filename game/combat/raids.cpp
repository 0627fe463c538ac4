// Island raids: a captain who found another player's island at sea turns
// the ship's guns on its fort, and when the fort falls lands, fights the
// owner if he is at home, and hauls the island's stored loot into the hold.
//
// The owner is another player, perhaps playing on another node at that
// moment, so nothing of his is taken from the copy this visit read at
// log-on.  The raid reads him from the roster on disk when it starts, and
// every outcome that touches him (the fort's damage, the experience he
// wins from a sunk raider, the fight at his home, each kind of loot taken)
// is committed at once under the roster lock against his record as it is
// on disk then; he is found there by his names, as the save finds him.
// His own node merges amounts by their difference, so nothing is lost or
// counted twice; two raiders of one island take each unit of loot once.
//
// An owner is at home when he slept on his island (Lodging 3) and is not
// playing right now: a player in a visit on some node is awake and away,
// as he is for an attack on the docks, and his island is plundered freely.
// The fight at home is the attack of one player on another: his stored
// figures fight, and the prizes and forfeits move between the two records.
//
// A raid the raider lost at sea makes no news: the news tells only of a
// fortress defeated.
#include <algorithm>
#include <array>
#include <string>

#include "game/combat/combat.h"
#include "game/console/console.h"
#include "game/messages/messages.h"
#include "game/play.h"
#include "game/visit.h"

namespace {

// Who the owner is: his names find him on the roster on disk.
struct RaidsOwner {
  std::string first, last;
  int SlotIn(const PlayerRoster& disk) const { return FindPlayerSlot(disk, first, last); }
};

void RaidsText(Visit& v, int colour, std::string_view text) {
  v.door.SetColour(colour);
  WriteColoured(v, text);
}

void RaidsLine(Visit& v, int colour, std::string_view text) {
  v.door.SetColour(colour);
  WriteColouredLine(v, text);
}

void RaidsBlank(Visit& v, int lines = 1) {
  for (int i = 0; i < lines; ++i) WriteColouredLine(v, "");
}

// Below a fight's figures: "(A)ttack" and "(R)un", asked until one of them.
char RaidsAttackOrRun(Visit& v) {
  RaidsBlank(v, 2);
  MenuRow(v, "A", "ttack", 2);
  MenuRow(v, "R", "un", 2);
  RaidsBlank(v);
  char key = 0;
  for (;;) {
    RaidsText(v, 2, "       Enter Choice: ");
    key = UpperKey(v.door.WaitKey());
    if (key == 'A' || key == 'R') break;
    RaidsBlank(v);
  }
  RaidsBlank(v, 3);
  return key;
}

// 5% of an amount, rounded half away from zero, never below 0.
int64_t RaidsShare(int64_t amount) {
  if (amount <= 0) return 0;
  return (amount * 5 + 50) / 100;
}

// Changes the owner's record and the raider's own on disk under the roster
// lock (this visit's other changes merged first): `change` gets the roster
// and both slots on it, found by name.  Nothing when either has gone from
// the roster.  Returns the owner's slot on the saved roster, 0 when gone.
using RaidsChange = std::function<void(PlayerRoster&, int ownerSlot, int mySlot)>;
int RaidsCommit(Visit& v, const RaidsOwner& owner, const RaidsChange& change) {
  const RaidsOwner me{GetName(v, NameField::FirstName), GetName(v, NameField::LastName)};
  int slot = 0;
  WithRosterLock(v, [&](PlayerRoster& disk) {
    slot = owner.SlotIn(disk);
    const int mine = me.SlotIn(disk);
    if (slot != 0 && mine != 0 && change) change(disk, slot, mine);
  });
  return slot;
}

void RaidsIslandHeader(Visit& v) {
  Header(v, "ISLAND");
  Divider(v, "~|", 6);
}

// The fight at the owner's home: the raider against the owner's stored
// figures, to the death.  The prizes and forfeits are fixed before the
// first blow and taken, when the fight ends, from the records as they are
// on disk then.
void RaidsFightOwner(Visit& v, const RaidsOwner& owner, const PlayerSlot& o) {
  const int16_t ownerWeaponClass = o.stats[static_cast<size_t>(Stat::WeaponClass)];
  const int ownerArmourClass = o.stats[static_cast<size_t>(Stat::ArmourClass)];
  const int ownerSkill = o.stats[static_cast<size_t>(Stat::Skill)];
  const int ownerDefence = o.stats[static_cast<size_t>(Stat::Defence)];
  const std::string handle = TrimRight(o.names[static_cast<size_t>(NameField::Handle)]);
  const std::string myHandle = TrimRight(GetName(v, NameField::Handle));
  int ownerHitPoints = o.stats[static_cast<size_t>(Stat::MaxHitPoints)];

  for (;;) {
    Header(v, "PLAYER FIGHT");
    Divider(v, "=|", 6);
    RaidsBlank(v);
    RaidsText(v, 3, "       Hitpoints: ");
    RaidsText(v, 15, LongToText(GetStat(v, Stat::HitPoints)));
    RaidsText(v, 3, "  Money in hand: ");
    RaidsText(v, 15, LongToText(GetPurse(v, Purse::Gold)));
    RaidsText(v, 3, "  Exp: ");
    RaidsLine(v, 15, LongToText(GetPurse(v, Purse::Experience)));
    v.door.SetColour(2);
    RaidsBlank(v);
    RaidsText(v, 2, "       Encounter: ");
    RaidsText(v, 6, o.names[static_cast<size_t>(NameField::Handle)]);
    RaidsText(v, 2, "  Hitpoints: ");
    RaidsLine(v, 6, LongToText(ownerHitPoints));
    const char key = RaidsAttackOrRun(v);
    if (key == 'R') {
      const int slot = RaidsCommit(v, owner, {});
      if (slot) SendGameLetter(v, slot, GameLetter::AttackRunAway, myHandle);
      return;
    }

    int16_t myTable = static_cast<int16_t>(GetStat(v, Stat::WeaponClass));
    const Blow mine = ResolveAttack(v, myTable, ownerArmourClass, GetStat(v, Stat::Skill), ownerDefence);
    if (myTable != GetStat(v, Stat::WeaponClass)) SetStat(v, Stat::WeaponClass, myTable);
    RaidsText(v, 2, "       You hit " + handle + " for ");
    RaidsText(v, 12, LongToText(mine.damage));
    RaidsLine(v, 2, " Hit points");
    ownerHitPoints -= mine.damage;

    if (ownerHitPoints < 1) {
      int64_t gold = 0;
      int64_t experience = 0;
      const int slot = RaidsCommit(v, owner, [&](PlayerRoster& disk, int s, int me) {
        gold = std::max(0, GetPurse(disk, s, Purse::Gold));
        experience = RaidsShare(GetPurse(disk, s, Purse::Experience));
        AddPurse(disk, s, Purse::Gold, -gold);
        AddPurse(disk, s, Purse::Experience, -experience);
        SetStat(disk, s, Stat::IsDead, 1);
        AddPurse(disk, me, Purse::Gold, gold);
        AddPurse(disk, me, Purse::Experience, experience);
      });
      RaidsBlank(v);
      RaidsLine(v, 2, "       You are victorious");
      RaidsLine(v, 2, "       You find " + LongToText(gold) + " gold pieces on the body");
      RaidsBlank(v);
      RaidsLine(v, 2, "       You gain " + LongToText(experience) + " experience");
      if (slot) {
        NewsKilled(v, handle, myHandle);
        SendGameLetter(v, slot, GameLetter::Slain, myHandle);
      }
      Pause(v);
      return;
    }

    int16_t ownerTable = ownerWeaponClass;
    const Blow theirs =
        ResolveAttack(v, ownerTable, GetStat(v, Stat::ArmourClass), ownerSkill, GetStat(v, Stat::Defence));
    RaidsText(v, 6, "       " + handle);
    RaidsText(v, 4, " Hits you for ");
    RaidsText(v, 15, LongToText(theirs.damage));
    RaidsLine(v, 4, " Hit points");
    AddStat(v, Stat::HitPoints, -theirs.damage);
    if (GetStat(v, Stat::HitPoints) < 1) {
      // The death and the forfeits are on disk before the caller is asked
      // for another key: a dropped line saves nobody.
      SetStat(v, Stat::SlainToday, 1);
      SetStat(v, Stat::IsDead, 1);
      int64_t gold = 0;
      int64_t experience = 0;
      RaidsCommit(v, owner, [&](PlayerRoster& disk, int s, int me) {
        gold = std::max(0, GetPurse(disk, me, Purse::Gold));
        experience = RaidsShare(GetPurse(disk, me, Purse::Experience));
        AddPurse(disk, me, Purse::Gold, -gold);
        AddPurse(disk, me, Purse::Experience, -experience);
        AddPurse(disk, s, Purse::Gold, gold);
        AddPurse(disk, s, Purse::Experience, experience);
      });
      NewsKilled(v, myHandle, handle);
      Pause(v);
      RaidsBlank(v, 2);
      RaidsText(v, 2, "       You have been");
      RaidsText(v, 4, " SLAIN ");
      RaidsLine(v, 2, " by " + handle);
      RaidsBlank(v, 2);
      Pause(v);
      return;
    }
    Pause(v);
  }
}

}  // namespace

void PlunderIsland(Visit& v, int ownerSlot) {
  const PlayerRoster seen = LoadRoster(".");
  if (ownerSlot < 1 || ownerSlot > kSlotCount) return;
  const RaidsOwner owner{GetName(seen, ownerSlot, NameField::FirstName),
                         GetName(seen, ownerSlot, NameField::LastName)};
  struct Offer {
    std::string_view name;
    Stat cargo;
    Stat store;
    int amount;
  };
  std::array<Offer, 3> offers = {{
      {"Food Stuffs ", Stat::CargoFood, Stat::IslandFood, GetStat(seen, ownerSlot, Stat::IslandFood)},
      {"Dry Goods   ", Stat::CargoDryGoods, Stat::IslandDryGoods, GetStat(seen, ownerSlot, Stat::IslandDryGoods)},
      {"Livestock   ", Stat::CargoLivestock, Stat::IslandLivestock, GetStat(seen, ownerSlot, Stat::IslandLivestock)},
  }};
  for (;;) {
    Header(v, "PLUNDER");
    Divider(v, "~-", 7);
    v.door.SetColour(11);
    WriteColouredLine(v, "       You search around the island until you find where the loot has");
    WriteColouredLine(v, "       been stored.  You order your crew to take whatever they find.");
    WriteColouredLine(v, "       `4Q = Quit");
    RaidsBlank(v);
    WriteColouredLine(v, "`!       They find:");
    RaidsBlank(v);
    for (size_t i = 0; i < offers.size(); ++i) {
      RaidsText(v, 9, "       " + LongToText(static_cast<int64_t>(i + 1)) + ". " + std::string(offers[i].name) +
                          "          :");
      RaidsLine(v, 15, LongToText(offers[i].amount));
    }
    RaidsBlank(v, 2);
    v.door.SetColour(11);
    WriteColouredLine(v, "       Curent Situation:");
    WriteColouredLine(v, "       1. Food Stuffs           :" + LongToText(GetStat(v, Stat::CargoFood)));
    WriteColouredLine(v, "       2. Dry Goods             :" + LongToText(GetStat(v, Stat::CargoDryGoods)));
    WriteColouredLine(v, "       3. Live Stock            :" + LongToText(GetStat(v, Stat::CargoLivestock)));
    RaidsBlank(v);
    WriteColouredLine(v, "       Hold space left          :" + LongToText(GetStat(v, Stat::HoldSpace)));
    RaidsBlank(v);
    RaidsLine(v, 9, "       What should we start hauling aboard out ship first Captian? [`7# `9or `4Q`9]");
    RaidsBlank(v);
    int chosen = 0;
    for (;;) {
      WriteColoured(v, "       Enter Choice: ");
      const char key = UpperKey(v.door.WaitKey());
      RaidsBlank(v);
      if (key == 'Q') return;
      if (key >= '1' && key <= '3') {
        chosen = key - '1';
        break;
      }
    }
    Offer& offer = offers[static_cast<size_t>(chosen)];
    if (offer.amount > 0) {
      // Only what is still stored on disk now can be taken: another raider
      // may have been first.
      RaidsCommit(v, owner, [&](PlayerRoster& disk, int s, int me) {
        const int stored = std::max(0, GetStat(disk, s, offer.store));
        const int room = std::max(0, GetStat(disk, me, Stat::HoldSpace));
        const int taken = std::min({offer.amount, stored, room});
        AddStat(disk, s, offer.store, -taken);
        AddStat(disk, me, offer.cargo, taken);
        AddStat(disk, me, Stat::HoldSpace, -taken);
      });
    }
    offer.amount = 0;
  }
}

int RaidIsland(Visit& v, int ownerSlot) {
  if (GetStat(v, Stat::PlayerFightsLeft) < 1) {
    RaidsIslandHeader(v);
    v.door.SetColour(3);
    WriteColouredLine(v, "`3       A terrible storm is on the horizon!");
    WriteColouredLine(v, "`3       You are unable to search for an island in this weather!");
    Pause(v);
    return 0;
  }
  AddStat(v, Stat::PlayerFightsLeft, -1);

  PlayerRoster disk = LoadRoster(".");
  if (ownerSlot < 1 || ownerSlot > CountPlayers(disk)) return 0;
  const RaidsOwner owner{GetName(disk, ownerSlot, NameField::FirstName),
                         GetName(disk, ownerSlot, NameField::LastName)};
  PlayerSlot o = SlotOf(disk, ownerSlot);
  auto word = [&](Stat s) { return static_cast<int>(o.stats[static_cast<size_t>(s)]); };
  const std::string ownerHandle = TrimRight(o.names[static_cast<size_t>(NameField::Handle)]);
  const std::string myHandle = TrimRight(GetName(v, NameField::Handle));

  const int experiencePrize = Random(v, 900) + 100;
  const int goldPrize = Random(v, 10000) + 1000;
  const int64_t forfeit = RaidsShare(GetPurse(v, Purse::Experience));
  const FortEntry& fort = Fort(v.equipment, word(Stat::FortIndex));
  const ShipEntry& ship = Ship(v.equipment, GetStat(v, Stat::ShipIndex));
  const std::string fortName = TrimRight(fort.name);

  int fortification = std::max(0, word(Stat::Fortification));
  int damageDone = 0;   // the fort's points knocked off on this raid
  // The fort's damage as it stands on disk: lowered by what this raid did,
  // never below 0, whatever the owner or another raider did meanwhile.
  auto commitDamage = [&](bool fallen) {
    return RaidsCommit(v, owner, [&](PlayerRoster& d, int s, int) {
      const int64_t now = GetStat(d, s, Stat::Fortification);
      SetStat(d, s, Stat::Fortification, fallen ? 0 : std::max<int64_t>(0, now - damageDone));
    });
  };

  for (;;) {
    Header(v, "PLAYER FIGHT");
    Divider(v, "~|", 6);
    RaidsLine(v, 10, "       As you sail upon the island you see that they have a " +
                         TrimRight(o.names[static_cast<size_t>(NameField::FortType)]));
    RaidsBlank(v);
    RaidsText(v, 3, "       Ship Hitpoints: ");
    RaidsText(v, 15, LongToText(GetStat(v, Stat::HullPoints)));
    RaidsText(v, 3, "  Money in hand: ");
    RaidsText(v, 15, LongToText(GetPurse(v, Purse::Gold)));
    RaidsText(v, 3, "  Exp: ");
    RaidsLine(v, 15, LongToText(GetPurse(v, Purse::Experience)));
    v.door.SetColour(2);
    RaidsBlank(v);
    RaidsText(v, 6, "       Encounter: " + fortName);
    RaidsText(v, 2, "  Hitpoints: ");
    RaidsLine(v, 6, LongToText(std::max(0, fortification)));
    const char key = RaidsAttackOrRun(v);
    if (key == 'R') {
      const int slot = commitDamage(false);
      if (slot) SendGameLetter(v, slot, GameLetter::RaidRunAway, myHandle);
      return 0;
    }

    int16_t gunClass = ship.gunClass;
    const Blow mine = ResolveAttack(v, gunClass, 1, ship.gunSkill, word(Stat::TerrainDefence) + fort.fortDefence);
    RaidsText(v, 6, "       You hit " + fortName + " for ");
    RaidsText(v, 12, LongToText(mine.damage));
    RaidsLine(v, 6, " Hit points");
    fortification -= mine.damage;
    damageDone += mine.damage;
    if (fortification < 1) break;

    int16_t fortTable = 3;
    const Blow theirs = ResolveAttack(v, fortTable, GetStat(v, Stat::ArmourClass), fort.fortSkill, ship.shipDefence);
    RaidsText(v, 6, "       " + ownerHandle);
    RaidsText(v, 4, " Fort fires at you for ");
    RaidsText(v, 15, LongToText(theirs.damage));
    RaidsLine(v, 4, " Hit points");
    AddStat(v, Stat::HullPoints, -theirs.damage);
    if (GetStat(v, Stat::HullPoints) < 1) {
      // Sunk: the raider's death, the forfeit to the owner and the fort's
      // damage are on disk before the next key.
      SetStat(v, Stat::SlainToday, 1);
      SetStat(v, Stat::IsDead, 1);
      SetStat(v, Stat::HullPoints, 0);
      AddPurse(v, Purse::Experience, -forfeit);
      RaidsCommit(v, owner, [&](PlayerRoster& d, int s, int) {
        AddPurse(d, s, Purse::Experience, forfeit);
        SetStat(d, s, Stat::Fortification, std::max<int64_t>(0, GetStat(d, s, Stat::Fortification) - damageDone));
      });
      Pause(v);
      RaidsBlank(v, 2);
      RaidsText(v, 2, "       You have been");
      RaidsText(v, 4, " SUNK ");
      RaidsText(v, 2, " by ");
      RaidsText(v, 6, ownerHandle);
      RaidsLine(v, 2, "`2 Fort");
      RaidsBlank(v, 2);
      Pause(v);
      return 1;
    }
    Pause(v);
  }

  // The fort has fallen.
  AddPurse(v, Purse::Experience, experiencePrize);
  AddPurse(v, Purse::Gold, goldPrize);
  const int slot = commitDamage(true);
  v.door.ClearScreen();
  RaidsLine(v, 2, "       You are victorious");
  RaidsText(v, 2, "       You gain ");
  RaidsText(v, 15, LongToText(experiencePrize));
  RaidsLine(v, 2, " experience");
  RaidsText(v, 2, "       You gain ");
  RaidsText(v, 15, LongToText(goldPrize));
  RaidsLine(v, 2, " gold");
  NewsFortressTaken(v, ownerHandle, myHandle);
  if (slot) SendGameLetter(v, slot, GameLetter::RaidWon, myHandle);
  Pause(v);

  // At home: asleep on his island, not playing on some node right now.
  disk = v.roster;
  const int now = owner.SlotIn(disk);
  const bool atHome = now != 0 && GetStat(disk, now, Stat::Lodging) == kLodgingIsland &&
                      !PlayerIsAwake(".", SlotOf(disk, now));
  if (atHome) {
    RaidsBlank(v, 2);
    RaidsIslandHeader(v);
    WriteColouredLine(v, "       `7You storm the unprotected fortress.  Through the smoke and debree");
    WriteColouredLine(v, "       `7you see " + ownerHandle + " `7heading towards you prepared to meet you");
    WriteColouredLine(v, "       `7for battle.");
    Pause(v);
    RaidsFightOwner(v, owner, SlotOf(disk, now));
    if (GetStat(v, Stat::IsDead) == 1) return 1;
  } else {
    RaidsIslandHeader(v);
    WriteColouredLine(v, "       `7You storm the unprotected fortress.  Apparently " + ownerHandle);
    WriteColouredLine(v, "       `7is not on their island.  You are able to freely plunder it.");
    Pause(v);
  }
  PlunderIsland(v, owner.SlotIn(v.roster));
  if (atHome) Pause(v);
  return 0;
}
