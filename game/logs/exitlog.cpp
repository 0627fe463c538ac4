// The error log: the report layouts, the error and exit-code texts, and the
// one appending writer.
#include "game/logs/exitlog.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

#include "shared/digits.h"
#include "shared/fileio.h"
#include "shared/localclock.h"

namespace {

// Turns the way a visit ended into report lines, sends a shortened form to the sysop and appends
// the full form to the log. ExitLog drives it: the run-time branch folds the error's site into an
// address and builds its report, the other branch looks the exit code up in a table, and both join
// their lines and hand them to the same locked append. The helpers for the local and caller's
// screens swallow what the door throws, so a lost line still lets the log be written.
constexpr int kLogOpenTries = 15;
constexpr const char* kLogName = "ERROR.LOG";

// Looked up by number from top to bottom. A number without an entry is printed as digits after its
// category, so 1 gives "DOS ERROR      :1".
struct ExitLogText {
  int number;
  const char* text;
};

constexpr ExitLogText kErrorDescriptions[] = {
    {2, "File not found"},
    {3, "Path not found"},
    {4, "Too many open files"},
    {5, "File access denied"},
    {6, "Bad file handle"},
    {12, "Bad file access code"},
    {15, "Bad drive number"},
    {16, "Can't remove current dir"},
    {17, "Can't rename across drives"},
    {100, "Disk read error, read past eof on Typed File"},
    {101, "Disk write error"},
    {102, "File not assigned"},
    {103, "File not open"},
    {104, "File not open for input"},
    {105, "File not open for output"},
    {106, "Bad numeric format"},
    {150, "Disk is write-protected"},
    {151, "Unknown diskette unit"},
    {152, "Drive not ready"},
    {153, "Unknown command"},
    {154, "CRC error in data"},
    {155, "Bad drive request structure length"},
    {156, "Disk seek error"},
    {157, "Unknown diskette type"},
    {158, "Sector not found"},
    {159, "Printer out of paper"},
    {160, "Device write fault"},
    {161, "Device read fault"},
    {162, "Hardware failure"},
    {200, "Division by zero"},
    {201, "Range check"},
    {202, "Stack overflow"},
    {203, "Heap overflow (Not enough memory to run)"},
    {204, "Bad pointer operation"},
    {205, "Floating point overflow"},
    {206, "Floating point underflow"},
    {207, "Bad floating point operation"},
};

// An empty screen text means the caller is told nothing: ExitLog then skips both the line and the
// wait, while the log text is still written.
struct ExitCodeText {
  int code;
  const char* log;
  const char* screen;
};

constexpr ExitCodeText kExitCodes[] = {
    {0, "Normal Termination", "Normal Termination"},
    {1, "Carrier Lost", "Carrier lost"},
    {2, "Time Limit Exceeded", "*** TIME LIMIT HAS EXPIRED ***"},
    {3, "User Inactivity Timeout", "User Inactive for 5+ minutes"},
    {4, "Cannot Find Dorinfo1.def", ""},
    {5, "Cannot Find ExitInfo.Bbs", ""},
    {6, "Directory Change/Read Error", ""},
    {7, "CTS Timeout", ""},
    {8, "Forced Exit via RAXIT Semaphore", ""},
    {9, "Cannot Find Door.Sys", ""},
};

// Joins the half-open range from..to, clipped to the lines there are, and ends each line with CR
// LF, the last one too.
std::string ExitLogJoin(const std::vector<std::string>& lines, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to && i < lines.size(); ++i) out += lines[i] + "\r\n";
  return out;
}

// Lines for the sysop only.  With no door they go to standard error, which
// is the sysop's terminal or the BBS's log when the door could not start.
void ExitLogLocal(doorkit::Door* door, const std::string& text) {
  // Only a successful local write returns from here. When the door throws, control falls through
  // and the text goes to standard error instead.
  try {
    if (door) {
      door->WriteLocal(text);
      return;
    }
  } catch (...) {
  }
  std::string plain;
  for (char c : text)
    if (c != '\r') plain.push_back(c);
  std::fwrite(plain.data(), 1, plain.size(), stderr);
  std::fflush(stderr);
}

// What failed, in words ("open players1.dat: Permission denied"), for the
// sysop: the report's layout has no room for it, so it goes to the local
// screen, and to standard error too when that is a log rather than a
// terminal (a board that runs the door on pipes keeps it there).
void ExitLogCause(doorkit::Door* door, const std::string& where) {
  if (where.empty()) return;
  const std::string line = "  Cause:   " + where + "\r\n";
  ExitLogLocal(door, line);
  // Without a door the call above has already written to standard error, so the test for a door
  // keeps the cause from appearing there twice.
  if (door && !::isatty(STDERR_FILENO)) ExitLogLocal(nullptr, line);
}

// A line on both screens.  A caller who has already gone cannot stop the
// log or the save, so a failed write is ignored here.
void ExitLogBoth(doorkit::Door* door, const std::string& line) {
  if (!door) {
    ExitLogLocal(nullptr, line + "\n");
    return;
  }
  try {
    door->WriteLine(line);
    door->Flush();
  } catch (...) {
  }
}

// The local message names the path that failed, and the false result travels up through ExitLog to
// its caller.
bool ExitLogAppend(doorkit::Door* door, const ExitLogOptions& options, const std::string& text) {
  std::string path = doorkit::ResolveFileName(options.directory, kLogName);
  if (AppendToLog(path, text)) return true;
  ExitLogLocal(door, "Cannot write " + path + "\r\n");
  return false;
}

}  // namespace

LogDate TodayDate() {
  std::tm local{};
  tesk::LocalTime(std::time(nullptr), local);
  // tm counts months from 0 and years from 1900, so tm_mon 11 and tm_year 126 become month 12 of
  // 2026.
  return {local.tm_mon + 1, local.tm_mday, local.tm_year + 1900};
}

std::string ErrorCategory(int number) {
  if (number >= 1 && number <= 99) return "DOS ERROR      :";
  if (number >= 100 && number <= 149) return "I/O ERROR      :";
  if (number >= 150 && number <= 199) return "CRITICAL ERROR :";
  if (number >= 200 && number <= 249) return "FATAL ERROR    :";
  // Reached by 0, negative numbers and everything from 250 up.
  return "UNKNOWN ERROR  :";
}

std::string ErrorText(int number) {
  for (const auto& e : kErrorDescriptions)
    if (e.number == number) return ErrorCategory(number) + e.text;
  return ErrorCategory(number) + std::to_string(number);
}

std::string ExitCodeLogText(int code) {
  for (const auto& e : kExitCodes)
    if (e.code == code) return e.log;
  return std::to_string(code);
}

// The view points at a string literal in the table, so it stays valid after the return. An unknown
// code gives an empty view, just as a known code without a screen text does.
std::string_view ExitCodeScreenLine(int code) {
  for (const auto& e : kExitCodes)
    if (e.code == code) return e.screen;
  return {};
}

ErrorAddress AddressFor(std::string_view where) {
  // Without this test an empty site would keep the hash's starting value and show as 811C:9DC5
  // instead of 0000:0000.
  if (where.empty()) return {};
  uint32_t h = 2166136261u;   // FNV-1a
  for (char c : where) {
    // The cast keeps bytes above 127 from being sign-extended where char is signed, which would
    // change the upper bits and give the same site another address.
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  // The upper 16 bits become the segment and the lower 16 the offset, so the two printed lines
  // together hold the whole hash.
  return {static_cast<uint16_t>(h >> 16), static_cast<uint16_t>(h & 0xFFFF)};
}

std::string DateLine(const LogDate& date) {
  return "Date : " + std::to_string(date.month) + "/" + std::to_string(date.day) + "/" +
         std::to_string(date.year);
}

// The order matters beyond the log: ExitLog picks the sysop's lines out of this list by index, so
// a line added or removed here must be matched there.
std::vector<std::string> RuntimeReport(const LogDate& date, int errorNumber, ErrorAddress address) {
  const std::string segment = tesk::HexPadded(address.segment, 4);
  const std::string offset = tesk::HexPadded(address.offset, 4);
  return {" ",
          "Error Log Generated by The Tesk",
          DateLine(date),
          "Run-time error occurred",
          "Exitcode = " + std::to_string(errorNumber),
          ErrorText(errorNumber),
          "Address of error:",
          std::string("  Segment: ") + segment,
          std::string("  Offset:  ") + offset,
          std::string(48, '-')};
}

std::vector<std::string> TerminationReport(const LogDate& date, int exitCode) {
  return {" ", "Error Log Generated by The Tesk", DateLine(date), "Program Termination",
          ExitCodeLogText(exitCode)};
}

bool AppendToLog(const std::string& path, std::string_view text) {
  int fd = -1;
  // Any failed open is tried again, with 5 ms between tries and none after the last, so a log that
  // cannot be opened costs about 70 ms of waiting.
  for (int attempt = 0; attempt < kLogOpenTries && fd < 0; ++attempt) {
    fd = OpenForWriting(path, O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (fd < 0 && attempt + 1 < kLogOpenTries)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (fd < 0) return false;
  // A signal can interrupt the wait for the lock, and EINTR asks again. O_APPEND places the write
  // at the file's end as it is then, so text another node added during the wait is not
  // overwritten.
  while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  // One write in practice; a short write on a nearly full disk continues.
  bool ok = WriteAllTo(fd, text) == 0;
  ::flock(fd, LOCK_UN);
  // Some file systems report a failed write only at close, so an error here counts as a lost
  // report.
  if (::close(fd) != 0) ok = false;
  return ok;
}

bool ExitLog(doorkit::Door* door, const doorkit::VisitEnded& how, const ExitLogOptions& options) {
  try {
    // Tested before the exit code, so a run-time error gets its own report whatever exit code it
    // carries.
    if (how.isRuntimeError()) {
      std::vector<std::string> report =
          RuntimeReport(options.date, how.errorNumber(), AddressFor(how.where()));
      // Indexes 2 to 8 run from the date to the offset, leaving out the blank line, the title and
      // the closing rule. The sysop is shown them before the append, so they are seen even if the
      // log cannot be written.
      ExitLogLocal(door, ExitLogJoin(report, 2, 9));
      ExitLogCause(door, how.where());
      return ExitLogAppend(door, options, ExitLogJoin(report, 0, report.size()));
    }
    // A normal end appends nothing, so it returns true: no report was due.
    if (how.exitCode() == 0) {
      ExitLogBoth(door, "Normal Termination");
      return true;
    }
    std::vector<std::string> report = TerminationReport(options.date, how.exitCode());
    ExitLogLocal(door, DateLine(options.date) + "\r\n \r\nProgram Termination\r\n" +
                           ExitCodeLogText(how.exitCode()) + "\r\n");
    // Logged before the caller's line and the pause, so the report does not wait on either. The
    // result is kept because the screen line is shown whether or not the append worked.
    bool logged = ExitLogAppend(door, options, ExitLogJoin(report, 0, report.size()));
    std::string_view screen = ExitCodeScreenLine(how.exitCode());
    // Code 2 shows its time limit line and may then pause; code 7 has an empty screen text and
    // goes straight to the return.
    if (!screen.empty()) {
      ExitLogBoth(door, std::string(screen));
      if (options.waitAfterScreenLine) std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    return logged;
  } catch (...) {
    // Running out of memory while building a report is the only way here.
    return false;
  }
}
