// Callers who play on two nodes at the same time: whatever order they leave
// in, the roster on disk holds what each of them did.  One caller plays on
// one node at a time: a second visit of a caller who is playing elsewhere
// is refused at E with nothing touched, and a node killed with SIGKILL
// lets its caller in again.
//
// The amount is experience from the sysop's hidden key at the main gate
// (local visits only), read back on the status screen of each node, so
// that every step is seen on the screen before the next one is typed.
#include "tests/e2e/nodes_steps.h"

#include <signal.h>

namespace {

using namespace e2e;
using namespace e2e::nodes;

struct LeaveOrder {
  const char* name;
  bool janeFirst;
};

class PlayingAtOnce : public testing::TestWithParam<LeaveOrder> {};

TEST_P(PlayingAtOnce, BothPlayersKeepEverythingTheyDid) {
  PlayerRoster r = BlankRoster();
  AddPlayer(r, 1, "Jane", "Public", "Jane", kToday, 1000);
  AddPlayer(r, 2, "Mary", "Read", "Mark", kToday, 2000);
  AddPlayer(r, 3, "Ann", "Bonny", "Annie", kToday, 3000);
  Session jane = StartNode(GameFiles(r), "Jane Public");
  Session mary = JoinNode(jane, "Mary Read");
  ASSERT_TRUE(EnterToTheDocks(jane));
  ASSERT_TRUE(EnterToTheDocks(mary));
  ASSERT_TRUE(DocksToTheGate(jane));
  ASSERT_TRUE(DocksToTheGate(mary));
  ASSERT_TRUE(GainAtTheGate(jane, 6000));
  ASSERT_TRUE(GainAtTheGate(mary, 7000));

  // The first leaves and saves; the other, still in the game on the roster
  // it loaded before that save, gains again and leaves.
  Session& first = GetParam().janeFirst ? jane : mary;
  Session& second = GetParam().janeFirst ? mary : jane;
  ASSERT_TRUE(QuitFromTheGate(first));
  ASSERT_TRUE(GainAtTheGate(second, GetParam().janeFirst ? 12000 : 11000));
  ASSERT_TRUE(QuitFromTheGate(second));

  PlayerRoster after = visit::SavedRoster(jane);
  EXPECT_EQ(CountPlayers(after), 3);
  EXPECT_EQ(GetName(after, 1, NameField::FirstName), "Jane");
  EXPECT_EQ(GetName(after, 2, NameField::FirstName), "Mary");
  EXPECT_EQ(GetPurse(after, 1, Purse::Experience), GetParam().janeFirst ? 6000 : 11000);
  EXPECT_EQ(GetPurse(after, 2, Purse::Experience), GetParam().janeFirst ? 12000 : 7000);
  // The player nobody played is exactly as written.
  EXPECT_EQ(SlotOf(after, 3), SlotOf(r, 3));
  EXPECT_FALSE(jane.File("ERROR.LOG"));
}

INSTANTIATE_TEST_SUITE_P(Nodes, PlayingAtOnce,
                         testing::Values(LeaveOrder{"JaneLeavesFirst", true}, LeaveOrder{"MaryLeavesFirst", false}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// A second visit of a caller who is playing on another node: told so at E,
// back to the board, nothing read or written.
testing::AssertionResult RefusedAtTheTitle(Session& s) {
  if (auto r = s.WaitFor(kTestTitleMark); !r) return r;
  s.Type("E");
  if (auto r = s.WaitFor("You are already exploring the island on another node."); !r) return r;
  s.Type(" ");
  if (auto r = s.WaitFor("RETURNING YOU TO THE BBS"); !r) return r;
  if (int code = s.Exit(); code != 0) return testing::AssertionFailure() << "exit status " << code;
  if (s.Output().find("TEST INTRO") != std::string::npos) return testing::AssertionFailure() << "the intro was shown";
  return testing::AssertionSuccess();
}

// The game directory's files but the awake locks and the door log (which
// records every visit, a refused one too), byte for byte.
std::vector<std::pair<std::string, std::string>> GameDirBytes(const Session& s) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const std::string& name : s.Files())
    if (!name.starts_with("awake-") && name != "DOOR.LOG") files.emplace_back(name, s.File(name).value_or(""));
  return files;
}

TEST(OneCallerOneNode, TheSameCallerOnASecondNodeIsRefusedAndTheFirstVisitGoesOnUntouched) {
  PlayerRoster r = BlankRoster();
  AddPlayer(r, 1, "Mary", "Read", "Mark", kToday, 2000);
  AddPlayer(r, 2, "Jane", "Public", "Jane", kToday, 1000);
  Session one = StartNode(GameFiles(r), "Jane Public");
  ASSERT_TRUE(EnterToTheDocks(one));
  ASSERT_TRUE(DocksToTheGate(one));
  ASSERT_TRUE(GainAtTheGate(one, 6000));
  EXPECT_TRUE(one.File("awake-JANE+PUBLIC.lck")) << "the playing visit is on record";

  // However the board spells him, it is the same caller.
  const auto before = GameDirBytes(one);
  Session two = JoinNode(one, "JANE public");
  ASSERT_TRUE(RefusedAtTheTitle(two));
  EXPECT_EQ(GameDirBytes(one), before) << "the refused visit touched no file";

  // The first visit goes on and saves what it did, and only that.
  ASSERT_TRUE(GainAtTheGate(one, 11000));
  ASSERT_TRUE(QuitFromTheGate(one));
  PlayerRoster after = visit::SavedRoster(one);
  EXPECT_EQ(CountPlayers(after), 2);
  EXPECT_EQ(GetPurse(after, 2, Purse::Experience), 11000);
  EXPECT_EQ(SlotOf(after, 1), SlotOf(r, 1));
  EXPECT_FALSE(one.File("awake-JANE+PUBLIC.lck")) << "a visit that ends leaves no record";
  EXPECT_FALSE(one.File("ERROR.LOG"));
}

TEST(OneCallerOneNode, AfterTheFirstNodeIsKilledTheCallerMayLogOnAgain) {
  PlayerRoster r = BlankRoster();
  AddPlayer(r, 1, "Jane", "Public", "Jane", kToday, 1000);
  Session one = StartNode(GameFiles(r), "Jane Public");
  ASSERT_TRUE(EnterToTheDocks(one));
  Session two = JoinNode(one, "Jane Public");
  ASSERT_TRUE(RefusedAtTheTitle(two));

  one.Signal(SIGKILL);
  EXPECT_EQ(one.Exit(), -SIGKILL);
  // The killed node's record stays behind as a file, but holds no one.
  Session three = JoinNode(one, "Jane Public", Clock(), 5);
  ASSERT_TRUE(EnterToTheDocks(three));
  ASSERT_TRUE(DocksToTheGate(three));
  ASSERT_TRUE(GainAtTheGate(three, 6000));
  ASSERT_TRUE(QuitFromTheGate(three));
  EXPECT_EQ(GetPurse(visit::SavedRoster(one), 1, Purse::Experience), 6000);
  EXPECT_FALSE(one.File("ERROR.LOG"));
}

TEST(PlayingAtOnce, TheHiddenKeyGivesARemoteCallerNothing) {
  PlayerRoster r = BlankRoster();
  AddPlayer(r, 1, "Jane", "Public", "Jane", kToday, 1000);
  Session s = StartNode(GameFiles(r), "Jane Public", Clock(), /*local=*/false);
  ASSERT_TRUE(EnterToTheDocks(s));
  ASSERT_TRUE(DocksToTheGate(s));
  ASSERT_TRUE(GainAtTheGate(s, 1000));
  ASSERT_TRUE(QuitFromTheGate(s));
  EXPECT_EQ(GetPurse(visit::SavedRoster(s), 1, Purse::Experience), 1000);
}

}  // namespace
