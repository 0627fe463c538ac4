// The door log: who played when, and how each visit ended.
//
// DOOR.LOG, beside ERROR.LOG in the game directory, gets one text line per
// visit event: the start (node, caller, kind of line), the end (normal,
// carrier lost, time limit, inactivity, error), and the deaths, promotions,
// claims and fights of the visit.  A line is
//
//   2026-12-24 10:41:03  node 3  Laura Kim  start  telnet
//
// Each line is appended in one write under an exclusive flock, so the lines
// of several nodes never mix.  When a line would take the file past the cap
// (DOORLOGSIZE kilobytes), the file is first renamed to DOOR.OLD, replacing
// the one before it: the log never takes more than twice its cap.  DOORLOG
// OFF turns it off.  A log that cannot be written never stops the visit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "doorkit/doorkit.h"

struct Visit;

inline constexpr const char* kDoorLogName = "DOOR.LOG";
inline constexpr const char* kDoorLogOldName = "DOOR.OLD";

// What a line says, before it is stamped.
struct DoorLogEntry {
  int node = 0;
  std::string caller;   // the board's first and last name
  std::string event;    // start, end, death, promotion, claim, fight
  std::string detail;
};

// The line without its line end: the local time "YYYY-MM-DD HH:MM:SS",
// then the fields two blanks apart.  Control characters and colour codes
// in a name or detail never reach the file: a caller's name cannot start
// a line of its own.
[[nodiscard]] std::string DoorLogLine(std::string_view stamp, const DoorLogEntry& entry);
[[nodiscard]] std::string DoorLogStamp();

// Appends one line (its line end added) to DOOR.LOG in `directory` under
// the log's lock, rotating first when the file would pass `capBytes` (0: no
// cap).  False when it could not.
[[nodiscard]] bool AppendDoorLog(const std::string& directory, std::string_view line, uint64_t capBytes);

// How a visit ended, in the log's words: "normal", "carrier lost", "time
// limit", "inactivity", "error 2 (open players1.dat)", or "exit code 40".
[[nodiscard]] std::string DoorLogEnding(const doorkit::VisitEnded& how);
// The caller's kind of line: local, serial, telnet or stdio.
[[nodiscard]] std::string DoorLogLineKind(const doorkit::Door& door);

// The last visit on `node` that the log shows started and never ended,
// from the log's last 64 kilobytes: its caller, or nothing when the node's
// last line is an end (or the log shows the node not at all).
[[nodiscard]] std::optional<std::string> DoorLogOpenVisit(const std::string& directory, int node);

// The start of the visit `v`: first the end of the node's visit before,
// when a killed door left it without one ("end  not recorded: ..."), then
// the start line, then one line for each control-file line the door ignores
// or reads otherwise than written (teskcfg --check names them too).  Never
// throws.
void DoorLogVisitStart(Visit& v, std::string_view lineKind, const std::string& directory = ".");

// An event of the visit `v`, when the control file leaves the log on.
// Never throws.
void DoorLogEvent(Visit& v, std::string_view event, std::string_view detail, const std::string& directory = ".");
