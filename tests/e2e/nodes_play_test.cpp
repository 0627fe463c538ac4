// Callers who play on two nodes at the same time: whatever order they leave
// in, the roster on disk holds what each of them did, and when the same
// player is in the game on both nodes at once, the gains of both count.
//
// The amount is experience from the sysop's hidden key at the main gate
// (local visits only), read back on the status screen of each node, so
// that every step is seen on the screen before the next one is typed.
#include "tests/e2e/nodes_steps.h"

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

TEST(PlayingAtOnce, TheSamePlayerOnTwoNodesKeepsTheGainsOfBoth) {
  PlayerRoster r = BlankRoster();
  AddPlayer(r, 1, "Mary", "Read", "Mark", kToday, 2000);
  AddPlayer(r, 2, "Jane", "Public", "Jane", kToday, 1000);
  Session one = StartNode(GameFiles(r), "Jane Public");
  Session two = JoinNode(one, "Jane Public");
  ASSERT_TRUE(EnterToTheDocks(one));
  ASSERT_TRUE(EnterToTheDocks(two));
  ASSERT_TRUE(DocksToTheGate(one));
  ASSERT_TRUE(DocksToTheGate(two));
  // Each node sees only its own gains until it saves.
  ASSERT_TRUE(GainAtTheGate(one, 6000));
  ASSERT_TRUE(GainAtTheGate(two, 6000));
  ASSERT_TRUE(QuitFromTheGate(one));
  EXPECT_EQ(GetPurse(visit::SavedRoster(one), 2, Purse::Experience), 6000);
  ASSERT_TRUE(GainAtTheGate(two, 11000));
  ASSERT_TRUE(QuitFromTheGate(two));

  PlayerRoster after = visit::SavedRoster(one);
  EXPECT_EQ(CountPlayers(after), 2) << "one player, not two copies";
  EXPECT_EQ(GetPurse(after, 2, Purse::Experience), 1000 + 3 * 5000);
  EXPECT_EQ(SlotOf(after, 1), SlotOf(r, 1));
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
