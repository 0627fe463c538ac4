// The player editor: the players as the roster on disk holds them, and the
// fields a sysop needs to fix a stuck or cheating player.
//
// Every change is committed at once, under the roster lock, against the
// roster as it is on disk then, through the door's own save
// (ChangeRosterUnderLock, the body of every visit's save): the editor's
// copy of the player is the base, the copy with the change is the visit's
// roster, and MergeRoster applies only what the editor changed, so
// a node playing meanwhile keeps everything it saved, and its own next save
// merges on top of the sysop's change (amounts such as gold by difference).
// A name is the key the merge finds a player by, so a change of first or
// last name is made on the record on disk directly, and only while the
// player is not playing.  Deleting a player is the purge's removal: the
// later players move down a slot with their mailboxes and island files.
//
// A value outside its field's range, or a handle another player holds, is
// refused with the range or the reason, and nothing is written.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>

#include "config/teskcfg.h"
#include "shared/controlfile.h"
#include "shared/gamefiles.h"
#include "shared/handles.h"

namespace teskcfg {
namespace {

std::string PlayersJoin(const std::string& dir, const std::string& name) {
  return dir.empty() || dir == "." ? name : dir + "/" + name;
}

std::string PlayersTrim(std::string_view text) {
  size_t a = text.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  size_t b = text.find_last_not_of(' ');
  return std::string(text.substr(a, b - a + 1));
}

std::string PlayersFullName(const PlayerRoster& r, int slot) {
  return PlayersTrim(GetName(r, slot, NameField::FirstName)) + " " + PlayersTrim(GetName(r, slot, NameField::LastName));
}

// A handle as plain text: colour codes out, blanks around it off.
std::string PlayersPlain(std::string_view handle) {
  std::string out;
  for (size_t i = 0; i < handle.size(); ++i) {
    if (handle[i] == '`') ++i;
    else out.push_back(handle[i]);
  }
  return PlayersTrim(out);
}

std::string PlayersTrimRight(std::string_view text) {
  size_t b = text.find_last_not_of(' ');
  return b == std::string_view::npos ? std::string() : std::string(text.substr(0, b + 1));
}

std::optional<int64_t> PlayersNumber(std::string_view text) {
  std::string t = PlayersTrim(text);
  int64_t value = 0;
  auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (t.empty() || error != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return value;
}

}  // namespace

const std::vector<PlayerField>& PlayerFields() {
  static const std::vector<PlayerField> fields = {
      {'1', "Handle", PlayerField::Kind::Handle, NameField::Handle, {}, {}, 0, 0, ""},
      {'2', "First name", PlayerField::Kind::Name, NameField::FirstName, {}, {}, 0, 0, ""},
      {'3', "Last name", PlayerField::Kind::Name, NameField::LastName, {}, {}, 0, 0, ""},
      {'4', "Gold", PlayerField::Kind::Purse, {}, {}, Purse::Gold, 0, 2000000000, ""},
      {'5', "Experience", PlayerField::Kind::Purse, {}, {}, Purse::Experience, 0, 2000000000, ""},
      {'6', "Level", PlayerField::Kind::Level, {}, Stat::Level, {}, 1, 10, "the title follows"},
      {'7', "Hit points", PlayerField::Kind::HitPoints, {}, Stat::HitPoints, {}, 0, 0, ""},
      {'8', "Dead", PlayerField::Kind::Stat, {}, Stat::IsDead, {}, 0, 1, "1 yes, 0 no"},
      {'9', "Slain today", PlayerField::Kind::Stat, {}, Stat::SlainToday, {}, 0, 1, "1 yes, 0 no"},
      {'L', "Lodging", PlayerField::Kind::Stat, {}, Stat::Lodging, {}, -1, 3,
       "-1 slain, 0 crates, 1 Mended Net, 2 Gutted Shark, 3 island"},
      {'S', "Ship", PlayerField::Kind::Ship, {}, Stat::ShipIndex, {}, 0, 10, "0 none, 1 to 10 of the ship table"},
      {'O', "Island owned", PlayerField::Kind::Stat, {}, Stat::IslandOwned, {}, 0, 1, "1 yes, 0 no"},
      {'I', "Island name", PlayerField::Kind::Text, NameField::IslandName, {}, {}, 0, 0, ""},
  };
  return fields;
}

std::string PlayerFieldValue(const PlayerRoster& r, int slot, const PlayerField& field) {
  switch (field.kind) {
    case PlayerField::Kind::Handle:
    case PlayerField::Kind::Name:
    case PlayerField::Kind::Text: return PlayersTrim(GetName(r, slot, field.name));
    case PlayerField::Kind::Purse: return std::to_string(GetPurse(r, slot, field.purse));
    case PlayerField::Kind::Level:
      return std::to_string(GetStat(r, slot, Stat::Level)) + "  (" + PlayersTrim(GetName(r, slot, NameField::Title)) + ")";
    case PlayerField::Kind::HitPoints:
      return std::to_string(GetStat(r, slot, Stat::HitPoints)) + " of " + std::to_string(GetStat(r, slot, Stat::MaxHitPoints));
    case PlayerField::Kind::Stat: return std::to_string(GetStat(r, slot, field.stat));
    case PlayerField::Kind::Ship:
      return std::to_string(GetStat(r, slot, Stat::ShipIndex)) + "  (" + PlayersTrim(GetName(r, slot, NameField::ShipName)) +
             ", hull " + std::to_string(GetStat(r, slot, Stat::HullPoints)) + " of " +
             std::to_string(GetStat(r, slot, Stat::MaxHullPoints)) + ", hold " +
             std::to_string(GetStat(r, slot, Stat::HoldSpace)) + " of " + std::to_string(GetStat(r, slot, Stat::HoldCapacity)) +
             ")";
  }
  return {};
}

PlayerEditRules PlayerRulesFor(const std::string& dir, const PlayerRoster& roster, int slot) {
  PlayerEditRules rules;
  // Before the first visit to the Black Island there is no file: the first
  // ruler reigns.
  rules.ruler = "Captain Death";
  if (std::optional<std::string> black = ReadGameFile(dir, tesk::kBlackIsleFile)) {
    const std::vector<std::string> lines = tesk::SplitTextLines(*black);
    if (!lines.empty()) rules.ruler = lines[0];
  }
  rules.privileged = tesk::PrivilegedRank(GetName(roster, slot, NameField::FirstName),
                                          GetName(roster, slot, NameField::LastName), GameSettings(dir).otherLines) != 0;
  rules.ships = ReadShipTable(dir);
  return rules;
}

std::string ApplyPlayerField(PlayerRoster& now, int slot, const PlayerField& field, std::string_view typed,
                             const PlayerRoster& disk, const PlayerEditRules& rules) {
  const std::string text = PlayersTrim(typed);
  switch (field.kind) {
    case PlayerField::Kind::Handle: {
      const std::string raw = PlayersTrimRight(typed);
      if (raw.size() > static_cast<size_t>(kNameLength)) return "A handle is at most 20 characters, codes counted.";
      // The handle screen's own judgement, against the players on disk;
      // the player keeps his own handle in any spelling.
      std::vector<std::string> handles;
      int own = 0;
      const int count = CountPlayers(disk);
      for (int other = 1; other <= count; ++other) {
        handles.push_back(GetName(disk, other, NameField::Handle));
        if (SamePlayer(SlotOf(disk, other), SlotOf(now, slot))) own = other;
      }
      // Judged as at joining, where the newcomer's own slot holds no handle
      // yet: the player may keep his own handle, recoloured or not.
      if (own != 0) handles[static_cast<size_t>(own - 1)].clear();
      switch (tesk::JudgeHandle(raw, handles, own, rules.ruler)) {
        case tesk::HandleVerdict::Refused: return "A handle may not be blank or begin with \"-\".";
        case tesk::HandleVerdict::TakenByOther:
          for (int other = 1; other <= count; ++other)
            if (other != own && tesk::NormaliseHandle(handles[static_cast<size_t>(other - 1)]) == tesk::NormaliseHandle(raw))
              return "Another player, " + PlayersFullName(disk, other) + ", has that handle.";
          return "That is the name of the Black Isle's ruler.";
        case tesk::HandleVerdict::NeedsPrivilege:
          if (!rules.privileged) return "That name belongs to one of the island's own people.";
          break;
        case tesk::HandleVerdict::TooShort: return "A handle is at least 3 characters, codes not counted.";
        case tesk::HandleVerdict::Accepted: break;
      }
      SetPaddedName(now, slot, NameField::Handle, raw);
      return {};
    }
    case PlayerField::Kind::Ship: {
      std::optional<int64_t> index = PlayersNumber(text);
      if (!index || *index < 0 || *index > kShipCount)
        return "Ship is a whole number from 0 to " + std::to_string(kShipCount) + "; \"" + text + "\" is not.";
      if (*index == 0) {
        // As the shipyard leaves a player who sold his ship.
        SetStat(now, slot, Stat::ShipIndex, 0);
        SetPaddedName(now, slot, NameField::ShipName, "NO SHIP");
        SetStat(now, slot, Stat::HullPoints, 0);
        SetStat(now, slot, Stat::HoldSpace, 0);
        SetStat(now, slot, Stat::HoldCapacity, 0);
        return {};
      }
      if (!rules.ships) return "The ship table is not there yet: the game writes it at its start.";
      const ShipEntry& ship = (*rules.ships)[static_cast<size_t>(*index - 1)];
      const int cargo = GetStat(now, slot, Stat::CargoFood) + GetStat(now, slot, Stat::CargoDryGoods) +
                        GetStat(now, slot, Stat::CargoLivestock);
      SetStat(now, slot, Stat::ShipIndex, *index);
      SetPaddedName(now, slot, NameField::ShipName, ship.name);
      SetStat(now, slot, Stat::HullPoints, ship.hull);
      SetStat(now, slot, Stat::MaxHullPoints, ship.hull);
      SetStat(now, slot, Stat::HoldCapacity, ship.hold);
      // Free space is the hold less what is aboard, never less than none.
      SetStat(now, slot, Stat::HoldSpace, std::max(0, ship.hold - cargo));
      return {};
    }
    case PlayerField::Kind::Name:
    case PlayerField::Kind::Text:
      if (text.size() > static_cast<size_t>(kNameLength)) return std::string(field.label) + " is at most 20 characters.";
      if (field.kind == PlayerField::Kind::Name && field.name == NameField::FirstName && text.empty())
        return "A player needs a first name.";
      if (field.kind == PlayerField::Kind::Name) SetName(now, slot, field.name, text);
      else SetPaddedName(now, slot, field.name, text);
      return {};
    default:
      break;
  }
  int64_t low = field.low, high = field.high;
  if (field.kind == PlayerField::Kind::HitPoints) high = GetStat(now, slot, Stat::MaxHitPoints);
  std::optional<int64_t> value = PlayersNumber(text);
  if (!value || *value < low || *value > high)
    return std::string(field.label) + " is a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
           "; \"" + text + "\" is not.";
  switch (field.kind) {
    case PlayerField::Kind::Purse: SetPurse(now, slot, field.purse, *value); break;
    case PlayerField::Kind::Level:
      SetStat(now, slot, Stat::Level, *value);
      SetPaddedName(now, slot, NameField::Title, LevelTitle(static_cast<int>(*value)));
      break;
    default: SetStat(now, slot, field.stat, *value); break;
  }
  return {};
}

std::string CommitPlayerEdit(const std::string& dir, PlayerRoster& loaded, int& slot, const PlayerField& field,
                             std::string_view typed) {
  const PlayerSlot before = SlotOf(loaded, slot);
  std::string first = before.names[static_cast<size_t>(NameField::FirstName)];
  std::string last = before.names[static_cast<size_t>(NameField::LastName)];
  const std::string shown = PlayersFullName(loaded, slot);
  const PlayerEditRules rules = PlayerRulesFor(dir, loaded, slot);
  if (field.kind == PlayerField::Kind::Name && PlayerIsAwake(dir, before))
    return shown + " is playing now: a name can be changed only while the player is away.";
  std::string problem;
  // The editor's own copy is merged as nothing changed in it: only the
  // change below, against the roster on disk, is saved.
  RosterChange done = ChangeRosterUnderLock(dir, loaded, loaded, 0, [&](PlayerRoster& disk) {
    const int d = FindPlayerSlot(disk, first, last);
    if (d == 0) {
      problem = shown + " is no longer in the game.";
      return false;
    }
    if (field.kind == PlayerField::Kind::Name) {
      // The key itself: changed on the record on disk, when no other
      // player has the new names.
      PlayerRoster changed = disk;
      problem = ApplyPlayerField(changed, d, field, typed, disk, rules);
      if (!problem.empty()) return false;
      const std::string newFirst = GetName(changed, d, NameField::FirstName);
      const std::string newLast = GetName(changed, d, NameField::LastName);
      const int same = FindPlayerSlot(disk, newFirst, newLast);
      if (same != 0 && same != d) {
        problem = "Another player has those names.";
        return false;
      }
      disk = std::move(changed);
      first = newFirst;
      last = newLast;
      return true;
    }
    PlayerRoster now = loaded;
    problem = ApplyPlayerField(now, slot, field, typed, disk, rules);
    if (!problem.empty()) return false;
    MergeRoster(loaded, now, disk, 0);
    return true;
  });
  loaded = std::move(done.roster);
  slot = FindPlayerSlot(loaded, first, last);
  return problem;
}

std::string DeleteRosterPlayer(const std::string& dir, PlayerRoster& loaded, int slot) {
  const std::string first = GetName(loaded, slot, NameField::FirstName);
  const std::string last = GetName(loaded, slot, NameField::LastName);
  const std::string name = PlayersFullName(loaded, slot);
  if (PlayerIsAwake(dir, SlotOf(loaded, slot)))
    return name + " is playing now: delete the player once " +
           (GetStat(loaded, slot, Stat::Gender) == 1 ? "she" : "he") + " has left.";
  std::string problem;
  RosterChange done = ChangeRosterUnderLock(dir, loaded, loaded, 0, [&](PlayerRoster& disk) {
    const int d = FindPlayerSlot(disk, first, last);
    if (d == 0) {
      problem = name + " is no longer in the game.";
      return false;
    }
    RemovePlayer(dir, disk, d);
    return true;
  });
  loaded = std::move(done.roster);
  return problem;
}

namespace {

// The list's players to a page: with the heading, the notes and the prompt
// the screen stays within 25 rows.
constexpr int kPlayersPerPage = 15;

PlayerRoster PlayersRead(const std::string& dir) {
  FileLock lock(PlayersJoin(dir, kRosterLockFile));
  return ReadRosterFilesForSave(dir);
}

void PlayersShowOne(doorkit::Door& door, const PlayerRoster& r, int slot, const std::string& message) {
  ScreenHeader(door, "PLAYER " + std::to_string(slot) + ": " + PlayersFullName(r, slot));
  for (const PlayerField& field : PlayerFields()) {
    std::string label(field.label);
    label.resize(14, ' ');
    WriteColoured(door, std::string("`7       (`0") + field.key + "`7) `2" + label + " `0");
    door.WriteText(ShortPath(PlayerFieldValue(r, slot, field), 80 - 27));
    door.WriteLine("");
  }
  WriteColoured(door, "`7       (`0D`7) `2Delete this player");
  door.WriteLine("");
  WriteColoured(door, "`7       (`0Q`7) `2Back to the list");
  door.WriteLine("");
  if (!message.empty()) WriteColoured(door, "`4       " + ShortText(message, 72));
  door.WriteLine("");
  WriteColoured(door, "`2       Your choice: ");
}

// One player's screen, until Q or the player is deleted.
void PlayersEditOne(doorkit::Door& door, const std::string& dir, PlayerRoster& roster, int slot) {
  std::string message;
  while (slot != 0) {
    PlayersShowOne(door, roster, slot, message);
    message.clear();
    char key = door.WaitKey();
    if (key >= 'a' && key <= 'z') key = static_cast<char>(key - 32);
    if (key == 'Q' || key == '\r') return;
    if (key == 'D') {
      door.WriteLine("");
      WriteColoured(door, "`4       Delete " + ShortText(PlayersFullName(roster, slot), 45) + " for good? [Y/N] ");
      char sure = door.WaitKey();
      if (sure != 'Y' && sure != 'y') continue;
      message = DeleteRosterPlayer(dir, roster, slot);
      if (message.empty()) {
        // The board's bulletins must not keep showing the deleted player.
        (void)RewriteBulletins(dir);
        return;
      }
      continue;
    }
    for (const PlayerField& field : PlayerFields()) {
      if (field.key != key) continue;
      door.WriteLine("");
      if (!field.hint.empty()) {
        WriteColoured(door, "`8       (" + std::string(field.hint) + ")");
        door.WriteLine("");
      }
      WriteColoured(door, "`2       New " + std::string(field.label) + ": `0");
      std::string typed = EditLine(door, kNameLength + 10);
      if (PlayersTrim(typed).empty() && field.kind != PlayerField::Kind::Text) break;
      message = CommitPlayerEdit(dir, roster, slot, field, typed);
      if (message.empty()) {
        const std::string bulletins = RewriteBulletins(dir);
        if (!bulletins.empty()) message = "Saved, but the " + bulletins;
      }
      if (slot == 0) return;
      break;
    }
  }
}

}  // namespace

void PlayerEditor(doorkit::Door& door, const std::string& dir) {
  PlayerRoster roster;
  try {
    roster = PlayersRead(dir);
  } catch (const doorkit::VisitEnded& e) {
    // No game here yet, or a roster file missing or damaged: nothing to
    // edit, and nothing is touched.
    ScreenHeader(door, "THE PLAYERS");
    WriteColoured(door, "`4        The players cannot be read: " + ShortPath(e.where(), 43));
    door.WriteLine("");
    WriteColoured(door, "`2        (A new game has none until its first caller.)  Press a key: ");
    (void)door.WaitKey();
    return;
  }
  std::string message;
  int page = 0;
  for (;;) {
    const int count = CountPlayers(roster);
    const int pages = std::max(1, (count + kPlayersPerPage - 1) / kPlayersPerPage);
    page = std::min(page, pages - 1);
    // Who plays now, marked with the node he plays on.
    std::vector<AwakePlayer> playing;
    try {
      playing = PlayersAwake(dir);
    } catch (const doorkit::VisitEnded&) {
    }
    ScreenHeader(door, pages > 1 ? "THE PLAYERS (page " + std::to_string(page + 1) + " of " + std::to_string(pages) + ")"
                                  : std::string("THE PLAYERS"));
    WriteColoured(door, "`2    ON   #  NAME (HANDLE)                      LEVEL  EXPERIENCE        GOLD");
    door.WriteLine("");
    for (int slot = page * kPlayersPerPage + 1; slot <= std::min(count, (page + 1) * kPlayersPerPage); ++slot) {
      std::string mark;
      for (const AwakePlayer& now : playing)
        if (FindPlayerSlot(roster, now.firstName, now.lastName) == slot)
          mark = now.node > 0 ? "n" + std::to_string(now.node) : "*";
      std::string name = PlayersFullName(roster, slot) + " (" + PlayersPlain(GetName(roster, slot, NameField::Handle)) + ")";
      name.resize(32, ' ');
      char row[160];
      std::snprintf(row, sizeof row, "    %-4s%2d  %s %5d  %10d  %10d", mark.c_str(), slot, name.c_str(),
                    GetStat(roster, slot, Stat::Level), GetPurse(roster, slot, Purse::Experience),
                    GetPurse(roster, slot, Purse::Gold));
      door.SetColour(mark.empty() ? 10 : 14);
      door.WriteText(row);
      door.WriteLine("");
    }
    if (count == 0) {
      WriteColoured(door, "`7        No players yet.");
      door.WriteLine("");
    }
    if (!playing.empty()) {
      WriteColoured(door, "`6        ON: playing now, on that node; they cannot be renamed or deleted.");
      door.WriteLine("");
    }
    if (!message.empty()) {
      WriteColoured(door, "`4        " + ShortText(message, 70));
      door.WriteLine("");
    }
    message.clear();
    WriteColoured(door, pages > 1 ? "`2        Player number, N next page, P previous, Enter back: `0"
                                  : "`2        The number of a player to open, or Enter to go back: `0");
    std::string typed = PlayersTrim(EditLine(door, 3));
    if (typed.empty()) return;
    if (typed == "N" || typed == "n") {
      page = (page + 1) % pages;
      continue;
    }
    if (typed == "P" || typed == "p") {
      page = (page + pages - 1) % pages;
      continue;
    }
    std::optional<int64_t> n = PlayersNumber(typed);
    roster = PlayersRead(dir);
    if (!n || *n < 1 || *n > CountPlayers(roster)) {
      message = "There is no player " + typed + "; the players are 1 to " + std::to_string(CountPlayers(roster)) + ".";
      continue;
    }
    PlayersEditOne(door, dir, roster, static_cast<int>(*n));
    roster = PlayersRead(dir);
  }
}

}  // namespace teskcfg
