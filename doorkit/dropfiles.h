// The drop-file readers: one per layout, each a pure function from the
// file's bytes to what the board said about the caller.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/controlfile.h"

namespace doorkit {

struct CallerInfo;

// The file names to look for, in order, in the drop-file directory for a
// type and node (DORINFO has several forms above node 9).  Empty for Local.
std::vector<std::string> DropFileCandidates(tesk::DropType type, int node);

// The exit code for a drop file that is missing: 4 for the DORINFO family,
// 9 for DOOR.SYS, and a code of our own for each other file, which the exit
// log shows as a number: PCBOARD.SYS 10, INFO.BBS 11, SFDOORS.DAT 12,
// CHAIN.TXT 13, JUMPER.DAT 14, TRIBBS.SYS 15, CALLINFO.BBS 16, DOOR32.SYS 17.
int MissingDropFileExitCode(tesk::DropType type);

// Reads a drop file.  Fields are cut to their sizes; a file too damaged to
// name the caller gives nothing.  `settings` supplies what the file does not
// carry (COLOR1 for DORINFO, the node from /N for the node-less layouts).
std::optional<CallerInfo> ParseDropFile(tesk::DropType type, std::string_view bytes,
                                        const tesk::DoorSettings& settings);

// The project's name rule: trim, split at the first blank, keep the case and
// the inner blanks of the rest, cut each part to 30.
void SplitFullName(std::string_view full, std::string& first, std::string& last);

}  // namespace doorkit
