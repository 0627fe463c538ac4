// The one way a visit changes another player's record, and finds another
// player's files.
//
// A slot number is a position on the roster, not a player: another node's
// purge, or the sysop's editor, moves everyone after a removed player down
// one place, files and all.  So another player is named by his board names
// (PlayerKey), and every change that touches him runs here:
// - under the roster lock, against the roster as it is on disk then (this
//   visit's own changes so far merged in first), both players are found by
//   their names; when either is gone nothing is changed, nothing is
//   charged, and the caller is told;
// - the change sees the two records only (PlayerRecord), never the roster
//   or a slot, and moves an amount from one to the other with MovePurse or
//   MoveStat, which never take more than the giver has nor give more than
//   the receiver can hold: what does not fit stays with the giver, so
//   nothing is made or lost;
// - it is written at once, and the visit goes on with the roster saved, so
//   the end of the visit counts nothing twice.  A change never waits for a
//   key: the lock is held only while it runs.
// A fight (PlayerFight) also holds the other player's awake lock from its
// first blow to its commit, so that he cannot come to his keyboard in the
// middle of it; one who is playing on some node now cannot be fought.
//
// The caller's own record goes the same way where another node may change
// it at the same moment (an island's stores, which raiders take).
#include "game/data/roster.h"

#include <algorithm>
#include <limits>

#include "game/visit/visit.h"

PlayerKey PlayerKeyOf(const PlayerRoster& roster, int slot) {
  return {GetName(roster, slot, NameField::FirstName), GetName(roster, slot, NameField::LastName)};
}

PlayerKey OwnKey(const Visit& v) { return PlayerKeyOf(v.roster, v.slot); }

int SlotOfKey(const PlayerRoster& roster, const PlayerKey& key) {
  if (key.first.empty() && key.last.empty()) return 0;
  return FindPlayerSlot(roster, key.first, key.last);
}

// ---------------------------------------------------------------- one record

int PlayerRecord::Get(Stat field) const { return GetStat(*roster_, slot_, field); }
int32_t PlayerRecord::Get(Purse field) const { return GetPurse(*roster_, slot_, field); }
std::string PlayerRecord::Get(NameField field) const { return GetName(*roster_, slot_, field); }
void PlayerRecord::Set(Stat field, int64_t value) { SetStat(*roster_, slot_, field, value); }
int PlayerRecord::Add(Stat field, int64_t delta) { return AddStat(*roster_, slot_, field, delta); }
void PlayerRecord::Set(Purse field, int64_t value) { SetPurse(*roster_, slot_, field, value); }
int32_t PlayerRecord::Add(Purse field, int64_t delta) { return AddPurse(*roster_, slot_, field, delta); }
void PlayerRecord::SetPadded(NameField field, std::string_view text) { SetPaddedName(*roster_, slot_, field, text); }

int64_t MovePurse(PlayerRecord& from, PlayerRecord& to, Purse field, int64_t amount) {
  const int64_t has = std::max<int64_t>(0, from.Get(field));
  const int64_t room = std::max<int64_t>(0, int64_t{std::numeric_limits<int32_t>::max()} - to.Get(field));
  const int64_t moved = std::clamp<int64_t>(amount, 0, std::min(has, room));
  from.Add(field, -moved);
  to.Add(field, moved);
  return moved;
}

int MoveStat(PlayerRecord& from, Stat fromField, PlayerRecord& to, Stat toField, int64_t amount) {
  const int64_t has = std::max<int64_t>(0, from.Get(fromField));
  const int64_t room = std::max<int64_t>(0, int64_t{std::numeric_limits<int16_t>::max()} - to.Get(toField));
  const int64_t moved = std::clamp<int64_t>(amount, 0, std::min(has, room));
  from.Add(fromField, -moved);
  to.Add(toField, moved);
  return static_cast<int>(moved);
}

// ---------------------------------------------------------------- the change

bool ChangeOtherPlayer(Visit& v, const PlayerKey& other, const OtherPlayerChange& change) {
  const PlayerKey me = OwnKey(v);
  bool done = false;
  WithRosterLock(v, [&](PlayerRoster& disk) {
    const int mine = SlotOfKey(disk, me);
    const int theirs = SlotOfKey(disk, other);
    if (mine == 0 || theirs == 0 || mine == theirs) return;
    PlayerRecord a(disk, mine);
    PlayerRecord t(disk, theirs);
    if (change) change(a, t);
    done = true;
  });
  return done;
}

bool ChangeOwnRecord(Visit& v, const OwnRecordChange& change) {
  const PlayerKey me = OwnKey(v);
  bool done = false;
  WithRosterLock(v, [&](PlayerRoster& disk) {
    const int mine = SlotOfKey(disk, me);
    if (mine == 0) return;
    PlayerRecord a(disk, mine);
    if (change) change(a, disk);
    done = true;
  });
  return done;
}

bool WithPlayerOnDisk(const PlayerKey& player, const std::function<void(int slot, const PlayerSlot& record)>& use) {
  FileLock lock(kRosterLockFile);
  const PlayerRoster disk = ReadRosterFilesForSave(".");
  const int slot = SlotOfKey(disk, player);
  if (slot == 0) return false;
  if (use) use(slot, SlotOf(disk, slot));
  return true;
}

// ---------------------------------------------------------------- a fight

std::unique_ptr<PlayerFight> PlayerFight::Begin(Visit& v, const PlayerKey& other) {
  if (other == OwnKey(v)) return nullptr;
  std::unique_ptr<AwakeLock> awake = AwakeLock::Take(".", other.first, other.last);
  if (!awake) return nullptr;   // playing on some node right now
  // With his lock held he stays as he is on disk now, until the commit.
  WithRosterLock(v, {});
  if (SlotOfKey(v.roster, other) == 0) return nullptr;
  return std::unique_ptr<PlayerFight>(new PlayerFight(other, std::move(awake)));
}

PlayerFight::~PlayerFight() = default;

int PlayerFight::SlotIn(const Visit& v) const { return SlotOfKey(v.roster, other_); }

bool PlayerFight::Commit(Visit& v, const OtherPlayerChange& change) const {
  return ChangeOtherPlayer(v, other_, change);
}
