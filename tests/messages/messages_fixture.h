// Three players in a temporary game directory and a visit of one of them
// over a scripted line; the screen decoded to text, the mailboxes as files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console_fixture.h"
#include "game/data/roster.h"
#include "game/messages/maillock.h"
#include "game/messages/messages.h"
#include "game/visit.h"

namespace mailtest {

inline constexpr int kAnne = 1;   // handle "`%Anne", the caller unless a test moves
inline constexpr int kMark = 2;   // handle "Mark"
inline constexpr int kBess = 3;   // handle "Bess"

// A handle as stored: padded to 20.
inline std::string Stored(const std::string& handle) { return PaddedName(handle); }

struct Post {
  consoletest::TempWorkDir dir;
  consoletest::ConsoleVisit visit;

  explicit Post(std::string keys = {}) : visit(std::move(keys)) {
    Visit& v = visit.v();
    v.firstName = "Ann";
    v.lastName = "Bonny";
    v.roster = BlankRoster();
    SlotOf(v.roster, kAnne) = NewPlayerSlot(kAnne, "Ann", "Bonny", "ENGLISH", "`%Anne", 1, 500);
    SlotOf(v.roster, kMark) = NewPlayerSlot(kMark, "Mary", "Read", "ENGLISH", "Mark", 0, 500);
    SlotOf(v.roster, kBess) = NewPlayerSlot(kBess, "Bess", "Smith", "DUTCH", "Bess", 1, 500);
    v.slot = kAnne;
    v.count = 3;
    SaveFiles();
  }
  // The in-memory roster as the files on disk: letters go to the slot a
  // player has there.
  void SaveFiles() {
    (void)LoadRoster(".");   // creates the files the first time
    WriteRosterFiles(".", v().roster);
    v().rosterAtLoad = v().roster;
  }
  Visit& v() { return visit.v(); }
  // Another node removes the player in `slot` from the roster on disk (the
  // later players move down a slot, mailboxes and all); this visit's roster
  // still has everybody where he was.
  void RemoveOnDisk(int slot) {
    PlayerRoster disk = v().roster;
    RemovePlayer(".", disk, slot);
    WriteRosterFiles(".", disk);
  }
  // The visit goes on as another player (the recipient logging on).
  void Become(int slot) { v().slot = slot; }

  void Type(std::string_view keys) { visit.line->Type(keys); }
  std::string Text() { return visit.Screen().text; }
  void ClearOutput() {
    visit.door->Flush();
    visit.line->ClearOutput();
  }
  // The lines where the reads of keys fell (see CountingLine).
  const std::vector<size_t>& Reads() const { return visit.line->readsAtLine; }

  bool HasMailbox(int slot) const { return dir.Has(MailboxName(slot)); }
  // A mailbox's lines, as on disk (CR LF taken off).
  std::vector<std::string> Mailbox(int slot) const {
    std::vector<std::string> lines;
    std::ifstream in(dir.path() / MailboxName(slot), std::ios::binary);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }
  void WriteMailbox(int slot, const std::vector<std::string>& lines) const {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    dir.Write(MailboxName(slot), bytes);
  }
  // The mailboxes and the reader's copies of them in the game directory.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      std::string name = entry.path().filename().string();
      if ((name[0] == 'M' || name[0] == 'm') && !name.ends_with(".LCK")) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

// A player's letter as the writer stores it.
inline std::vector<std::string> PlayerLetter(const std::vector<std::string>& body, const std::string& handle) {
  std::vector<std::string> lines = body;
  lines.push_back("`2SENT FROM: `%" + Stored(handle));
  lines.push_back("`2END");
  lines.push_back(Stored(handle));
  return lines;
}

inline std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// How often `needle` occurs in `text`.
inline int Occurrences(const std::string& text, const std::string& needle) {
  int n = 0;
  for (size_t p = text.find(needle); p != std::string::npos; p = text.find(needle, p + 1)) ++n;
  return n;
}

}  // namespace mailtest
