// The church, the native village and the Zavured house as a caller plays
// them, with the door's fixed seed: the old man's gift armour taken and
// offered at the shop for nothing, a holy item swapped in; every doing of
// the chief, a lesson with Hoomba, the day's concoction and the fire
// circle; Mrs. Zavured's healing, her turning the caller away, and the back
// door, after which the player is dead for the day and in the news.
//
// Where the dice decide what comes (whether the old man offers armour, the
// chief's pick, the pipe's dream) the scenario answers whichever screen
// shows.
#include <gmock/gmock.h>

#include <chrono>
#include <initializer_list>

#include "game/data/roster.h"
#include "tests/e2e/visit_scenarios.h"

namespace {

using namespace e2e;
using namespace e2e::visit;
using testing::HasSubstr;

// Jane Public, on today already, asleep where the dead wake (the main gate),
// who knows the jungle too well to get lost.
PlayerRoster Explorer(int level, int32_t gold, int hitPoints) {
  PlayerRoster r = BlankRoster();
  SlotOf(r, 1) = NewPlayerSlot(1, "Jane", "Public", "SPANISH", "`0Jane", 1, gold);
  SetStat(r, 1, Stat::Level, level);
  SetStat(r, 1, Stat::Knowledge, 30000);
  SetStat(r, 1, Stat::HitPoints, hitPoints);
  SetStat(r, 1, Stat::Lodging, kLodgingSlain);
  SetName(r, 1, NameField::LastPlayed, DateTextDaysAgo(0));
  return r;
}

std::vector<File> GameFiles(const PlayerRoster& r) {
  std::vector<File> files = RosterFiles(r);
  files.push_back(TestTitle());
  files.push_back(TestIntro());
  files.push_back(File{"Tnews.txt", DosText({DateTextDaysAgo(0), "1", "`$SUNNY", "`@."})});
  return files;
}

// The second visit of the day's log-on, then past today's news.
void LogOnPastTheNews(Session& s) {
  LogOn(s);
  VISIT_STEP(s, "SUNNY", " ");
}

// Which of `texts` the screen shows first, waiting for one to come; -1
// when none does in time.
int WaitForAny(Session& s, std::initializer_list<std::string_view> texts) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < end) {
    int i = 0;
    for (std::string_view text : texts) {
      if (s.Screen().find(text) != std::string::npos) return i;
      ++i;
    }
    (void)s.WaitFor(*texts.begin(), std::chrono::milliseconds(50));   // reads the line meanwhile
  }
  return -1;
}

constexpr const char* kChurchMenu = "(D)epart from this place";

TEST(Church, TheGiftArmourIsWorthNothingAtTheShopAndAHolyItemIsSwappedIn) {
  Session s = Session::Start({.files = GameFiles(Explorer(1, 500, 60))});
  LogOnPastTheNews(s);
  VISIT_STEP(s, "After regaining your breath, you decide to", "R");
  VISIT_STEP(s, "(C)hurch", "C");
  ASSERT_TRUE(s.WaitFor(kChurchMenu));
  // Two looks in ten bring the old man's gift; until then, the table.
  bool offered = false;
  for (int look = 0; look < 40 && !offered; ++look) {
    s.Type("L");
    const int shown = WaitForAny(s, {"Enter Choice: (s/L)", "(N for none) :"});
    ASSERT_GE(shown, 0) << s.Screen();
    offered = shown == 0;
    if (!offered) VISIT_STEP(s, "(N for none) :", "N");
    ASSERT_TRUE(s.WaitFor(offered ? "He hands you" : kChurchMenu));
  }
  ASSERT_TRUE(offered);
  VISIT_STEP(s, "wap it for your armour a Clothing", "S");
  VISIT_STEP(s, kChurchMenu, "L");
  VISIT_STEP(s, "(N for none) :", "1");   // once offered, only the table
  VISIT_STEP(s, "Enter Choice: (s/t/F)", "S");
  // The confession, then the board's own question answered with nothing
  // and its pause (keys the church ignores while the board is a stand-in).
  VISIT_STEP(s, kChurchMenu, "C\r D");
  VISIT_STEP(s, "(Q)uit exploring for the day", "G");
  EXPECT_THAT(s.Output(), HasSubstr("       What would you like to confess my friend: "));
  VISIT_STEP(s, "(A)rmor Store", "A");
  VISIT_STEP(s, "Gullwrack: ARMOR SHOP", "S");
  VISIT_STEP(s, "for $0? [y,N] :", "N");
  VISIT_STEP(s, "Maybe we can do business some other time.", " ");
  VISIT_STEP(s, "(R)eturn to the Guilds", "R");
  VISIT_STEP(s, "(A)rmor Store", "R");
  VISIT_STEP(s, "(Q)uit exploring for the day", "Q");
  VISIT_STEP(s, "Are you sure you want to quit for now?", "Y");
  EXPECT_EQ(s.Exit(), 0);
  EXPECT_FALSE(s.File("ERROR.LOG"));

  const PlayerRoster after = SavedRoster(s);
  EXPECT_EQ(GetStat(after, 1, Stat::ArmourIndex), 20);
  EXPECT_EQ(GetStat(after, 1, Stat::ArmourClass), 1);
  EXPECT_EQ(GetStat(after, 1, Stat::ArmourBonus), 10);
  EXPECT_EQ(GetStat(after, 1, Stat::Defence), 10 + 10 + 15) << "the armour and the Holy Bible";
  EXPECT_EQ(GetName(after, 1, NameField::Item1), PaddedName("`%Holy Bible"));
  EXPECT_EQ(GetStat(after, 1, Stat::OldManTradedToday), 1);
  EXPECT_EQ(GetPurse(after, 1, Purse::Gold), 500);
}

// The confession is a line of CHURCH.TXT: a caller on another node who
// logs on later sees it above the question.
TEST(Church, AConfessionIsSeenFromAnotherNode) {
  Session first = Session::Start({.files = GameFiles(Explorer(1, 500, 60))});
  LogOnPastTheNews(first);
  VISIT_STEP(first, "After regaining your breath, you decide to", "R");
  VISIT_STEP(first, "(C)hurch", "C");
  VISIT_STEP(first, kChurchMenu, "C");
  VISIT_STEP(first, "What would you like to add?", "I ate the last biscuit\r");
  VISIT_STEP(first, kChurchMenu, "D");
  VISIT_STEP(first, "(Q)uit exploring for the day", "Q");
  VISIT_STEP(first, "Are you sure you want to quit for now?", "Y");
  EXPECT_EQ(first.Exit(), 0);
  ASSERT_THAT(first.File("CHURCH.TXT").value_or(""), HasSubstr("  I ate the last biscuit\r\n"));

  PlayerRoster both = SavedRoster(first);
  SlotOf(both, 2) = NewPlayerSlot(2, "Mary", "Read", "ENGLISH", "`4Mary", 2, 500);
  SetName(both, 2, NameField::LastPlayed, DateTextDaysAgo(0));
  SetStat(both, 2, Stat::Lodging, kLodgingSlain);
  std::vector<File> files = GameFiles(both);
  files.push_back(File{"CHURCH.TXT", *first.File("CHURCH.TXT")});
  Session other = Session::Start({.dropFile = File{"DOOR.SYS", DoorSysFor("Mary Read")},
                                  .files = files,
                                  .args = {"/N4", "/P{drop}"}});
  LogOnPastTheNews(other);
  VISIT_STEP(other, "After regaining your breath, you decide to", "R");
  VISIT_STEP(other, "(C)hurch", "C");
  VISIT_STEP(other, kChurchMenu, "C");
  ASSERT_TRUE(other.WaitFor("I ate the last biscuit"));
  other.CloseInput();
  EXPECT_EQ(other.Exit(), 0);
}

TEST(Village, TheChiefHoombaTheWitchDoctorAndTheFireCircleThenTheHouseAndItsBackDoor) {
  Session s = Session::Start({.files = GameFiles(Explorer(8, 5000, 30))});
  LogOnPastTheNews(s);
  VISIT_STEP(s, "After regaining your breath, you decide to", "R");
  VISIT_STEP(s, "(Q)uit exploring for the day", "D");

  // Mrs. Zavured heals the injured, then has nothing to do for the fit.
  VISIT_STEP(s, "You stand at the front door and decide to:", "K");
  VISIT_STEP(s, "(H)elp me Mrs. Zavured! I am injured", "H");
  VISIT_STEP(s, "while I get my supplies.", " ");
  VISIT_STEP(s, "You thank Mrs. Zavured and head back to town.", " ");
  VISIT_STEP(s, "You stand at the front door and decide to:", "K");
  VISIT_STEP(s, "(A)sk to come in", "H");
  VISIT_STEP(s, "Why, you look fit as a fiddle.", " ");
  VISIT_STEP(s, "You stand at the front door and decide to:", "K");
  VISIT_STEP(s, "(A)sk to come in", "A");
  VISIT_STEP(s, "is off at work, I dont know", " ");
  VISIT_STEP(s, "You stand at the front door and decide to:", "O");
  VISIT_STEP(s, "NOW GET OUT!!! before I change my mind!!!", " ");

  // Round the back and along the jungle path to the chief.
  VISIT_STEP(s, "You stand at the front door and decide to:", "G");
  VISIT_STEP(s, "No one is around.  You decide to", "F");
  VISIT_STEP(s, "Chief Woopems bungalow", " ");
  VISIT_STEP(s, "(J)oin Chief Woopom in a smoke", "S");
  VISIT_STEP(s, "(S)o, What do you know about the Black Island?", "S");
  VISIT_STEP(s, "and revenge our ancestors!", " ");
  VISIT_STEP(s, "You decide to ask", "R");
  VISIT_STEP(s, "(J)oin Chief Woopom in a smoke", "T");
  VISIT_STEP(s, "Enter Choice: (s/t/L)", "S");
  VISIT_STEP(s, "(J)oin Chief Woopom in a smoke", "P");
  VISIT_STEP(s, "Enter Item Number [1 or 2] :", "3");   // asked again
  s.Type("2");
  ASSERT_GE(WaitForAny(s, {"You have chose wisely my friend!", "You have not chosen wisely my friend!"}), 0);
  s.Type(" ");
  VISIT_STEP(s, "(J)oin Chief Woopom in a smoke", "J");
  VISIT_STEP(s, "hold your breath.", " ");
  const int dream = WaitForAny(s, {"Enter Choice: (s/t/L)", "Experience!", "nothing happens!"});
  ASSERT_GE(dream, 0) << s.Screen();
  if (dream == 0) {
    s.Type("L");
    VISIT_STEP(s, "You decide to leave it in the corner.", " ");
    VISIT_STEP(s, "Man, what a weird dream!", " ");
  } else {
    s.Type(" ");
  }
  VISIT_STEP(s, "(J)oin Chief Woopom in a smoke", "J");
  VISIT_STEP(s, "\"Tamatac...\" You crazy!", " ");

  // The village's people.
  VISIT_STEP(s, "(J)oin Chief Woopom in a smoke", "R");
  VISIT_STEP(s, "(T)rain with Hoomba", "T");
  VISIT_STEP(s, "What shall I train you in?", "P");
  VISIT_STEP(s, "you have gotten a little better.", " ");
  VISIT_STEP(s, "(T)rain with Hoomba", "T");
  VISIT_STEP(s, "You have learned all you can from me today.", " ");
  VISIT_STEP(s, "(T)rain with Hoomba", "S");
  VISIT_STEP(s, "What can I help you with?", "D");
  VISIT_STEP(s, "The witchdoctor hands you a", " ");
  VISIT_STEP(s, "What can I help you with?", "D");
  VISIT_STEP(s, "I have no more concotions prepared today!!", " ");
  VISIT_STEP(s, "What can I help you with?", "R");
  VISIT_STEP(s, "(H)ead towards the native fire circle", "H");
  VISIT_STEP(s, "(A)dd to the conversation", "A");
  s.Type("\r ");   // the board's question and pause, answered with nothing
  VISIT_STEP(s, "(A)dd to the conversation", "R");

  // Back to town and in through the back door.
  VISIT_STEP(s, "(H)ead towards the native fire circle", "R");
  VISIT_STEP(s, "ttempt to find your way back to town", "A");
  VISIT_STEP(s, "After regaining your breath, you decide to", "R");
  VISIT_STEP(s, "(Q)uit exploring for the day", "D");
  VISIT_STEP(s, "You stand at the front door and decide to:", "G");
  VISIT_STEP(s, "No one is around.  You decide to", "B");
  VISIT_STEP(s, "(B)reak down the door", "B");
  VISIT_STEP(s, "BOOM.....BOOM", " ");
  ASSERT_TRUE(s.WaitFor("You have been SLAIN!"));
  EXPECT_EQ(s.Exit(), 0);
  EXPECT_FALSE(s.File("ERROR.LOG"));

  const PlayerRoster after = SavedRoster(s);
  EXPECT_EQ(GetStat(after, 1, Stat::IsDead), 1);
  EXPECT_EQ(GetStat(after, 1, Stat::SlainToday), 1);
  EXPECT_EQ(GetStat(after, 1, Stat::Lodging), -1);
  for (Stat daily : {Stat::ChiefSmokedToday, Stat::ChiefTradedToday, Stat::ChiefGamePlayedToday,
                     Stat::HoombaTrainedToday, Stat::WitchDoctorVisitedToday})
    EXPECT_EQ(GetStat(after, 1, daily), 1) << static_cast<int>(daily);
  EXPECT_NE(GetName(after, 1, NameField::Item1), PaddedName("NOTHING")) << "the chest's find";
  EXPECT_GT(GetStat(after, 1, Stat::Skill), 70) << "Hoomba's lesson";
  EXPECT_THAT(s.File("Tnews.txt").value_or(""),
              HasSubstr("`%`0Jane\r\n`2has been `@Killed `2by `7`@Ridev Iverid Eduroro Wife`2!\r\n"));

  // Dead for the day.
  std::vector<File> files = RosterFiles(after);
  files.push_back(TestTitle());
  files.push_back(TestIntro());
  files.push_back(File{"Tnews.txt", *s.File("Tnews.txt")});
  Session next = Session::Start({.files = files});
  VISIT_STEP(next, kTestTitleMark, "E");
  VISIT_STEP(next, "TEST INTRO", " ");
  VISIT_STEP(next, "You have been on today.", " ");
  VISIT_STEP(next, "You have been killed today.", " ");
  ASSERT_TRUE(next.WaitFor("COME EXPLORE THE ISLAND ANOTHER DAY!"));
  EXPECT_EQ(next.Exit(), 0);
}

}  // namespace
