// The merge of a save: this visit's changes put into the roster on disk,
// so that two nodes playing at once both keep what they did.
//
// A save re-reads the files under the roster lock (rosterfiles.cpp) and
// merges into what it finds: a field of an amount by the difference the
// visit made, any other by the visit's new value where the visit changed
// it; a player found under his names wherever he now stands, a new one
// placed in a free slot.
#include "shared/roster.h"

namespace {

// The fields merged by the difference a visit made: quantities that several
// nodes may add to or spend from at once, so both changes count.  Every
// other field (flags, levels, maxima, indexes, classes, the day's
// allowances, texts) takes the visit's new value when the visit changed it.
//
//   field               why it is an amount
//   HitPoints           wounds from a raid or duel elsewhere and the own fight's
//   Skill, Defence      raised bit by bit by training and bonuses
//   Knowledge           grows with every trip into the jungle
//   CargoFood, CargoDryGoods, CargoLivestock   bought, sold, plundered
//   HullPoints          damaged at sea, repaired at the yard
//   HoldSpace           follows the cargo
//   Fortification       battered by raiders, rebuilt by the owner
//   IslandFood, IslandDryGoods, IslandLivestock  stored and raided
//   FortressHitPoints   worn down in the owner's campaign
//   Gold, Experience, BuriedGold   won, spent, stolen, dug up
constexpr std::array<Stat, 14> kStatsByDifference{
    Stat::HitPoints,     Stat::Skill,          Stat::Knowledge,       Stat::Defence,
    Stat::CargoFood,     Stat::CargoDryGoods,  Stat::CargoLivestock,  Stat::HullPoints,
    Stat::HoldSpace,     Stat::Fortification,  Stat::IslandFood,      Stat::IslandDryGoods,
    Stat::IslandLivestock, Stat::FortressHitPoints,
};
constexpr std::array<Purse, 3> kPurseByDifference{Purse::Gold, Purse::Experience, Purse::BuriedGold};

void RosterApplyChanges(const PlayerSlot& loaded, const PlayerSlot& now, PlayerSlot& disk) {
  for (size_t j = 0; j < kNameCount; ++j)
    if (now.names[j] != loaded.names[j]) disk.names[j] = now.names[j];
  for (size_t w = 0; w < kStatCount; ++w) {
    const auto f = static_cast<Stat>(w);
    if (f == Stat::SlotNumber || now.stats[w] == loaded.stats[w]) continue;
    disk.stats[w] = MergedByDifference(f)
                        ? ClampWord(int64_t{disk.stats[w]} + now.stats[w] - loaded.stats[w])
                        : now.stats[w];
  }
  for (size_t k = 0; k < kPurseCount; ++k) {
    const auto f = static_cast<Purse>(k);
    if (now.purse[k] == loaded.purse[k]) continue;
    disk.purse[k] = MergedByDifference(f)
                        ? ClampLong(int64_t{disk.purse[k]} + now.purse[k] - loaded.purse[k])
                        : now.purse[k];
  }
}

// A whole slot placed on disk by its new values.
int RosterPlace(PlayerRoster& disk, const PlayerSlot& now) {
  const auto& first = now.names[static_cast<size_t>(NameField::FirstName)];
  const auto& last = now.names[static_cast<size_t>(NameField::LastName)];
  int d = FindPlayerSlot(disk, first, last);
  if (d == 0) d = FreeSlotForNewPlayer(disk);
  if (d == 0) return 0;
  SlotOf(disk, d) = now;
  SlotOf(disk, d).stats[static_cast<size_t>(Stat::SlotNumber)] = static_cast<int16_t>(d);
  return d;
}

}  // namespace

bool MergedByDifference(Stat field) {
  for (Stat s : kStatsByDifference)
    if (s == field) return true;
  return false;
}

bool MergedByDifference(Purse field) {
  for (Purse p : kPurseByDifference)
    if (p == field) return true;
  return false;
}

MergeResult MergeRoster(const PlayerRoster& loaded, const PlayerRoster& now, PlayerRoster& disk, int keepSlot) {
  MergeResult result;
  for (int i = 1; i <= kSlotCount; ++i) {
    const PlayerSlot& n = SlotOf(now, i);
    if (SlotIsFree(n)) continue;
    const PlayerSlot& b = SlotOf(loaded, i);
    int d = 0;
    if (!SlotIsFree(b) && SamePlayer(b, n)) {
      d = FindPlayerSlot(disk, n.names[static_cast<size_t>(NameField::FirstName)],
                         n.names[static_cast<size_t>(NameField::LastName)]);
      if (d != 0) {
        RosterApplyChanges(b, n, SlotOf(disk, d));
      } else if (i == keepSlot) {
        // Purged on another node while playing here: the caller comes back.
        d = RosterPlace(disk, n);
      }
    } else {
      d = RosterPlace(disk, n);
    }
    result.slotMap[static_cast<size_t>(i)] = d;
  }
  BoundStoredValues(disk);
  return result;
}
