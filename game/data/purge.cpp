// The purge of players who have been away for about a month, and the
// removal of a slot with the files named after it.
//
// Slots in use stay 1..count without gaps, and a player's mailbox
// ("M<n>.Txt") and island locations file ("I<n>.TXT") are named after the
// slot (tesk::kSlotFiles lists every such file), so removing a player moves
// every later player down one place and renames their files with them.  The caller holds the roster lock on a
// freshly read roster and saves it at once, so that the renamed files and
// the saved roster always agree.  Mailboxes are deleted and renamed under
// their mailbox locks, so that a letter being appended or a mailbox being
// taken away for reading on another node is never caught half-way.
#include "game/data/roster.h"

#include <cerrno>
#include <cstdio>

#include "doorkit/doorkit.h"
#include "game/console/console.h"
#include "game/logs/exitlog.h"
#include "game/messages/maillock.h"
#include "shared/digits.h"

namespace {

// Two digits as a number; anything else reads 0.
int PurgeNumber(std::string_view text, size_t at) {
  if (text.size() < at + 2) return 0;
  char a = text[at], b = text[at + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return 0;
  return (a - '0') * 10 + (b - '0');
}


}  // namespace

std::string DateText(const LogDate& date) {
  return tesk::ZeroPadded(date.month % 100, 2) + tesk::ZeroPadded(date.day % 100, 2) +
         tesk::ZeroPadded(date.year % 10000, 4);
}

bool HoldsValidDate(std::string_view lastPlayed) {
  while (!lastPlayed.empty() && lastPlayed.back() == ' ') lastPlayed.remove_suffix(1);
  if (lastPlayed.size() != 8 || lastPlayed.find_first_not_of("0123456789") != std::string_view::npos) return false;
  const int month = PurgeNumber(lastPlayed, 0);
  const int day = PurgeNumber(lastPlayed, 2);
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

bool ShouldPurge(std::string_view lastPlayed, const LogDate& today) {
  // A record without a date it was played on (a damaged or hand-edited
  // file, or a newcomer saved by an older version with "99999999") is
  // never taken for a month-old one: nobody is purged by a guess.
  if (!HoldsValidDate(lastPlayed)) return false;
  const std::string todayText = DateText(today);
  if (lastPlayed.substr(0, 2) == std::string_view(todayText).substr(0, 2)) return false;
  const int storedMonth = PurgeNumber(lastPlayed, 0);
  const int storedDay = PurgeNumber(lastPlayed, 2);
  const int previousMonth = today.month == 1 ? 12 : today.month - 1;
  return !(storedMonth == previousMonth && today.day <= storedDay);
}


int PurgeInactivePlayers(const std::string& directory, PlayerRoster& roster, const LogDate& today) {
  int count = CountPlayers(roster);
  int removed = 0;
  for (int i = 1; i <= count; ++i) {
    if (!ShouldPurge(GetName(roster, i, NameField::LastPlayed), today)) continue;
    RemovePlayer(directory, roster, i);
    --count;
    ++removed;
  }
  return removed;
}
