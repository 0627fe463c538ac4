// A new player in slot 1 of a visit over a scripted line, in a temporary
// game directory holding the roster files (the island claim saves at once)
// and the default equipment tables; the screen decoded to text.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include "game/data/roster.h"
#include "game/town/town.h"
#include "game/visit/visit.h"
#include "tests/console/console_fixture.h"
#include "tests/support/dice_script.h"
#include "tests/support/visit_rig.h"

namespace towntest {

struct Town : testsupport::PlayerRig {
  explicit Town(std::string keys = {}) : PlayerRig(std::move(keys)) {
    v().firstName = "Ann";
    v().lastName = "Bonny";
    v().equipment = DefaultEquipmentTables();
    SaveFiles();
  }

  // A second player, in the next slot; the caller stays in slot 1.
  int AddOther(const std::string& first, const std::string& handle) {
    int slot = CountPlayers(v().roster) + 1;
    SlotOf(v().roster, slot) = NewPlayerSlot(slot, first, "Smith", "Spain", handle, 0, 100);
    v().count = slot;
    SaveFiles();
    return slot;
  }
  // The in-memory roster as the files on disk and the merge base.
  void SaveFiles() { testsupport::SaveRosterFiles(v()); }

  void Type(std::string_view keys) { visit.Type(keys); }
  void SetPurseTo(::Purse field, int32_t value) { SetPurse(v(), field, value); }
  std::string Name(NameField field) { return GetName(v(), field); }
  void ClearOutput() { visit.ClearOutput(); }
  // The lines of today's news, as on disk.
  std::vector<std::string> News() {
    std::vector<std::string> lines;
    std::ifstream in(dir.path() / "Tnews.txt", std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }
};

// Cases print as their sentence (gtest would dump their bytes otherwise);
// a test file takes it with `using towntest::PrintTo;` in the namespace of
// its cases.
template <class Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// A test name from a case's sentence: letters and digits kept, the rest "_".
struct CaseNamer {
  template <class Info>
  std::string operator()(const Info& p) const {
    std::string n;
    for (const char* c = p.param.name; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return n;
  }
};
inline constexpr CaseNamer CaseName{};

// How often `needle` occurs in `text`.
inline int Occurrences(const std::string& text, const std::string& needle) {
  int n = 0;
  for (size_t p = text.find(needle); p != std::string::npos; p = text.find(needle, p + 1)) ++n;
  return n;
}

}  // namespace towntest
