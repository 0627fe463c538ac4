// The door log's lines and its one appending writer.
#include "game/doorlog.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "game/visit.h"
#include "shared/fileio.h"

namespace {

// Turns a visit's events into single text lines and appends them to a size-capped log that several
// nodes share. DoorLogEvent fills an entry from the visit, DoorLogLine cleans and joins it, and
// AppendDoorLog writes it. The nodes meet only in the file itself, so an append takes the lock,
// then checks that the locked file still carries the log's name, and only then measures, rotates
// or writes.
constexpr int kDoorLogTries = 8;

// A name or detail as one line of plain text: colour codes out, control
// characters (a line end among them) as '?'.
std::string DoorLogClean(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The backquote goes together with the character after it: "`4Laura" becomes "Laura". One at
    // the very end of the text has no partner and is kept.
    if (c == '`' && i + 1 < text.size()) {
      ++i;
      continue;
    }
    out.push_back(c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c));
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  size_t start = out.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : out.substr(start);
}

std::string DoorLogJoin(const std::string& dir, const char* name) {
  return doorkit::ResolveFileName(dir, name);
}

}  // namespace

std::string DoorLogStamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

std::string DoorLogLine(std::string_view stamp, const DoorLogEntry& entry) {
  // Cleaned before the test for empty: two empty names reach here from DoorLogEvent as a single
  // blank, which cleans to nothing and prints as "-".
  std::string caller = DoorLogClean(entry.caller);
  std::string line = std::string(stamp) + "  node " + std::to_string(entry.node) + "  " +
                     (caller.empty() ? std::string("-") : caller) + "  " + DoorLogClean(entry.event);
  std::string detail = DoorLogClean(entry.detail);
  if (!detail.empty()) line += "  " + detail;
  return line;
}

bool AppendDoorLog(const std::string& directory, std::string_view line, uint64_t capBytes) {
  const std::string path = DoorLogJoin(directory, kDoorLogName);
  const std::string text = std::string(line) + "\r\n";
  for (int attempt = 0; attempt < kDoorLogTries; ++attempt) {
    // A link under the name that leads out of the game directory is never
    // written through (the line is lost, and the visit goes on).
    int fd = OpenForWriting(path, O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (fd < 0) return false;
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    // Another node may have rotated the file while we waited for the lock:
    // the lock is then on DOOR.OLD, and the line belongs in the new file.
    struct stat held {}, named {};
    if (::fstat(fd, &held) != 0 || ::stat(path.c_str(), &named) != 0 || held.st_ino != named.st_ino ||
        held.st_dev != named.st_dev) {
      ::close(fd);
      continue;
    }
    if (capBytes > 0 && held.st_size > 0 && static_cast<uint64_t>(held.st_size) + text.size() > capBytes) {
      const std::string old = DoorLogJoin(directory, kDoorLogOldName);
      bool rotated = ::rename(path.c_str(), old.c_str()) == 0;
      ::close(fd);   // releases the lock; the next turn opens the new file
      if (!rotated) return false;
      continue;
    }
    bool ok = WriteAllTo(fd, text) == 0;
    if (::close(fd) != 0) ok = false;
    return ok;
  }
  return false;
}

std::string DoorLogEnding(const doorkit::VisitEnded& how) {
  if (how.isRuntimeError()) {
    std::string text = "error " + std::to_string(how.errorNumber());
    if (!how.where().empty()) text += " (" + how.where() + ")";
    return text;
  }
  switch (how.exitCode()) {
    case 0: return "normal";
    case 1: return "carrier lost";
    case 2: return "time limit";
    case 3: return "inactivity";
    default: return "exit code " + std::to_string(how.exitCode());
  }
}

std::string DoorLogLineKind(const doorkit::Door& door) {
  const doorkit::CallerInfo& caller = door.caller();
  // The first match wins, so a local caller is "local" even with a serial device set. A commType
  // of 2 whose socket is not open falls through to "stdio".
  if (caller.local) return "local";
  if (!door.settings().serialDevice.empty()) return "serial";
  if (caller.commType == 2 && doorkit::IsOpenSocket(caller.socketHandle)) return "telnet";
  return "stdio";
}

void DoorLogEvent(Visit& v, std::string_view event, std::string_view detail, const std::string& directory) {
  try {
    const tesk::DoorSettings& settings = v.door.settings();
    if (!settings.doorLog) return;
    DoorLogEntry entry;
    // A node of 0 from the caller counts as not given, and the settings' node is logged in its
    // place.
    entry.node = v.door.caller().node != 0 ? v.door.caller().node : settings.node;
    entry.caller = v.firstName + " " + v.lastName;
    entry.event = std::string(event);
    entry.detail = std::string(detail);
    (void)AppendDoorLog(directory, DoorLogLine(DoorLogStamp(), entry),
                        uint64_t{settings.doorLogKilobytes} * 1024);
  } catch (...) {
    // Out of memory building a line: the log is not worth the visit.
  }
}
