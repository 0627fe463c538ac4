// The door log's lines and its one appending writer.
#include "game/logs/doorlog.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "game/visit/visit.h"
#include "shared/controlfile.h"
#include "shared/fileio.h"
#include "shared/localclock.h"

namespace {

constexpr int kDoorLogTries = 8;

// A name or detail as one line of plain text: colour codes out, control
// characters (a line end among them) as '?'.
std::string DoorLogClean(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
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
  return tesk::LocalStamp(std::time(nullptr));
}

std::string DoorLogLine(std::string_view stamp, const DoorLogEntry& entry) {
  std::string caller = DoorLogClean(entry.caller);
  std::string line = std::string(stamp) + "  node " + std::to_string(entry.node) + "  " +
                     (caller.empty() ? std::string("-") : caller) + "  " + DoorLogClean(entry.event);
  std::string detail = DoorLogClean(entry.detail);
  if (!detail.empty()) line += "  " + detail;
  return line;
}

namespace {

// DOOR.LOG opened for appending under the rule for links, in one call when
// it is there under its own name; only a missing one is looked for in
// another case (and made under its own name when there is none).  `read`:
// opened for reading as well, where this user may (else for writing only).
int DoorLogOpen(const std::string& directory, bool& read, std::string& path) {
  path = directory.empty() || directory == "." ? std::string(kDoorLogName) : directory + "/" + kDoorLogName;
  const int flags = O_APPEND | (read ? O_RDWR : O_WRONLY);
  int fd = OpenForWriting(path, flags, 0644);
  if (fd < 0 && errno == ENOENT) {
    path = DoorLogJoin(directory, kDoorLogName);
    fd = OpenForWriting(path, flags | O_CREAT, 0644);
  }
  if (fd < 0 && errno == EACCES && read) {
    read = false;
    return DoorLogOpen(directory, read, path);
  }
  return fd;
}

// Appends what `compose` gives (whole lines with their line ends) in one
// write under the log's lock, rotating first when it would take the file
// past `capBytes` (0: no cap).  `compose` is given the file held (open for
// reading too when `read`, -1 when it could not be) and its size, once
// for each file tried; nothing to write is no failure.
template <typename Compose>
bool DoorLogAppend(const std::string& directory, uint64_t capBytes, bool read, Compose compose) {
  for (int attempt = 0; attempt < kDoorLogTries; ++attempt) {
    // A link under the name that leads out of the game directory is never
    // written through (the line is lost, and the visit goes on).
    std::string path;
    bool readable = read;
    int fd = DoorLogOpen(directory, readable, path);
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
    const std::string text = compose(readable ? fd : -1, held.st_size);
    if (text.empty()) {
      ::close(fd);
      return true;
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

}  // namespace

bool AppendDoorLog(const std::string& directory, std::string_view line, uint64_t capBytes) {
  const std::string text = std::string(line) + "\r\n";
  return DoorLogAppend(directory, capBytes, false, [&text](int, off_t) { return text; });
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

namespace {

constexpr off_t kDoorLogLookBack = 64 * 1024;
constexpr size_t kDoorLogStampLength = 19;   // "2026-12-24 10:41:03"
constexpr size_t kDoorLogMostSettingLines = 8;

// Where the event word of a line's rest ("Laura Kim  start  telnet")
// begins, for the two that open and close a visit; npos for another event.
size_t DoorLogEventAt(const std::string& rest, std::string_view& event) {
  size_t best = std::string::npos;
  for (std::string_view word : {std::string_view("start"), std::string_view("end")}) {
    const std::string token = "  " + std::string(word);
    for (size_t at = rest.find(token); at != std::string::npos; at = rest.find(token, at + 1)) {
      const size_t after = at + token.size();
      if (after != rest.size() && rest.compare(after, 2, "  ") != 0) continue;
      if (at < best) {
        best = at;
        event = word;
      }
      break;
    }
  }
  return best;
}


// The node's last visit that the log held open (`fd`, `size` bytes) shows
// started and never ended, from its last 64 kilobytes.
std::optional<std::string> DoorLogOpenVisitIn(int fd, off_t size, int node) {
  std::string tail;
  const off_t from = size > kDoorLogLookBack ? size - kDoorLogLookBack : 0;
  tail.resize(static_cast<size_t>(size - from));
  const ssize_t n = tail.empty() ? 0 : ::pread(fd, tail.data(), tail.size(), from);
  tail.resize(n > 0 ? static_cast<size_t>(n) : 0);
  const std::string mark = "  node " + std::to_string(node) + "  ";
  size_t end = tail.size();
  while (end > 0) {
    size_t begin = tail.rfind('\n', end - 1);
    begin = begin == std::string::npos ? 0 : begin + 1;
    std::string line = tail.substr(begin, end - begin);
    end = begin > 0 ? begin - 1 : 0;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (line.size() <= kDoorLogStampLength || line.compare(kDoorLogStampLength, mark.size(), mark) != 0) {
      if (begin == 0) break;
      continue;
    }
    const std::string rest = line.substr(kDoorLogStampLength + mark.size());
    std::string_view event;
    const size_t at = DoorLogEventAt(rest, event);
    if (at != std::string::npos && event == "end") return std::nullopt;
    // A start, or an event in the middle of a visit: the visit is open.
    std::string caller = at != std::string::npos ? rest.substr(0, at) : rest.substr(0, rest.find("  "));
    return caller;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> DoorLogOpenVisit(const std::string& directory, int node) {
  const std::string path = DoorLogJoin(directory, kDoorLogName);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<std::string> open;
  if (::fstat(fd, &st) == 0) open = DoorLogOpenVisitIn(fd, st.st_size, node);
  ::close(fd);
  return open;
}

void DoorLogVisitStart(Visit& v, std::string_view lineKind, const std::string& directory) {
  try {
    const tesk::DoorSettings& settings = v.door.settings();
    if (!settings.doorLog) return;
    const int node = v.door.caller().node != 0 ? v.door.caller().node : settings.node;
    const uint64_t cap = uint64_t{settings.doorLogKilobytes} * 1024;
    const std::string stamp = DoorLogStamp();
    auto line = [&](const std::string& caller, std::string_view event, std::string_view detail) {
      return DoorLogLine(stamp, {node, caller, std::string(event), std::string(detail)}) + "\r\n";
    };
    const std::string caller = v.firstName + " " + v.lastName;
    std::string lines = line(caller, "start", lineKind);
    // The control file as the door read it: the lines it took otherwise
    // than written go to the sysop here, never to the caller's screen.
    // The text kept from the door's start, or (settings made otherwise)
    // the file read again.
    std::string text = settings.controlText;
    const std::string name = tesk::ControlFileName("thetesk.ctl", settings.nameSuffix);
    if (!text.empty() || doorkit::ReadFileNamed(directory, name, text) ||
        doorkit::ReadFileNamed(directory, "ddplus.ctl", text)) {
      const std::vector<tesk::ControlProblem> problems = tesk::CheckControlFile(text);
      for (size_t i = 0; i < problems.size() && i < kDoorLogMostSettingLines; ++i)
        lines += line(caller, "settings", tesk::DescribeProblem(problems[i]));
      if (problems.size() > kDoorLogMostSettingLines)
        lines += line(caller, "settings",
                      std::to_string(problems.size() - kDoorLogMostSettingLines) + " more: teskcfg --check names them all");
    }
    // One open of the log for all of it: under its lock, the look back for
    // the node's visit before, which a killed door left without its end
    // ("end  not recorded: ..."), then that end, the start and the
    // settings' lines in one write.  The look is made in the first file
    // held; a rotation for these lines keeps what it found.
    bool looked = false;
    std::optional<std::string> open;
    (void)DoorLogAppend(directory, cap, true, [&](int fd, off_t size) -> std::string {
      try {
        if (!looked && fd >= 0) {
          looked = true;
          open = DoorLogOpenVisitIn(fd, size, node);
          // A visit of that caller still playing (a second door given the
          // same node number) has not ended: only one whose lock is gone
          // was killed.
          if (open) {
            for (const AwakePlayer& playing : PlayersAwake(directory))
              if (DoorLogClean(playing.firstName + " " + playing.lastName) == *open) open.reset();
          }
        }
        if (!open) return lines;
        return line(*open, "end", "not recorded: that visit was killed, or the machine stopped") + lines;
      } catch (...) {
        return {};   // the lock is let go; the log is not worth the visit
      }
    });
  } catch (...) {
  }
}
