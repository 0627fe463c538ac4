// The roster through a visit: the accessors on the caller's own slot, and
// the save of a visit, which merges what the visit changed into the roster
// on disk under the roster lock (the files, the lock and the merge are
// shared/'s).
#include "game/data/roster.h"

#include "game/console/console.h"
#include "game/visit/visit.h"

int GetStat(const Visit& v, Stat field) { return GetStat(v.roster, v.slot, field); }
void SetStat(Visit& v, Stat field, int64_t value) { SetStat(v.roster, v.slot, field, value); }
int AddStat(Visit& v, Stat field, int64_t delta) { return AddStat(v.roster, v.slot, field, delta); }
int32_t GetPurse(const Visit& v, Purse field) { return GetPurse(v.roster, v.slot, field); }
void SetPurse(Visit& v, Purse field, int64_t value) { SetPurse(v.roster, v.slot, field, value); }
int32_t AddPurse(Visit& v, Purse field, int64_t delta) { return AddPurse(v.roster, v.slot, field, delta); }
std::string GetName(const Visit& v, NameField field) { return GetName(v.roster, v.slot, field); }
void SetName(Visit& v, NameField field, std::string_view text) { SetName(v.roster, v.slot, field, text); }
void SetPaddedName(Visit& v, NameField field, std::string_view text) {
  SetPaddedName(v.roster, v.slot, field, text);
}

namespace {

// The body of every save of a visit: ChangeRosterInPlace with the
// visit's roster as loaded and as it is now; either way the visit goes on
// with the fresh roster, its slot found again by the caller's names.
bool RosterChangeUnderLock(Visit& v, const std::function<bool(PlayerRoster&)>& change) {
  std::string first, last;
  if (v.slot >= 1 && v.slot <= kSlotCount) {
    first = GetName(v.roster, v.slot, NameField::FirstName);
    last = GetName(v.roster, v.slot, NameField::LastName);
  }
  const bool saved = ChangeRosterInPlace(".", v.rosterAtLoad, v.roster, v.slot, change);
  v.count = CountPlayers(v.roster);
  if (!first.empty() || !last.empty()) v.slot = FindPlayerSlot(v.roster, first, last);
  return saved;
}

}  // namespace

void WithRosterLock(Visit& v, const std::function<void(PlayerRoster&)>& change) {
  (void)RosterChangeUnderLock(v, [&](PlayerRoster& disk) {
    if (change) change(disk);
    return true;
  });
}

int JoinNewPlayer(Visit& v, const PlayerSlot& player, const std::function<bool(const PlayerRoster&)>& refuse,
                  bool* placedHere) {
  const std::string& first = player.names[static_cast<size_t>(NameField::FirstName)];
  const std::string& last = player.names[static_cast<size_t>(NameField::LastName)];
  int placed = 0;
  bool here = false;
  v.slot = 0;
  const bool saved = RosterChangeUnderLock(v, [&](PlayerRoster& disk) {
    placed = FindPlayerSlot(disk, first, last);
    // A defence: the caller's awake lock keeps the same caller from joining
    // on another node meanwhile, but were he on disk, his player stands.
    if (placed != 0) return true;
    if (refuse && refuse(disk)) {
      placed = kJoinRefused;
      return false;
    }
    placed = FreeSlotForNewPlayer(disk);
    if (placed == 0) return true;
    SlotOf(disk, placed) = player;
    SetStat(disk, placed, Stat::SlotNumber, placed);
    DeleteSlotFiles(".", placed);
    here = true;
    return true;
  });
  v.slot = saved ? placed : 0;
  if (placedHere) *placedHere = saved && here;
  return placed;
}

void LoadRoster(Visit& v) {
  // Read onto the heap and swapped in: no 33 KB roster on the stack.
  std::unique_ptr<PlayerRoster> read(new PlayerRoster(LoadRoster(".")));
  v.roster.slots.swap(read->slots);
  v.rosterAtLoad = v.roster;
  v.count = CountPlayers(v.roster);
}

void SaveVisit(Visit& v) { WithRosterLock(v, {}); }
