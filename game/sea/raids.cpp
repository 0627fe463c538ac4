// Island raids: a captain who found another player's island at sea turns
// the ship's guns on its fort, and when the fort falls lands, fights the
// owner if he is at home, and hauls the island's stored loot into the hold.
//
// The owner is another player, perhaps playing on another node at that
// moment, so nothing of his is taken from the copy this visit read at
// log-on.  The raid reads him from the roster on disk when it starts, and
// every outcome that touches him (the fort's damage, the experience he
// wins from a sunk raider, each kind of loot taken) goes through the one
// way to change another player (ChangeOtherPlayer): at once, against his
// record as it is on disk then, found by his names, every amount moved and
// none made; two raiders of one island take each unit of loot once.
//
// An owner is at home when he slept on his island (Lodging 3), is not dead
// and is not playing right now.  The fight at home is the player attack
// itself (PlayerAttack), which holds his awake lock from before he is seen
// coming until its outcome is on disk: he cannot log on into the middle of
// it, and an owner who logged on before it (awake) is away, as he is for an
// attack on the docks, and his island is plundered without a fight.
//
// A raid the raider lost at sea makes no news: the news tells only of a
// fortress defeated.
#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "game/combat/combat.h"
#include "game/console/console.h"
#include "game/messages/messages.h"
#include "game/sea/sea.h"
#include "game/visit/play.h"
#include "game/visit/visit.h"

namespace {

// 5% of an amount, rounded half away from zero, never below 0.
int64_t RaidsShare(int64_t amount) {
  if (amount <= 0) return 0;
  return (amount * 5 + 50) / 100;
}

void RaidsIslandHeader(Visit& v) {
  Header(v, "ISLAND");
  Divider(v, "~|", 6);
}

}  // namespace

void PlunderIsland(Visit& v, const PlayerKey& owner) {
  const PlayerRoster seen = LoadRoster(".");
  const int ownerSlot = SlotOfKey(seen, owner);
  if (ownerSlot == 0) return;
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
    std::array<PlunderRow, 3> rows{};
    for (size_t i = 0; i < offers.size(); ++i) rows[i] = {offers[i].name, offers[i].amount};
    WritePlunderRows(v, rows);
    int chosen = 0;
    for (;;) {
      WriteColoured(v, "       Enter Choice: ");
      const char key = UpperKey(v.door.WaitKey());
      BlankLines(v);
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
      (void)ChangeOtherPlayer(v, owner, [&](PlayerRecord& me, PlayerRecord& his) {
        const int room = std::max(0, me.Get(Stat::HoldSpace));
        const int taken = MoveStat(his, offer.store, me, offer.cargo, std::min(offer.amount, room));
        me.Add(Stat::HoldSpace, -taken);
      });
    }
    offer.amount = 0;
  }
}

int RaidIsland(Visit& v, const PlayerKey& owner) {
  if (GetStat(v, Stat::PlayerFightsLeft) < 1) {
    RaidsIslandHeader(v);
    v.door.SetColour(3);
    WriteColouredLine(v, "`3       A terrible storm is on the horizon!");
    WriteColouredLine(v, "`3       You are unable to search for an island in this weather!");
    Pause(v);
    return 0;
  }
  // An owner gone since the search (purged on another node) has no island
  // to raid, and costs no fight.
  const PlayerRoster disk = LoadRoster(".");
  const int ownerSlot = SlotOfKey(disk, owner);
  if (ownerSlot == 0 || SlotOfKey(disk, OwnKey(v)) == ownerSlot) return 0;
  AddStat(v, Stat::PlayerFightsLeft, -1);
  const PlayerSlot o = SlotOf(disk, ownerSlot);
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
    return ChangeOtherPlayer(v, owner, [&](PlayerRecord&, PlayerRecord& his) {
      const int64_t now = his.Get(Stat::Fortification);
      his.Set(Stat::Fortification, fallen ? 0 : std::max<int64_t>(0, now - damageDone));
    });
  };

  for (;;) {
    Header(v, "PLAYER FIGHT");
    Divider(v, "~|", 6);
    WriteColouredLineIn(v, 10, "       As you sail upon the island you see that they have a " +
                         TrimRight(o.names[static_cast<size_t>(NameField::FortType)]));
    BlankLines(v);
    WriteColouredIn(v, 3, "       Ship Hitpoints: ");
    WriteColouredIn(v, 15, LongToText(GetStat(v, Stat::HullPoints)));
    WriteColouredIn(v, 3, "  Money in hand: ");
    WriteColouredIn(v, 15, LongToText(GetPurse(v, Purse::Gold)));
    WriteColouredIn(v, 3, "  Exp: ");
    WriteColouredLineIn(v, 15, LongToText(GetPurse(v, Purse::Experience)));
    v.door.SetColour(2);
    BlankLines(v);
    WriteColouredIn(v, 6, "       Encounter: " + fortName);
    WriteColouredIn(v, 2, "  Hitpoints: ");
    WriteColouredLineIn(v, 6, LongToText(std::max(0, fortification)));
    const char key = AskAttackOrRun(v, 2);
    if (key == 'R') {
      if (commitDamage(false)) SendGameLetter(v, owner, GameLetter::RaidRunAway, myHandle);
      return 0;
    }

    int16_t gunClass = ship.gunClass;
    const Blow mine = ResolveAttack(v, gunClass, 1, ship.gunSkill, word(Stat::TerrainDefence) + fort.fortDefence);
    WriteColouredIn(v, 6, "       You hit " + fortName + " for ");
    WriteColouredIn(v, 12, LongToText(mine.damage));
    WriteColouredLineIn(v, 6, " Hit points");
    fortification -= mine.damage;
    damageDone += mine.damage;
    if (fortification < 1) break;

    int16_t fortTable = 3;
    const Blow theirs = ResolveAttack(v, fortTable, GetStat(v, Stat::ArmourClass), fort.fortSkill, ship.shipDefence);
    WriteColouredIn(v, 6, "       " + ownerHandle);
    WriteColouredIn(v, 4, " Fort fires at you for ");
    WriteColouredIn(v, 15, LongToText(theirs.damage));
    WriteColouredLineIn(v, 4, " Hit points");
    AddStat(v, Stat::HullPoints, -theirs.damage);
    if (GetStat(v, Stat::HullPoints) < 1) {
      // Sunk: the raider's death, the forfeit to the owner and the fort's
      // damage are on disk before the next key.
      SetStat(v, Stat::SlainToday, 1);
      SetStat(v, Stat::IsDead, 1);
      SetStat(v, Stat::HullPoints, 0);
      (void)ChangeOtherPlayer(v, owner, [&](PlayerRecord& me, PlayerRecord& his) {
        MovePurse(me, his, Purse::Experience, forfeit);
        his.Set(Stat::Fortification, std::max<int64_t>(0, his.Get(Stat::Fortification) - damageDone));
      });
      Pause(v);
      BlankLines(v, 2);
      WriteColouredIn(v, 2, "       You have been");
      WriteColouredIn(v, 4, " SUNK ");
      WriteColouredIn(v, 2, " by ");
      WriteColouredIn(v, 6, ownerHandle);
      WriteColouredLineIn(v, 2, "`2 Fort");
      BlankLines(v, 2);
      Pause(v);
      return 1;
    }
    Pause(v);
  }

  // The fort has fallen.
  AddPurse(v, Purse::Experience, experiencePrize);
  AddPurse(v, Purse::Gold, goldPrize);
  const bool found = commitDamage(true);
  v.door.ClearScreen();
  WriteColouredLineIn(v, 2, "       You are victorious");
  WriteColouredIn(v, 2, "       You gain ");
  WriteColouredIn(v, 15, LongToText(experiencePrize));
  WriteColouredLineIn(v, 2, " experience");
  WriteColouredIn(v, 2, "       You gain ");
  WriteColouredIn(v, 15, LongToText(goldPrize));
  WriteColouredLineIn(v, 2, " gold");
  NewsFortressTaken(v, ownerHandle, myHandle);
  if (found) SendGameLetter(v, owner, GameLetter::RaidWon, myHandle);
  Pause(v);

  // At home: asleep on his island, not dead, and not playing on some node
  // right now; from here to the end of the fight he cannot wake.
  std::unique_ptr<PlayerFight> home = PlayerFight::Begin(v, owner);
  if (home) {
    const int now = home->SlotIn(v);
    if (GetStat(v.roster, now, Stat::Lodging) != kLodgingIsland || GetStat(v.roster, now, Stat::IsDead) == 1)
      home.reset();
  }
  const bool atHome = home != nullptr;
  if (atHome) {
    BlankLines(v, 2);
    RaidsIslandHeader(v);
    WriteColouredLine(v, "       `7You storm the unprotected fortress.  Through the smoke and debree");
    WriteColouredLine(v, "       `7you see " + ownerHandle + " `7heading towards you prepared to meet you");
    WriteColouredLine(v, "       `7for battle.");
    Pause(v);
    // The attack spends a fight of its own: the raid gives it one back.
    AddStat(v, Stat::PlayerFightsLeft, 1);
    PlayerAttack(v, *home);
    home.reset();
    if (GetStat(v, Stat::IsDead) == 1) return 1;
  } else {
    RaidsIslandHeader(v);
    WriteColouredLine(v, "       `7You storm the unprotected fortress.  Apparently " + ownerHandle);
    WriteColouredLine(v, "       `7is not on their island.  You are able to freely plunder it.");
    Pause(v);
  }
  PlunderIsland(v, owner);
  if (atHome) Pause(v);
  return 0;
}
