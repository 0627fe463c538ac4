// Damaged files from the board or a hand edit: empty, cut short, binary, or
// with one line of 10,000 characters.  The door reads them (fields cut to
// their sizes) and shows the title, or refuses with a message a sysop can
// read; it never crashes, never hangs, and never ends by a signal.
#include <gmock/gmock.h>

#include "tests/e2e/harness.h"
#include "tests/e2e/scenarios.h"

namespace e2e {
namespace {

std::string Binary() {
  std::string bytes;
  for (int round = 0; round < 8; ++round)
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>((b * 37 + round * 11) & 0xFF);
  return bytes;
}

std::string LongLine() { return std::string(10000, 'A'); }

std::string Lines(const std::string& text, int count) {
  size_t at = 0;
  for (int i = 0; i < count && at != std::string::npos; ++i) {
    at = text.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  return text.substr(0, at);
}

// DOOR.SYS with its line `number` (1-based) replaced.
std::string DoorSysWithLine(int number, const std::string& replacement) {
  const std::string text = Fixture("dropfiles/doorsys/DOOR.SYS");
  const std::string before = Lines(text, number - 1);
  const std::string rest = text.substr(before.size());
  return before + replacement + "\r\n" + rest.substr(rest.find('\n') + 1);
}

// Refused: a file that names no caller must not start a visit (no
// blank-named character is ever created); Either: read or refused.
enum class Expect { Either, Refused };

struct Damage {
  const char* what;
  std::optional<std::string> control;
  std::string dropFile;
  Expect expect = Expect::Either;
};

TEST(DamagedFiles, AreReadOrRefusedWithAMessageButNeverCrashTheDoor) {
  const std::string doorSys = Fixture("dropfiles/doorsys/DOOR.SYS");
  const std::string ctl = DosText({"BBSTYPE DOORSYS"});
  const Damage cases[] = {
      {"empty DOOR.SYS", ctl, "", Expect::Refused},
      {"DOOR.SYS cut after line 3", ctl, Lines(doorSys, 3), Expect::Refused},
      {"DOOR.SYS cut after the name", ctl, Lines(doorSys, 10)},
      {"DOOR.SYS cut inside a line", ctl, doorSys.substr(0, doorSys.find("Jane") + 2)},
      {"binary DOOR.SYS", ctl, Binary()},
      {"10,000-character name in DOOR.SYS", ctl, DoorSysWithLine(10, LongLine())},
      {"10,000-character minutes line in DOOR.SYS", ctl, DoorSysWithLine(19, LongLine())},
      {"a single 10,000-character line as DOOR.SYS", ctl, LongLine(), Expect::Refused},
      {"blank name in DOOR.SYS", ctl, DoorSysWithLine(10, "     "), Expect::Refused},
      // A control file that names no drop file is refused, never a local game.
      {"empty control file", std::string(), doorSys, Expect::Refused},
      {"control file cut inside the keyword's word", std::string("BBSTYPE DOO"), doorSys, Expect::Refused},
      {"binary control file", Binary(), doorSys, Expect::Refused},
      {"binary control file, then the type", Binary() + "\r\n" + ctl, doorSys},
      {"10,000-character board name", DosText({"BBSNAME " + LongLine(), "BBSTYPE DOORSYS"}), doorSys},
      {"10,000-character keyword", DosText({LongLine(), "BBSTYPE DOORSYS"}), doorSys},
      {"10,000-character numbers", DosText({"BBSTYPE DOORSYS", "MAXTIME " + LongLine(), "STATFORE 9" + LongLine()}), doorSys},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.what);
    Session s = Session::Start({.control = c.control,
                                .dropFile = File{"DOOR.SYS", c.dropFile},
                                .files = {TestTitle()},
                                .wait = 3s});
    const bool title = s.WaitFor(kTestTitleMark);
    if (title) {
      s.Type("Q");
    } else {
      // Refused, or waiting at a prompt of its own: the end of input must
      // end it too.
      s.CloseInput();
    }
    const int status = s.Exit();
    EXPECT_GE(status, 0) << "ended by signal " << -status << "; the screen:\n" << s.Screen();
    if (c.expect == Expect::Refused) {
      EXPECT_FALSE(title) << "a visit for a caller with no name";
    }
    if (title) {
      EXPECT_EQ(status, 0);
    } else {
      const std::string said = s.Output() + s.Stderr() + s.File("ERROR.LOG").value_or("");
      EXPECT_NE(said.find_first_not_of(" \r\n\a"), std::string::npos)
          << "refused without a word to the sysop or the caller";
    }
  }
}

}  // namespace
}  // namespace e2e
