// An experienced explorer walks the whole island: every place of the town,
// the docks, the jungle paths, the cavern entrance, the native village,
// the chief's hut and the Zavured house, with the status screen and the
// player list on the way, and sleeps among the crates at the end.  With
// Knowledge above any roll the jungle never leads astray, so the walk is
// the same on every run.
#include <gmock/gmock.h>

#include "tests/e2e/visit_scenarios.h"

namespace {

using namespace e2e;
using namespace e2e::visit;
using testing::HasSubstr;

// Each awaited text belongs to the place the previous key should have led to, so the steps depend
// on one another: a step added or removed in the middle must leave the explorer where the next
// line expects him.
TEST(Walk, AnExplorerWalksEveryPlaceAndSleepsAmongTheCrates) {
  PlayerRoster r = BlankRoster();
  SlotOf(r, 1) = NewPlayerSlot(1, "Jane", "Public", "SPANISH", "`0Jane", 1, 500);
  SetStat(r, 1, Stat::Level, 5);
  SetStat(r, 1, Stat::Knowledge, 30000);
  // Without a ship, the docks must refuse to let him sail near the end of the walk.
  SetStat(r, 1, Stat::ShipIndex, 0);
  // Well below the 60 expected at the end, so that the first aid on the beach has wounds to heal.
  SetStat(r, 1, Stat::HitPoints, 20);
  SetStat(r, 1, Stat::Lodging, kLodgingSlain);   // wakes at the main gate, no wake-up screen
  // Having played today brings up the notice awaited below.
  SetName(r, 1, NameField::LastPlayed, DateTextDaysAgo(0));
  std::vector<File> files = RosterFiles(r);
  files.push_back(TestTitle());
  files.push_back(TestIntro());
  // The file opens with today's date, so the door takes it as the current news and shows it, which
  // is how the SUNNY step can match.
  files.push_back(File{"Tnews.txt", DosText({DateTextDaysAgo(0), "1", "`$SUNNY", "`@."})});

  Session s = Session::Start({.files = files});
  VISIT_STEP(s, kTestTitleMark, "E");
  VISIT_STEP(s, "TEST INTRO", " ");
  VISIT_STEP(s, "You have been on today.", " ");
  VISIT_STEP(s, "SUNNY", " ");

  VISIT_STEP(s, "After regaining your breath, you decide to", "V");
  VISIT_STEP(s, "Gullwrack: VIEW STATS", " ");
  VISIT_STEP(s, "(H)ead straight into the jungle", "L");
  VISIT_STEP(s, "Gullwrack: LIST PLAYERS", " ");
  VISIT_STEP(s, "(H)ead straight into the jungle", "F");
  VISIT_STEP(s, "(H)ead towards the caverns", "H");
  // The first aid comes before the herbs in the jungle, so the herbs step only proves that their
  // screen appears.
  VISIT_STEP(s, "(S)it down on the beach and bandage your wounds", "S");
  VISIT_STEP(s, "makeshift first aid kit", " ");
  VISIT_STEP(s, "(S)it down on the beach and bandage your wounds", "E");
  VISIT_STEP(s, "Gullwrack: CAVERNS", "S");
  VISIT_STEP(s, "(F)ollow the coastline to Ridev Iverid Eduroro ship", "F");
  VISIT_STEP(s, "Gullwrack: SHIP", "T");
  // Asking for this ship is answered with a joke, and any key returns to the same menu.
  VISIT_STEP(s, "\"Yeah Right!\"", " ");
  VISIT_STEP(s, "(T)ake Ridev Iverid Eduroro ship out for a spin", "R");
  VISIT_STEP(s, "No one is around.  You decide to", "W");
  VISIT_STEP(s, "(F)ollow path down coastline", "F");
  VISIT_STEP(s, "(S)it down on the beach and bandage your wounds", "R");
  VISIT_STEP(s, "(H)ead towards the coast", "E");
  VISIT_STEP(s, "Gullwrack: THE JUNGLE", "L");
  VISIT_STEP(s, "You find enough herbs to heal", " ");
  VISIT_STEP(s, "(L)ook for healing herbs", "S");
  VISIT_STEP(s, "Gullwrack: JUNGLE", "S");
  VISIT_STEP(s, "(T)ravel to native village", "T");
  VISIT_STEP(s, "Gullwrack: OUTSKIRTS OF NATIVE VILLAGE", "E");
  VISIT_STEP(s, "(A)sk to see Chief Whoopom", "H");
  VISIT_STEP(s, "(L)isten to the conversation", "R");
  VISIT_STEP(s, "(A)sk to see Chief Whoopom", "A");
  VISIT_STEP(s, "(S)peak with Chief Woopom", "R");
  VISIT_STEP(s, "(A)sk to see Chief Whoopom", "R");
  VISIT_STEP(s, "(T)ravel to native village", "A");
  VISIT_STEP(s, "After regaining your breath, you decide to", "R");
  VISIT_STEP(s, "(Q)uit exploring for the day", "G");
  VISIT_STEP(s, "Gullwrack: GUILDS", "R");
  VISIT_STEP(s, "(Q)uit exploring for the day", "D");
  // A second way to the chief: from the house's front door the path leads to his hut directly, not
  // through the village. The way back still passes the village and the jungle.
  VISIT_STEP(s, "You stand at the front door and decide to:", "G");
  VISIT_STEP(s, "No one is around.  You decide to", "F");
  VISIT_STEP(s, "Chief Woopems bungalow", " ");
  VISIT_STEP(s, "(S)peak with Chief Woopom", "R");
  VISIT_STEP(s, "(A)sk to see Chief Whoopom", "R");
  VISIT_STEP(s, "(T)ravel to native village", "G");
  VISIT_STEP(s, "Boy, do you feel stupid!", " ");
  VISIT_STEP(s, "(Q)uit exploring for the day", "W");
  VISIT_STEP(s, "Gullwrack: WAREHOUSE AND DOCKS AREA", "T");
  VISIT_STEP(s, "It appears that you have no SHIP to take out!", " ");
  VISIT_STEP(s, "(T)ake your ship out", "Q");
  // Answering N has to bring the docks menu back unchanged, so the same key is tried again before
  // the real quit.
  VISIT_STEP(s, "Are you sure you want to quit for now?", "N");
  VISIT_STEP(s, "(T)ake your ship out", "Q");
  VISIT_STEP(s, "Are you sure you want to quit for now?", "Y");
  // Quitting at the docks adds this screen before the visit ends; the main street's quit in the
  // next test has none.
  VISIT_STEP(s, "You search around a while and finally find a nice place to sleep", " ");
  EXPECT_EQ(s.Exit(), 0);
  EXPECT_FALSE(s.File("ERROR.LOG"));

  PlayerRoster after = SavedRoster(s);
  EXPECT_EQ(GetStat(after, 1, Stat::Lodging), kLodgingCrates);
  EXPECT_EQ(GetStat(after, 1, Stat::HitPoints), 60) << "the beach's first aid";
  // Joining the search party costs one cavern fight, although nothing is fought on this walk.
  EXPECT_EQ(GetStat(after, 1, Stat::CavernFightsLeft), 9) << "the search party";
}

// The same start as the long walk, at the main gate on a day already played, but the three keys
// typed there must leave the caller at the same menu.
TEST(Walk, TheHiddenKeyAtTheMainGateIsNothingToARemoteCaller) {
  PlayerRoster r = BlankRoster();
  SlotOf(r, 1) = NewPlayerSlot(1, "Jane", "Public", "SPANISH", "Jane", 1, 500);
  SetStat(r, 1, Stat::Lodging, kLodgingSlain);
  SetName(r, 1, NameField::LastPlayed, DateTextDaysAgo(0));
  std::vector<File> files = RosterFiles(r);
  files.push_back(TestTitle());
  files.push_back(TestIntro());
  files.push_back(File{"Tnews.txt", DosText({DateTextDaysAgo(0), "1", "`$SUNNY", "`@."})});
  Session s = Session::Start({.files = files});
  VISIT_STEP(s, kTestTitleMark, "E");
  VISIT_STEP(s, "TEST INTRO", " ");
  VISIT_STEP(s, "You have been on today.", " ");
  VISIT_STEP(s, "SUNNY", " ");
  VISIT_STEP(s, "After regaining your breath, you decide to", "EEE");
  VISIT_STEP(s, "After regaining your breath, you decide to", "R");
  VISIT_STEP(s, "(Q)uit exploring for the day", "Q");
  VISIT_STEP(s, "Are you sure you want to quit for now?", "Y");
  EXPECT_EQ(s.Exit(), 0);
  // This is also the experience a newcomer is saved with, so the hidden key has added nothing.
  EXPECT_EQ(GetPurse(SavedRoster(s), 1, Purse::Experience), 2);
  // The lodging was kLodgingSlain at the start, so a 0 shows that the quit has written a new one.
  EXPECT_EQ(GetStat(SavedRoster(s), 1, Stat::Lodging), 0) << "the main street's quit";
}

}  // namespace
