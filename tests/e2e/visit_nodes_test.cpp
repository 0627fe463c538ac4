// Two nodes on one game directory: two newcomers who join at the same
// moment both keep their characters, each in a slot of their own, and the
// day's news is rolled over only once between them.
#include <gmock/gmock.h>

#include "tests/e2e/visit_scenarios.h"

namespace {

using namespace e2e;
using namespace e2e::visit;
using testing::HasSubstr;

// A second node of the board: the door started in the first session's game
// directory (the harness gives every session its own, so a shell changes
// into the shared one first).
Session StartSecondNode(const Session& first, const std::string& realName) {
  return Session::Start({
      .dropFile = File{"DOOR.SYS", DoorSysFor(realName)},
      .args = {"-c", "cd '" + first.Dir() + "' && exec '" + DoorProgram() + "' /N4 /P{drop}"},
      .program = "/bin/sh",
  });
}

void JoinUpToTheGender(Session& s, const std::string& handle) {
  VISIT_STEP(s, kTestTitleMark, "E");
  VISIT_STEP(s, "TEST INTRO", " ");
  VISIT_STEP(s, "Do you care to join?", "Y");
  VISIT_STEP(s, "By what Name do you wish to be known?", handle + "\r");
  VISIT_STEP(s, "You wish to be known as", "Y");
  VISIT_STEP(s, "What FLAG do you wish to sail under?", "3");
  VISIT_STEP(s, "What is your gender?", "1");
  ASSERT_TRUE(s.WaitFor("You wish to be a Male?"));
}

void SaveAndQuit(Session& s) {
  s.Type("Y");
  // The news (with whatever the other node has added), then the docks.
  for (int i = 0; i < 6 && !s.WaitFor("Gullwrack: WAREHOUSE AND DOCKS AREA", 500ms); ++i) s.Type(" ");
  VISIT_STEP(s, "Gullwrack: WAREHOUSE AND DOCKS AREA", "Q");
  VISIT_STEP(s, "Are you sure you want to quit for now?", "Y");
  VISIT_STEP(s, "You search around a while", " ");
}

TEST(Nodes, TwoNewcomersJoiningAtOnceBothKeepTheirCharacters) {
  Session one = Session::Start({.files = {TestTitle(), TestIntro()}});
  ASSERT_TRUE(one.WaitFor(kTestTitleMark));
  Session two = StartSecondNode(one, "Mary Read");

  // Both read the empty roster, both are offered slot 1.
  JoinUpToTheGender(one, "Anne");
  JoinUpToTheGender(two, "Mark");
  SaveAndQuit(one);
  SaveAndQuit(two);
  EXPECT_EQ(one.Exit(), 0);
  EXPECT_EQ(two.Exit(), 0);

  PlayerRoster r = SavedRoster(one);
  ASSERT_EQ(CountPlayers(r), 2);
  EXPECT_EQ(GetName(r, 1, NameField::FirstName), "Jane");
  EXPECT_EQ(GetName(r, 1, NameField::Handle), PaddedName("Anne"));
  EXPECT_EQ(GetName(r, 2, NameField::FirstName), "Mary");
  EXPECT_EQ(GetName(r, 2, NameField::Handle), PaddedName("Mark"));
  EXPECT_EQ(GetStat(r, 2, Stat::SlotNumber), 2);
  for (int slot : {1, 2}) EXPECT_EQ(GetStat(r, slot, Stat::ShipEncountersMax), 10) << slot;

  // One roll-over: yesterday's news is the empty file of a first day, and
  // today's holds both first days.
  EXPECT_EQ(one.File("Ynews.txt"), std::string());
  std::string news = one.File("Tnews.txt").value_or("");
  EXPECT_THAT(news, HasSubstr("`%Anne`2 has gone adventuring today"));
  EXPECT_THAT(news, HasSubstr("`%Mark`2 has gone adventuring today"));
  EXPECT_FALSE(one.File("ERROR.LOG"));
}

}  // namespace
