// One node's purge while another node plays: the player on the first node
// is in the game on the roster as it was, a slot above a player the second
// node's new day purges.  The purge moves every later player down with
// their mailbox and island file; the first node's save then finds its
// player by name in the new place, so every player keeps their files and
// the first node's gains are kept, whichever node leaves first.
#include "tests/e2e/nodes_steps.h"

namespace {

using namespace e2e;
using namespace e2e::nodes;

// January 15th: the old salt, last seen December 10th, is purged; on
// January 5th he was still within the month.
constexpr const char* kPurgeDay = "01152027";

struct PurgeOrder {
  const char* name;
  bool purgerLeavesFirst;
};

class PurgeWhilePlaying : public testing::TestWithParam<PurgeOrder> {};

TEST_P(PurgeWhilePlaying, EveryPlayerKeepsTheirFilesAndThePlayersGainsAreKept) {
  PlayerRoster r = BlankRoster();
  AddPlayer(r, 1, "Old", "Salt", "Barnacle", "12102026", 500);
  AddPlayer(r, 2, "Jane", "Public", "Jane", kToday, 1000);
  AddPlayer(r, 3, "Mary", "Read", "Mark", kToday, 2000);
  AddPlayer(r, 4, "Ann", "Bonny", "Annie", kToday, 3000);
  std::vector<File> files = GameFiles(r);
  const char* owners[] = {"Barnacle", "Jane", "Mark", "Annie"};
  for (int slot = 1; slot <= 4; ++slot) {
    const std::string owner = owners[slot - 1];
    files.push_back(File{MailboxName(slot), DosText({"letters for " + owner})});
    files.push_back(File{IslandFileName(slot), DosText({"islands of " + owner})});
  }

  Session jane = StartNode(files, "Jane Public", Clock(kToday));
  ASSERT_TRUE(EnterToTheDocks(jane));
  ASSERT_TRUE(DocksToTheGate(jane));
  ASSERT_TRUE(GainAtTheGate(jane, 6000));

  // The new day on the second node: the roll-over and the purge, saved at
  // once, while Jane waits at the gate on her roster of four.
  Session mary = JoinNode(jane, "Mary Read", Clock(kPurgeDay));
  ASSERT_TRUE(EnterToTheDocks(mary));
  EXPECT_THAT(mary.Output(), testing::HasSubstr("letters for Mark")) << "Mary's mailbox, moved to slot 2";
  PlayerRoster purged = visit::SavedRoster(jane);
  EXPECT_EQ(CountPlayers(purged), 3);
  EXPECT_EQ(FindPlayerSlot(purged, "Jane", "Public"), 1);

  ASSERT_TRUE(DocksToTheGate(mary));
  Session& first = GetParam().purgerLeavesFirst ? mary : jane;
  Session& second = GetParam().purgerLeavesFirst ? jane : mary;
  ASSERT_TRUE(QuitFromTheGate(first));
  if (GetParam().purgerLeavesFirst) {
    ASSERT_TRUE(GainAtTheGate(jane, 11000));
  }
  ASSERT_TRUE(QuitFromTheGate(second));

  PlayerRoster after = visit::SavedRoster(jane);
  ASSERT_EQ(CountPlayers(after), 3);
  const char* kept[][3] = {{"Jane", "Public", "Jane"}, {"Mary", "Read", "Mark"}, {"Ann", "Bonny", "Annie"}};
  for (int slot = 1; slot <= 3; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(GetName(after, slot, NameField::FirstName), kept[slot - 1][0]);
    EXPECT_EQ(GetName(after, slot, NameField::LastName), kept[slot - 1][1]);
    EXPECT_EQ(GetStat(after, slot, Stat::SlotNumber), slot);
    const std::string owner = kept[slot - 1][2];
    // Jane and Mary read their mailboxes at log-on; Annie's waits for her.
    if (owner == "Annie") EXPECT_EQ(jane.File(MailboxName(slot)), DosText({"letters for " + owner}));
    else EXPECT_FALSE(jane.File(MailboxName(slot)));
    EXPECT_EQ(jane.File(IslandFileName(slot)), DosText({"islands of " + owner}));
  }
  EXPECT_TRUE(SlotIsFree(SlotOf(after, 4)));
  EXPECT_FALSE(jane.File(MailboxName(4)));
  EXPECT_FALSE(jane.File(IslandFileName(4)));
  EXPECT_EQ(GetPurse(after, 1, Purse::Experience), GetParam().purgerLeavesFirst ? 11000 : 6000);
  EXPECT_EQ(GetName(after, 1, NameField::LastPlayed), kToday) << "Jane's visit was on her day";
  EXPECT_EQ(GetName(after, 2, NameField::LastPlayed), kPurgeDay);
  EXPECT_EQ(GetPurse(after, 2, Purse::Experience), 2000);
  EXPECT_EQ(SlotOf(after, 3).purse, SlotOf(r, 4).purse);
  EXPECT_FALSE(jane.File("ERROR.LOG"));
}

INSTANTIATE_TEST_SUITE_P(Nodes, PurgeWhilePlaying,
                         testing::Values(PurgeOrder{"ThePurgerLeavesFirst", true},
                                         PurgeOrder{"ThePlayerLeavesFirst", false}),
                         [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
