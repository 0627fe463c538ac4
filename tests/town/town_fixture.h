// A new player in slot 1 of a visit over a scripted line, in a temporary
// game directory holding the roster files (the island claim saves at once)
// and the default equipment tables; the screen decoded to text.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include "console_fixture.h"
#include "game/data/roster.h"
#include "game/town/town.h"
#include "game/visit.h"
#include "script.h"

namespace towntest {

struct Town {
  consoletest::TempWorkDir dir;
  consoletest::ConsoleVisit visit;

  explicit Town(std::string keys = {}) : visit(std::move(keys)) {
    Visit& v = visit.v();
    v.firstName = "Ann";
    v.lastName = "Bonny";
    v.roster = BlankRoster();
    SlotOf(v.roster, 1) = NewPlayerSlot(1, "Ann", "Bonny", "England", "`%Anne", 1, 500);
    v.slot = 1;
    v.count = 1;
    v.entered = true;
    v.equipment = DefaultEquipmentTables();
    LoadCreatureTables(v, 1);
    SaveFiles();
  }
  Visit& v() { return visit.v(); }

  // A second player, in the next slot; the caller stays in slot 1.
  int AddOther(const std::string& first, const std::string& handle) {
    int slot = CountPlayers(v().roster) + 1;
    SlotOf(v().roster, slot) = NewPlayerSlot(slot, first, "Smith", "Spain", handle, 0, 100);
    v().count = slot;
    SaveFiles();
    return slot;
  }
  // The in-memory roster as the files on disk and the merge base.
  void SaveFiles() {
    (void)LoadRoster(".");   // creates the files the first time
    WriteRosterFiles(".", v().roster);
    v().rosterAtLoad = v().roster;
  }

  void Type(std::string_view keys) { visit.line->Type(keys); }
  int Stat(::Stat field) { return GetStat(v(), field); }
  void Set(::Stat field, int value) { SetStat(v(), field, value); }
  int32_t Purse(::Purse field) { return GetPurse(v(), field); }
  void SetPurseTo(::Purse field, int32_t value) { SetPurse(v(), field, value); }
  std::string Name(NameField field) { return GetName(v(), field); }
  std::string Text() { return visit.Screen().text; }
  void ClearOutput() {
    visit.door->Flush();
    visit.line->ClearOutput();
  }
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
