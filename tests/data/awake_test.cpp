// One caller, one node: the awake lock a playing visit holds, the query
// other parts ask, and what a killed node leaves behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "data_fixture.h"

namespace {

using datatest::GameDirTest;
namespace fs = datatest::fs;

using Awake = GameDirTest;

TEST(AwakeLockName, IsTheBoardsNamesAsTheRosterComparesThem) {
  EXPECT_EQ(AwakeLockName("Jane", "Public"), "awake-JANE+PUBLIC.lck");
  EXPECT_EQ(AwakeLockName("jane  ", "PUBLIC"), AwakeLockName("Jane", "Public"));
  // Cut to the 20 characters a name is stored with.
  EXPECT_EQ(AwakeLockName("Bartholomew Roberts the Elder", "X"), AwakeLockName("Bartholomew Roberts ", "x"));
  // Every other character is spelled out, so different names never meet.
  EXPECT_EQ(AwakeLockName("Anne", "Bonny Read"), "awake-ANNE+BONNY%20READ.lck");
  EXPECT_NE(AwakeLockName("O'Brien", "X"), AwakeLockName("O_Brien", "X"));
  EXPECT_NE(AwakeLockName("Anne Bonny", ""), AwakeLockName("Anne", "Bonny"));
  EXPECT_EQ(AwakeLockName("../x", "/"), "awake-%2E%2E%2FX+%2F.lck");
}

TEST_F(Awake, ASecondVisitOfTheSamePlayerIsRefusedAndAnotherPlayerIsNot) {
  EXPECT_FALSE(PlayerIsAwake(".", "Jane", "Public"));
  auto jane = AwakeLock::Take(".", "Jane", "Public");
  ASSERT_TRUE(jane);
  EXPECT_TRUE(fs::exists(path("awake-JANE+PUBLIC.lck")));
  EXPECT_TRUE(PlayerIsAwake(".", "JANE", "public"));
  EXPECT_FALSE(AwakeLock::Take(".", "jane", "Public ")) << "the same player, however the board spells him";
  auto mary = AwakeLock::Take(".", "Mary", "Read");
  EXPECT_TRUE(mary);
  EXPECT_TRUE(PlayerIsAwake(".", "Mary", "Read"));

  PlayerSlot slot = NewPlayerSlot(1, "Jane", "Public", "ENGLISH", "Jane", 0, 0);
  EXPECT_TRUE(PlayerIsAwake(".", slot));
  jane.reset();
  EXPECT_FALSE(fs::exists(path("awake-JANE+PUBLIC.lck"))) << "a visit that ends leaves no file";
  EXPECT_FALSE(PlayerIsAwake(".", slot));
  EXPECT_TRUE(AwakeLock::Take(".", "Jane", "Public"));
}

TEST_F(Awake, AQueryNeitherCreatesAFileNorRefusesAVisitThatStartsMeanwhile) {
  EXPECT_FALSE(PlayerIsAwake(".", "Jane", "Public"));
  EXPECT_FALSE(fs::exists(path("awake-JANE+PUBLIC.lck")));
  // A query that is looking (a shared lock) while the visit starts.
  int fd = ::open(path("awake-JANE+PUBLIC.lck").c_str(), O_RDWR | O_CREAT, 0666);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_SH), 0);
  std::thread query([fd] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::close(fd);
  });
  auto jane = AwakeLock::Take(".", "Jane", "Public");
  query.join();
  EXPECT_TRUE(jane);
  EXPECT_TRUE(PlayerIsAwake(".", "Jane", "Public"));
}

// The list of who is on: each held lock with the node its visit wrote, and
// never the file a killed visit left (its node would be stale).
TEST_F(Awake, TheListShowsHeldLocksWithTheirNodesAndNotAKilledNodesFile) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    auto held = AwakeLock::Take(".", "Mary", "Read", 7);
    const char byte = held ? 'y' : 'n';
    (void)::write(ready[1], &byte, 1);
    for (;;) ::pause();
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'y');
  auto jane = AwakeLock::Take(".", "Jane", "Public", 2);
  auto fight = AwakeLock::Take(".", "Ann", "Bonny");   // held by a fight: no node of its own
  std::vector<AwakePlayer> on = PlayersAwake(".");
  ASSERT_EQ(on.size(), 3u);
  auto node = [&](const std::string& first) {
    for (const AwakePlayer& p : on)
      if (p.firstName == first) return p.node;
    return -1;
  };
  EXPECT_EQ(node("Mary"), 7);
  EXPECT_EQ(node("Jane"), 2);
  EXPECT_EQ(node("Ann"), 0);

  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(fs::exists(path("awake-MARY+READ.lck"))) << "the killed node's file stays";
  on = PlayersAwake(".");
  ASSERT_EQ(on.size(), 2u) << "but Mary is no longer on";
  EXPECT_EQ(node("Mary"), -1);
  // Her next visit, on another node, writes its own node over the old one.
  auto again = AwakeLock::Take(".", "Mary", "Read", 4);
  on = PlayersAwake(".");
  EXPECT_EQ(node("Mary"), 4);
  jane.reset();
  fight.reset();
  again.reset();
  EXPECT_TRUE(PlayersAwake(".").empty());
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST_F(Awake, AKilledNodeReleasesThePlayer) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    auto held = AwakeLock::Take(".", "Jane", "Public");
    const char byte = held ? 'y' : 'n';
    (void)::write(ready[1], &byte, 1);
    for (;;) ::pause();
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  EXPECT_EQ(byte, 'y');
  EXPECT_TRUE(PlayerIsAwake(".", "Jane", "Public"));
  EXPECT_FALSE(AwakeLock::Take(".", "Jane", "Public"));
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  // The file stays behind; the lock went with the process.
  EXPECT_TRUE(fs::exists(path("awake-JANE+PUBLIC.lck")));
  EXPECT_FALSE(PlayerIsAwake(".", "Jane", "Public"));
  auto again = AwakeLock::Take(".", "Jane", "Public");
  EXPECT_TRUE(again);
  again.reset();
  EXPECT_FALSE(fs::exists(path("awake-JANE+PUBLIC.lck")));
  ::close(ready[0]);
  ::close(ready[1]);
}

}  // namespace
