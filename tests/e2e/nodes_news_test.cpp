// A new day's first log-ons on two nodes at the same moment roll the news
// over once: yesterday's news is the day before's whole file, and today's
// starts once with today's date and holds both callers' first visits.
//
// To make "the same moment" certain, the test holds the news lock itself
// while both callers enter, waits until the kernel's lock table shows both
// doors queued on it, and only then lets them go.  Released together, the
// two doors of this new game also write the equipment tables at the same
// moment, which neither may stumble over.
#include "tests/support/flock_waiters.h"
#include "tests/e2e/nodes_steps.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using namespace e2e;
using namespace e2e::nodes;

TEST(NewDay, TwoNodesStartingAtOnceRollTheNewsOverOnce) {
  PlayerRoster r = BlankRoster();
  AddPlayer(r, 1, "Jane", "Public", "Jane", "01042027", 1000);
  AddPlayer(r, 2, "Mary", "Read", "Mark", "01042027", 2000);
  std::vector<File> files = visit::RosterFiles(r);
  files.push_back(TestTitle());
  files.push_back(visit::TestIntro());
  const std::string dayBefore = DosText({"01042027", "1", "`$RAIN", "`@.", "`%Jane`2 has gone adventuring today"});
  files.push_back(File{"Tnews.txt", dayBefore});
  files.push_back(File{"Ynews.txt", DosText({"01032027", "1", "older news"})});

  Session jane = StartNode(files, "Jane Public");
  Session mary = JoinNode(jane, "Mary Read");
  ASSERT_TRUE(jane.WaitFor(kTestTitleMark));
  ASSERT_TRUE(mary.WaitFor(kTestTitleMark));

  const std::string lockPath = jane.Dir() + "/TNEWS.LCK";
  int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  struct stat st {};
  ASSERT_EQ(::fstat(lock, &st), 0);
  for (Session* s : {&jane, &mary}) {
    s->Type("E");
    ASSERT_TRUE(s->WaitFor("TEST INTRO"));
    s->Type(" ");
  }
  const testing::AssertionResult queued = support::WaitForWaiters(st.st_ino, 2, "the news lock");
  ::close(lock);   // both go
  ASSERT_TRUE(queued);

  for (Session* s : {&jane, &mary}) {
    s->Type(" ");
    for (int page = 0; page < 12 && !s->WaitFor("Gullwrack: WAREHOUSE AND DOCKS AREA", 300ms); ++page) s->Type(" ");
    ASSERT_TRUE(DocksToTheGate(*s));
    ASSERT_TRUE(QuitFromTheGate(*s));
  }

  EXPECT_EQ(jane.File("Ynews.txt"), dayBefore) << "rolled over more than once";
  const std::string today = jane.File("Tnews.txt").value_or("");
  EXPECT_THAT(today, testing::StartsWith("01052027\r\n"));
  EXPECT_EQ(Occurrences(today, "01052027"), 1);
  EXPECT_EQ(Occurrences(today, "`%Jane`2 has gone adventuring today"), 1);
  EXPECT_EQ(Occurrences(today, "`%Mark`2 has gone adventuring today"), 1);
  PlayerRoster after = visit::SavedRoster(jane);
  for (int slot : {1, 2}) EXPECT_EQ(GetName(after, slot, NameField::LastPlayed), "01052027") << slot;
  EXPECT_FALSE(jane.File("ERROR.LOG"));
}

}  // namespace
