// The door's own reading of the time zone against the C library's
// localtime_r, which it replaces in the static door: the same broken-down
// time, offset and daylight flag for every zone kind (transitions only, a
// closing rule after them, southern and half-hour and negative daylight
// time, a POSIX rule alone in TZ, a missing zone), at times from 1901 to
// 2100 and around each zone's changes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "shared/digits.h"
#include "shared/localclock.h"

namespace {

constexpr const char* kZones[] = {
    "UTC",
    ":America/New_York",
    "Europe/London",
    "Europe/Dublin",
    "Australia/Lord_Howe",
    "America/Sao_Paulo",
    "Asia/Kolkata",
    "Pacific/Chatham",
    "America/St_Johns",
    "Africa/Casablanca",
    "Pacific/Kiritimati",
    "EST5EDT,M3.2.0,M11.1.0",
    "CET-1CEST,M3.5.0,M10.5.0/3",
    "NZST-12NZDT,M9.5.0,M4.1.0/3",
    "<+0330>-3:30",
    "<-03>3<-02>,M3.5.0/-2,M10.5.0/-1",
    "AAA3BBB,J60/2,J300/2",
    "XXX-5YYY,10/1,300/1",
    "EST5EDT",
    "Nowhere/Else",
    "",
};

// Every field a log line or the calendar could use.
std::string Fields(const std::tm& t) {
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d wday %d yday %d dst %d off %ld",
                t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, t.tm_wday,
                t.tm_yday, t.tm_isdst, static_cast<long>(t.tm_gmtoff));
  return text;
}

std::vector<std::time_t> Moments() {
  std::vector<std::time_t> times;
  // Every 3 days and an hour and a bit, 1901 to 2100: each change of a
  // zone falls between two of them, some of them within its hour.
  for (int64_t t = -2145916800; t < 4102444800; t += 3 * 86400 + 3607) times.push_back(static_cast<std::time_t>(t));
  // Around the changes of 2024 and 2090 (the list and the rule), minute by minute.
  for (int64_t day : {int64_t{1711238400}, int64_t{1730000000}, int64_t{3795000000}, int64_t{3810000000}})
    for (int64_t m = 0; m < 40 * 24 * 60; m += 17) times.push_back(static_cast<std::time_t>(day + m * 60));
  return times;
}

TEST(LocalClock, GivesWhatTheCLibraryGivesInEveryKindOfZone) {
  const std::vector<std::time_t> times = Moments();
  const char* saved = std::getenv("TZ");
  const std::string keep = saved ? saved : "";
  for (const char* tz : kZones) {
    setenv("TZ", tz, 1);
    tzset();
    const auto zone = tesk::LocalZone::FromTz(tz);
    ASSERT_TRUE(zone) << tz;
    int wrong = 0;
    for (std::time_t t : times) {
      std::tm theirs{}, ours{};
      localtime_r(&t, &theirs);
      zone->Convert(t, ours);
      if (Fields(ours) != Fields(theirs) && ++wrong <= 3)
        ADD_FAILURE() << "TZ=\"" << tz << "\" at " << static_cast<long long>(t) << ": " << Fields(ours)
                      << ", the C library " << Fields(theirs);
    }
  }
  if (saved) setenv("TZ", keep.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

TEST(LocalClock, TheSystemZoneWhenTzIsUnset) {
  const char* saved = std::getenv("TZ");
  const std::string keep = saved ? saved : "";
  unsetenv("TZ");
  tzset();
  const auto zone = tesk::LocalZone::FromTz(nullptr);
  for (std::time_t t : {std::time_t{0}, std::time_t{1700000000}, std::time(nullptr)}) {
    std::tm theirs{}, ours{};
    localtime_r(&t, &theirs);
    zone->Convert(t, ours);
    EXPECT_EQ(Fields(ours), Fields(theirs)) << t;
  }
  if (saved) setenv("TZ", keep.c_str(), 1);
  tzset();
}

TEST(LocalClock, DamagedZoneBytesAreNoZone) {
  EXPECT_FALSE(tesk::LocalZone::FromFileBytes(""));
  EXPECT_FALSE(tesk::LocalZone::FromFileBytes("TZif2"));
  std::string header = "TZif2" + std::string(15, '\0');
  // Counts that run past the end of the bytes.
  header += std::string(12, '\0') + std::string("\0\0\0\x10\0\0\0\x01\0\0\0\x04", 12);
  EXPECT_FALSE(tesk::LocalZone::FromFileBytes(header));
  EXPECT_FALSE(tesk::LocalZone::FromRule("EST"));
  EXPECT_FALSE(tesk::LocalZone::FromRule("EST5EDT,M13.1.0,M11.1.0"));
}

TEST(LocalClock, StampIsTheLogsFormat) {
  const std::string stamp = tesk::LocalStamp(std::time(nullptr));
  ASSERT_EQ(stamp.size(), 19u);
  EXPECT_EQ(stamp[4], '-');
  EXPECT_EQ(stamp[10], ' ');
  EXPECT_EQ(stamp[13], ':');
}

}  // namespace

// The stamps' digits are written without printf, and must read as its
// "%0*d" and "%0*X" would.
TEST(Digits, ReadAsPrintfWritesThem) {
  const long values[] = {0, 7, -7, 42, -42, 1999, 2027, -2027, 12345, 99999999, -100000, 65535};
  for (long v : values) {
    for (int width : {0, 1, 2, 4, 8}) {
      char want[32];
      std::snprintf(want, sizeof want, "%0*ld", width, v);
      EXPECT_EQ(tesk::ZeroPadded(v, width), want) << v << " " << width;
      if (v >= 0) {
        std::snprintf(want, sizeof want, "%0*lX", width, static_cast<unsigned long>(v));
        EXPECT_EQ(tesk::HexPadded(static_cast<unsigned long>(v), width), want) << v << " " << width;
      }
    }
  }
}
