// Visits over a scripted line, the way every test of the game builds one:
// a door for the test caller over a line that counts the lines written at
// each key, the visit around it, and a decoder that turns the bytes the
// door wrote into (colour, text) runs.  VisitRig and PlayerRig also work in
// a scratch game directory of their own.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "doorkit/doorkit.h"
#include "game/data/roster.h"
#include "game/visit/visit.h"
#include "tests/support/scratch.h"

namespace testsupport {

// Remembers how many lines had been written each time a key was read, so a
// test sees where the pauses fell.
class CountingLine : public doorkit::MemoryLine {
 public:
  using MemoryLine::MemoryLine;
  int ReadByte(int timeoutMs) override {
    Flush();
    size_t lines = 0;
    for (size_t p = output().find("\r\n"); p != std::string::npos; p = output().find("\r\n", p + 2))
      ++lines;
    readsAtLine.push_back(lines);
    return MemoryLine::ReadByte(timeoutMs);
  }
  std::vector<size_t> readsAtLine;
};

struct ColourRun {
  int colour;
  std::string text;
  bool operator==(const ColourRun&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const ColourRun& r) {
  return os << "{" << r.colour << ", \"" << r.text << "\"}";
}

// Follows SGR sequences (bold, 30-37, 90-97, reset) and drops every other
// escape sequence; text between them is grouped by foreground colour.
struct Decoded {
  std::vector<ColourRun> runs;
  int colour = 7;
  std::string text;   // all text, no escapes
};

inline Decoded Decode(const std::string& bytes, int startColour = 7) {
  static const int kFromAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  Decoded d;
  int fg = startColour & 7;
  bool bold = startColour >= 8;
  auto colour = [&] { return fg + (bold ? 8 : 0); };
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      size_t j = i + 2;
      while (j < bytes.size() && !(bytes[j] >= '@' && bytes[j] <= '~')) ++j;
      if (j < bytes.size() && bytes[j] == 'm') {
        std::string params = bytes.substr(i + 2, j - i - 2);
        if (params.empty()) params = "0";
        size_t p = 0;
        while (p <= params.size()) {
          size_t q = params.find(';', p);
          if (q == std::string::npos) q = params.size();
          int n = std::atoi(params.substr(p, q - p).c_str());
          if (n == 0) fg = 7, bold = false;
          else if (n == 1) bold = true;
          else if (n == 22) bold = false;
          else if (n >= 30 && n <= 37) fg = kFromAnsi[n - 30];
          else if (n == 39) fg = 7;
          else if (n >= 90 && n <= 97) fg = kFromAnsi[n - 90], bold = true;
          p = q + 1;
        }
      }
      i = j;
      continue;
    }
    d.text.push_back(bytes[i]);
    if (d.runs.empty() || d.runs.back().colour != colour()) d.runs.push_back({colour(), ""});
    d.runs.back().text.push_back(bytes[i]);
  }
  d.colour = colour();
  return d;
}

// A door for the test caller, Ann Bonny, on a remote line of node 3 unless
// told otherwise.
inline std::unique_ptr<doorkit::Door> MakeDoor(std::unique_ptr<doorkit::Line> line,
                                               doorkit::DoorSettings settings = {}, bool local = false,
                                               int node = 3) {
  doorkit::CallerInfo caller;
  caller.firstName = "Ann";
  caller.lastName = "Bonny";
  caller.local = local;
  caller.node = node;
  return std::make_unique<doorkit::Door>(std::move(line), std::move(settings), caller);
}

// A door and a visit over a counting line; the screen as bytes, decoded,
// as text or as lines.
struct LineVisit {
  CountingLine* line = nullptr;
  std::unique_ptr<doorkit::Door> door;
  std::unique_ptr<Visit> visit;

  explicit LineVisit(std::string keys = {}, doorkit::DoorSettings settings = {}, bool local = false) {
    auto l = std::make_unique<CountingLine>(std::move(keys));
    line = l.get();
    door = MakeDoor(std::move(l), std::move(settings), local);
    visit = std::make_unique<Visit>(*door);
  }
  Visit& v() { return *visit; }
  void Type(std::string_view keys) { line->Type(keys); }
  std::string Output() {
    door->Flush();
    return line->output();
  }
  void ClearOutput() {
    door->Flush();
    line->ClearOutput();
  }
  Decoded Screen() { return Decode(Output()); }
  std::string Text() { return Screen().text; }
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
};

// The visit's roster written as the files of the working directory (created
// the first time), and made the base of the next save's merge.
inline void SaveRosterFiles(Visit& v) {
  (void)LoadRoster(".");
  WriteRosterFiles(".", v.roster);
  v.rosterAtLoad = v.roster;
}

// A visit in a scratch game directory, with an empty roster to add players
// to and a fixed seed.
struct VisitRig : LineVisit {
  WorkDir dir;

  explicit VisitRig(std::string keys = {}, doorkit::DoorSettings settings = {}, bool local = false)
      : LineVisit(std::move(keys), std::move(settings), local) {
    visit->firstName = "Ann";
    visit->lastName = "Bonny";
    visit->roster = BlankRoster();
    visit->rosterAtLoad = visit->roster;
    SeedRandomWith(visit->rng, 12345);
  }

  // Adds a new player with a handle in the next slot and makes it the caller's.
  int AddPlayer(const std::string& first, const std::string& last, const std::string& handle) {
    int slot = CountPlayers(v().roster) + 1;
    SlotOf(v().roster, slot) = NewPlayerSlot(slot, first, last, "ENGLISH", handle, 0, 100);
    v().count = slot;
    v().slot = slot;
    return slot;
  }
  void SaveFiles() { SaveRosterFiles(v()); }
};

// A player who has entered, in slot 1 of a visit in a scratch game
// directory: Ann Bonny, "`%Anne", a new player of level 1 with 500 gold,
// facing the creatures of level 1.
struct PlayerRig {
  WorkDir dir;
  LineVisit visit;

  explicit PlayerRig(std::string keys = {}) : visit(std::move(keys)) {
    Visit& v = visit.v();
    v.roster = BlankRoster();
    SlotOf(v.roster, 1) = NewPlayerSlot(1, "Ann", "Bonny", "England", "`%Anne", 1, 500);
    v.slot = 1;
    v.count = 1;
    v.entered = true;
    LoadCreatureTables(v, 1);
  }
  Visit& v() { return visit.v(); }
  int Stat(::Stat field) { return GetStat(v(), field); }
  void Set(::Stat field, int value) { SetStat(v(), field, value); }
  int32_t Purse(::Purse field) { return GetPurse(v(), field); }
  std::string Text() { return visit.Text(); }
};

}  // namespace testsupport
