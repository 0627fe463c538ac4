// Messages and meeting places: mail, the post office, the daily news, the
// conversation boards and the church.
//
// Sections of this header, by file:
//   news.cpp   the news lock, the opening block of a new
//              day's news and the entries every part appends to "Tnews.txt"
//   boards     the six conversation boards: showing one, adding to one
//   church.cpp the church: confession, the writing on the walls, the holy
//              items and the old man's gift of armour
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/exitlog.h"

struct Visit;

// ---------------------------------------------------------------- news.cpp

// Today as the game counts its days: the local date, or the date that
// TESK_TODAY (MMDDYYYY) gives when the environment sets it.  The door is
// linked statically, out of faketime's reach, so tests of the daily
// roll-over move the day this way; a caller cannot set the door's
// environment, and the sysop, who can, owns the clock anyway.
[[nodiscard]] LogDate GameToday();

inline constexpr std::string_view kTodayNews = "Tnews.txt";
inline constexpr std::string_view kYesterdayNews = "Ynews.txt";
// The line that separates the blocks of a news file.
inline constexpr std::string_view kNewsSeparator = "`@.";

// Holds the exclusive lock that every change of the news files takes: an
// entry's append and the daily roll-over.  The lock is a flock on
// "TNEWS.LCK" beside the news, not on "Tnews.txt" itself, because the
// roll-over renames that file away while holding it.  Failing to open the
// lock file is a run-time error.
class NewsLock {
 public:
  NewsLock();
  ~NewsLock();
  NewsLock(const NewsLock&) = delete;
  NewsLock& operator=(const NewsLock&) = delete;

 private:
  int fd_ = -1;
};

// The opening block of a new day's news for a market kind (1 or 2) and,
// for kind 1, the weather roll 1..9; it ends with the separator.
[[nodiscard]] std::vector<std::string> NewsOpeningBlock(int marketKind, int weather);

// Appends one entry to today's news under the news lock, in one write: the
// separator first when the file exists, else the two heading lines (the
// date and market kind 1) and no separator.  The caller holds no lock; the
// *Locked form is for a caller that already holds the NewsLock.
void AppendNews(const std::vector<std::string>& lines, const LogDate& today);
void AppendNewsLocked(const std::vector<std::string>& lines, const LogDate& today);
void AppendNews(Visit& v, const std::vector<std::string>& lines);

// The entries.  Handles are written with their trailing blanks removed.
void NewsNewDay(Visit& v, std::string_view handle);
void NewsKilled(Visit& v, std::string_view victim, std::string_view killer);
void NewsDuelWon(Visit& v, std::string_view loser, std::string_view winner);
void NewsFortressTaken(Visit& v, std::string_view owner, std::string_view raider);
void NewsBlackIslandWon(Visit& v, std::string_view player, std::string_view master);
void NewsBlackIslandLost(Visit& v, std::string_view player, std::string_view master);
void NewsTitleGranted(Visit& v, std::string_view handle, std::string_view title);
void NewsIslandClaimed(Visit& v, std::string_view handle, std::string_view islandName);

// ---------------------------------------------------------------- boards

// The six conversation boards of the island.
enum class Board { MendedNetTable, MendedNetSong, GuttedShark, BarTop, FireCircle, Church };

// Shows a board as it was loaded at log-on, then waits for a key.
void ShowBoard(Visit& v, Board board);
// Shows the board, asks for a new entry and, when one is given, pushes the
// oldest out and rewrites the board's file.
void AddToBoard(Visit& v, Board board);

// ---------------------------------------------------------------- church.cpp

// A visit to the church: its menu until the player departs.
void Church(Visit& v);
// The scripture passages on the walls, by number 0..12: quoted lines, then
// the reference.
[[nodiscard]] std::span<const std::string_view> ScripturePassage(int number);
inline constexpr int kScripturePassages = 13;
