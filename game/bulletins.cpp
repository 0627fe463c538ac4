// The bulletins: the ranking drawn through a door over a line in memory,
// once with colour and once without, and the three files replaced under
// the bulletins' own lock from the roster as it is on disk then.
#include "game/bulletins.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "game/console/console.h"
#include "game/doorlog.h"
#include "game/messages/messages.h"
#include "game/play.h"
#include "game/visit.h"
#include "shared/fileio.h"

namespace {

// The ranking as the door would send it to a caller with or without ANSI.
std::string BulletinDraw(const PlayerRoster& roster, const LogDate& date, bool ansi) {
  auto line = std::make_unique<doorkit::MemoryLine>();
  doorkit::MemoryLine* memory = line.get();
  doorkit::CallerInfo caller;
  caller.local = false;
  caller.ansi = ansi;
  doorkit::Door door(std::move(line), tesk::DoorSettings{}, caller);
  Visit v(door);
  v.roster = roster;
  WriteColouredLine(v, "");
  v.door.SetColour(9);
  WriteColoured(v, "       Gullwrack: ");
  v.door.SetColour(15);
  WriteColouredLine(v, "PLAYER RANKINGS");
  Divider(v, "=+");
  v.door.SetColour(2);
  WriteColouredLine(v, "       The explorers of the island as of " + std::to_string(date.month) + "/" +
                           std::to_string(date.day) + "/" + std::to_string(date.year) + ":");
  WriteColouredLine(v, "");
  WriteRankingHeading(v);
  WriteRankingRows(v, RankPlayers(roster, CountPlayers(roster)), false);
  if (ansi) v.door.WriteRaw("\x1b[0m");
  v.door.Flush();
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
// lock writes, so the temporary file has one name, and one that a door
// killed while writing left behind is simply written over by the next.  No
// flush to the disk: a bulletin lost in a crash is written again after the
// next visit.
void BulletinReplace(const std::string& path, const std::string& bytes) {
  ReplaceFile(path, bytes, {.durable = false, .mode = 0644, .temporary = path + ".tmp"});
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

}  // namespace

BulletinTexts RenderBulletins(const PlayerRoster& roster, const LogDate& date) {
  BulletinTexts texts;
  texts.ansi = BulletinDraw(roster, date, true);
  const std::string plain = BulletinDraw(roster, date, false);
  texts.ascii = BulletinAscii(plain);
  texts.utf8 = doorkit::Cp437ToUtf8(plain);
  return texts;
}

void WriteBulletins(const tesk::DoorSettings& settings, const std::string& directory, const LogDate& date) {
  auto join = [&](const char* name) {
    return directory.empty() || directory == "." ? std::string(name) : directory + "/" + name;
  };
  const std::string lockPath = join(kBulletinLockFile);
  const std::string againPath = join(kBulletinAgainFile);
  // One node writes at a time, and none waits for another's writing: a node
  // that finds the bulletins being written leaves the "again" mark and
  // goes; the writer looks for the mark after letting go of its lock and
  // writes once more for it.  The mark is left before the second try of the
  // lock, so either the writer sees it or the second try succeeds: the
  // files always end at the newest roster.  The roster lock is held only
  // while the roster is read, so the saves of other nodes never queue
  // behind a bulletin.
  bool marked = false;
  for (;;) {
    int fd = OpenForWriting(lockPath, O_RDWR | O_CREAT, 0666);
    if (fd < 0 && errno == EACCES) fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) FileError(errno, FileOp::Write, "open " + lockPath);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int err = errno;
      ::close(fd);
      if (err != EWOULDBLOCK && err != EINTR) FileError(err, FileOp::Write, "lock " + lockPath);
      if (marked) return;   // the writer will see the mark
      const int mark = OpenForWriting(againPath, O_WRONLY | O_CREAT);
      if (mark >= 0) ::close(mark);
      marked = true;
      continue;
    }
    (void)::unlink(againPath.c_str());
    PlayerRoster roster;
    {
      FileLock rosterLock(join(kRosterLockFile));
      roster = ReadRosterFilesForSave(directory);
    }
    try {
      const BulletinTexts texts = RenderBulletins(roster, date);
      BulletinReplace(BulletinPath(directory, settings.bulletinAnsi), texts.ansi);
      BulletinReplace(BulletinPath(directory, settings.bulletinAscii), texts.ascii);
      BulletinReplace(BulletinPath(directory, settings.bulletinUtf8), texts.utf8);
    } catch (...) {
      ::close(fd);
      throw;
    }
    ::close(fd);   // lets go of the lock
    if (::access(againPath.c_str(), F_OK) != 0) return;   // nobody asked for more
    marked = true;
  }
}

bool BulletinsAfterVisit(Visit& v, const std::string& directory) {
  try {
    if (!v.door.settings().bulletins) return true;
    WriteBulletins(v.door.settings(), directory, GameToday());
    return true;
  } catch (const doorkit::VisitEnded& e) {
    try {
      v.door.WriteLocal("The bulletins were not written: " + e.where() + "\r\n");
    } catch (...) {
    }
    DoorLogEvent(v, "bulletins", "not written: " + DoorLogEnding(e), directory);
  } catch (...) {
  }
  return false;
}
