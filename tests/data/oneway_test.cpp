// The game's sources, read as text: a record other than the visit's own is
// changed in one place only, the one way to change another player
// (game/data/otherplayer.cpp), and the roster's own layer (the save, the
// join, the purge, the roll-over).  Everywhere else a place changes the
// caller's own record (the accessors on the visit, or the roster ones on
// v.slot), or another's through the records the one way hands it.
//
// What is looked for, outside the files allowed:
// - a roster accessor that writes (SetStat, AddPurse, PutItem, ...) called
//   on a roster and a slot that is not v.slot;
// - a slot's whole record assigned (SlotOf(...) = ...);
// - a change handed to WithRosterLock (a lambda; "{}" is only a save), or
//   the lower steps of the save (ChangeRosterUnderLock, ChangeRosterInPlace,
//   WriteRosterFiles, RemovePlayer);
// - an island locations file named by the slot the visit holds (it is the
//   slot found by name at that moment: WithPlayerOnDisk, or the record's
//   SlotNumber under the roster lock);
// - the Black Isle's file read anywhere but the Black Island, so that the
//   first ruler of a new game is created in one place.
// The scanner is tried first on a few lines that must and must not be
// found, so that a rule that matches nothing cannot pass unseen.
#include <gtest/gtest.h>

#include "tests/support/source_text.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The files allowed to change other records, each for its reason.
const std::set<std::string> kAllowed = {
    "game/data/otherplayer.cpp",    // the one way
    "game/data/visitroster.cpp",    // the save and the join
    "game/data/purge.cpp",          // the purge by date
    "game/visit/daily.cpp",         // the roll-over: everyone revived, the purge
    "game/visit/logon.cpp",         // the caller's new day, before he plays
    "game/visit/newplayer.cpp",     // the newcomer's record, before it is saved
};

// The first arguments of the call whose "(" is at `open`, split at commas
// outside brackets; at most `want`.
std::vector<std::string> FirstArguments(const std::string& code, size_t open, size_t want) {
  std::vector<std::string> args(1);
  int depth = 0;
  for (size_t i = open + 1; i < code.size() && args.size() <= want; ++i) {
    const char c = code[i];
    if (c == '(' || c == '[' || c == '{') ++depth;
    if (c == ')' || c == ']' || c == '}') {
      if (depth == 0) break;
      --depth;
    }
    if (c == ',' && depth == 0) {
      args.emplace_back();
      continue;
    }
    if (c != ' ' && c != '\n') args.back() += c;
  }
  if (args.size() > want) args.resize(want);
  return args;
}

// What one file does that only the allowed files may.
std::vector<std::string> Findings(const std::string& text) {
  const std::string code = testsupport::CodeOnly(text);
  std::vector<std::string> found;
  static const std::regex writer(
      R"(\b(SetStat|AddStat|SetPurse|AddPurse|SetWord|SetName|SetPaddedName|PutItem|AddBonus|ChangeWeaponBonus|ChangeArmourBonus|RepairLevel)\s*\()");
  for (auto it = std::sregex_iterator(code.begin(), code.end(), writer); it != std::sregex_iterator(); ++it) {
    const size_t open = static_cast<size_t>(it->position() + it->length() - 1);
    const std::vector<std::string> args = FirstArguments(code, open, 2);
    if (args.size() < 2 || args[0] == "v") continue;   // the caller's own, through the visit
    // A declaration or definition names its parameters' types.
    if (args[0].find('&') != std::string::npos || args[0].find("Visit") != std::string::npos) continue;
    if (args[1] == "v.slot") continue;
    found.push_back((*it)[1].str() + "(" + args[0] + ", " + args[1] + ", ...)");
  }
  static const std::regex whole(R"(\bSlotOf\s*\([^;]*\)\s*=[^=])");
  for (auto it = std::sregex_iterator(code.begin(), code.end(), whole); it != std::sregex_iterator(); ++it)
    found.push_back("a whole record assigned: " + it->str());
  static const std::regex change(R"(\bWithRosterLock\s*\(\s*\w+\s*,\s*(\[|[A-Za-z_]))");
  for (auto it = std::sregex_iterator(code.begin(), code.end(), change); it != std::sregex_iterator(); ++it)
    found.push_back("a change under the roster lock: " + it->str());
  static const std::regex lower(R"(\b(ChangeRosterUnderLock|ChangeRosterInPlace|WriteRosterFiles|RemovePlayer)\s*\()");
  for (auto it = std::sregex_iterator(code.begin(), code.end(), lower); it != std::sregex_iterator(); ++it)
    found.push_back("the save's own step: " + it->str());
  static const std::regex island(R"(\bIslandFileName\s*\(\s*(v\.slot|GetStat\s*\(\s*v\s*,))");
  for (auto it = std::sregex_iterator(code.begin(), code.end(), island); it != std::sregex_iterator(); ++it)
    found.push_back("an island file by the visit's slot: " + it->str());
  return found;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> GameSources() {
  std::vector<std::string> files;
  const fs::path root = fs::path(TESK_SOURCE_DIR);
  for (const auto& e : fs::recursive_directory_iterator(root / "game")) {
    const std::string ext = e.path().extension().string();
    if (e.is_regular_file() && (ext == ".cpp" || ext == ".h"))
      files.push_back(fs::relative(e.path(), root).generic_string());
  }
  return files;
}

struct ScanCase {
  const char* code;
  bool found;
};

TEST(OneWay, TheScannerFindsWhatItLooksForAndNothingElse) {
  const ScanCase cases[] = {
      {"AddPurse(disk, o, Purse::Gold, 5);", true},
      {"SetStat(r, slot, Stat::IsDead, 1);", true},
      {"SetStat(\n    disk, FindPlayerSlot(disk, a, b), Stat::IsDead, 1);", true},
      {"SetPaddedName(v.roster, other, NameField::Handle, x);", true},
      {"SlotOf(disk, 3) = NewPlayerSlot(3, a, b, c, d, 0, 0);", true},
      {"WithRosterLock(v, [&](PlayerRoster& d) { });", true},
      {"WithRosterLock(v, change);", true},
      {"WriteRosterFiles(\".\", disk);", true},
      {"IslandFileName(GetStat(v, Stat::SlotNumber));", true},
      {"AddPurse(v, Purse::Gold, -2000);", false},
      {"SetStat(v, Stat::IsDead, GetStat(disk, o, Stat::IsDead));", false},
      {"ChangeArmourBonus(v.roster, v.slot, bonus);", false},
      {"WithRosterLock(v, {});", false},
      {"his.Set(Stat::Fortification, 0); MovePurse(o, a, Purse::Gold, 5);", false},
      {"if (SlotOf(disk, 3) == mine) {}", false},
      {"// AddPurse(disk, o, Purse::Gold, 5);", false},
      {"WriteColouredLine(v, \"SetStat(disk, o, 1)\");", false},
      {"IslandFileName(slot);", false},
  };
  for (const ScanCase& c : cases) EXPECT_EQ(!Findings(c.code).empty(), c.found) << c.code;
}

TEST(OneWay, OnlyTheOneWayAndTheRostersOwnLayerChangeAnotherRecord) {
  const std::vector<std::string> files = GameSources();
  ASSERT_GT(files.size(), 20u) << TESK_SOURCE_DIR;
  for (const std::string& file : files) {
    if (kAllowed.count(file)) continue;
    for (const std::string& what : Findings(ReadAll(fs::path(TESK_SOURCE_DIR) / file)))
      ADD_FAILURE() << file << ": " << what;
  }
  // The one way is where the writes are: the rules above would find them.
  EXPECT_FALSE(Findings(ReadAll(fs::path(TESK_SOURCE_DIR) / "game/data/otherplayer.cpp")).empty());
  for (const std::string& allowed : kAllowed)
    EXPECT_TRUE(fs::exists(fs::path(TESK_SOURCE_DIR) / allowed)) << allowed << " is allowed but gone";
}

TEST(OneWay, OnlyTheBlackIslandReadsTheRulersFile) {
  static const std::regex reader(R"(\bBlackIsleRuler\s*\()");
  for (const std::string& file : GameSources()) {
    if (file == "game/sea/blackisland.cpp" || file.rfind("game/data/", 0) == 0) continue;
    const std::string code = testsupport::CodeOnly(ReadAll(fs::path(TESK_SOURCE_DIR) / file));
    EXPECT_FALSE(std::regex_search(code, reader)) << file << " reads Black.txt with a first ruler of its own";
  }
}

}  // namespace
