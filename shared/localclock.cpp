/*
 * Turns a time_t into local calendar fields by reading the time zone itself, from a TZif zone file
 * or a POSIX TZ rule. FromTz picks the source and falls back to UTC, so it gives a usable zone
 * whatever it is handed. Convert then finds the offset in force at the moment, from the list of
 * transitions or from the rule, and does the calendar arithmetic in whole days counted from 1970.
 * LocalTime keeps one zone for the life of the process, and LocalStamp prints what it gives.
 */
#include "shared/localclock.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "shared/digits.h"
#include "shared/process.h"

namespace tesk {

namespace {

constexpr int64_t kDaySeconds = 86400;

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
int64_t ClockDaysFromCivil(int64_t y, int m, int d) {
  // The year is counted from March, which puts the leap day at its end, and 400-year eras of
  // 146097 days keep the divisions on positive numbers. 1970-01-01 is day 306 of March-year 1969:
  // era 4, doe 135080, and 584388 + 135080 - 719468 = 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct ClockCivil {
  int64_t year;
  int month, day;
};

ClockCivil ClockCivilFromDays(int64_t z) {
  // The inverse of ClockDaysFromCivil, with the same March-based year; January and February get
  // their year back at the return. Day 0 gives doe 135080, yoe 369, doy 306 and mp 10, which is 1
  // January 1970.
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {yoe + era * 400 + (m <= 2), m, d};
}

bool ClockLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Rounds down where C++ division rounds towards zero: -1 second over 86400 is day -1, not day 0.
// Times before 1970 depend on it.
int64_t ClockFloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// One rule date of a POSIX TZ string.
struct ClockRuleDate {
  char kind = 'M';   // 'J' (1..365, no leap day), 'D' (0..365), 'M' (month.week.day)
  int n = 0, month = 0, week = 0, weekday = 0;
  int64_t time = 7200;   // seconds after local midnight
};

// The day of the year (0-based) of a rule date in `year`.
int ClockRuleYearDay(const ClockRuleDate& r, int64_t year) {
  // J60 is 1 March in any year: index 59 in a common year and 60 in a leap year, whose 29 February
  // this form cannot name.
  if (r.kind == 'J') return r.n - 1 + (ClockLeap(year) && r.n >= 60 ? 1 : 0);
  if (r.kind == 'D') return r.n;
  static constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int64_t first = ClockDaysFromCivil(year, r.month, 1);
  const int firstWeekday = static_cast<int>(((first % 7) + 11) % 7);   // 1970-01-01 was a Thursday
  // The first such weekday of the month, then whole weeks on; week 5 means the last one and may
  // overshoot, so the loop below steps back. For M10.5.0 in 2024, 1 October is a Tuesday (2): 1 +
  // 5 + 28 = 34, and less 7 is the 27th.
  int day = 1 + (r.weekday - firstWeekday + 7) % 7 + (r.week - 1) * 7;
  const int length = kMonthDays[r.month - 1] + (r.month == 2 && ClockLeap(year) ? 1 : 0);
  while (day > length) day -= 7;
  return static_cast<int>(ClockDaysFromCivil(year, r.month, day) - ClockDaysFromCivil(year, 1, 1));
}

// `utoff` is in seconds east of Greenwich. Convert hands out a pointer into `name`, so a type must
// stay put once its zone is built.
struct ClockType {
  int32_t utoff = 0;
  bool dst = false;
  std::string name;
};

struct ClockRule {
  ClockType standard, daylight;
  bool hasDst = false;
  ClockRuleDate start, end;
};

// Reads a POSIX TZ rule: std offset [dst [offset] [,start[/time],end[/time]]].
class ClockRuleReader {
 public:
  explicit ClockRuleReader(std::string_view text) : s_(text) {}

  // Succeeds when the whole text has been used. "CET-1CEST,M3.5.0,M10.5.0/3" gives offsets 3600
  // and 7200, a start at 02:00 and an end at 03:00. A failure may leave `rule` half filled, so the
  // caller must go by the result.
  bool Read(ClockRule& rule) {
    if (!Name(rule.standard.name) || !Offset(rule.standard.utoff)) return false;
    if (at_ == s_.size()) return true;
    if (!Name(rule.daylight.name)) return false;
    rule.hasDst = true;
    rule.daylight.dst = true;
    // Daylight time is one hour ahead of standard time unless an offset of its own follows the
    // name.
    rule.daylight.utoff = rule.standard.utoff + 3600;
    if (at_ < s_.size() && s_[at_] != ',') {
      if (!Offset(rule.daylight.utoff)) return false;
    }
    // The two dates set here are the second Sunday in March and the first Sunday in November, both
    // at 02:00.
    if (at_ == s_.size()) {
      // No dates: the rule the C library assumes.
      rule.start = {'M', 0, 3, 2, 0, 7200};
      rule.end = {'M', 0, 11, 1, 0, 7200};
      return true;
    }
    // The first read needs no bounds test, since the end of the text has just been ruled out. The
    // tests run from left to right and move at_ as they go, so their order is the grammar.
    if (s_[at_++] != ',' || !Date(rule.start) || at_ >= s_.size() || s_[at_++] != ',' || !Date(rule.end))
      return false;
    return at_ == s_.size();
  }

 private:
  bool Name(std::string& out) {
    // The bracketed form lets a name hold digits and signs, as in "<+03>-3", where a plain name
    // stops at the first character that is no letter.
    if (at_ < s_.size() && s_[at_] == '<') {
      const size_t close = s_.find('>', at_);
      if (close == std::string_view::npos) return false;
      out = std::string(s_.substr(at_ + 1, close - at_ - 1));
      at_ = close + 1;
      return out.size() >= 3;
    }
    const size_t from = at_;
    while (at_ < s_.size() && ((s_[at_] >= 'A' && s_[at_] <= 'Z') || (s_[at_] >= 'a' && s_[at_] <= 'z'))) ++at_;
    out = std::string(s_.substr(from, at_ - from));
    return out.size() >= 3;
  }
  // Takes three digits at most; a fourth stays in the text, where the caller's next test refuses
  // it.
  bool Number(int64_t& v, int most) {
    const size_t from = at_;
    v = 0;
    while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9' && at_ - from < 3) v = v * 10 + (s_[at_++] - '0');
    return at_ > from && v <= most;
  }
  // [+-]hh[:mm[:ss]] in seconds.
  bool Clock(int64_t& seconds, int mostHours) {
    bool negative = false;
    if (at_ < s_.size() && (s_[at_] == '+' || s_[at_] == '-')) negative = s_[at_++] == '-';
    int64_t h = 0, m = 0, sec = 0;
    if (!Number(h, mostHours)) return false;
    if (at_ < s_.size() && s_[at_] == ':') {
      ++at_;
      if (!Number(m, 59)) return false;
      if (at_ < s_.size() && s_[at_] == ':') {
        ++at_;
        if (!Number(sec, 59)) return false;
      }
    }
    seconds = h * 3600 + m * 60 + sec;
    // The sign covers minutes and seconds too: "-1:30" is -5400.
    if (negative) seconds = -seconds;
    return true;
  }
  // A POSIX offset is west of Greenwich: the UTC offset is its negative.
  bool Offset(int32_t& utoff) {
    int64_t seconds = 0;
    if (!Clock(seconds, 24)) return false;
    // "EST5" gives -18000.
    utoff = static_cast<int32_t>(-seconds);
    return true;
  }
  bool Date(ClockRuleDate& d) {
    int64_t v = 0;
    if (at_ < s_.size() && s_[at_] == 'J') {
      ++at_;
      d.kind = 'J';
      if (!Number(v, 365) || v < 1) return false;
      d.n = static_cast<int>(v);
    } else if (at_ < s_.size() && s_[at_] == 'M') {
      ++at_;
      d.kind = 'M';
      int64_t m = 0, w = 0, wd = 0;
      if (!Number(m, 12) || m < 1 || at_ >= s_.size() || s_[at_++] != '.' || !Number(w, 5) || w < 1 ||
          at_ >= s_.size() || s_[at_++] != '.' || !Number(wd, 6))
        return false;
      d.month = static_cast<int>(m);
      d.week = static_cast<int>(w);
      d.weekday = static_cast<int>(wd);
    } else {
      d.kind = 'D';
      if (!Number(v, 365)) return false;
      d.n = static_cast<int>(v);
    }
    d.time = 7200;
    if (at_ < s_.size() && s_[at_] == '/') {
      ++at_;
      // Up to 167 hours either way, so a change may fall days before or after its rule date.
      if (!Clock(d.time, 167)) return false;
    }
    return true;
  }

  std::string_view s_;
  size_t at_ = 0;
};

}  // namespace

// `times` and `typeOf` run in parallel, and an entry of `typeOf` is an index into `types`. An
// empty `types` marks a zone made from a rule alone.
struct LocalZone::Data {
  std::vector<int64_t> times;       // transitions, ascending
  std::vector<uint8_t> typeOf;      // the type each transition brings
  std::vector<ClockType> types;
  bool hasRule = false;
  ClockRule rule;
};

LocalZone::LocalZone(std::unique_ptr<Data> data) : data_(std::move(data)) {}
// Defined here because deleting the unique_ptr's Data needs the complete type.
LocalZone::~LocalZone() = default;

namespace {

std::shared_ptr<const LocalZone> ClockUtc() {
  auto d = std::make_unique<LocalZone::Data>();
  d->types.push_back({0, false, "UTC"});
  return std::make_shared<LocalZone>(std::move(d));
}

int64_t ClockBig(const unsigned char* p, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  // Four bytes pass through int32_t to keep their sign: FF FF FF FF is -1, not 4294967295.
  if (bytes == 4) return static_cast<int32_t>(static_cast<uint32_t>(v));
  return static_cast<int64_t>(v);
}

// Whether the rule's daylight time is in force at `t`, and which type.
const ClockType& ClockRuleType(const ClockRule& r, int64_t t) {
  // The reference returned points into `r`, so it is good for as long as the rule is.
  if (!r.hasDst) return r.standard;
  // Before 1970 the C library takes 1970's changes, and so does this.
  const int64_t year =
      std::max<int64_t>(1970, ClockCivilFromDays(ClockFloorDiv(t + r.standard.utoff, kDaySeconds)).year);
  // A rule's time is on the clock in use just before the change, hence the offset passed in. At -5
  // and -4 hours, a start at 02:00 falls at 07:00 UTC and an end at 02:00 at 06:00 UTC.
  auto at = [](const ClockRuleDate& d, int64_t y, int32_t utoffBefore) {
    return (ClockDaysFromCivil(y, 1, 1) + ClockRuleYearDay(d, y)) * kDaySeconds + d.time - utoffBefore;
  };
  const int64_t start = at(r.start, year, r.standard.utoff);
  const int64_t end = at(r.end, year, r.daylight.utoff);
  // South of the equator daylight time runs over the new year, so `end` comes before `start` and
  // the test is turned round: daylight unless between the two.
  const bool inDst = start < end ? (t >= start && t < end) : !(t >= end && t < start);
  return inDst ? r.daylight : r.standard;
}

}  // namespace

std::shared_ptr<const LocalZone> LocalZone::FromRule(std::string_view text) {
  auto d = std::make_unique<Data>();
  if (!ClockRuleReader(text).Read(d->rule)) return nullptr;
  d->hasRule = true;
  return std::make_shared<LocalZone>(std::move(d));
}

std::shared_ptr<const LocalZone> LocalZone::FromFileBytes(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t size = bytes.size();
  // A header is 44 bytes with its six counts from byte 20. The cap on the counts holds a block to
  // 3000000 bytes at most, so the size sums below cannot overflow.
  auto header = [&](size_t at, int64_t counts[6]) {
    if (at + 44 > size || bytes.compare(at, 4, "TZif") != 0) return false;
    for (int i = 0; i < 6; ++i) counts[i] = ClockBig(p + at + 20 + 4 * i, 4);
    for (int i = 0; i < 6; ++i)
      if (counts[i] < 0 || counts[i] > 100000) return false;
    return true;
  };
  int64_t c[6];
  if (!header(0, c)) return nullptr;
  const char version = bytes[4];
  int width = 4;
  size_t at = 44;
  auto blockSize = [&](const int64_t n[6], int w) {
    // isutcnt, isstdcnt, leapcnt, timecnt, typecnt, charcnt
    return static_cast<size_t>(n[3] * w + n[3] + n[4] * 6 + n[5] + n[2] * (w + 4) + n[1] + n[0]);
  };
  // From version 2 on, the block with 4-byte times is followed by a second header and the same
  // data with 8-byte times. The first block is skipped and `c` is filled again from the second
  // header.
  if (version >= '2') {
    at += blockSize(c, 4);
    if (!header(at, c)) return nullptr;
    at += 44;
    width = 8;
  }
  const int64_t timecnt = c[3], typecnt = c[4], charcnt = c[5];
  // This one test covers the reads of times, types and names below, which all lie inside the
  // block. At least one type is needed, since Convert falls back on the first.
  if (typecnt < 1 || at + blockSize(c, width) > size) return nullptr;
  auto d = std::make_unique<Data>();
  for (int64_t i = 0; i < timecnt; ++i) d->times.push_back(ClockBig(p + at + i * width, width));
  at += static_cast<size_t>(timecnt * width);
  for (int64_t i = 0; i < timecnt; ++i) {
    // Checked here so that Convert can index `types` without a test.
    if (p[at + i] >= typecnt) return nullptr;
    d->typeOf.push_back(p[at + i]);
  }
  at += static_cast<size_t>(timecnt);
  const size_t names = at + static_cast<size_t>(typecnt * 6);
  for (int64_t i = 0; i < typecnt; ++i) {
    const unsigned char* t = p + at + i * 6;
    ClockType type;
    type.utoff = static_cast<int32_t>(ClockBig(t, 4));
    type.dst = t[4] != 0;
    size_t name = t[5];
    if (static_cast<int64_t>(name) < charcnt) {
      const std::string_view chars(bytes.data() + names, static_cast<size_t>(charcnt));
      // A name runs to its NUL, and types may share one by starting at different places in it. An
      // index beyond the characters leaves the name empty.
      const size_t nul = chars.find('\0', name);
      type.name = std::string(chars.substr(name, nul == std::string_view::npos ? std::string_view::npos : nul - name));
    }
    d->types.push_back(type);
  }
  // `at` stands at the types, past the times and their type indexes; taking those two off the
  // block's size lands it on the first byte after the block.
  at += blockSize(c, width) - static_cast<size_t>(timecnt * width + timecnt);
  // The closing rule, between two line ends, for the times after the list.
  if (width == 8 && at < size && bytes[at] == '\n') {
    const size_t close = bytes.find('\n', at + 1);
    if (close != std::string_view::npos && close > at + 1) {
      // If the rule cannot be read, hasRule stays false and the last transition's type holds from
      // then on.
      if (ClockRuleReader(bytes.substr(at + 1, close - at - 1)).Read(d->rule)) d->hasRule = true;
    }
  }
  return std::make_shared<LocalZone>(std::move(d));
}

namespace {

// Appends to `out`, so the caller passes an empty string; after a failed read it may hold part of
// the file.
bool ClockReadFile(const std::string& path, std::string& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    out.append(buffer, static_cast<size_t>(n));
    // A zone file is a few KB; a short read is its end.
    if (static_cast<size_t>(n) < sizeof buffer || out.size() > (1 << 20)) break;
  }
  CloseReadFile(fd);   // at log-on, with the other files only read
  return true;
}

}  // namespace

std::shared_ptr<const LocalZone> LocalZone::FromTz(const char* tz) {
  std::string path;
  // An unset TZ means the system's zone, while a set but empty one means UTC.
  if (!tz) {
    path = "/etc/localtime";
  } else {
    std::string_view value(tz);
    if (value.empty()) return ClockUtc();
    const bool file = value.front() == ':';
    if (file) value.remove_prefix(1);
    if (value.empty()) return ClockUtc();
    // A relative name with ".." in it gets no path, so it can still be read as a rule but opens no
    // file.
    if (value.front() == '/') {
      path = std::string(value);
    } else if (value.find("..") == std::string_view::npos) {
      const char* dir = std::getenv("TZDIR");
      path = std::string(dir && *dir ? dir : "/usr/share/zoneinfo") + "/" + std::string(value);
    }
    if (!file && path.empty()) {
      if (auto zone = FromRule(value)) return zone;
      return ClockUtc();
    }
    std::string bytes;
    // The file is tried before the rule: "EST5EDT" can be either, and the zone file, where there
    // is one, also knows the past changes.
    if (!path.empty() && ClockReadFile(path, bytes)) {
      if (auto zone = FromFileBytes(bytes)) return zone;
    }
    if (auto zone = FromRule(value)) return zone;
    return ClockUtc();
  }
  std::string bytes;
  if (ClockReadFile(path, bytes)) {
    if (auto zone = FromFileBytes(bytes)) return zone;
  }
  return ClockUtc();
}

void LocalZone::Convert(std::time_t t, std::tm& out) const {
  const Data& d = *data_;
  const int64_t now = static_cast<int64_t>(t);
  const ClockType* type = &d.rule.standard;
  if (d.types.empty()) {
    // A rule alone.
    if (d.hasRule) type = &ClockRuleType(d.rule, now);
  } else if (d.times.empty() || now < d.times.front()) {
    // Before the first transition: the first type that is not daylight
    // time, as the C library takes it.
    const auto plain = std::find_if(d.types.begin(), d.types.end(), [](const ClockType& c) { return !c.dst; });
    type = plain != d.types.end() ? &*plain : &d.types.front();
  } else if (now >= d.times.back() && d.hasRule) {
    type = &ClockRuleType(d.rule, now);
  } else {
    // The first transition after `now`, so the one before it is in force; a moment equal to a
    // transition already has the new type. `now` is not before the first entry here, so the index
    // cannot fall below 0.
    const auto next = std::upper_bound(d.times.begin(), d.times.end(), now);
    type = &d.types[d.typeOf[static_cast<size_t>(next - d.times.begin()) - 1]];
  }
  const int64_t local = now + type->utoff;
  // Rounding down keeps the seconds in 0..86399: local time -1 is day -1 and second 86399, or
  // 23:59:59 on 31 December 1969.
  const int64_t days = ClockFloorDiv(local, kDaySeconds);
  const int64_t seconds = local - days * kDaySeconds;
  const ClockCivil c = ClockCivilFromDays(days);
  out = std::tm{};
  out.tm_year = static_cast<int>(c.year - 1900);
  out.tm_mon = c.month - 1;
  out.tm_mday = c.day;
  out.tm_hour = static_cast<int>(seconds / 3600);
  out.tm_min = static_cast<int>(seconds / 60 % 60);
  out.tm_sec = static_cast<int>(seconds % 60);
  // 0 is Sunday. Adding 11 keeps the sum positive for days before 1970 and puts day 0 on 4, a
  // Thursday.
  out.tm_wday = static_cast<int>(((days % 7) + 11) % 7);
  out.tm_yday = static_cast<int>(days - ClockDaysFromCivil(c.year, 1, 1));
  out.tm_isdst = type->dst ? 1 : 0;
  out.tm_gmtoff = type->utoff;
  // Points into the zone's own data, so `out` must not outlive the zone where tm_zone is used.
  out.tm_zone = type->name.c_str();
}

// The static is set up once, even with several threads, so a TZ changed after the first call has
// no effect.
void LocalTime(std::time_t t, std::tm& out) {
  // The door's one time zone, read at its first use.
  static const std::shared_ptr<const LocalZone> zone = LocalZone::FromTz(std::getenv("TZ"));
  zone->Convert(t, out);
}

std::string LocalStamp(std::time_t t) {
  std::tm local{};
  LocalTime(t, local);
  return ZeroPadded(local.tm_year + 1900L, 4) + "-" + ZeroPadded(local.tm_mon + 1, 2) + "-" +
         ZeroPadded(local.tm_mday, 2) + " " + ZeroPadded(local.tm_hour, 2) + ":" + ZeroPadded(local.tm_min, 2) +
         ":" + ZeroPadded(local.tm_sec, 2);
}

}  // namespace tesk
