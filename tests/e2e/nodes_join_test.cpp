// Newcomers joining while other nodes play: each takes a slot of the roster
// as it is on disk when they confirm, only that slot's left-over files go,
// a caller who joins on two nodes at once is one player, not two, who
// keeps what the first node did with them, and two newcomers who pick one
// handle at once do not both get it.
#include "tests/e2e/nodes_steps.h"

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

TEST(Joining, ACallerJoiningOnTwoNodesIsOnePlayerWhoKeepsTheFirstNodesProgress) {
  Session one = StartNode({TestTitle(), visit::TestIntro()}, "Jane Public");
  Session two = JoinNode(one, "Jane Public");
  ASSERT_TRUE(JoinUpToTheGender(one, "Anne"));
  ASSERT_TRUE(JoinUpToTheGender(two, "Mark"));
  // The first node's character plays a whole visit before the second
  // node's join is confirmed.
  ASSERT_TRUE(ConfirmToTheDocks(one));
  ASSERT_TRUE(DocksToTheGate(one));
  ASSERT_TRUE(GainAtTheGate(one, 5002));
  ASSERT_TRUE(QuitFromTheGate(one));
  ASSERT_TRUE(ConfirmToTheDocks(two));
  ASSERT_TRUE(DocksToTheGate(two));
  ASSERT_TRUE(QuitFromTheGate(two));

  PlayerRoster after = visit::SavedRoster(one);
  ASSERT_EQ(CountPlayers(after), 1);
  EXPECT_EQ(GetName(after, 1, NameField::Handle), PaddedName("Anne"));
  EXPECT_EQ(GetPurse(after, 1, Purse::Experience), 5002);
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
