// The daily news: today's file "Tnews.txt" that every node appends to, and
// the opening block the daily roll-over starts a new day's file with.
//
// A news file is DOS text: line 1 the date it was started (MMDDYYYY), line 2
// the day's market kind, then blocks of display lines separated by a line
// "`@.".  Every change of the news files happens under one exclusive lock,
// and an entry goes out in one write, so that two nodes' entries never
// interleave and no entry lands in a file the roll-over is renaming away.
//
// Players add to the news too: an announcement, typed at the post office or
// the Mended Net's bar, is composed whole before it goes out in one entry.
// The news is read through the shared pager, whose colour writer shows
// stored control bytes as "." so that nobody's announcement can steer
// another caller's terminal.
#include "game/messages/messages.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

#include "doorkit/doorkit.h"
#include "game/logs/doorlog.h"
#include "game/console/console.h"
#include "game/data/roster.h"
#include "game/visit/visit.h"
#include "shared/fileio.h"
#include "shared/localclock.h"

namespace {

// A handle as the news writes it: trailing blanks removed.
std::string NewsName(std::string_view name) { return TrimRight(name); }

}  // namespace

LogDate GameToday() {
  if (const char* fixed = std::getenv("TESK_TODAY")) {
    std::string text(fixed);
    if (text.size() == 8 && text.find_first_not_of("0123456789") == std::string::npos) {
      LogDate date{std::stoi(text.substr(0, 2)), std::stoi(text.substr(2, 2)), std::stoi(text.substr(4))};
      if (date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= 31) return date;
    }
  }
  std::tm local{};
  tesk::LocalTime(std::time(nullptr), local);
  return {local.tm_mon + 1, local.tm_mday, local.tm_year + 1900};
}

// The lock file under the game's own name: every node locks the same
// file, and no look at the directory is needed to find it.
std::string NewsLockPath() { return kNewsLockFile; }

std::vector<std::string> NewsOpeningBlock(int marketKind, int weather) {
  if (marketKind == 2)
    return {"`$THE TREASURE FLEET IS IN TOWN", "`2Prices at the warf have skirocketed",
            "`2Everyone is rushing to sell their goods at top prices", std::string(kNewsSeparator)};
  struct Weather {
    const char* first;
    const char* second;
  };
  static constexpr Weather kWeather[9] = {
      {"`$ONCE AGAIN, IT IS A BEAUTIFUL DAY HERE AT THE GULLWRACK",
       "`2The people on the street are quite cheerful today."},
      {"`$THE SKY IS NOT AS BRIGHT AS NORMAL TODAY",
       "`2The people on the street seem to be affected by the weather."},
      {"`$IT IS SLIGHTLY OVERCAST HERE AT THE TESK",
       "`2The people on the street seem joyous none the less."},
      {"`$DARK CLOUDS RAGE IN THE DISTANCE...",
       "`2Everyone seems to be in a hurry today trying to beat the storm."},
      {"`$RAIN BEATS DOWN HEAVILY UPON THE TESK", "`2There are verry few people on the streets today."},
      {"`$THERE IS A SLIGHT DRIZZLE IN THE AIR TODAY",
       "`2You notice that there are not alot of people about today."},
      {"`$ONCE AGAIN, IT IS A BEAUTIFUL DAY HERE AT THE GULLWRACK",
       "`2The people on the street are quite cheerful today."},
      {"`$WHAT A GLORIOUS DAY... THE SUN IS SHINING... BIRDS SINGING...",
       "`2You feel so good today you cant help but marvel at Gods creations."},
      {"`$THE TANNING INDEX IS A 10 TODAY.... SCORCHING HOT!!!!", "`2Everyone is heading to the beach today."},
  };
  int w = weather < 1 || weather > 9 ? 1 : weather;
  return {kWeather[w - 1].first, kWeather[w - 1].second, std::string(kNewsSeparator)};
}

void AppendNewsLocked(const std::vector<std::string>& lines, const LogDate& today) {
  // A new day's file opens with its date and market kind; an entry into a
  // file that holds something follows the separator.
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  const std::string heading = DateText(today) + "\r\n1\r\n";
  const std::string between = std::string(kNewsSeparator) + "\r\n";
  AppendRecordNamed(".", std::string(kTodayNews), bytes, {.heading = heading, .between = between, .mode = 0644});
}

void AppendNews(const std::vector<std::string>& lines, const LogDate& today) {
  FileLock lock(NewsLockPath());
  AppendNewsLocked(lines, today);
}

void AppendNews(Visit&, const std::vector<std::string>& lines) { AppendNews(lines, GameToday()); }

void NewsNewDay(Visit& v, std::string_view handle) {
  AppendNews(v, {"`%" + NewsName(handle) + "`2 has gone adventuring today"});
}

void NewsKilled(Visit& v, std::string_view victim, std::string_view killer) {
  AppendNews(v, {"`%" + NewsName(victim), "`2has been `@Killed `2by `7" + NewsName(killer) + "`2!"});
  DoorLogEvent(v, "death", NewsName(victim) + " killed by " + NewsName(killer));
}

void NewsDuelWon(Visit& v, std::string_view loser, std::string_view winner) {
  AppendNews(v, {"`%" + NewsName(loser), "`2has been `@Bested `2in a `@Duel `2by `7" + NewsName(winner) + "`2!"});
  DoorLogEvent(v, "fight", NewsName(winner) + " bested " + NewsName(loser) + " in a duel");
}

void NewsFortressTaken(Visit& v, std::string_view owner, std::string_view raider) {
  AppendNews(v, {"`%" + NewsName(owner), "`2Island Fortress has been `@Defeated `2by `7" + NewsName(raider)});
  DoorLogEvent(v, "fight", NewsName(raider) + " defeated the fortress of " + NewsName(owner));
}

void NewsBlackIslandWon(Visit& v, std::string_view player, std::string_view master) {
  AppendNews(v, {"`%" + NewsName(player), "`7has traveled to the Dreaded Black Island!",
                 "`%" + NewsName(master) + "'s",
                 "`7Island Fortress has been `@Defeated `7by `%" + NewsName(player)});
  DoorLogEvent(v, "fight", NewsName(player) + " defeated the Black Island's fortress of " + NewsName(master));
}

void NewsBlackIslandLost(Visit& v, std::string_view player, std::string_view master) {
  AppendNews(v, {"`%" + NewsName(player), "`7has traveled to the Dreaded Black Island!",
                 "`%" + NewsName(player) + "'s",
                 "`7has been `@Defeated `7by `%" + NewsName(master) + " `7Island Fortress"});
  DoorLogEvent(v, "fight", NewsName(player) + " was defeated by the Black Island's fortress of " + NewsName(master));
}

void NewsTitleGranted(Visit& v, std::string_view handle, std::string_view title) {
  AppendNews(v, {"`%" + NewsName(handle) + "`2 has received the title of `%" + NewsName(title)});
  DoorLogEvent(v, "promotion", NewsName(handle) + " is now " + NewsName(title));
}

void NewsIslandClaimed(Visit& v, std::string_view handle, std::string_view islandName) {
  AppendNews(v, {"`%" + NewsName(handle) + "`2 has claimed their own island today!",
                 "`2They have named it " + NewsName(islandName)});
  DoorLogEvent(v, "claim", NewsName(handle) + " claimed the island " + NewsName(islandName));
}

void MakeAnnouncement(Visit& v) {
  SpacedHeader(v, "ANNOUNCEMENT", 7);
  WriteColouredLine(v, "");
  WriteColouredLine(v, "`7       BLANK LINE QUITS (CAN USE COLOR CODES)");
  std::vector<std::string> typed;
  for (;;) {
    WriteColoured(v, "       ");
    std::string line = v.door.ReadLine(70);
    if (line.empty()) break;
    typed.push_back(std::move(line));
  }
  if (typed.empty()) {
    WriteColouredLine(v, "       You decide not to make an announcement");
    Pause(v);
    return;
  }
  std::vector<std::string> entry{"`0ANNOUNCMENT: `%" + NewsName(GetName(v.roster, v.slot, NameField::Handle)),
                                 "`2" + typed.front()};
  entry.insert(entry.end(), typed.begin() + 1, typed.end());
  entry.emplace_back();   // the blank line that ended the typing
  AppendNews(v, entry);
}

void ReadNews(Visit& v, std::string_view fileName) {
  v.door.ClearScreen();
  ShowNews(v, std::string(fileName));
}
