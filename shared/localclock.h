// The local time of day for the door's logs and its calendar, from the
// system's time zone, read once per process.
//
// The zone is the one the C library would use: TZ when it is set (a zone
// file's name, absolute or under /usr/share/zoneinfo or $TZDIR, else a
// POSIX rule such as "CET-1CEST,M3.5.0,M10.5.0/3"; empty or unreadable:
// UTC), otherwise /etc/localtime (missing: UTC).  A zone file (TZif,
// versions 1 to 4) gives the transitions it lists, and its closing rule the
// times after them.  Leap seconds of the "right/" zones are not counted.
//
// The door is linked statically, and the C library's localtime_r brings
// with it a scanf and the whole strtod family to read TZ rules (some 100 KB
// of code, which a static program maps into every visit's memory), and
// reads its file in seven system calls; this reads it in three.
#pragma once

#include <ctime>
#include <memory>
#include <string>
#include <string_view>

namespace tesk {

// A time zone: its transitions and closing rule.
class LocalZone {
 public:
  // The zone of a TZ value as the C library reads it (nullptr: TZ unset,
  // the system's /etc/localtime).
  static std::shared_ptr<const LocalZone> FromTz(const char* tz);
  // A zone file's bytes; nullptr when they are not one.
  static std::shared_ptr<const LocalZone> FromFileBytes(std::string_view bytes);
  // A POSIX TZ rule; nullptr when it is not one.
  static std::shared_ptr<const LocalZone> FromRule(std::string_view rule);

  // `t` in this zone: every field of std::tm, tm_gmtoff and tm_zone too
  // (tm_zone points into this zone, which must outlive its use).
  void Convert(std::time_t t, std::tm& out) const;

  struct Data;
  explicit LocalZone(std::unique_ptr<Data> data);
  ~LocalZone();

 private:
  std::unique_ptr<Data> data_;
};

// `t` in the process's own zone (TZ or /etc/localtime, read at the first
// call and kept): what localtime_r gives.
void LocalTime(std::time_t t, std::tm& out);
// "YYYY-MM-DD HH:MM:SS" of `t` in the process's own zone.
std::string LocalStamp(std::time_t t);

}  // namespace tesk
