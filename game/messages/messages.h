// Messages and meeting places: mail, the post office, the daily news, the
// conversation boards and the church.
//
// Sections of this header, by file:
//   news.cpp   the news lock, the opening block of a new
//              day's news and the entries every part appends to "Tnews.txt"
//   boards.cpp the six conversation boards: loading, showing, adding
//   mail       the announcement and the letter the Mended Net's bartender
//              takes (MakeAnnouncement, WriteMail), and the game's letters
//              signed by the computer (SendGameLetter)
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "game/exitlog.h"
#include "shared/gamefiles.h"

struct Visit;

// ---------------------------------------------------------------- news.cpp

// Today as the game counts its days: the local date, or the date that
// TESK_TODAY (MMDDYYYY) gives when the environment sets it.  The door is
// linked statically, out of faketime's reach, so tests of the daily
// roll-over move the day this way; a caller cannot set the door's
// environment, and the sysop, who can, owns the clock anyway.
[[nodiscard]] LogDate GameToday();

using tesk::kNewsLockFile;
using tesk::kTodayNews;
using tesk::kYesterdayNews;
// The line that separates the blocks of a news file.
inline constexpr std::string_view kNewsSeparator = "`@.";

// Every change of the news files (an entry's append, the daily roll-over)
// holds the news lock: a FileLock on "TNEWS.LCK" beside the news, not on
// "Tnews.txt" itself, because the roll-over renames that file away while
// holding it.
[[nodiscard]] std::string NewsLockPath();

// The opening block of a new day's news for a market kind (1 or 2) and,
// for kind 1, the weather roll 1..9; it ends with the separator.
[[nodiscard]] std::vector<std::string> NewsOpeningBlock(int marketKind, int weather);

// Appends one entry to today's news under the news lock, in one write: the
// separator first when the file exists, else the two heading lines (the
// date and market kind 1) and no separator.  The caller holds no lock; the
// *Locked form is for a caller that already holds the news lock.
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

// ---------------------------------------------------------------- boards.cpp

// The six boards.  The table talk, the Gutted Shark's talk and the fire
// circle are named boards (nine entries of an author and a line); the song,
// the bar top and the confessions are line boards (eighteen lines).
enum class Board { MendedNetTable, MendedNetSong, GuttedShark, BarTop, FireCircle, Church };

// What a board file holds, read with bounds: always 18 lines, a missing line
// empty, a named board's author lines (1st, 3rd, ...) cut to 20 characters
// and every other line to 70.  A missing file reads as 18 empty lines.
inline constexpr int kBoardFileLines = 18;
using BoardLines = std::array<std::string, kBoardFileLines>;
[[nodiscard]] BoardLines ReadBoard(Board board);
// The board's file name ("NET.TXT", ...).
[[nodiscard]] std::string_view BoardFileName(Board board);

// At log-on: every board file that is missing is created empty.
void LoadBoards(Visit& v);
// Below the current screen: the board as it is on disk now, then a wait.
void ShowBoard(Visit& v, Board board);
// Shows the board and asks for one entry; a new entry is committed at once
// under the board's lock against the file as it is then (the oldest entry
// goes, the new one comes last).  The fire circle takes entries only from
// Level 5 up.  A line board's new line begins with the board's own prefix,
// or with `prefix` (the bar top's marker from the scratching tool).
void AddToBoard(Visit& v, Board board);
void AddToBoard(Visit& v, Board board, std::string_view prefix);

// ---------------------------------------------------------------- mail

// The Mended Net bartender's M: an announcement for today's news.
void MakeAnnouncement(Visit& v);
// The Mended Net bartender's W: a letter to another player.
void WriteMail(Visit& v);

// The letters the game itself writes into a player's mailbox: an island
// raider who ran away or won, a player slain, an attacker or a duellist who
// ran away, a duel lost.  `otherHandle` is the other player in the letter.
enum class GameLetter { RaidRunAway, RaidWon, Slain, AttackRunAway, DuelLost, DuelRunAway };
void SendGameLetter(Visit& v, int recipientSlot, GameLetter kind, std::string_view otherHandle);
