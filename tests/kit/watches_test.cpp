// The watches over a visit: the caller's time, inactivity and the ending
// signals, on a clock the test moves.
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "kit_support.h"

using namespace doorkit;

namespace {

// A line on which nobody types: every wait runs its whole time-out on the
// test's clock, so the watches see time pass without the test sleeping.
// Keys scheduled at a time arrive when the clock gets there.
class QuietLine : public Line {
 public:
  explicit QuietLine(int64_t* clock) : clock_(clock) {}
  void Write(std::string_view bytes) override { pending_.append(bytes); }
  void Flush() override {
    output_ += pending_;
    pending_.clear();
  }
  int ReadByte(int timeoutMs) override {
    if (!keys_.empty() && keys_.front().first <= *clock_ + std::max(timeoutMs, 0)) {
      *clock_ = std::max(*clock_, keys_.front().first);
      int k = keys_.front().second;
      keys_.erase(keys_.begin());
      return k;
    }
    if (timeoutMs < 0) throw CarrierLost();   // a wait with nothing to watch would hang
    *clock_ += timeoutMs;
    return -1;
  }
  void KeyAt(int64_t ms, char key) { keys_.emplace_back(ms, key); }
  std::string output_;

 private:
  int64_t* clock_;
  std::string pending_;
  std::vector<std::pair<int64_t, int>> keys_;
};

struct Watched {
  int64_t clock = 1000000;
  QuietLine* line = nullptr;
  std::unique_ptr<Door> door;
};

std::unique_ptr<Watched> MakeWatched(int minutesLeft, uint16_t maxTime) {
  auto w = std::make_unique<Watched>();
  auto line = std::make_unique<QuietLine>(&w->clock);
  w->line = line.get();
  CallerInfo caller;
  caller.minutesLeft = minutesLeft;
  DoorSettings s;
  s.maxTime = maxTime;
  w->door = std::make_unique<Door>(std::move(line), s, caller);
  int64_t* clock = &w->clock;
  w->door->SetClock([clock] { return *clock; });
  return w;
}

// Waits for keys until the visit ends; gives the ending.
VisitEnded WaitForEnding(Watched& w) {
  try {
    for (;;) w.door->WaitKey();
  } catch (const VisitEnded& e) {
    return e;
  }
}

constexpr int64_t kMinute = 60000;

}  // namespace

TEST(Watches, TheCallersTimeIsCappedByMaxtime) {
  struct Case {
    int minutesLeft;
    uint16_t maxTime;
    int limit;
  } cases[] = {
      {45, 999, 45},
      {100, 30, 30},
      {0, 20, 20},     // a drop file without a time: MAXTIME alone
      {15, 0, 15},     // MAXTIME with no number: the drop file alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minutesLeft);
    auto w = MakeWatched(c.minutesLeft, c.maxTime);
    EXPECT_EQ(w->door->MinutesLeft(), c.limit);
    w->clock += kMinute;
    EXPECT_EQ(w->door->MinutesLeft(), c.limit - 1);
  }
}

TEST(Watches, TimeRunsOutWithWarningsAtThreeAndOneMinute) {
  auto w = MakeWatched(10, 999);
  // Keys every four minutes keep the inactivity watch quiet.
  for (int m = 4; m < 12; m += 4) w->line->KeyAt(w->clock + m * kMinute, 'k');
  int64_t start = w->clock;
  VisitEnded e = WaitForEnding(*w);
  EXPECT_EQ(e.exitCode(), 2);
  EXPECT_EQ(e.processStatus(), 0);
  EXPECT_EQ(w->clock - start, 10 * kMinute);
  const std::string& out = w->line->output_;
  size_t three = out.find("You have 3 minutes left");
  size_t one = out.find("You have 1 minute left");
  size_t end = out.find("Your time on this call has run out");
  ASSERT_NE(three, std::string::npos);
  ASSERT_NE(one, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  EXPECT_LT(three, one);
  EXPECT_LT(one, end);
}

TEST(Watches, AShortVisitIsNotWarnedOfMoreTimeThanItHad) {
  auto w = MakeWatched(2, 999);
  w->line->KeyAt(w->clock + kMinute / 2, 'k');
  VisitEnded e = WaitForEnding(*w);
  EXPECT_EQ(e.exitCode(), 2);
  EXPECT_EQ(w->line->output_.find("3 minutes"), std::string::npos);
  EXPECT_NE(w->line->output_.find("1 minute left"), std::string::npos);
}

TEST(Watches, FiveIdleMinutesEndTheVisitAfterAWarning) {
  auto w = MakeWatched(60, 999);
  int64_t start = w->clock;
  VisitEnded e = WaitForEnding(*w);
  EXPECT_EQ(e.exitCode(), 3);
  EXPECT_EQ(e.processStatus(), 0);
  EXPECT_EQ(w->clock - start, 5 * kMinute);
  size_t warn = w->line->output_.find("Are you still there?");
  ASSERT_NE(warn, std::string::npos);
  EXPECT_NE(w->line->output_.find("idle too long", warn), std::string::npos);
}

TEST(Watches, AKeyStartsTheIdleTimeAgain) {
  auto w = MakeWatched(60, 999);
  int64_t start = w->clock;
  w->line->KeyAt(start + 4 * kMinute + 30000, 'k');   // after the warning
  EXPECT_EQ(w->door->WaitKey(), 'k');
  VisitEnded e = WaitForEnding(*w);
  EXPECT_EQ(e.exitCode(), 3);
  EXPECT_EQ(w->clock - start, 9 * kMinute + 30000);
  // Warned once for each idle spell.
  const std::string& out = w->line->output_;
  size_t first = out.find("Are you still there?");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(out.find("Are you still there?", first + 1), std::string::npos);
}

// The test-only lengths of a minute and of the idle limit: a value too
// large to count in milliseconds must not wrap round into no time limit, or
// into an inactivity limit that has already run out.
TEST(Watches, HugeTestLengthsStillGiveSaneWatches) {
  ::setenv("TESK_MINUTE_SECONDS", "9223372036854775807", 1);
  ::setenv("TESK_IDLE_SECONDS", "9223372036854775807", 1);
  auto w = MakeWatched(45, 999);
  ::unsetenv("TESK_MINUTE_SECONDS");
  ::unsetenv("TESK_IDLE_SECONDS");
  EXPECT_EQ(w->door->MinutesLeft(), 45);
  w->line->KeyAt(w->clock + 10 * kMinute, 'k');
  EXPECT_EQ(w->door->WaitKey(), 'k');
  EXPECT_EQ(w->door->MinutesLeft(), 45);
}

TEST(Watches, TheSysopsConsoleHasNoWatches) {
  int64_t clock = 0;
  auto line = std::make_unique<QuietLine>(&clock);
  QuietLine* raw = line.get();
  raw->KeyAt(3 * 60 * kMinute, 'x');   // three hours later
  LocalSide local;
  local.sysopConsole = true;
  Door door(std::move(line), {}, {}, std::move(local));
  door.SetClock([&clock] { return clock; });
  // Three idle hours and no time limit: the key still arrives.
  EXPECT_EQ(door.WaitKey(), 'x');
}

TEST(Watches, AHangUpOrTerminationSignalEndsTheWaitAsADroppedCarrier) {
  for (int sig : {SIGHUP, SIGTERM}) {
    SCOPED_TRACE(sig);
    // In a child, since the signal flag is for the whole process.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int p[2];
      if (::pipe(p) != 0) ::_exit(90);
      WatchEndSignals();
      Door door(OpenStdioLine(p[0], p[1]), {}, {});
      ::raise(sig);
      try {
        door.WaitKey();
      } catch (const VisitEnded& e) {
        ::_exit(IsCarrierLost(e) && e.processStatus() == 0 ? 0 : 91);
      }
      ::_exit(92);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}
