// The conversation boards: six short public conversations that every visitor
// can read and add to, each a DOS text file of 18 lines in the game
// directory.
//
// A named board (the Mended Net's table, the Gutted Shark's talk, the fire
// circle) holds nine entries, each an author line and a text line, entry 1
// the oldest; a line board (the song, the bar top, the confessions) holds
// eighteen lines, line 1 the oldest.  Each board is one row of kBoards: its
// file, its kind, how its lines are shown and the prefix of a new line.
//
// Every node of the board writes these files, so a board is never written
// from a copy read earlier: an entry is added under the board's lock (a
// flock on a lock file beside it), against the file as it is then, and the
// file is replaced through a temporary file and a rename, so that no
// node's entry is lost and no reader sees half a file.  Showing a board
// re-reads it.  A board file that is short, long or damaged is read with
// bounds (18 lines, each cut to its field, missing lines empty); its lines
// reach the caller only through the colour writers, which show control
// bytes as ".".
#include "game/messages/messages.h"

#include <dirent.h>
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "doorkit/doorkit.h"
#include "game/console/console.h"
#include "game/data/roster.h"
#include "game/visit/visit.h"
#include "shared/controlfile.h"
#include "shared/fileio.h"

namespace {

enum class BoardKind { Named, Lines };
enum class BoardShown { ColourCodes, Marker };

struct BoardRow {
  Board board;
  std::string_view file;
  BoardKind kind;
  BoardShown shown;
  std::string_view prefix;   // before a new line of a line board
};

constexpr BoardRow kBoards[] = {
    {Board::MendedNetTable, "NET.TXT", BoardKind::Named, BoardShown::ColourCodes, ""},
    {Board::MendedNetSong, "SONG.TXT", BoardKind::Lines, BoardShown::ColourCodes, "  "},
    {Board::GuttedShark, "GUTTED.TXT", BoardKind::Named, BoardShown::ColourCodes, ""},
    {Board::BarTop, "BAR.TXT", BoardKind::Lines, BoardShown::Marker, "=6"},
    {Board::FireCircle, "FIRE.TXT", BoardKind::Named, BoardShown::ColourCodes, ""},
    {Board::Church, "CHURCH.TXT", BoardKind::Lines, BoardShown::ColourCodes, "  "},
};

constexpr size_t kBoardNameLength = 20;
constexpr size_t kBoardTextLength = 70;
constexpr int kBoardNamedTyped = 70;
constexpr int kBoardLineTyped = 68;
// A board file is 18 short lines; a damaged one is read no further than this.
constexpr size_t kBoardMostBytes = 64 * 1024;

constexpr std::string_view kBoardAsk =
    "What would you like to add? COLOR CODES:`11`22`33`44`55`66`77`88`99`00`!!`@@`##`$$`%%";
constexpr std::string_view kBoardRuler =
    "^--------------------------------------------------------------------^";

const BoardRow& BoardOf(Board board) {
  for (const BoardRow& row : kBoards)
    if (row.board == board) return row;
  return kBoards[0];
}

std::string BoardLockName(const BoardRow& row) {
  std::string name(row.file);
  return name.substr(0, name.rfind('.')) + ".LCK";
}

// The exclusive lock of one board (the shared lock type on the board's own
// lock file), held while its file is re-read and replaced.
class BoardLock : FileLock {
 public:
  explicit BoardLock(const BoardRow& row) : FileLock(GamePath(BoardLockName(row))) {}
};

BoardLines BoardRead(const BoardRow& row) {
  const std::string name(row.file);
  BoardLines lines{};
  const int fd = ::open(GamePath(name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return lines;
    FileError(errno, FileOp::Read, "open " + name);
  }
  std::string bytes;
  char buffer[4096];
  while (bytes.size() < kBoardMostBytes) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(fd);
      FileError(err, FileOp::Read, "read " + name);
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  const std::vector<std::string> read = tesk::SplitTextLines(bytes, kBoardTextLength);
  for (size_t i = 0; i < lines.size() && i < read.size(); ++i) {
    const bool author = row.kind == BoardKind::Named && i % 2 == 0;
    lines[i] = read[i].substr(0, author ? kBoardNameLength : kBoardTextLength);
  }
  return lines;
}

void BoardWrite(const BoardRow& row, const BoardLines& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  ReplaceFile(GamePath(std::string(row.file)), bytes, {.syncDirectory = true});
}

void BoardHeader(Visit& v) {
  WriteColouredLine(v, "");
  v.door.SetColour(9);
  WriteColoured(v, "       Gullwrack: ");
  v.door.SetColour(15);
  WriteColouredLine(v, "CONVERSATION");
  Divider(v, "=+", 6);
  v.door.SetColour(14);
  WriteColouredLine(v, "");
}

void BoardShowLines(Visit& v, const BoardRow& row, const BoardLines& lines) {
  BoardHeader(v);
  if (row.kind == BoardKind::Named) {
    for (size_t i = 0; i + 1 < lines.size(); i += 2) {
      v.door.SetColour(15);
      WriteColouredLine(v, lines[i]);
      v.door.SetColour(10);
      WriteColoured(v, "   ");
      WriteColouredLine(v, lines[i + 1]);
    }
    return;
  }
  for (const std::string& line : lines) {
    v.door.SetColour(10);
    WriteColoured(v, "       ");
    if (row.shown == BoardShown::Marker) WriteLineLeadColour(v, line);
    else WriteColouredLine(v, line);
  }
}

void BoardAdd(Visit& v, const BoardRow& row, std::string_view prefix) {
  BoardShowLines(v, row, BoardRead(row));
  WriteColouredLine(v, "");
  WriteColouredLine(v, kBoardAsk);
  WriteColouredLine(v, kBoardRuler);
  const bool named = row.kind == BoardKind::Named;
  const std::string text = v.door.ReadLine(named ? kBoardNamedTyped : kBoardLineTyped);
  // A line of nothing but blanks says nothing: it must not push the oldest
  // entry out.
  if (TrimRight(text).empty()) {
    WriteColouredLine(v, "");
    WriteColouredLine(v, named ? "You decide not to add anything to the conversation at this time."
                               : "You decide not to add anything at this time.");
    Pause(v);
    return;
  }
  BoardLock lock(row);
  BoardLines lines = BoardRead(row);
  const size_t taken = named ? 2 : 1;
  for (size_t i = 0; i + taken < lines.size(); ++i) lines[i] = std::move(lines[i + taken]);
  if (named) {
    lines[lines.size() - 2] = GetName(v, NameField::Handle).substr(0, kBoardNameLength);
    lines.back() = text;
  } else {
    lines.back() = (std::string(prefix) + text).substr(0, kBoardTextLength);
  }
  BoardWrite(row, lines);
}

}  // namespace

BoardLines ReadBoard(Board board) { return BoardRead(BoardOf(board)); }

std::string_view BoardFileName(Board board) { return BoardOf(board).file; }

void LoadBoards(Visit&, const GameDirectoryNames& names) {
  for (const BoardRow& row : kBoards) {
    const std::string name(row.file);
    // A plain file under the board's name, in any case, is the board:
    // nothing to do (the common case at every log-on, told by the log-on's
    // one read of the directory).  Anything else (a link, a type the
    // directory does not tell) is looked at as before.
    const bool plainFile = std::any_of(names.entries.begin(), names.entries.end(), [&](const auto& entry) {
      return entry.second == DT_REG && ::strcasecmp(entry.first.c_str(), name.c_str()) == 0;
    });
    if (plainFile) continue;
    // The game's own spelling is there: nothing to do.
    if (::access(name.c_str(), F_OK) == 0) continue;
    // Never truncates: another node may have written the board a moment
    // ago, or a sysop under another spelling.
    const int fd = OpenForWriting(GamePath(name), O_WRONLY | O_CREAT);
    if (fd < 0) {
      // A board this node may read but not write is still a board.
      if (errno == EACCES && ::access(GamePath(name).c_str(), R_OK) == 0) continue;
      FileError(errno, FileOp::Write, "create " + name);
    }
    ::close(fd);
  }
}

void ShowBoard(Visit& v, Board board) {
  const BoardRow& row = BoardOf(board);
  BoardShowLines(v, row, BoardRead(row));
  Pause(v);
}

void AddToBoard(Visit& v, Board board) { BoardAdd(v, BoardOf(board), BoardOf(board).prefix); }

void AddToBoard(Visit& v, Board board, std::string_view prefix) { BoardAdd(v, BoardOf(board), prefix); }
