// The merge of a save: this visit's changes put into the roster on disk,
// so that two nodes playing at once both keep what they did.
//
// A save re-reads the files under the roster lock (rosterfiles.cpp) and
// merges into what it finds: a field of an amount by the difference the
// visit made, any other by the visit's new value where the visit changed
// it; a player found under his names wherever he now stands, a new one
// placed in a free slot.
#include "shared/roster.h"

#include "shared/handles.h"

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

// FindPlayerSlot on the roster being merged into, each of its players'
// name keys cut and hashed once: a save looks up every player of the
// visit's roster there, under the roster lock, which every node saving at
// the same moment waits for.  Two names that find the same record hash
// alike (the hash is of the key's capitals), so only a slot whose hash
// matches is compared.  Found() must follow every change of the roster's
// names.
class RosterPlayers {
 public:
  explicit RosterPlayers(const PlayerRoster& roster) : roster_(roster) { Found(); }

  void Found() {
    count_ = CountPlayers(roster_);
    for (size_t i = 0; i < static_cast<size_t>(count_); ++i) {
      const PlayerSlot& s = roster_.slots[i];
      first_[i] = tesk::NameKeyPart(s.names[static_cast<size_t>(NameField::FirstName)]);
      last_[i] = tesk::NameKeyPart(s.names[static_cast<size_t>(NameField::LastName)]);
      hash_[i] = KeyHash(first_[i], last_[i]);
    }
  }

  int Find(std::string_view firstName, std::string_view lastName) const {
    const std::string_view first = tesk::NameKeyPart(firstName), last = tesk::NameKeyPart(lastName);
    const uint64_t hash = KeyHash(first, last);
    for (size_t i = 0; i < static_cast<size_t>(count_); ++i)
      if (hash_[i] == hash && tesk::SameNameKey(first_[i], first) && tesk::SameNameKey(last_[i], last))
        return static_cast<int>(i) + 1;
    return 0;
  }

 private:
  static uint64_t KeyHash(std::string_view first, std::string_view last) {
    uint64_t h = 0xCBF29CE484222325ull;
    auto add = [&h](char c) { h = (h ^ static_cast<uint8_t>(tesk::NameKeyUpper(c))) * 0x100000001B3ull; };
    for (char c : first) add(c);
    h = (h ^ 0x100u) * 0x100000001B3ull;   // between the two parts: no byte's value
    for (char c : last) add(c);
    return h;
  }

  const PlayerRoster& roster_;
  int count_ = 0;
  std::array<std::string_view, kSlotCount> first_{}, last_{};
  std::array<uint64_t, kSlotCount> hash_{};
};

// A whole slot placed on disk by its new values.
int RosterPlace(PlayerRoster& disk, const RosterPlayers& players, const PlayerSlot& now) {
  const auto& first = now.names[static_cast<size_t>(NameField::FirstName)];
  const auto& last = now.names[static_cast<size_t>(NameField::LastName)];
  int d = players.Find(first, last);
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
  RosterPlayers players(disk);
  for (int i = 1; i <= kSlotCount; ++i) {
    const PlayerSlot& n = SlotOf(now, i);
    if (SlotIsFree(n)) continue;
    const PlayerSlot& b = SlotOf(loaded, i);
    int d = 0;
    if (!SlotIsFree(b) && SamePlayer(b, n)) {
      d = players.Find(n.names[static_cast<size_t>(NameField::FirstName)],
                       n.names[static_cast<size_t>(NameField::LastName)]);
      if (d != 0) {
        // A slot the visit left as loaded has nothing to apply.
        if (!(n == b)) {
          RosterApplyChanges(b, n, SlotOf(disk, d));
          players.Found();
        }
      } else if (i == keepSlot) {
        // Purged on another node while playing here: the caller comes back.
        d = RosterPlace(disk, players, n);
        players.Found();
      }
    } else {
      d = RosterPlace(disk, players, n);
      players.Found();
    }
    result.slotMap[static_cast<size_t>(i)] = d;
  }
  BoundStoredValues(disk);
  return result;
}
