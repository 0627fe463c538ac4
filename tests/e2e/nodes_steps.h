// What the many-node scenarios share: a board's further nodes started in
// the first node's game directory, callers of the tests' own on the local
// console or a remote line, and the walks through the door's screens that
// change a player's amounts or leave the game.
//
// The harness gives every session a game directory of its own, so a further
// node is a shell that changes into the first node's directory and starts
// the door there.  Nodes are kept in step by the texts their screens show,
// never by waiting for a time.
#pragma once

#include <gmock/gmock.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/visit_scenarios.h"

namespace e2e::nodes {

using Env = std::vector<std::pair<std::string, std::string>>;

// The door's calendar for the scenarios: January 5th, 2027 unless a
// scenario moves it.
inline constexpr const char* kToday = "01052027";
inline Env Clock(const char* today = kToday) { return {{"TESK_TODAY", today}}; }

// DOOR.SYS for a caller: the fixture with the caller's name, and COM0 (the
// sysop at the console, a local visit) when `local`.
inline std::string CallerDoorSys(const std::string& realName, bool local = true) {
  std::string text = visit::DoorSysFor(realName);
  if (local && text.rfind("COM2:", 0) == 0) text.replace(0, 5, "COM0:");
  return text;
}

// A node of its own: the first of the board, in a fresh game directory.
inline Session StartNode(std::vector<File> files, const std::string& realName, Env env = Clock(),
                         bool local = true) {
  return Session::Start({.dropFile = File{"DOOR.SYS", CallerDoorSys(realName, local)},
                         .files = std::move(files),
                         .env = std::move(env)});
}

// A further node in `first`'s game directory.  `wrapper` goes before the
// door on its command line (a tracer, a change of user), already quoted.
inline Session JoinNode(const Session& first, const std::string& realName, Env env = Clock(), int node = 4,
                        const std::string& wrapper = "", bool local = true) {
  return Session::Start({
      .dropFile = File{"DOOR.SYS", CallerDoorSys(realName, local)},
      .args = {"-c", "cd '" + first.Dir() + "' && exec " + wrapper + " '" + DoorProgram() + "' /N" +
                         std::to_string(node) + " /P{drop}"},
      .env = std::move(env),
      .program = "/bin/sh",
  });
}

// A known player of the tests' own in `slot`, last seen on `lastPlayed`,
// asleep among the crates (waking at the docks).
inline void AddPlayer(PlayerRoster& r, int slot, const char* first, const char* last, const char* handle,
                      const std::string& lastPlayed, int32_t experience) {
  SlotOf(r, slot) = NewPlayerSlot(slot, first, last, "ENGLISH", handle, 0, 1000);
  SetName(r, slot, NameField::LastPlayed, lastPlayed);
  SetPurse(r, slot, Purse::Experience, experience);
}

// The game's files with today's news begun on the scenarios' calendar.
inline std::vector<File> GameFiles(const PlayerRoster& r, const char* today = kToday) {
  return e2e::GameFiles(r, today);
}

// From the docks to the main gate.
inline testing::AssertionResult DocksToTheGate(Session& s) {
  s.Type("R");
  if (auto r = s.WaitFor("Gullwrack: MAIN STREET"); !r) return r;
  s.Type("R");
  return s.WaitFor("Gullwrack: MAIN GATE");
}

// At the main gate: the sysop's hidden key (5000 experience in a local
// visit), then the status screen, which shows the experience the node now
// holds; back at the gate afterwards.
inline testing::AssertionResult GainAtTheGate(Session& s, int32_t expected) {
  s.Type("E");
  s.Type("V");
  const std::string shown = "EXPERIENCE       : " + std::to_string(expected);
  if (auto r = s.WaitFor(shown); !r) return r;
  s.Type(" ");
  return s.WaitFor("Gullwrack: MAIN GATE");
}

// From the main gate: quit on the main street, and the door's end.
inline testing::AssertionResult QuitFromTheGate(Session& s) {
  s.Type("R");
  if (auto r = s.WaitFor("Gullwrack: MAIN STREET"); !r) return r;
  s.Type("Q");
  if (auto r = s.WaitFor("Are you sure you want to quit for now?"); !r) return r;
  s.Type("Y");
  if (auto r = s.WaitFor("RETURNING YOU TO THE BBS"); !r) return r;
  if (int code = s.Exit(); code != 0) return testing::AssertionFailure() << "exit status " << code;
  return testing::AssertionSuccess();
}

// How often `needle` occurs in `text`.
inline int Occurrences(const std::string& text, const std::string& needle) {
  int n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++n;
  return n;
}

}  // namespace e2e::nodes
