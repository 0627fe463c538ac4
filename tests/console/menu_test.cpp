// The one menu runner: which keys run which rows, when a menu ends, and
// that a death or an ended visit unwinds it at once.
#include <gtest/gtest.h>

#include "console_fixture.h"
#include "game/console/console.h"
#include "game/data/roster.h"

using consoletest::ConsoleVisit;

namespace {

// What the handlers did, in order, as letters.
std::string gRan;

// Handlers are plain functions so that they fit the constexpr table below. They share one
// namespace-level record for that reason, and each test that reads it must clear it first.
void RanA(Visit&) { gRan += 'A'; }
void RanB(Visit&) { gRan += 'B'; }
// Sets only the stat, not v.ended, so the menu itself has to notice the death after the handler
// returns.
void Dies(Visit& v) {
  gRan += 'D';
  SetStat(v, Stat::IsDead, 1);
}
// Ends the visit by flag alone, without throwing.
void EndsVisit(Visit& v) {
  gRan += 'E';
  v.ended = true;
}
void Draw(Visit& v) { WriteColouredLine(v, "TOP"); }
// Becomes false once three handlers have run, as each adds one letter.
bool ThirdRoundIsTheLast(Visit&) { return gRan.size() < 3; }
bool Refuse(Visit& v) {
  WriteColouredLine(v, "GO AWAY");
  return false;
}

// The row N has no handler, yet its key is still accepted. The true on the last row marks it as
// the one that leaves the menu after its handler has run.
constexpr MenuItem kRows[] = {
    {"A", "lpha", RanA},
    {"`%B", "ravo", RanB},
    {"D", "ie", Dies},
    {"E", "nd the visit", EndsVisit},
    {"N", "othing yet"},
    {"`@R", "eturn", RanA, true},
};

TEST(RunMenu, RunsTheChosenRowsUntilALeavingRow) {
  // In the first row, a runs A, X matches nothing, b runs B, N does nothing, and r runs A again
  // and leaves, giving "ABA" and 'R'. Endings that no leaving row caused return 0. Keys left over
  // after a death or an ended visit must not run anything.
  struct Case {
    const char* name;
    const char* keys;
    Menu menu;
    std::string ran;
    char result;
  } cases[] = {
      {"keys are upper-cased; unlisted keys show the menu again", "aXbNr", {Draw, kRows}, "ABA", 'R'},
      {"a colour-coded key answers to its letter", "Br", {Draw, kRows}, "BA", 'R'},
      {"a death ends the menu", "AdA", {Draw, kRows}, "AD", 0},
      {"an ended visit ends the menu", "eA", {Draw, kRows}, "E", 0},
      {"stays ends the menu after a handler", "AAAAA",
       {Draw, kRows, 2, Prompt, nullptr, ThirdRoundIsTheLast}, "AAA", 0},
      {"enter turns the player away before any round", "A", {Draw, kRows, 2, Prompt, Refuse}, "", 0},
  };
  for (const Case& c : cases) {
    gRan.clear();
    ConsoleVisit cv(c.keys);
    cv.v().slot = 1;
    EXPECT_EQ(RunMenu(cv.v(), c.menu), c.result) << c.name;
    EXPECT_EQ(gRan, c.ran) << c.name;
  }
}

TEST(RunMenu, DrawsTheScreenTheRowsAndThePromptEachRound) {
  gRan.clear();
  ConsoleVisit cv("xr");
  cv.v().slot = 1;
  (void)RunMenu(cv.v(), Menu{Draw, kRows});
  // The unlisted x costs a full second round, and r then leaves.
  const std::string text = cv.Screen().text;
  const std::string round = "TOP\r\n       (A)lpha\r\n       (B)ravo\r\n       (D)ie\r\n"
                            "       (E)nd the visit\r\n       (N)othing yet\r\n       (R)eturn\r\n"
                            "\r\n       Enter Choice: ";
  EXPECT_EQ(text, round + "\r\n" + round + "\r\n");
}

TEST(RunMenu, ARefusedPlayerSeesOnlyTheRefusal) {
  ConsoleVisit cv("A");
  cv.v().slot = 1;
  (void)RunMenu(cv.v(), Menu{Draw, kRows, 2, Prompt, Refuse});
  // No "TOP" appears, so the refusal comes before the first drawing.
  EXPECT_EQ(cv.Screen().text, "GO AWAY\r\n");
}

}  // namespace
