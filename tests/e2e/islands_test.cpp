// The owned island and the island raids as callers play them, with a fixed
// seed and records edited to the level a scenario needs: a day on the own
// island (cargo stored and loaded again, gold buried and dug up, trade and
// a native's gift, the fort repaired and improved, the night in the cabin)
// and the next visit waking there; a raid on an island whose owner sleeps
// at home; and two raiders on two nodes plundering one island at once.
#include <gmock/gmock.h>

#include "game/sea/sea.h"
#include "tests/e2e/nodes_steps.h"

namespace {

using namespace e2e;
using namespace e2e::visit;
using namespace e2e::nodes;
using testing::HasSubstr;

// A captain of the Pinnace (hold 10), asleep among the crates, on today.
void Captain(PlayerRoster& r, int slot, const char* first, const char* last, const char* handle) {
  AddPlayer(r, slot, first, last, handle, DateTextDaysAgo(0), 5000);
  // HoldSpace is the free room, not the size of the hold, and nothing here derives it from the
  // cargo. A test that puts goods aboard after this call must lower it itself, as the island day
  // does: 10 - 4 - 3 = 3.
  SetStat(r, slot, Stat::HoldCapacity, 10);
  SetStat(r, slot, Stat::HoldSpace, 10);
  SetStat(r, slot, Stat::Level, 6);
}

// Turns a captain already in the slot into an island owner. Concealment, stored goods and lodging
// are not set here, so a scenario that depends on them writes them afterwards. Call this before
// any such edits: a Fortification set earlier would be overwritten with 200.
void Island(PlayerRoster& r, int slot, int32_t location) {
  SetStat(r, slot, Stat::IslandOwned, 1);
  SetPaddedName(r, slot, NameField::IslandName, "Skull Rock");
  SetPaddedName(r, slot, NameField::Inhabitants, "Zolo Wariors");
  SetPaddedName(r, slot, NameField::FortType, "Natural");
  SetStat(r, slot, Stat::IslandTerrainType, 4);
  SetStat(r, slot, Stat::InhabitantsType, 2);
  SetStat(r, slot, Stat::TerrainDefence, 2);
  SetStat(r, slot, Stat::FortIndex, 0);
  // The gap to the maximum matters: 300 - 200 gives the 100 points that the island day expects the
  // repair to report.
  SetStat(r, slot, Stat::Fortification, 200);
  SetStat(r, slot, Stat::MaxFortification, 300);
  SetPurse(r, slot, Purse::IslandLocation, location);
}

// Builds the files a node starts with. Without `news`, or when the optional passed in is empty
// because an earlier session left no news file, a short sheet dated today is written. Passing the
// earlier session's news lets a second visit continue from it.
std::vector<File> Files(const PlayerRoster& r, std::optional<std::string> news = {}) {
  std::vector<File> files = RosterFiles(r);
  files.push_back(TestTitle());
  files.push_back(TestIntro());
  files.push_back(File{"Tnews.txt", news ? *news : DosText({DateTextDaysAgo(0), "1", "`$SUNNY", "`@."})});
  return files;
}

// Overrides the seed the harness sets by default. The scripts below answer fixed texts in a fixed
// order, so a different seed may call for different steps.
Env Seeded() { return {{"TESK_SEED", "1426"}}; }

// ASSERT_TRUE can only stand in a function returning void, and its failure leaves this helper
// alone, not the test that called it.
void ToTheDocks(Session& s) { ASSERT_TRUE(EnterToTheDocks(s)); }

// Expects the session to be at the docks menu. The error log is looked for only after Exit has
// returned, when the door can no longer write to it.
void QuitAtTheDocks(Session& s) {
  VISIT_STEP(s, "(T)ake your ship out", "Q");
  VISIT_STEP(s, "Are you sure you want to quit for now?", "Y");
  VISIT_STEP(s, "amoung the boxes and crates.", " ");
  EXPECT_EQ(s.Exit(), 0);
  EXPECT_FALSE(s.File("ERROR.LOG"));
}

// Plays each island command once and checks the sums in the saved record, then starts a second
// session from that record to show that Lodging decides where the captain wakes. The steps depend
// on each other: goods must go ashore before they can be loaded, and food must be aboard before
// the natives can buy it.
TEST(OwnIsland, ADayOnTheIslandAndTheNextVisitWakesThere) {
  PlayerRoster r = BlankRoster();
  Captain(r, 1, "Jane", "Public", "`0Jane");
  Island(r, 1, 4242);
  SetPurse(r, 1, Purse::Gold, 150000);
  SetStat(r, 1, Stat::CargoFood, 4);
  SetStat(r, 1, Stat::CargoDryGoods, 3);
  SetStat(r, 1, Stat::HoldSpace, 3);
  // With the 4 food brought ashore this makes the 6 that the loading screen must show.
  SetStat(r, 1, Stat::IslandFood, 2);
  Session s = StartNode(Files(r), "Jane Public", Seeded());
  ToTheDocks(s);
  s.Type("T");
  VISIT_STEP(s, "(S)ail around looking for an easy target", "T");
  VISIT_STEP(s, "You set sail for your island!", "S");
  VISIT_STEP(s, "Transfer Which Items? :", "4");       // all ashore
  // This count is the ship's, 0 once everything is ashore; the count of 6 two steps later is the
  // island's.
  VISIT_STEP(s, "       1.   Food Stuffs: 0", "5");
  VISIT_STEP(s, "upon it! You sail into harbor", "P");
  VISIT_STEP(s, "       1.   Food Stuffs: 6", "1");    // all six food back aboard
  VISIT_STEP(s, "upon it! You sail into harbor", "B");
  // Burying 1000 and digging up 400 leaves the 600 checked in BuriedGold.
  VISIT_STEP(s, "How much gold would you like to Bury?", "1000\r");
  VISIT_STEP(s, "upon it! You sail into harbor", "D");
  VISIT_STEP(s, "How much gold would you like to Dig up?", "400\r");
  VISIT_STEP(s, "upon it! You sail into harbor", "T");
  VISIT_STEP(s, "You travel to the village of the Zolo Wariors", "1");
  // The zero shows that the sale is done: 6 food at $100 brings the 600 counted in the purse
  // below.
  VISIT_STEP(s, "(1). Food Stuffs $100 ea.   :0", "R");
  VISIT_STEP(s, "upon it! You sail into harbor", "W");
  VISIT_STEP(s, "(F)ix all possible damage", "F");
  VISIT_STEP(s, "We have repaired 100 Fortification points of Damage", " ");
  VISIT_STEP(s, "upon it! You sail into harbor", "I");
  // The repair has already brought the fort to 300, so the 450 read back at the end is the result
  // of this upgrade.
  VISIT_STEP(s, "Upgrade Island Defense to: Log Fort", "Y");
  VISIT_STEP(s, "upon it! You sail into harbor", "F");
  VISIT_STEP(s, "They act as if they would like to trade with you.", "S");
  // Retiring to the cabin ends the program, so this visit calls Exit directly and does not go back
  // through the docks.
  VISIT_STEP(s, "upon it! You sail into harbor", "C");
  VISIT_STEP(s, "you enter your cabin and retire for the night...", " ");
  EXPECT_EQ(s.Exit(), 0);
  EXPECT_FALSE(s.File("ERROR.LOG"));

  const PlayerRoster after = SavedRoster(s);
  EXPECT_EQ(GetStat(after, 1, Stat::Lodging), kLodgingIsland);
  EXPECT_EQ(GetStat(after, 1, Stat::IslandFood), 0);
  // Only the food was loaded again, so the 3 dry goods stay ashore and the hold ends up empty,
  // with all 10 spaces free.
  EXPECT_EQ(GetStat(after, 1, Stat::IslandDryGoods), 3);
  EXPECT_EQ(GetStat(after, 1, Stat::CargoFood), 0) << "sold to the natives";
  EXPECT_EQ(GetStat(after, 1, Stat::HoldSpace), 10);
  EXPECT_EQ(GetPurse(after, 1, Purse::BuriedGold), 600);
  // 150000 - 1000 + 400 + 600 for the food - 5000 for the fort - 100000.
  EXPECT_EQ(GetPurse(after, 1, Purse::Gold), 45000);
  EXPECT_EQ(GetStat(after, 1, Stat::FortIndex), 1);
  EXPECT_EQ(GetName(after, 1, NameField::FortType), PaddedName("Log Fort"));
  EXPECT_EQ(GetStat(after, 1, Stat::Fortification), 450);
  EXPECT_EQ(GetStat(after, 1, Stat::FraternizedToday), 1);
  EXPECT_NE(GetName(after, 1, NameField::Item1), PaddedName("NOTHING")) << "the native's object";

  Session next = StartNode(Files(after, s.File("Tnews.txt")), "Jane Public", Seeded());
  VISIT_STEP(next, kTestTitleMark, "E");
  VISIT_STEP(next, "TEST INTRO", " ");
  // The number of pages before the island is not fixed in the script, so a space is typed for each
  // 300 ms in which the text has not appeared, at most 12 times. The step after the loop waits for
  // the same text again and is the one that fails if it never came.
  for (int page = 0; page < 12 && !next.WaitFor("have your very own paradise.", 300ms); ++page) next.Type(" ");
  VISIT_STEP(next, "have your very own paradise.", " ");
  VISIT_STEP(next, "You set sail for your island!", "R");
  VISIT_STEP(next, "(S)ail around looking for an easy target", "H");
  QuitAtTheDocks(next);
}

// Bob Smith's island 4242 (never hidden) with a fort of 1 point and 10 food
// stored; Bob himself is no caller of these scenarios.
PlayerRoster Raided(int lodging) {
  // Slots 1 and 2 are the raiders and slot 3 the victim. `lodging` decides whether Bob is there to
  // fight: kLodgingIsland puts him at home, kLodgingCrates leaves the island without its owner.
  PlayerRoster r = BlankRoster();
  Captain(r, 1, "Jane", "Public", "`0Jane");
  Captain(r, 2, "Mary", "Read", "`5Mary");
  Captain(r, 3, "Bob", "Smith", "`4Bob");
  Island(r, 3, 4242);
  SetStat(r, 3, Stat::IslandConcealment, 0);
  SetStat(r, 3, Stat::Fortification, 1);
  SetStat(r, 3, Stat::IslandFood, 10);
  SetStat(r, 3, Stat::Lodging, lodging);
  // One hit point, like the one-point fort, keeps the script short: a single attack is typed for
  // each fight.
  SetStat(r, 3, Stat::MaxHitPoints, 1);
  return r;
}

// From the docks to the plunder screen of Bob's island.
void RaidToThePlunder(Session& s, bool ownerAtHome) {
  s.Type("T");
  VISIT_STEP(s, "(S)ail around looking for an easy target", "L");
  // The location must equal the one given to Island for Bob, or the search will not lead to his
  // island.
  VISIT_STEP(s, "What Location would you like to search around? :", "4242\r");
  VISIT_STEP(s, "(A)ttack the island", "A");
  VISIT_STEP(s, "As you sail upon the island you see that they have a Natural", "A");
  VISIT_STEP(s, "You gain", " ");
  if (ownerAtHome) {
    VISIT_STEP(s, "heading towards you prepared to meet you", " ");
    VISIT_STEP(s, "Gullwrack: PLAYER FIGHT", "A");
    VISIT_STEP(s, "gold pieces on the body", " ");
  } else {
    VISIT_STEP(s, "is not on their island.", " ");
  }
  // Stops with the offer on the screen and no key typed, so that a test can bring two raiders to
  // this point before either hauls anything.
  ASSERT_TRUE(s.WaitFor("What should we start hauling aboard"));
}

TEST(IslandRaid, TheFortFallsTheOwnerAtHomeIsSlainAndTheLootMovesIntoTheHold) {
  Session s = StartNode(Files(Raided(kLodgingIsland)), "Jane Public", Seeded());
  ToTheDocks(s);
  RaidToThePlunder(s, true);
  // Bob's 10 food exactly fill Jane's empty hold of 10, hence the free space of 0 awaited next.
  s.Type("1");
  VISIT_STEP(s, "Hold space left          :0", "Q");
  s.Type(" ");
  VISIT_STEP(s, "(S)ail around looking for an easy target", "H");
  QuitAtTheDocks(s);

  const PlayerRoster after = SavedRoster(s);
  EXPECT_EQ(GetStat(after, 1, Stat::CargoFood), 10);
  EXPECT_EQ(GetStat(after, 3, Stat::IslandFood), 0);
  EXPECT_EQ(GetStat(after, 3, Stat::Fortification), 0);
  EXPECT_EQ(GetStat(after, 3, Stat::IsDead), 1);
  EXPECT_EQ(GetPurse(after, 3, Purse::Gold), 0);
  EXPECT_GE(GetPurse(after, 1, Purse::Gold), 1000 + 1000 + 1000) << "the fort's gold and Bob's";
  // An empty string stands in for a missing file, so its absence shows up as a failed text match.
  const std::string news = s.File("Tnews.txt").value_or("");
  EXPECT_THAT(news, HasSubstr("`%`4Bob\r\n`2Island Fortress has been `@Defeated `2by `7`0Jane"));
  EXPECT_THAT(news, HasSubstr("`%`4Bob\r\n`2has been `@Killed `2by `7`0Jane"));
  // Bob hears of it in his mailbox, from the game itself.
  const std::string mail = s.File("M3.Txt").value_or("");
  EXPECT_THAT(mail, HasSubstr("`2You have Been `@Slain `2By `7`0Jane"));
  EXPECT_THAT(mail, HasSubstr("attempted to attack your island."));
  EXPECT_THAT(mail, HasSubstr("COMPUTER"));
}

// The raid at her door: Bob's fort has fallen to Jane, who waits at the
// victory's key; Bob logs on meanwhile.  When Jane goes on, the raid finds
// Bob awake, playing, and plunders without the fight: he is not killed
// while he plays, and between the two of them no gold is made or lost.
TEST(IslandRaid, AnOwnerWhoLogsOnWhileTheRaidIsAtHerDoorIsNotFoughtAndNoGoldIsMade) {
  Session jane = StartNode(Files(Raided(kLodgingIsland)), "Jane Public", Seeded());
  ToTheDocks(jane);
  jane.Type("T");
  VISIT_STEP(jane, "(S)ail around looking for an easy target", "L");
  VISIT_STEP(jane, "What Location would you like to search around? :", "4242\r");
  VISIT_STEP(jane, "(A)ttack the island", "A");
  VISIT_STEP(jane, "As you sail upon the island you see that they have a Natural", "A");
  ASSERT_TRUE(jane.WaitFor("You gain"));
  // The fort's prize is Jane's already; from here on gold only moves.
  const PlayerRoster atTheDoor = SavedRoster(jane);
  const int64_t sum = int64_t{GetPurse(atTheDoor, 1, Purse::Gold)} + GetPurse(atTheDoor, 3, Purse::Gold);
  const int32_t bobsGold = GetPurse(atTheDoor, 3, Purse::Gold);

  Session bob = JoinNode(jane, "Bob Smith", Seeded());
  VISIT_STEP(bob, kTestTitleMark, "E");
  VISIT_STEP(bob, "TEST INTRO", " ");
  for (int page = 0; page < 12 && !bob.WaitFor("have your very own paradise.", 300ms); ++page) bob.Type(" ");
  VISIT_STEP(bob, "have your very own paradise.", " ");
  ASSERT_TRUE(bob.WaitFor("You set sail for your island!"));

  jane.Type(" ");
  VISIT_STEP(jane, "is not on their island.", " ");
  VISIT_STEP(jane, "What should we start hauling aboard", "1");
  VISIT_STEP(jane, "Hold space left          :0", "Q");
  VISIT_STEP(jane, "(S)ail around looking for an easy target", "H");
  QuitAtTheDocks(jane);
  EXPECT_THAT(jane.Output(), testing::Not(HasSubstr("heading towards you")));

  // Bob plays on: his island, his gold, alive.
  PlayerRoster during = SavedRoster(jane);
  EXPECT_EQ(GetStat(during, 3, Stat::IsDead), 0);
  EXPECT_EQ(GetPurse(during, 3, Purse::Gold), bobsGold);
  bob.Type("R");
  VISIT_STEP(bob, "(S)ail around looking for an easy target", "H");
  QuitAtTheDocks(bob);

  const PlayerRoster after = SavedRoster(jane);   // the one game directory
  EXPECT_EQ(GetStat(after, 3, Stat::IsDead), 0);
  EXPECT_EQ(GetPurse(after, 3, Purse::Gold), bobsGold);
  EXPECT_EQ(int64_t{GetPurse(after, 1, Purse::Gold)} + GetPurse(after, 3, Purse::Gold), sum);
  EXPECT_EQ(GetStat(after, 1, Stat::CargoFood), 10) << "the loot was taken all the same";
  EXPECT_EQ(GetStat(after, 3, Stat::IslandFood), 0);
  EXPECT_THAT(jane.File("Tnews.txt").value_or(""), testing::Not(HasSubstr("has been `@Killed")));
}

// Once the raid has found Bob asleep at home, he cannot wake into the
// fight: his log-on while Jane is at the fight's first key is turned away
// as one already playing, and the fight goes on against a sleeper.
TEST(IslandRaid, AnOwnerFoundAsleepCannotLogOnIntoTheFight) {
  Session jane = StartNode(Files(Raided(kLodgingIsland)), "Jane Public", Seeded());
  ToTheDocks(jane);
  jane.Type("T");
  VISIT_STEP(jane, "(S)ail around looking for an easy target", "L");
  VISIT_STEP(jane, "What Location would you like to search around? :", "4242\r");
  VISIT_STEP(jane, "(A)ttack the island", "A");
  VISIT_STEP(jane, "As you sail upon the island you see that they have a Natural", "A");
  VISIT_STEP(jane, "You gain", " ");
  VISIT_STEP(jane, "heading towards you prepared to meet you", " ");
  ASSERT_TRUE(jane.WaitFor("Gullwrack: PLAYER FIGHT"));

  Session bob = JoinNode(jane, "Bob Smith", Seeded());
  VISIT_STEP(bob, kTestTitleMark, "E");
  VISIT_STEP(bob, "You are already exploring the island on another node.", " ");
  EXPECT_EQ(bob.Exit(), 0);

  jane.Type("A");
  VISIT_STEP(jane, "gold pieces on the body", " ");
  VISIT_STEP(jane, "What should we start hauling aboard", "Q");
  jane.Type(" ");
  VISIT_STEP(jane, "(S)ail around looking for an easy target", "H");
  QuitAtTheDocks(jane);
  const PlayerRoster after = SavedRoster(jane);
  EXPECT_EQ(GetStat(after, 3, Stat::IsDead), 1) << "slain asleep, never while he played";
  EXPECT_EQ(GetPurse(after, 3, Purse::Gold), 0);
}

TEST(IslandRaid, TwoRaidersOnTwoNodesTakeTheLootOnce) {
  Session jane = StartNode(Files(Raided(kLodgingCrates)), "Jane Public", Seeded());
  ToTheDocks(jane);
  // Mary joins Jane's game directory, so both programs work on the same records and news.
  Session mary = JoinNode(jane, "Mary Read", Seeded());
  ToTheDocks(mary);
  RaidToThePlunder(jane, false);
  RaidToThePlunder(mary, false);
  // Both screens offer Bob's 10 food; Jane hauls first.
  ASSERT_TRUE(mary.WaitFor("1. Food Stuffs           :10"));
  // Mary's screen already shows 10 food at this point, so her offer is out of date as soon as Jane
  // hauls. Waiting for Jane's hold to show 0 makes sure her haul is done before Mary's key. Mary
  // must then see 0 in store and keep all 10 spaces free, which shows that the store is checked
  // again when she hauls.
  jane.Type("1");
  ASSERT_TRUE(jane.WaitFor("Hold space left          :0"));
  mary.Type("1");
  ASSERT_TRUE(mary.WaitFor("1. Food Stuffs           :0"));
  ASSERT_TRUE(mary.WaitFor("Hold space left          :10"));
  for (Session* s : {&jane, &mary}) {
    s->Type("Q");
    VISIT_STEP(*s, "(S)ail around looking for an easy target", "H");
    QuitAtTheDocks(*s);
  }
  const PlayerRoster after = SavedRoster(jane);   // the one game directory
  EXPECT_EQ(GetStat(after, 1, Stat::CargoFood), 10);
  EXPECT_EQ(GetStat(after, 2, Stat::CargoFood), 0);
  EXPECT_EQ(GetStat(after, 3, Stat::IslandFood), 0);
  // Bob was not on his island, so the raids cost him his food but not his life.
  EXPECT_EQ(GetStat(after, 3, Stat::IsDead), 0);
  EXPECT_EQ(Occurrences(jane.File("Tnews.txt").value_or(""), "Island Fortress has been"), 2)
      << "each raider beat the fort";
}

}  // namespace

// ------------------------------------------------------------ the Black Island

// Sails until the voyage ends: the captain runs from every sea fight, takes
// nothing from a plunder, and at the Black Island goes there and attacks;
// the alias is "Salty Jack".  True when the Black Island was reached.
bool VoyageToTheBlackIsland(Session& s) {
  bool reached = false;
  for (int steps = 0; steps < 800; ++steps) {
    if (s.Ended()) return reached;
    (void)s.WaitForKeyWait();   // each key only once the last was answered
    const std::string screen = s.Screen();
    if (screen.find("Gullwrack: SLAIN") != std::string::npos) {
      s.Type(" ");
      (void)s.Exit();
      return reached;
    }
    const std::string row = s.Row(s.Cursor().second);
    if (screen.find("But do you dare?") != std::string::npos && row.find("Enter Choice") != std::string::npos) {
      reached = true;
      s.Type("G");
    } else if (screen.find("Making a quick decision") != std::string::npos &&
               row.find("Enter Choice") != std::string::npos) {
      s.Type("A");
    } else if (row.find("By what Name do you wish to be known?") != std::string::npos) {
      s.Type("Salty Jack\r");
    } else if (row.find("You wish to be known as") != std::string::npos) {
      s.Type("Y");
    } else if (row.find("Enter Choice") != std::string::npos &&
               screen.find("(S)ail around looking for an easy target") != std::string::npos) {
      if (reached) return true;   // back at sea after the voyage
      s.Type("S");
    } else if (row.find("Enter Choice") != std::string::npos && screen.find("(R)un") != std::string::npos) {
      s.Type("R");
    } else if (screen.find("Gullwrack: PLUNDER") != std::string::npos && row.find("Enter Choice") != std::string::npos) {
      s.Type("Q");
    } else {
      s.Type(" ");
    }
  }
  ADD_FAILURE() << "the voyage never ended:\n" << s.Screen();
  return reached;
}

TEST(BlackIsland, TheFortressFallsOnTheSecondVoyageAndTheVictorRulesAndIsReborn) {
  // A captain of the highest level whose ship cannot stand a blow: the
  // first voyage batters the fortress and sinks.
  PlayerRoster r = BlankRoster();
  Captain(r, 1, "Jane", "Public", "`0Jane");
  Island(r, 1, 4242);
  // Captain stamped the real date; this test replaces it with kToday, the same day its news sheet
  // carries.
  SetName(r, 1, NameField::LastPlayed, kToday);
  SetStat(r, 1, Stat::Level, 10);
  SetPurse(r, 1, Purse::Experience, 150000);
  SetPurse(r, 1, Purse::Gold, 12000);
  SetStat(r, 1, Stat::IslandFood, 7);
  SetStat(r, 1, Stat::CargoDryGoods, 3);
  // 10 spaces less the 3 dry goods aboard.
  SetStat(r, 1, Stat::HoldSpace, 7);
  SetStat(r, 1, Stat::ShipEncountersLeft, 60);
  SetStat(r, 1, Stat::ShipEncountersMax, 60);
  SetStat(r, 1, Stat::FortressHitPoints, 60);
  SetStat(r, 1, Stat::HullPoints, 1);
  Session first = StartNode(Files(r, DosText({kToday, "1", "`$SUNNY", "`@."})), "Jane Public", Clock());
  ToTheDocks(first);
  first.Type("T");
  ASSERT_TRUE(VoyageToTheBlackIsland(first));
  EXPECT_FALSE(first.File("ERROR.LOG"));
  PlayerRoster sunk = SavedRoster(first);
  EXPECT_EQ(GetStat(sunk, 1, Stat::IsDead), 1);
  // Must lie strictly between 0 and 60: the attack did damage, but the fortress still stood when
  // the ship sank.
  const int battered = GetStat(sunk, 1, Stat::FortressHitPoints);
  EXPECT_GT(battered, 0);
  EXPECT_LT(battered, 60) << "the damage stays for the next voyage";
  EXPECT_EQ(first.File("Black.txt").value_or(""), "`7Captain Death.\r\n");

  // The next day, with the ship mended and a captain strong enough for
  // the ruler, the fortress falls.
  SetStat(sunk, 1, Stat::MaxHullPoints, 30000);
  SetStat(sunk, 1, Stat::HullPoints, 30000);
  SetStat(sunk, 1, Stat::MaxHitPoints, 30000);
  SetStat(sunk, 1, Stat::Skill, 3000);
  // Taken before the second voyage, as the baseline for checking that rebirth does not cost the
  // captain his gold.
  const int32_t gold = GetPurse(sunk, 1, Purse::Gold);
  // A new start with the edited record and the first session's news; Black.txt is not among the
  // files handed over. The record still says IsDead, and the later date makes this another day's
  // visit.
  Session second = StartNode(Files(sunk, first.File("Tnews.txt")), "Jane Public", Clock("01062027"));
  ToTheDocks(second);
  second.Type("T");
  ASSERT_TRUE(VoyageToTheBlackIsland(second));
  // Output keeps every byte received, so this finds text that has since left the screen.
  EXPECT_THAT(second.Output(), HasSubstr("Hitpoints: "));
  second.Type("H");
  QuitAtTheDocks(second);

  // The ruler is listed under the handle held at the victory, while the reborn captain's record
  // carries the new alias.
  EXPECT_EQ(second.File("Black.txt").value_or(""), "`0Jane.\r\n");
  const PlayerRoster reborn = SavedRoster(second);
  EXPECT_EQ(GetName(reborn, 1, NameField::Handle), PaddedName("Salty Jack"));
  EXPECT_EQ(GetStat(reborn, 1, Stat::Level), 1);
  EXPECT_EQ(GetStat(reborn, 1, Stat::ShipIndex), 3);
  EXPECT_EQ(GetStat(reborn, 1, Stat::MaxHullPoints), 140);
  EXPECT_EQ(GetStat(reborn, 1, Stat::FortressHitPoints), 3000);
  EXPECT_EQ(GetPurse(reborn, 1, Purse::Experience), 0);
  EXPECT_GE(GetPurse(reborn, 1, Purse::Gold), gold) << "the gold is kept";
  EXPECT_EQ(GetStat(reborn, 1, Stat::IslandOwned), 1);
  EXPECT_EQ(GetStat(reborn, 1, Stat::IslandFood), 7);
  EXPECT_GE(GetStat(reborn, 1, Stat::CargoDryGoods), 3) << "the cargo is kept";
  const std::string news = second.File("Tnews.txt").value_or("");
  EXPECT_THAT(news, HasSubstr("`%`7Captain Death's\r\n`7Island Fortress has been `@Defeated `7by `%`0Jane"));

  // A newcomer cannot take the ruler's name.
  Session newcomer = JoinNode(second, "Anne Bonny", Clock("01062027"));
  VISIT_STEP(newcomer, kTestTitleMark, "E");
  VISIT_STEP(newcomer, "TEST INTRO", " ");
  VISIT_STEP(newcomer, "Do you care to join?", "Y");
  // The code in front and the letter case both differ from the ruler's "`0Jane", and the record in
  // slot 1 is now called Salty Jack. The refusal therefore has to come from the ruler's name,
  // compared without regard to either difference.
  VISIT_STEP(newcomer, "By what Name do you wish to be known?", "`2JANE\r");
  ASSERT_TRUE(newcomer.WaitFor("Sorry! There is already someone here by that name."));
}

// A ruler whose handle holds a full stop of its own is crowned and read
// back whole: the newcomer may not be "Dr. Who", and may be "Dr".
TEST(BlackIsland, DrWhoIsCrownedAndReadBackWhole) {
  PlayerRoster r = BlankRoster();
  Captain(r, 1, "Jane", "Public", "Dr. Who");
  SetName(r, 1, NameField::LastPlayed, kToday);
  SetStat(r, 1, Stat::Level, 10);
  SetPurse(r, 1, Purse::Experience, 150000);
  SetStat(r, 1, Stat::ShipEncountersLeft, 60);
  SetStat(r, 1, Stat::ShipEncountersMax, 60);
  SetStat(r, 1, Stat::FortressHitPoints, 1);
  SetStat(r, 1, Stat::MaxHullPoints, 30000);
  SetStat(r, 1, Stat::HullPoints, 30000);
  SetStat(r, 1, Stat::MaxHitPoints, 30000);
  SetStat(r, 1, Stat::HitPoints, 30000);
  SetStat(r, 1, Stat::Skill, 3000);
  Session s = StartNode(Files(r, DosText({kToday, "1", "`$SUNNY", "`@."})), "Jane Public", Clock());
  ToTheDocks(s);
  s.Type("T");
  ASSERT_TRUE(VoyageToTheBlackIsland(s));
  s.Type("H");
  QuitAtTheDocks(s);
  EXPECT_EQ(s.File("Black.txt").value_or(""), "Dr. Who.\r\n");
  EXPECT_EQ(GetName(SavedRoster(s), 1, NameField::Handle), PaddedName("Salty Jack"));

  Session newcomer = JoinNode(s, "Anne Bonny", Clock());
  VISIT_STEP(newcomer, kTestTitleMark, "E");
  VISIT_STEP(newcomer, "TEST INTRO", " ");
  VISIT_STEP(newcomer, "Do you care to join?", "Y");
  VISIT_STEP(newcomer, "By what Name do you wish to be known?", "`2DR. WHO\r");
  VISIT_STEP(newcomer, "Sorry! There is already someone here by that name.", " ");
  VISIT_STEP(newcomer, "By what Name do you wish to be known?", "Dr\r");
  ASSERT_TRUE(newcomer.WaitFor("Sorry, your name is not long enough."));
}

