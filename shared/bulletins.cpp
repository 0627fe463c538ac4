// The bulletins: the ranking drawn through a door over a line in memory,
// once with colour and once without, and the three files replaced under
// the bulletins' own lock from the roster as it is on disk then.
//
// The drawing follows the game's player list: its heading, its rows (a
// handle's colour codes widen it by two blanks each, so coloured and plain
// handles fill the same columns), highest experience first, and a later
// player of equal experience never passing an earlier one.
#include "shared/bulletins.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "doorkit/doorkit.h"
#include "shared/colourcodes.h"
#include "shared/fileio.h"
#include "shared/gamefiles.h"

namespace tesk {
namespace {

struct BulletinRanked {
  int64_t experience = 0;
  int level = 0;
  std::string handle;
  int gender = 0;
  int dead = 0;
};

// The game's text writers: a code changes the colour (an unknown selector
// gives `fallback`), a backtick at the very end is dropped.
void BulletinCoded(doorkit::Door& door, std::string_view text, int fallback) {
  size_t i = 0;
  while (i < text.size()) {
    size_t mark = text.find(kColourCodeMark, i);
    if (mark == std::string_view::npos) mark = text.size();
    if (mark > i) door.WriteText(text.substr(i, mark - i));
    if (mark + 1 < text.size()) door.SetColour(ColourForSelector(text[mark + 1], fallback));
    i = mark + 2;
  }
}
void BulletinText(doorkit::Door& door, std::string_view text) { BulletinCoded(door, text, 14); }
void BulletinLine(doorkit::Door& door, std::string_view text) {
  BulletinCoded(door, text, 10);
  door.WriteLine("");
}

// A text kept `width` wide: an over-long one keeps its first width-1
// characters and its last one.
std::string BulletinFit(std::string text, size_t width) {
  while (text.size() > width) {
    if (text.size() >= 2) text.erase(text.size() - 2, 1);
    else text.pop_back();
  }
  text.append(width - text.size(), ' ');
  return text;
}

std::string BulletinName(std::string_view handle) {
  std::string fitted = BulletinFit(std::string(handle.substr(0, 30)), 20);
  fitted.append(2 * static_cast<size_t>(std::count(fitted.begin(), fitted.end(), kColourCodeMark)), ' ');
  return fitted;
}

std::vector<BulletinRanked> BulletinRank(const PlayerRoster& roster) {
  std::vector<BulletinRanked> players;
  const int count = CountPlayers(roster);
  for (int slot = 1; slot <= count; ++slot) {
    BulletinRanked p;
    p.experience = GetPurse(roster, slot, Purse::Experience);
    p.level = GetStat(roster, slot, Stat::Level);
    p.handle = GetName(roster, slot, NameField::Handle);
    p.gender = GetStat(roster, slot, Stat::Gender);
    p.dead = GetStat(roster, slot, Stat::IsDead);
    players.push_back(std::move(p));
  }
  // The list's order: a selection sort into ascending experience, read from
  // its end.
  for (size_t i = 0; i + 1 < players.size(); ++i) {
    size_t smallest = i;
    for (size_t j = i + 1; j < players.size(); ++j)
      if (players[j].experience < players[smallest].experience) smallest = j;
    if (smallest != i) std::swap(players[i], players[smallest]);
  }
  std::reverse(players.begin(), players.end());
  return players;
}

// The ranking as the door would send it to a caller with or without ANSI.
std::string BulletinDraw(const PlayerRoster& roster, const BulletinDay& date, bool ansi) {
  auto line = std::make_unique<doorkit::MemoryLine>();
  doorkit::MemoryLine* memory = line.get();
  doorkit::CallerInfo caller;
  caller.local = false;
  caller.ansi = ansi;
  doorkit::Door door(std::move(line), DoorSettings{}, caller);
  BulletinLine(door, "");
  door.SetColour(9);
  BulletinText(door, "       Gullwrack: ");
  door.SetColour(15);
  BulletinLine(door, "PLAYER RANKINGS");
  door.SetColour(6);
  std::string divider(7, ' ');
  for (int i = 0; i < 67; ++i) divider.push_back("=+"[i % 2]);
  BulletinLine(door, divider);
  door.SetColour(2);
  BulletinLine(door, "       The explorers of the island as of " + std::to_string(date.month) + "/" +
                         std::to_string(date.day) + "/" + std::to_string(date.year) + ":");
  BulletinLine(door, "");
  BulletinLine(door, "`2       NAME:                    LEVEL:     EXPERIENCE:        STATUS: ");
  door.SetColour(14);
  for (const BulletinRanked& p : BulletinRank(roster)) {
    BulletinText(door, "     `0");
    BulletinText(door, std::string(p.gender == 1 ? "`@F" : "`9M") + " " + BulletinName(p.handle));
    BulletinLine(door, "       `0" + BulletinFit(std::to_string(p.level), 3) + std::string(8, ' ') +
                           BulletinFit(std::to_string(p.experience), 8) + std::string(9, ' ') +
                           (p.dead != 0 ? "`4DEAD" : "`%ALIVE"));
  }
  if (ansi) door.WriteRaw("\x1b[0m");
  door.Flush();
  return memory->output();
}

// A name of the control file as a path: a bare name is a file of the game
// directory; a name with a directory in it is the sysop's own path.
std::string BulletinPath(const std::string& directory, const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  return doorkit::ResolveFileName(directory, name);
}

// A temporary file, then a rename: a board reading the bulletin sees the
// old file or the new one, never a part.  Only the holder of the bulletins'
// lock writes, so the temporary file has one name, and one that a writer
// killed while writing left behind is simply written over by the next.  No
// flush to the disk, not even the one ext4 makes of a file renamed over
// another (the new file is swapped with the old: fileio's durable = false):
// a bulletin lost in a crash is written again after the next visit.  Gives
// "" or why the file was not replaced.
std::string BulletinReplace(const std::string& path, const std::string& bytes) {
  const WriteFailure failed = TryReplaceFile(path, bytes, {.durable = false, .mode = 0644, .temporary = path + ".tmp"});
  if (!failed) return {};
  return failed.what + " " + failed.path + ": " + std::strerror(failed.err);
}

std::string BulletinAscii(std::string_view plain) {
  std::string out;
  out.reserve(plain.size());
  for (char c : plain) {
    unsigned char b = static_cast<unsigned char>(c);
    out.push_back(b >= 0x80 || (b < 0x20 && b != '\r' && b != '\n') || b == 0x7F ? '?' : c);
  }
  return out;
}

bool BulletinHasRoster(const std::string& directory) {
  for (const char* name : {kNamesFile, kStatsFile, kPurseFile})
    if (::access(doorkit::ResolveFileName(directory, name).c_str(), F_OK) == 0) return true;
  return false;
}

}  // namespace

BulletinTexts RenderBulletins(const PlayerRoster& roster, const BulletinDay& date) {
  BulletinTexts texts;
  texts.ansi = BulletinDraw(roster, date, true);
  const std::string plain = BulletinDraw(roster, date, false);
  texts.ascii = BulletinAscii(plain);
  texts.utf8 = doorkit::Cp437ToUtf8(plain);
  return texts;
}

std::vector<BulletinFailure> WriteBulletins(const DoorSettings& settings, const std::string& directory,
                                            const BulletinDay& date) {
  auto join = [&](const char* name) {
    return directory.empty() || directory == "." ? std::string(name) : directory + "/" + name;
  };
  const std::string lockPath = join(kBulletinLockFile);
  const std::string againPath = join(kBulletinAgainFile);
  // One writer at a time, and none waits for another's writing: a writer
  // that finds the bulletins being written leaves the "again" mark and
  // goes; the writer looks for the mark after letting go of its lock and
  // writes once more for it.  The mark is left before the second try of the
  // lock, so either the writer sees it or the second try succeeds: the
  // files always end at the newest roster.  The roster lock is held only
  // while the roster is read, so the saves of other nodes never queue
  // behind a bulletin.
  std::vector<BulletinFailure> failures;
  bool marked = false;
  for (;;) {
    int fd = OpenForWriting(lockPath, O_RDWR | O_CREAT, 0666);
    if (fd < 0 && errno == EACCES) fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) FileError(errno, FileOp::Write, "open " + lockPath);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int err = errno;
      ::close(fd);
      if (err != EWOULDBLOCK && err != EINTR) FileError(err, FileOp::Write, "lock " + lockPath);
      if (marked) return failures;   // the writer will see the mark
      const int mark = OpenForWriting(againPath, O_WRONLY | O_CREAT);
      if (mark >= 0) ::close(mark);
      marked = true;
      continue;
    }
    (void)::unlink(againPath.c_str());
    // On the heap: a roster is 33 KB, and the stack a visit's end reaches
    // stays resident.
    std::unique_ptr<PlayerRoster> roster;
    try {
      FileLock rosterLock(join(kRosterLockFile));
      // A game without any of the roster's files (a new one, or one just
      // reset) has nobody to rank; one with only some of them is damaged.
      // A save still on its way into the three files is ranked from the
      // journal, and its own node writes the files: the bulletins hold
      // the roster lock only for the read, so that many nodes quitting at
      // once never wait behind a flush of the three files here.
      // (new, not make_unique: the roster is built in place, never copied.)
      roster.reset(new PlayerRoster(BulletinHasRoster(directory) ? ReadRosterFilesForLook(directory) : BlankRoster()));
    } catch (...) {
      ::close(fd);
      throw;
    }
    failures.clear();
    const BulletinTexts texts = RenderBulletins(*roster, date);
    const std::pair<const std::string*, const std::string*> files[] = {
        {&settings.bulletinAnsi, &texts.ansi}, {&settings.bulletinAscii, &texts.ascii}, {&settings.bulletinUtf8, &texts.utf8}};
    for (const auto& [name, bytes] : files) {
      const std::string path = BulletinPath(directory, *name);
      if (std::string why = BulletinReplace(path, *bytes); !why.empty()) failures.push_back({path, why});
    }
    ::close(fd);   // lets go of the lock
    if (::access(againPath.c_str(), F_OK) != 0) return failures;   // nobody asked for more
    marked = true;
  }
}

}  // namespace tesk
