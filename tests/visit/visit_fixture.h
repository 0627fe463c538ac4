// A visit over a scripted line in a temporary game directory, with a roster
// of plain players to start from and the decoded screen to look at.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/data/roster.h"
#include "game/console/console.h"
#include "game/play.h"
#include "game/visit.h"
#include "tests/console/console_fixture.h"

namespace visittest {

using consoletest::CountingLine;
using consoletest::Decode;
using consoletest::TempWorkDir;

struct VisitRig {
  TempWorkDir dir;
  CountingLine* line = nullptr;
  std::unique_ptr<doorkit::Door> door;
  std::unique_ptr<Visit> visit;

  explicit VisitRig(std::string keys = {}, doorkit::DoorSettings settings = {}, bool local = false) {
    auto l = std::make_unique<CountingLine>(std::move(keys));
    line = l.get();
    doorkit::CallerInfo caller;
    caller.firstName = "Ann";
    caller.lastName = "Bonny";
    caller.local = local;
    caller.node = 3;
    door = std::make_unique<doorkit::Door>(std::move(l), std::move(settings), caller);
    visit = std::make_unique<Visit>(*door);
    visit->firstName = caller.firstName;
    visit->lastName = caller.lastName;
    visit->roster = BlankRoster();
    visit->rosterAtLoad = visit->roster;
    SeedRandomWith(visit->rng, 12345);
  }
  Visit& v() { return *visit; }

  // Adds a new player with a handle in the next slot and makes it the caller's.
  int AddPlayer(const std::string& first, const std::string& last, const std::string& handle) {
    int slot = CountPlayers(v().roster) + 1;
    SlotOf(v().roster, slot) = NewPlayerSlot(slot, first, last, "ENGLISH", handle, 0, 100);
    v().count = slot;
    v().slot = slot;
    return slot;
  }
  // Writes the in-memory roster as the files on disk (and the merge base).
  void SaveFiles() {
    (void)LoadRoster(".");
    WriteRosterFiles(".", v().roster);
    v().rosterAtLoad = v().roster;
  }

  std::string Text() {
    door->Flush();
    return Decode(line->output()).text;
  }
  // The screen's text as lines (CR LF ends a line; clear-screen sequences
  // are dropped by the decoder).
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    std::string text = Text();
    size_t pos = 0;
    while (pos <= text.size()) {
      size_t end = text.find("\r\n", pos);
      if (end == std::string::npos) end = text.size();
      lines.push_back(text.substr(pos, end - pos));
      pos = end + 2;
    }
    return lines;
  }
  void Type(std::string_view keys) { line->Type(keys); }
};

inline std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace visittest
