// Newcomers joining while other nodes play: each takes a slot of the roster
// as it is on disk when they confirm, only that slot's left-over files go,
// a caller who joins on two nodes at once is refused on the second and is
// one player, two newcomers who pick one handle at once do not both get it,
// and a newcomer in his first visit survives another node's purge and a
// kill of his own door.
#include "tests/e2e/nodes_steps.h"

#include <signal.h>

namespace {

using namespace e2e;
using namespace e2e::nodes;

// From the title screen to "You wish to be a Male?" for a newcomer.
testing::AssertionResult JoinUpToTheGender(Session& s, const std::string& handle) {
  const std::pair<const char*, std::string> steps[] = {
      {kTestTitleMark, "E"},
      {"TEST INTRO", " "},
      {"Do you care to join?", "Y"},
      {"By what Name do you wish to be known?", handle + "\r"},
      {"You wish to be known as", "Y"},
      {"What FLAG do you wish to sail under?", "1"},
      {"What is your gender?", "1"},
  };
  for (const auto& [text, keys] : steps) {
    if (auto r = s.WaitFor(text); !r) return r;
    s.Type(keys);
  }
  return s.WaitFor("You wish to be a Male?");
}

// Confirms the gender (the join's save) and walks through the mailbox and
// the news to the docks.
testing::AssertionResult ConfirmToTheDocks(Session& s) {
  s.Type("Y");
  for (int page = 0; page < 12; ++page) {
    if (s.WaitFor("Gullwrack: WAREHOUSE AND DOCKS AREA", 300ms)) return testing::AssertionSuccess();
    s.Type(" ");
  }
  return s.WaitFor("Gullwrack: WAREHOUSE AND DOCKS AREA");
}

testing::AssertionResult WriteLetter(const Session& s, const std::string& name, const std::string& text) {
  FILE* f = std::fopen((s.Dir() + "/" + name).c_str(), "wb");
  if (!f) return testing::AssertionFailure() << "cannot write " << name;
  std::fputs(text.c_str(), f);
  std::fclose(f);
  return testing::AssertionSuccess();
}

TEST(Joining, TwoNewcomersWhileAPlayerPlaysTakeTheirOwnSlotsAndOnlyTheirLeftOversGo) {
  PlayerRoster r = BlankRoster();
  AddPlayer(r, 1, "Jane", "Public", "Jane", kToday, 1000);
  std::vector<File> files = GameFiles(r);
  // Files a former holder of slots 2 and 3 left behind.
  files.push_back(File{"M2.Txt", DosText({"stale letter two"})});
  files.push_back(File{"I2.TXT", DosText({"stale island two"})});
  files.push_back(File{"M3.Txt", DosText({"stale letter three"})});
  files.push_back(File{"I3.TXT", DosText({"stale island three"})});
  Session jane = StartNode(files, "Jane Public");
  Session mary = JoinNode(jane, "Mary Read", Clock(), 4);
  Session ann = JoinNode(jane, "Ann Bonny", Clock(), 5);

  ASSERT_TRUE(EnterToTheDocks(jane));
  ASSERT_TRUE(DocksToTheGate(jane));
  // Both newcomers read a roster of one and are offered slot 2.
  ASSERT_TRUE(JoinUpToTheGender(mary, "Mark"));
  ASSERT_TRUE(JoinUpToTheGender(ann, "Annie"));
  ASSERT_TRUE(ConfirmToTheDocks(mary));
  // (The further nodes play in the first node's game directory.)
  EXPECT_FALSE(jane.File("M2.Txt")) << "slot 2's left-over mailbox goes with Mary's join";
  EXPECT_FALSE(jane.File("I2.TXT"));
  // A letter arrives for Mary's new character before Ann confirms.
  ASSERT_TRUE(WriteLetter(jane, "M2.Txt", "\r\n`%a letter for Mark\r\n"));
  ASSERT_TRUE(ConfirmToTheDocks(ann));
  ASSERT_TRUE(GainAtTheGate(jane, 6000));
  ASSERT_TRUE(QuitFromTheGate(jane));
  for (Session* s : {&mary, &ann}) {
    ASSERT_TRUE(DocksToTheGate(*s));
    ASSERT_TRUE(QuitFromTheGate(*s));
  }

  PlayerRoster after = visit::SavedRoster(jane);
  ASSERT_EQ(CountPlayers(after), 3);
  EXPECT_EQ(GetPurse(after, 1, Purse::Experience), 6000);
  EXPECT_EQ(GetName(after, 2, NameField::Handle), PaddedName("Mark"));
  EXPECT_EQ(GetName(after, 3, NameField::Handle), PaddedName("Annie"));
  EXPECT_EQ(GetStat(after, 3, Stat::SlotNumber), 3);
  EXPECT_EQ(jane.File("M2.Txt"), "\r\n`%a letter for Mark\r\n") << "Ann's join took slot 3's left-overs only";
  EXPECT_FALSE(jane.File("M3.Txt"));
  EXPECT_FALSE(jane.File("I3.TXT"));
  EXPECT_FALSE(jane.File("ERROR.LOG"));
}

TEST(Joining, ACallerJoiningOnTwoNodesIsRefusedOnTheSecondAndIsOnePlayer) {
  Session one = StartNode({TestTitle(), visit::TestIntro()}, "Jane Public");
  ASSERT_TRUE(JoinUpToTheGender(one, "Anne"));
  // The same caller on a second node, before the first has joined: one
  // caller, one node.
  Session two = JoinNode(one, "Jane Public");
  ASSERT_TRUE(two.WaitFor(kTestTitleMark));
  two.Type("E");
  ASSERT_TRUE(two.WaitFor("You are already exploring the island on another node."));
  two.Type(" ");
  EXPECT_EQ(two.Exit(), 0);
  EXPECT_THAT(two.Output(), testing::Not(testing::HasSubstr("Do you care to join?")));
  ASSERT_TRUE(ConfirmToTheDocks(one));
  ASSERT_TRUE(DocksToTheGate(one));
  ASSERT_TRUE(GainAtTheGate(one, 5002));
  ASSERT_TRUE(QuitFromTheGate(one));

  PlayerRoster after = visit::SavedRoster(one);
  ASSERT_EQ(CountPlayers(after), 1);
  EXPECT_EQ(GetName(after, 1, NameField::Handle), PaddedName("Anne"));
  EXPECT_EQ(GetPurse(after, 1, Purse::Experience), 5002);
}

// Another node's log-on purges while a newcomer plays his first visit, and
// then the newcomer's door is killed: he was saved with the day's date when
// he joined, so the purge keeps him (and moves him down a slot), and the
// kill costs him nothing of it.
TEST(Joining, ANewcomerSurvivesAnotherNodesPurgeAndAKillOfHisDoor) {
  // January 15th on the second node: the old salt, last seen December
  // 10th, is due; on January 5th he was still within the month.
  constexpr const char* kPurgeDay = "01152027";
  PlayerRoster r = BlankRoster();
  AddPlayer(r, 1, "Old", "Salt", "Barnacle", "12102026", 500);
  AddPlayer(r, 2, "Mary", "Read", "Mark", kToday, 2000);
  Session jane = StartNode(GameFiles(r), "Jane Public");
  ASSERT_TRUE(JoinUpToTheGender(jane, "Anne"));
  ASSERT_TRUE(ConfirmToTheDocks(jane));
  PlayerRoster joined = visit::SavedRoster(jane);
  ASSERT_EQ(FindPlayerSlot(joined, "Jane", "Public"), 3);
  EXPECT_EQ(GetName(joined, 3, NameField::LastPlayed), kToday) << "a real date from the moment he is saved";

  // The second node's log-on purges while Jane plays her first visit.
  Session mary = JoinNode(jane, "Mary Read", Clock(kPurgeDay));
  ASSERT_TRUE(EnterToTheDocks(mary));
  PlayerRoster purged = visit::SavedRoster(jane);
  EXPECT_EQ(CountPlayers(purged), 2) << "the old salt went, nobody else";
  EXPECT_EQ(FindPlayerSlot(purged, "Jane", "Public"), 2);

  // Jane's door is killed in the middle of her first visit.
  ASSERT_TRUE(DocksToTheGate(jane));
  jane.Signal(SIGKILL);
  EXPECT_EQ(jane.Exit(), -SIGKILL);
  ASSERT_TRUE(DocksToTheGate(mary));
  ASSERT_TRUE(QuitFromTheGate(mary));

  PlayerRoster after = visit::SavedRoster(jane);
  ASSERT_EQ(CountPlayers(after), 2);
  int found = 0;
  for (int slot = 1; slot <= kSlotCount; ++slot)
    if (IsPlayer(SlotOf(after, slot), "Jane", "Public")) ++found;
  EXPECT_EQ(found, 1) << "on disk, in one slot";
  const int slot = FindPlayerSlot(after, "Jane", "Public");
  ASSERT_EQ(slot, 2);
  EXPECT_EQ(GetName(after, slot, NameField::LastPlayed), kToday) << "with his first visit's date";
  EXPECT_EQ(GetName(after, slot, NameField::Handle), PaddedName("Anne"));
  EXPECT_EQ(GetStat(after, slot, Stat::SlotNumber), slot);

  // He comes back to his character the same day: a second visit, not a
  // second character.
  Session again = JoinNode(jane, "Jane Public", Clock(), 5);
  ASSERT_TRUE(again.WaitFor(kTestTitleMark));
  again.Type("E");
  ASSERT_TRUE(again.WaitFor("TEST INTRO"));
  again.Type(" ");
  ASSERT_TRUE(again.WaitFor("You have been on today."));
  again.CloseInput();
  EXPECT_EQ(again.Exit(), 0);
  EXPECT_EQ(CountPlayers(visit::SavedRoster(jane)), 2);
  EXPECT_FALSE(jane.File("ERROR.LOG"));
}

TEST(Joining, TwoNewcomersWhoPickOneHandleAtOnceAreOnePlayerEachAndTheSecondChoosesAnother) {
  Session mary = StartNode({TestTitle(), visit::TestIntro()}, "Mary Read");
  Session ann = JoinNode(mary, "Ann Bonny");
  // Both handle screens passed the name: neither node had a player yet.
  ASSERT_TRUE(JoinUpToTheGender(mary, "Mark"));
  ASSERT_TRUE(JoinUpToTheGender(ann, "mark"));
  ASSERT_TRUE(ConfirmToTheDocks(mary));
  // Ann's save finds Mary's Mark on disk: Ann is told and chooses again,
  // keeping her flag and gender.
  ann.Type("Y");
  ASSERT_TRUE(ann.WaitFor("Sorry, There is already someone here by that name."));
  ann.Type(" ");
  ASSERT_TRUE(ann.WaitFor("By what Name do you wish to be known?"));
  ann.Type("Annie\r");
  ASSERT_TRUE(ann.WaitFor("You wish to be known as"));
  ASSERT_TRUE(ConfirmToTheDocks(ann));
  for (Session* s : {&mary, &ann}) {
    ASSERT_TRUE(DocksToTheGate(*s));
    ASSERT_TRUE(QuitFromTheGate(*s));
  }
  EXPECT_EQ(Occurrences(ann.Output(), "What FLAG do you wish to sail under?"), 1);

  PlayerRoster after = visit::SavedRoster(mary);
  ASSERT_EQ(CountPlayers(after), 2);
  EXPECT_EQ(GetName(after, 1, NameField::FirstName), "Mary");
  EXPECT_EQ(GetName(after, 1, NameField::Handle), PaddedName("Mark"));
  EXPECT_EQ(GetName(after, 2, NameField::FirstName), "Ann");
  EXPECT_EQ(GetName(after, 2, NameField::Handle), PaddedName("Annie"));
  EXPECT_EQ(GetName(after, 2, NameField::Flag), PaddedName("ENGLISH"));
  EXPECT_EQ(GetStat(after, 2, Stat::Gender), 0);
  EXPECT_EQ(GetStat(after, 2, Stat::SlotNumber), 2);
  EXPECT_FALSE(mary.File("ERROR.LOG"));
}

}  // namespace
