// Messages and meeting places: mail, the post office, the daily news, the
// conversation boards and the church.
//
// Sections of this header, by file:
//   news.cpp        the news lock, the opening block of a new day's news,
//                   the entries every part appends to "Tnews.txt", the
//                   announcement and the news read on request
//   boards.cpp      the six conversation boards: loading, showing, adding
//   mailbox.cpp     the mailboxes on disk: appending a letter whole, reading
//                   a mailbox where it lies and cutting off what was shown,
//                   the game's own letters
//   mail.cpp        the mail reader at log-on, the mail writer, the reply
//   postoffice.cpp  the post office, the special requests and their replies
//   maillock.h      the mailbox lock
//   church.cpp      the church: confession, the writing on the walls, the
//                   holy items and the old man's gift of armour
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/types.h>

#include "game/logs/exitlog.h"
#include "shared/gamefiles.h"

struct Visit;
struct PlayerKey;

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

// The names of the game directory as one read of it found them, each with
// its type as the directory gives it (DT_REG, DT_LNK, DT_UNKNOWN, ...): the
// log-on's looks at the boards and at the mailboxes share the one read.
// `read` is false when the directory could not be read, and each look then
// asks the files themselves.
struct GameDirectoryNames {
  bool read = false;
  std::vector<std::pair<std::string, unsigned char>> entries;
};
[[nodiscard]] GameDirectoryNames ReadGameDirectoryNames();

// At log-on: every board file that is missing is created empty.  A board
// the read of the directory shows as a plain file, in any case, is there.
void LoadBoards(Visit& v, const GameDirectoryNames& names);
// Below the current screen: the board as it is on disk now, then a wait.
void ShowBoard(Visit& v, Board board);
// Shows the board and asks for one entry; a new entry is committed at once
// under the board's lock against the file as it is then (the oldest entry
// goes, the new one comes last).  Who may add is the place's rule (the
// village lets only Level 5 up speak at the fire circle).  A line board's
// new line begins with the board's own prefix, or with `prefix` (the bar
// top's marker from the scratching tool).
void AddToBoard(Visit& v, Board board);
void AddToBoard(Visit& v, Board board, std::string_view prefix);

// Makes an announcement in today's news: the player types up to any number
// of lines of 70 characters; a blank first line makes none.
void MakeAnnouncement(Visit& v);
// A news file on request: a cleared screen, then the pager (nothing more
// when the file does not exist).
void ReadNews(Visit& v, std::string_view fileName);

// ---------------------------------------------------------------- mailbox.cpp

// The terminator that ends every letter, the line that names a player
// letter's sender, and the address line of the game's own letters.
inline constexpr std::string_view kMailEnd = "`2END";
inline constexpr std::string_view kSentFrom = "`2SENT FROM: `%";
inline constexpr std::string_view kGameSender = "COMPUTER";
// The letters of the special requests, as their address lines carry them.
inline constexpr const char* kRequestLetters = "EBFSDKC";

// A typed body line as a letter stores it: a line that is the terminator
// gets a trailing backtick, which shows nothing, so that it looks the same
// and ends nothing; a line that shows as a sender line ("SENT FROM:" in any
// colours, case or spacing) is stored as "`7> " and its text without
// colour codes, so that it cannot pass for the game's own.
[[nodiscard]] std::string SafeBodyLine(std::string_view typed);
// True for a request letter the reader knows.
[[nodiscard]] bool KnownRequestCode(char letter);

// Appends one letter to `slot`'s mailbox in the game directory (created
// when missing) in one write under the mailbox lock.  `compose` is given
// whether the mailbox already existed and returns the letter's lines, its
// terminator and address line included.  Returns whether it existed.
bool AppendLetter(int slot, const std::function<std::vector<std::string>(bool existed)>& compose);
bool AppendLetter(int slot, const std::vector<std::string>& lines);
// The letter for the player in the visit's `slot`, appended (AppendLetter)
// to the mailbox of that player's slot on disk, found by the player's names
// under the roster lock.  False, and nothing written, when the player is no
// longer on the roster.
bool DeliverLetter(Visit& v, int slot, const std::function<std::vector<std::string>(bool existed)>& compose);
bool DeliverLetter(Visit& v, int slot, const std::vector<std::string>& lines);
// Whether the player in the visit's `slot` has a mailbox now, looked up
// by his names on disk as DeliverLetter does (false when he is gone).
[[nodiscard]] bool MailboxThere(Visit& v, int slot);

// A mailbox read line by line through a small buffer, so that a mailbox of
// any size is never loaded whole.  Owns the open file.
class MailFile {
 public:
  explicit MailFile(const std::string& path);   // a failure to open is a run-time error
  // An open mailbox, read no further than `size` bytes (its size when it
  // was opened under the lock, so that a letter being appended meanwhile
  // is not read in halves).
  MailFile(int fd, std::string path, ino_t inode, off_t size);
  ~MailFile();
  MailFile(const MailFile&) = delete;
  MailFile& operator=(const MailFile&) = delete;
  // One line: the line end taken off, cut to 255 characters.  False at the
  // end of the file; a read error is a run-time error.
  bool ReadLine(std::string& line);
  // The bytes of the lines read so far, line ends included.
  [[nodiscard]] size_t Consumed() const { return consumed_; }
  [[nodiscard]] ino_t Inode() const { return inode_; }
  [[nodiscard]] int Descriptor() const { return fd_; }

 private:
  int fd_ = -1;
  std::string path_;
  ino_t inode_ = 0;
  off_t limit_ = -1;
  size_t read_ = 0;
  size_t consumed_ = 0;
  std::array<char, 4096> buffer_{};
  size_t at_ = 0;
  size_t filled_ = 0;
  bool ended_ = false;
};

// The mailbox of the player with these (board) names, found in the roster
// on disk now, opened where it lies for reading; nothing when he has no
// mail or is no longer on the roster.  Copies of it that older doors left
// when killed while reading are put back in front of it first.
// `names`: a read of the directory made a moment before, which tells
// whether there is any mail at all (else the directory is read here).
[[nodiscard]] std::unique_ptr<MailFile> OpenMailboxOf(std::string_view first, std::string_view last,
                                                      const GameDirectoryNames* names = nullptr);
// Once the letters read from `shown` (OpenMailboxOf) have been shown, cuts
// them off the front of that player's mailbox, found by his names again:
// what follows them, letters that arrived meanwhile included, stays.
// Nothing happens when the mailbox is no longer the file that was read.
void CutShownLetter(std::string_view first, std::string_view last, const MailFile& shown);
inline bool ReadMailLine(MailFile& in, std::string& line) { return in.ReadLine(line); }

// The game's own letters, signed "COMPUTER", sent by the player fights and
// the raids.
enum class GameLetter { RaidRunAway, RaidWon, Slain, AttackRunAway, DuelLost, DuelRunAway };
// The whole letter: the recipient's handle, the lines of its kind, the
// terminator and "COMPUTER".  Handles are written as stored (padded to 20),
// the trimmed ones without their trailing blanks; a won raid says "has
// defeated" when the mailbox already existed.
[[nodiscard]] std::vector<std::string> GameLetterLines(GameLetter kind, std::string_view recipientHandle,
                                                       std::string_view otherHandle, bool mailboxExisted);
// Delivers the letter at once to the recipient, found by his names on disk
// at that moment (WithPlayerOnDisk); nothing when he is gone.  `otherHandle`
// is the other party's handle as stored.
void SendGameLetter(Visit& v, const PlayerKey& recipient, GameLetter kind, std::string_view otherHandle);

// ---------------------------------------------------------------- mail.cpp

// Shows the mailbox of the player in the visit's `slot` letter by letter
// (the log-on), with a reply offer for a player's letter and the special
// reply for a special delivery, until it is empty; letters that arrive
// meanwhile are shown after the others.  The mailbox is found by the
// player's names for every letter, and a letter leaves it only once it has
// been shown.  False when there was no mailbox.  `names`: the log-on's read
// of the directory, for the first look.
bool ReadMailbox(Visit& v, int slot, const GameDirectoryNames* names = nullptr);
// The mail writer: the addressee by handle among the players in use, then
// the letter, typed line by line.
void WriteMail(Visit& v);
// The slot in use whose stored handle is exactly `handle`, or nothing.
[[nodiscard]] std::optional<int> SlotOfHandle(Visit& v, std::string_view handle);
// Reads a letter's lines with a seven-blank prompt, 70 characters each,
// until a blank line; the lines come back stored safely (SafeBodyLine) with
// the blank line that ended them, or empty when the first line was blank.
[[nodiscard]] std::vector<std::string> TypeLetterLines(Visit& v);
// Asks `question` until Y or N, each key followed by a blank line; true for Y.
[[nodiscard]] bool AskYesNo(Visit& v, std::string_view question);
// Tells the writer that the letter just written reached nobody: its
// addressee left the roster while it was being written.
void MailNotDelivered(Visit& v);
// The letter's closing lines: the sender line, the terminator and the
// address line, for a sender's stored handle.
void CloseLetter(std::vector<std::string>& letter, std::string_view handle, std::string_view address);
// "       Gullwrack: MAIL" and the divider of 70 characters that the writing
// screens share, in the divider colour code given ("`7", or "`6").
void MailWritingHeader(Visit& v, std::string_view dividerCode);

// ---------------------------------------------------------------- postoffice.cpp

// The post office: announcements, ordinary letters and the special
// requests, until the player returns to town.
void PostOffice(Visit& v);
// The special request: the allowance, the request menu, a request's own
// menu, the addressee and the special letter.
void SpecialRequest(Visit& v);
// The special reply to a special delivery of `code` (a request letter) from
// `handle`, with the quote of the letter just read.
void SpecialReply(Visit& v, std::string_view handle, char code, const std::vector<std::string>& quote);
// ---------------------------------------------------------------- church.cpp

// A visit to the church: its menu until the player departs.
void Church(Visit& v);
// The scripture passages on the walls, by number 0..12: quoted lines, then
// the reference.
[[nodiscard]] std::span<const std::string_view> ScripturePassage(int number);
inline constexpr int kScripturePassages = 13;
