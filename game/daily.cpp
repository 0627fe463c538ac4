// Everything that happens once a day: the news roll-over with the day's
// market, and the purge of players who have been away for about a month.
//
// There is no scheduler; the first log-on of a new date does the work.  On a
// board with several nodes two callers may log on in the same second, so the
// roll-over runs under the news lock and re-reads line 1 of "Tnews.txt"
// under it: the first node rolls the day over, the second finds today's
// date already there (and any later log-on finds it without the lock).  The new "Tnews.txt" is written to a temporary file
// and renamed into place, so that no node ever reads half of it.  The purge
// works under the roster lock on the roster as it is on disk and is saved at
// once, whatever the visit does next.
#include "game/play.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

#include "doorkit/doorkit.h"

#include "game/console/console.h"
#include "game/messages/messages.h"
#include "game/visit.h"

namespace {

struct DailyHeading {
  bool exists = false;
  std::string path;     // as found, in whatever case
  std::string date;     // line 1
  std::string market;   // line 2
};

DailyHeading DailyReadHeading() {
  DailyHeading h;
  std::string name(kTodayNews);
  std::string bytes;
  // The heading is all that is wanted: the start of the file.
  if (!doorkit::ReadFileNamed(".", name, bytes, &h.path, 512)) {
    if (errno != ENOENT) FileError(errno, FileOp::Read, "open " + name);
    return h;
  }
  h.exists = true;
  size_t end = bytes.find('\n');
  h.date = bytes.substr(0, end);
  if (end != std::string::npos) h.market = bytes.substr(end + 1, bytes.find('\n', end + 1) - end - 1);
  for (std::string* line : {&h.date, &h.market})
    if (!line->empty() && line->back() == '\r') line->pop_back();
  return h;
}

// Deletes the file, in whatever case, when it is there as a file.
void DailyDeleteFile(const std::string& name) {
  if (::unlink(name.c_str()) == 0) return;
  if (errno == EISDIR || errno == EPERM) return;   // a directory of that name is not the file
  if (errno != ENOENT) FileError(errno, FileOp::Write, "DeleteFile " + name);
  const std::string other = GamePath(name);
  if (other != name && ::unlink(other.c_str()) != 0 && errno != ENOENT && errno != EISDIR && errno != EPERM)
    FileError(errno, FileOp::Write, "DeleteFile " + name);
}

}  // namespace

int ReadMarketKind(Visit& v) {
  // The heading as it is now: the file is only ever replaced whole by a
  // rename, so no lock is needed to read it.
  const DailyHeading heading = DailyReadHeading();
  v.marketKind = heading.exists && heading.market == "2" ? 2 : 1;
  return v.marketKind;
}

void ClearDeadFlags(PlayerRoster& roster) {
  int count = CountPlayers(roster);
  for (int slot = 1; slot <= count; ++slot)
    if (GetStat(roster, slot, Stat::IsDead) == 1) SetStat(roster, slot, Stat::IsDead, 0);
}

void NewsRollOver(Visit& v, const LogDate& today) {
  SeedRandom(v.rng, v.door.caller().node != 0 ? v.door.caller().node : v.door.settings().node);
  std::string todayText = DateText(today);

  // Most log-ons find the day begun, which needs no lock: today's file is
  // only ever appended to or replaced whole by a rename.  Only a log-on
  // that finds no file or another date takes the lock and looks again.
  DailyHeading heading = DailyReadHeading();
  if (heading.exists && heading.date == todayText) {
    v.marketKind = heading.market == "2" ? 2 : 1;
    return;
  }
  FileLock lock(NewsLockPath());
  heading = DailyReadHeading();
  if (heading.exists) {
    v.marketKind = heading.market == "2" ? 2 : 1;
    if (heading.date == todayText) return;
  }

  std::string yesterday(kYesterdayNews);
  DailyDeleteFile(yesterday);
  // One day in three the dead rise again, everyone at once.  The roster
  // lock is taken inside the news lock, never the other way round.
  if (Random(v, 3) == 0) WithRosterLock(v, [](PlayerRoster& r) { ClearDeadFlags(r); });
  // Yesterday's file is gone, so both keep the game's own names; today's
  // was found where it stands.
  std::string todayName(kTodayNews);
  if (heading.exists) {
    if (std::rename(heading.path.c_str(), yesterday.c_str()) != 0)
      FileError(errno, FileOp::Write, "rename " + todayName);
  } else {
    // With no news at all, yesterday's is an empty file.
    ReplaceWholeFile(yesterday, "");
  }

  v.marketKind = Random(v, 2) + 1;
  int weather = v.marketKind == 1 ? Random(v, 9) + 1 : 0;
  std::string bytes = todayText + "\r\n" + std::to_string(v.marketKind) + "\r\n";
  for (const std::string& line : NewsOpeningBlock(v.marketKind, weather)) bytes += line + "\r\n";
  ReplaceWholeFile(todayName, bytes);
}

void NewsRollOver(Visit& v) { NewsRollOver(v, GameToday()); }

void PurgeInactive(Visit& v, const LogDate& today) {
  // Only a roster with someone to purge is locked and written: a quiet
  // day's log-on leaves the files alone.  A player who has fallen due only
  // on disk (another node's roster) is purged at a later log-on.
  int count = CountPlayers(v.roster);
  bool due = false;
  for (int slot = 1; slot <= count && !due; ++slot)
    due = ShouldPurge(GetName(v.roster, slot, NameField::LastPlayed), today);
  if (!due) return;
  WithRosterLock(v, [&](PlayerRoster& r) { (void)PurgeInactivePlayers(".", r, today); });
}

void PurgeInactive(Visit& v) { PurgeInactive(v, GameToday()); }
