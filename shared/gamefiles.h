// The files of the game directory, named once for the door and teskcfg: what
// the game creates, what moves with a player's slot and what a reset
// deletes all come from the lists here, so they cannot drift apart.
//
// Names are matched without regard to case wherever the game opens them;
// the spellings here are the ones the game creates.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tesk {

// The roster's slots; a per-slot file exists for slots 1..kPlayerSlots.
inline constexpr int kPlayerSlots = 50;

// What a reset of the game does with a file.
enum class OnReset { Keep, Delete };

// ---------------------------------------------------------------- whole files

// The roster: names, words and long figures.
inline constexpr const char* kNamesFile = "playern.dat";
inline constexpr const char* kStatsFile = "players1.dat";
inline constexpr const char* kPurseFile = "players2.dat";
// The roster's lock, its save journal, and the marker of a complete set of
// temporary files an older door's save left.
inline constexpr const char* kRosterLockFile = "players.lck";
inline constexpr const char* kRosterJournal = "players.jnl";
inline constexpr const char* kRosterMarker = "players.ok";

// Today's and yesterday's news, and their lock.
inline constexpr std::string_view kTodayNews = "Tnews.txt";
inline constexpr std::string_view kYesterdayNews = "Ynews.txt";
inline constexpr const char* kNewsLockFile = "TNEWS.LCK";

// The Black Isle: its first line names the island's ruler.
inline constexpr const char* kBlackIsleFile = "Black.txt";
inline constexpr const char* kBlackIsleLockFile = "Black.lck";
// The mail's quote file and the conversation boards.
inline constexpr const char* kQuoteFile = "MQ.TXT";
inline constexpr std::array<const char*, 6> kBoardFiles{"NET.TXT", "GUTTED.TXT", "FIRE.TXT",
                                                        "SONG.TXT", "BAR.TXT", "CHURCH.TXT"};
inline constexpr const char* kErrorLog = "ERROR.LOG";
// The score bulletins' lock, and the mark a node leaves when it finds
// another writing them (the writer then writes once more).
inline constexpr const char* kBulletinLockFile = "SCORES.LCK";
inline constexpr const char* kBulletinAgainFile = "SCORES.NEW";

struct GameFile {
  std::string_view name;
  OnReset reset;
};
// Every whole file the game keeps, the ones a reset deletes first and in the
// order it deletes them: the roster, the news (the game recreates them at
// its next start), then the roster's save journal and marker.  The rest belong to the running game and stay, and so
// do the equipment tables (their files and layout are the equipment
// loader's), the control file and the launchers.
inline constexpr std::array<GameFile, 21> kGameFiles{{
    {kStatsFile, OnReset::Delete},
    {kPurseFile, OnReset::Delete},
    {kNamesFile, OnReset::Delete},
    {kTodayNews, OnReset::Delete},
    {kYesterdayNews, OnReset::Delete},
    // The roster's own traces of earlier saves: a reset leaves none that a
    // later start could take for the players.
    {kRosterJournal, OnReset::Delete},
    {kRosterMarker, OnReset::Delete},
    {kRosterLockFile, OnReset::Keep},
    {kNewsLockFile, OnReset::Keep},
    {kBlackIsleFile, OnReset::Keep},
    {kBlackIsleLockFile, OnReset::Keep},
    {kQuoteFile, OnReset::Keep},
    {kBoardFiles[0], OnReset::Keep},
    {kBoardFiles[1], OnReset::Keep},
    {kBoardFiles[2], OnReset::Keep},
    {kBoardFiles[3], OnReset::Keep},
    {kBoardFiles[4], OnReset::Keep},
    {kBoardFiles[5], OnReset::Keep},
    {kErrorLog, OnReset::Keep},
    {kBulletinLockFile, OnReset::Keep},
    {kBulletinAgainFile, OnReset::Keep},
}};

// ---------------------------------------------------------------- per-slot files

// A file named after a player's slot: prefix, the slot number, suffix.  It
// belongs to the player in that slot: it goes when the player is removed,
// moves down with the player when an earlier one is, and a newcomer to the
// slot starts without it.
struct SlotFilePattern {
  std::string_view prefix;
  std::string_view suffix;
  OnReset reset;   // island locations bought in one game mean nothing in the next
};
inline constexpr SlotFilePattern kMailbox{"M", ".Txt", OnReset::Keep};
inline constexpr SlotFilePattern kIslandLocations{"I", ".TXT", OnReset::Delete};
inline constexpr std::array<SlotFilePattern, 2> kSlotFiles{kMailbox, kIslandLocations};

[[nodiscard]] std::string SlotFileName(const SlotFilePattern& pattern, int slot);
// "M<n>.Txt" and "I<n>.TXT".
[[nodiscard]] std::string MailboxName(int slot);
[[nodiscard]] std::string IslandFileName(int slot);

// A copy of a mailbox that an older door took away to read, "M<n>R<pid>.TMP";
// one left by a door killed while reading holds letters.  It belongs to the
// player in slot n like the mailbox itself.  The name parsed (in any case)
// gives the slot and the pid, any other name nothing.
struct MailboxCopy {
  int slot = 0;
  long pid = 0;
};
[[nodiscard]] std::string MailboxCopyName(int slot, long pid);
[[nodiscard]] std::optional<MailboxCopy> ParseMailboxCopyName(std::string_view name);

// What a reset deletes, in order: the whole files marked Delete, then each
// per-slot pattern marked Delete for slots 1..kPlayerSlots.
[[nodiscard]] std::vector<std::string> ResetFileNames();

}  // namespace tesk
