// The played visit: what happens after E on the title screen.  The log-on
// (finding the caller, the new-day reset, the wake-up), new players, the
// daily roll-over and purge, the map of locations with its navigation loop,
// and the two roster screens.  The places themselves belong to their
// subjects (the town's to game/town/, the wild's to game/combat/, ...): each
// exports a PlaceTable of screens and routes, and navigation.cpp keeps the
// one list of those tables.
//
// Sections of this header, by file:
//   visitflow.cpp    PlayVisit and ShowPlayerList (the title screen's hooks)
//   logon.cpp        FindCaller, CallerNewDay, the wake-up
//   newplayer.cpp    CreatePlayer, EnterHandle, ChooseFlag, ChooseGender
//   daily.cpp        NewsRollOver, PurgeInactive, ClearDeadFlags
//   locations.cpp    places and location screens, DrawLocation, wake-ups
//   navigation.cpp   the list of every subject's places and routes,
//                    NavigationLoop, the ending screens
//   status.cpp       ViewStats, ListPlayers, FindPlayerByHandle
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/console/console.h"
#include "game/data/roster.h"
#include "game/exitlog.h"
#include "game/places.h"

struct Visit;

// ---------------------------------------------------------------- visitflow.cpp

// The title screen's E: the caller's awake lock (v.awake, held to the end
// of the process; a caller already playing on another node is told so and
// returns to the board, nothing read or written), the intro, the daily
// roll-over and purge, the caller's lookup or joining, the log-on check, the
// visit's data, the mailbox, today's news and the wake-up, then the
// navigation loop.  Returns when the visit ends (the caller's game entry
// then runs EndVisit).
void PlayVisit(Visit& v);
// The title screen's L: the ranked player list of the roster on disk.
void ShowPlayerList(Visit& v);

// ---------------------------------------------------------------- logon.cpp

// Finds the caller's slot by the board's names (cut to 20 characters,
// without regard to case; the last match wins), or shows the full-game
// screen, or runs new-player creation.  Sets v.slot, or v.leave.
void FindCaller(Visit& v, const std::string& first, const std::string& last);

// The caller's new day (when LastPlayed is not today): the repairs, the
// refills and the cleared daily flags of the reset, without screen or news.
void NewDayReset(Visit& v, int slot, const std::string& todayText);

// The log-on check: "You have been on today." for a second visit, the
// killed-today refusal (v.killedToday), or the new-day reset with its news
// entry.  A newcomer who joined in this visit (v.firstDay) has his first
// day: the news entry and today's LastPlayed, but no reset, so that the new
// player's values (twice the jungle fights, the flag's extras for today)
// are the day's allowances.
void CallerNewDay(Visit& v, int slot, const LogDate& today);
void CallerNewDay(Visit& v, int slot);

// ---------------------------------------------------------------- newplayer.cpp

// Remove colour codes, trailing blanks, upper-case: how handles compare.
[[nodiscard]] std::string NormaliseName(std::string_view name);
[[nodiscard]] bool IsReservedHandle(std::string_view normalised);

// Which greeting a caller gets whose board names are privileged: 0 none,
// 1 "RIDEV IVERID EDURORO", 2 "MRS. ZAVURED".  The names come from the
// PRIVILEGED lines of the control file ("PRIVILEGED first last"), the first
// line greeted as the master of the island, the second as his wife, any
// further ones as the first.  With no such line nobody is privileged.
[[nodiscard]] int PrivilegedCaller(Visit& v);

// The starting values of a new player in `slot`, today's date (GameToday)
// as LastPlayed.
void FillNewPlayer(Visit& v, int slot, const std::string& first, const std::string& last);
// The join question and, on yes, the new player; saved at once, with
// today's date.  Sets v.firstDay when this visit's newcomer was placed.
void CreatePlayer(Visit& v, const std::string& first, const std::string& last);
void EnterHandle(Visit& v, int slot);
void ChooseFlag(Visit& v, int slot);
void ChooseGender(Visit& v, int slot);

// ---------------------------------------------------------------- daily.cpp

// The news roll-over under the news lock: when line 1 of "Tnews.txt" is not
// today, yesterday's news goes, today's becomes yesterday's, and a new file
// starts with the day's market kind and opening block; one day in three
// clears every IsDead flag.  Sets v's market kind either way.
void NewsRollOver(Visit& v, const LogDate& today);
void NewsRollOver(Visit& v);
// The purge of players away for about a month, under the roster lock on the
// roster as it is on disk, saved at once.  Mailboxes and island files of
// later players move down with them.
void PurgeInactive(Visit& v, const LogDate& today);
void PurgeInactive(Visit& v);
// The market kind of today's news as the file stands now (line 2 "2": the
// treasure fleet is in port; anything else, or no file, 1), also kept in
// v.marketKind.  A visit reads it where it prices goods, since another
// node's roll-over may have begun a new day since this visit's log-on.
int ReadMarketKind(Visit& v);
// IsDead 0 in every slot in use.
void ClearDeadFlags(PlayerRoster& roster);

// ---------------------------------------------------------------- locations.cpp

// Draws a screen in the standard layout and returns its upper-cased key.
[[nodiscard]] char DrawLocation(Visit& v, const LocationScreen& screen);
// A location's screen: its guard, then its draw hook or the standard layout.
[[nodiscard]] char ShowLocation(Visit& v, Place where);

void WakeDocks(Visit& v);
void WakeMendedNet(Visit& v);
void WakeGuttedShark(Visit& v);
void WakeIsland(Visit& v);

// ---------------------------------------------------------------- navigation.cpp

[[nodiscard]] const LocationScreen* ScreenOf(Place where);
// The row for a key at a location, the location's '*' row, or none.
[[nodiscard]] const Route* FindRoute(Place from, char key);

// One step of the map: the screen's key, then its row's action and next
// location (no row: the same location again).  `lostRoll` is the
// crossroads' way roll that came with the key.
[[nodiscard]] Place NavigationStep(Visit& v, Place here, char key, int lostRoll = 0);
// Runs the map from `start` until the visit ends.
void NavigationLoop(Visit& v, Place start);
// The location the wake-up leads to for a Lodging, after its wake-up screen.
[[nodiscard]] Place WakeUp(Visit& v, int lodging);

// Y or N to "Are you sure you want to quit for now?".
[[nodiscard]] bool QuitQuestion(Visit& v);
void ReturnToBoard(Visit& v);
void SlainScreen(Visit& v);
void QuitScreen(Visit& v);
void SleepAmongCrates(Visit& v);
void SleepOnIsland(Visit& v);
void PeekIslandLocations(Visit& v);

// ---------------------------------------------------------------- status.cpp

void ViewStats(Visit& v, int slot);
void ViewStats(Visit& v);

struct RankedPlayer {
  int32_t experience = 0;
  int16_t level = 0;
  std::string handle;
  int16_t gender = 0;
  int16_t dead = 0;
};
// Selection sort into ascending experience; a later position replaces the
// candidate only when strictly smaller.
void SortByExperience(std::vector<RankedPlayer>& players);
// Slots 1..count as the player list ranks them, highest experience first
// (SortByExperience, read from its end).
[[nodiscard]] std::vector<RankedPlayer> RankPlayers(const PlayerRoster& roster, int count);
// The list's column heading and its rows; `paged` pauses every twenty rows.
// The bulletins write the same rows unpaged.
void WriteRankingHeading(Visit& v);
void WriteRankingRows(Visit& v, const std::vector<RankedPlayer>& players, bool paged);
void ListPlayers(Visit& v, int count);
void ListPlayers(Visit& v);

// Asks "Enter NAME : " and finds a player by handle: an exact match, else
// each handle with the same initial offered in turn.  Gives the slot, or
// nothing after "Sorry, Unable to locate explorer".
[[nodiscard]] std::optional<int> FindPlayerByHandle(Visit& v, int count);
// The same lookup for a text already read (the town hall's records ask
// their own question and look up the entry upper-cased).
[[nodiscard]] std::optional<int> FindPlayerByTyped(Visit& v, int count, const std::string& typed);
// The two searches alone, with no answer when nobody is taken (the post
// office's clerk has words of his own for that).
[[nodiscard]] std::optional<int> MatchPlayerByTyped(Visit& v, int count, const std::string& typed);
