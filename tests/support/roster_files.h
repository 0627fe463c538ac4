// The three roster files as bytes: a roster encoded the way the game writes
// it, and decoded back from what a test found on disk.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/data/roster.h"

namespace testsupport {

// The bytes of kNamesFile, kStatsFile and kPurseFile, in that order.
inline std::array<std::string, 3> EncodeRosterFiles(const PlayerRoster& roster) {
  std::array<uint8_t, kNamesFileBytes> names{};
  std::array<uint8_t, kStatsFileBytes> stats{};
  std::array<uint8_t, kPurseFileBytes> purse{};
  EncodeNames(roster, names);
  EncodeStats(roster, stats);
  EncodePurse(roster, purse);
  auto bytes = [](const auto& a) { return std::string(a.begin(), a.end()); };
  return {bytes(names), bytes(stats), bytes(purse)};
}

// The roster of three files of their full sizes (the caller checks them).
inline PlayerRoster DecodeRosterFiles(const std::string& names, const std::string& stats,
                                      const std::string& purse) {
  PlayerRoster roster = BlankRoster();
  DecodeNames(reinterpret_cast<const uint8_t*>(names.data()), roster);
  DecodeStats(reinterpret_cast<const uint8_t*>(stats.data()), roster);
  DecodePurse(reinterpret_cast<const uint8_t*>(purse.data()), roster);
  return roster;
}

}  // namespace testsupport
