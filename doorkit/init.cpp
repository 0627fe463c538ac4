// Opening a door: switches, control file, drop file, line, local log-on.
//
// Standard input, output and error that the board left closed are pointed
// at /dev/null before anything is opened.  The switches are read next, then
// the control file (the name handed over with the /M suffix, else
// "ddplus.ctl", both looked up without regard to case), then /L, then the
// board's drop file from the drop-file directory.
// The line follows from what they say: the sysop's terminal in local mode,
// a serial device only where the control file names one, the inherited
// telnet socket of DOOR32.SYS when its handle really is an open socket, and
// standard input and output otherwise.  Beside a socket or serial line,
// standard input and output are left alone unless MIRROR asks for the
// sysop's mirror there.
//
// The start-up errors are written to standard error, which is the sysop's
// terminal when the sysop starts the door and the board's log when a board
// does; there is no line yet to write them to.  Each ends the program by
// throwing VisitEnded, so the exit log records it:
//   control file missing     run-time error 2 (File not found)
//   "Invalid parameter"      exit code 0, process status 1
//   a bad switch             exit code 40
//   drop file missing        MissingDropFileExitCode (4 DORINFO, 9 DOOR.SYS, ...)
//   drop file unreadable or too damaged to name the caller   exit code 41
//   a caller with no name    exit code 42
//   serial device that cannot be opened                      exit code 43
#include <fcntl.h>
#include <poll.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "doorkit/doorkit.h"

namespace doorkit {
namespace {

constexpr size_t kInitNameLength = 30;

void InitSay(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

// The pause that lets a sysop read a start-up error before the board's
// screen comes back.  TESK_FAST_EXIT (tests only) skips it.
void InitPause() {
  if (std::getenv("TESK_FAST_EXIT")) return;
  ::sleep(2);
}


std::string InitTrim(std::string_view s) {
  size_t a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  size_t b = s.find_last_not_of(' ');
  return std::string(s.substr(a, b - a + 1));
}

std::string InitShownDirectory(const std::string& dir) { return dir.empty() ? "the game directory" : dir; }

// A board (or a board run as a daemon) may start the door with standard
// input, output or error closed.  The door's own first descriptors would
// then take those numbers: the ending-signal pipe became descriptors 0 and
// 1, the title went into that pipe instead of to a caller, and the wait for
// a key, seeing the pipe readable, spun until the inactivity limit with
// nothing shown anywhere; a roster or lock file opened later could be
// written to as "standard error".  Each closed one is pointed at /dev/null
// before anything else is opened, so a missing line reads as a caller who
// has gone.
// One poll asks after all three: a closed descriptor answers POLLNVAL.
void InitStandardDescriptors() {
  pollfd fds[3] = {{STDIN_FILENO, 0, 0}, {STDOUT_FILENO, 0, 0}, {STDERR_FILENO, 0, 0}};
  if (::poll(fds, 3, 0) < 0) return;
  for (const pollfd& p : fds) {
    if (!(p.revents & POLLNVAL)) continue;
    const int fd = p.fd;
    int null = ::open("/dev/null", O_RDWR);
    if (null >= 0 && null != fd) {
      ::dup2(null, fd);
      ::close(null);
    }
  }
}

// The sysop's terminal as the line, with the local screen on it.
std::unique_ptr<Door> InitLocalDoor(DoorSettings settings, CallerInfo caller, bool utf8,
                                    bool sysopConsole) {
  settings.utf8Line = settings.utf8Line || utf8;
  LocalSide local;
  local.screenFd = ::isatty(STDOUT_FILENO) ? STDOUT_FILENO : -1;
  local.screenIsLine = true;
  local.utf8 = settings.utf8Line;
  local.sysopConsole = sysopConsole;
  return std::make_unique<Door>(OpenStdioLine(STDIN_FILENO, STDOUT_FILENO), std::move(settings),
                                std::move(caller), std::move(local));
}

// The local log-on: first and last name, the sysop's names offered by
// default.  A blank first name is asked again: no blank-named character.
void InitLocalLogOn(Door& door) {
  const DoorSettings& s = door.settings();
  std::string defFirst = InitTrim(s.sysopFirst).substr(0, kInitNameLength);
  std::string defLast = InitTrim(s.sysopLast).substr(0, kInitNameLength);
  door.ClearScreen();
  door.SetColour(15);
  door.WriteLine("Local log-on");
  door.WriteLine("");
  for (;;) {
    door.SetColour(7);
    door.WriteText("First name [" + defFirst + "]: ");
    door.SetColour(15);
    std::string first = InitTrim(door.ReadLine(static_cast<int>(kInitNameLength)));
    if (first.empty()) first = defFirst;
    door.SetColour(7);
    door.WriteText("Last name [" + defLast + "]: ");
    door.SetColour(15);
    std::string last = InitTrim(door.ReadLine(static_cast<int>(kInitNameLength)));
    if (last.empty()) last = defLast;
    if (!first.empty()) {
      door.SetColour(7);
      door.SetCallerName(first, last);
      return;
    }
    door.SetColour(12);
    door.WriteLine("A first name is needed to play.");
  }
}

}  // namespace

// The locale's name is read as it stands rather than through setlocale,
// whose locale files and character-set converters would otherwise be
// linked into the static door and its memory (see docs/PERFORMANCE.md);
// a name whose locale is not installed says what the terminal wants all
// the same.
bool SysopTerminalIsUtf8() {
  const char* name = nullptr;
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) {
      name = value;
      break;
    }
  }
  if (!name) return false;
  std::string_view locale(name);
  const size_t dot = locale.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view codeset = locale.substr(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  auto is = [codeset](std::string_view want) {
    return codeset.size() == want.size() && ::strncasecmp(codeset.data(), want.data(), want.size()) == 0;
  };
  return is("UTF-8") || is("utf8");
}

DoorSettings ReadDoorSettings(int argc, char** argv, const std::string& controlFileName, std::string* controlText) {
  InitStandardDescriptors();
  WatchEndSignals();
  DoorSettings settings;

  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
  if (tesk::ReadResult r = tesk::ParseSwitches(args, settings); !r.ok) {
    InitSay(r.error.rfind("ERROR:", 0) == 0 ? r.error : "ERROR: " + r.error);
    throw VisitEnded(kExitBadSwitch);
  }

  std::string built = tesk::ControlFileName(controlFileName, settings.nameSuffix);
  // Looked for in capitals first, the way sysops and teskcfg write it: one
  // open finds the usual file, and where both spellings stand the door
  // reads the one teskcfg edits.  Any other spelling is found as before.
  std::string upper = built;
  for (size_t i = upper.find_last_of('/') == std::string::npos ? 0 : upper.find_last_of('/') + 1;
       i < upper.size(); ++i)
    if (upper[i] >= 'a' && upper[i] <= 'z') upper[i] = static_cast<char>(upper[i] - 32);
  std::string text;
  std::string used = upper;
  if (!ReadFileNamed(".", upper, text, &used)) {
    used = "ddplus.ctl";
    if (!ReadFileNamed(".", "ddplus.ctl", text, &used)) {
      InitSay("\a\aERROR: Configuration file, " + built + ", is missing!\a\a");
      InitPause();
      throw VisitEnded::RuntimeError(2, built);
    }
  }
  if (tesk::ReadResult r = tesk::ReadControlFile(text, settings); !r.ok) {
    InitSay("\a\aERROR: " + (r.error.empty() ? std::string("Invalid parameter") : r.error) + "\a\a");
    // The first line stays as boards and their sysops know it; the second
    // says which line of which file it was.
    if (!r.detail.empty()) InitSay(used + " " + r.detail);
    InitPause();
    throw VisitEnded(0).withProcessStatus(1);
  }
  if (settings.forceLocal) settings.dropType = DropType::Local;
  settings.controlText = text;
  if (controlText) *controlText = std::move(text);
  return settings;
}

std::unique_ptr<Door> DoorInit(int argc, char** argv, const std::string& controlFileName) {
  DoorSettings settings = ReadDoorSettings(argc, argv, controlFileName);

  if (settings.dropType == DropType::Local) {
    CallerInfo caller;
    caller.local = true;
    caller.ansi = true;
    caller.minutesLeft = 0;   // only MAXTIME limits a local visit
    caller.node = settings.node;
    caller.bbsName = settings.bbsName;
    caller.sysopName = InitTrim(settings.sysopFirst + " " + settings.sysopLast);
    auto door = InitLocalDoor(std::move(settings), std::move(caller), SysopTerminalIsUtf8(), false);
    InitLocalLogOn(*door);
    return door;
  }

  std::vector<std::string> names = DropFileCandidates(settings.dropType, settings.node);
  std::string found, bytes;
  for (const std::string& n : names) {
    std::string path;
    if (!ReadFileNamed(settings.dropDirectory, n, bytes, &path)) {
      if (errno == ENOENT) continue;
      InitSay("ERROR: The drop file " + path + " cannot be read: " + std::strerror(errno));
      throw VisitEnded(kExitDamagedDropFile);
    }
    found = path;
    break;
  }
  if (found.empty()) {
    InitSay("ERROR: Cannot find the drop file " + (names.empty() ? std::string("?") : names.front()) +
            " in " + InitShownDirectory(settings.dropDirectory));
    throw VisitEnded(MissingDropFileExitCode(settings.dropType));
  }
  return OpenDropFileDoor(std::move(settings), found, bytes);
}

std::unique_ptr<Door> OpenDropFileDoor(DoorSettings settings, const std::string& found, const std::string& bytes) {
  std::optional<CallerInfo> parsed = ParseDropFile(settings.dropType, bytes, settings);
  if (!parsed) {
    InitSay("ERROR: The drop file " + found + " does not name the caller (it is damaged, or the names are blank).");
    throw VisitEnded(kExitDamagedDropFile);
  }
  CallerInfo caller = std::move(*parsed);
  if (InitTrim(caller.firstName).empty() && InitTrim(caller.lastName).empty()) {
    InitSay("ERROR: The drop file " + found + " gives no name for the caller; a caller needs a name to play.");
    throw VisitEnded(kExitNamelessCaller);
  }
  if (InitTrim(caller.firstName).empty()) {
    // Only a last name: it becomes the first, so the name is never blank.
    caller.firstName = InitTrim(caller.lastName).substr(0, kInitNameLength);
    caller.lastName.clear();
  }

  if (caller.local) {
    // The board says the sysop is at the keyboard: its terminal is the
    // line.  The board's own locale says nothing about that terminal, so
    // UTF-8 only where the control file asks for it.
    return InitLocalDoor(std::move(settings), std::move(caller), false, false);
  }

  LocalSide local;
  std::unique_ptr<Line> line;
  if (!settings.serialDevice.empty()) {
    line = OpenSerialLine(settings.serialDevice, settings.lockBaud);
    if (!line) {
      InitSay("ERROR: Cannot open the serial device " + settings.serialDevice + ": " + std::strerror(errno));
      throw VisitEnded(kExitSerialDevice);
    }
  } else if (caller.commType == 2 && IsOpenSocket(caller.socketHandle)) {
    // A front-door caller who stops reading is given up sooner than a
    // board's: the front door faces the open internet.
    const int stall = settings.listen ? kFrontWriteStallMs : 0;
    const int fd = static_cast<int>(caller.socketHandle);
    line = settings.plainSocket ? OpenPlainSocketLine(fd, stall) : OpenTelnetLine(fd, stall);
  }
  if (line && settings.sysopMirror) {
    // A line of its own, and the sysop asked to watch: standard output
    // mirrors the caller's screen, and a terminal on standard input types
    // for the caller.  Only on request, since a board that runs its doors
    // on a pty (and leaves the caller's socket open as well) forwards that
    // pty to the caller too: every screen would arrive twice, interleaved
    // at random, and the caller's keys would come by two ways.
    local.screenFd = STDOUT_FILENO;
    local.utf8 = SysopTerminalIsUtf8();
    if (::isatty(STDIN_FILENO)) {
      local.keyboardFd = STDIN_FILENO;
      local.keyboardMode = std::make_unique<RawTerminal>(STDIN_FILENO);
    }
  } else if (!line) {
    // The board's pipes or pty: they are the caller's, not the sysop's.
    line = OpenStdioLine(STDIN_FILENO, STDOUT_FILENO);
  }
  return std::make_unique<Door>(std::move(line), std::move(settings), std::move(caller), std::move(local));
}

std::unique_ptr<Door> OpenLocalConsole() {
  InitStandardDescriptors();
  WatchEndSignals();
  DoorSettings settings;
  CallerInfo caller;
  caller.local = true;
  caller.ansi = true;
  caller.minutesLeft = 0;
  caller.firstName = settings.sysopFirst;
  caller.lastName = settings.sysopLast;
  return InitLocalDoor(std::move(settings), std::move(caller), SysopTerminalIsUtf8(), true);
}

}  // namespace doorkit
