// Exit handling: how the program ended, on the screen and in ERROR.LOG.
//
// Every end of a visit passes through ExitLog once.  A normal end shows
// "Normal Termination"; a run-time error (a VisitEnded carrying an error
// number) appends the ten-line run-time report, and any other non-zero exit
// code the five-line termination report, to ERROR.LOG in the game directory.
// Reports are DOS text (CR LF), appended in one write under an exclusive
// lock so that the reports of several nodes never interleave.  A log that
// cannot be written is reported on the local screen and never stops what
// follows (the roster save).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "doorkit/doorkit.h"

struct LogDate {
  int month = 1;
  int day = 1;
  int year = 1980;
};
using DateClock = std::function<LogDate()>;
// Today by the local clock.
LogDate TodayDate();

// The 16-character category of an error number ("DOS ERROR      :" ...).
std::string ErrorCategory(int number);
// The category followed directly by the description, or the number when the
// table has none.
std::string ErrorText(int number);
// The log text of an exit code, and its screen line (empty when none).
std::string ExitCodeLogText(int code);
std::string_view ExitCodeScreenLine(int code);

// Where a run-time error happened, as the two address lines show it.  The
// program has no segmented addresses: a site's name is folded into a stable
// 32-bit value, so that reports from the same place carry the same address;
// an error with no site gives 0000:0000.
struct ErrorAddress {
  uint16_t segment = 0;
  uint16_t offset = 0;
};
ErrorAddress AddressFor(std::string_view where);

// "Date : m/d/yyyy".
std::string DateLine(const LogDate& date);
// The reports as lines, without line ends.
std::vector<std::string> RuntimeReport(const LogDate& date, int errorNumber, ErrorAddress address);
std::vector<std::string> TerminationReport(const LogDate& date, int exitCode);

// Appends `text` to the file in one write under an exclusive flock, opening
// (or creating) it with up to 15 tries.  False when it could not.
[[nodiscard]] bool AppendToLog(const std::string& path, std::string_view text);

struct ExitLogOptions {
  LogDate date;
  std::string directory = ".";
  // The one-second wait after an exit code's screen line, so that the caller
  // can read it before the line drops; tests turn it off.
  bool waitAfterScreenLine = true;
};

// Shows and logs how the visit ended.  `door` may be null when the kit ended
// the program before there was a line (a missing control file): the local
// lines then go to standard error.  Never throws; false when a report was due
// and ERROR.LOG could not be written.
bool ExitLog(doorkit::Door* door, const doorkit::VisitEnded& how, const ExitLogOptions& options);
