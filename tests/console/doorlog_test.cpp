// The door log: its lines, whole under several writers at once, the one
// rotation at the cap, and the endings in its words.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <sstream>

#include "console_fixture.h"
#include "game/logs/doorlog.h"

using consoletest::TempWorkDir;
using doorkit::VisitEnded;

namespace {

// getline splits at the line feed and leaves the carriage return on the line. It is checked and
// then cut off, so callers compare plain text while a bare line feed still fails the test.
std::vector<std::string> LogLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    EXPECT_FALSE(line.empty() || line.back() != '\r') << "a DOS line end on \"" << line << "\"";
    // The check above reports but does not stop the loop, so an empty line still gets here and
    // back() must not be called on it.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

TEST(DoorLogLines, FieldsTwoBlanksApartWithNothingThatCouldBreakALine) {
  struct Case {
    const char* name;
    DoorLogEntry entry;
    const char* line;
  } cases[] = {
      {"a start", {3, "Laura Kim", "start", "telnet"}, "2026-12-24 10:41:03  node 3  Laura Kim  start  telnet"},
      {"no detail", {1, "Anne Bonny", "end", ""}, "2026-12-24 10:41:03  node 1  Anne Bonny  end"},
      {"a line end in a name", {2, "Evil\r\n2026-01-01 node 9", "end", "normal"},
       "2026-12-24 10:41:03  node 2  Evil??2026-01-01 node 9  end  normal"},
      {"colour codes in a detail", {4, "Jo Roe", "promotion", "`%Jo`2 is now `@Captain"},
       "2026-12-24 10:41:03  node 4  Jo Roe  promotion  Jo is now Captain"},
      {"no name at all", {5, "  ", "start", "stdio"}, "2026-12-24 10:41:03  node 5  -  start  stdio"},
  };
  // The cases show the cleaning: a carriage return and a line feed become one question mark each,
  // a backtick goes together with the character after it, a blank name becomes a dash, and an
  // empty detail leaves no trailing blanks.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DoorLogLine("2026-12-24 10:41:03", c.entry), c.line);
  }
  // Ten characters of date, a blank and eight of time make 19.
  EXPECT_EQ(DoorLogStamp().size(), 19u);
}

TEST(DoorLogLines, EachEndingHasItsWord) {
  struct Case {
    VisitEnded how;
    const char* text;
  } cases[] = {
      {VisitEnded(0), "normal"},
      {doorkit::CarrierLost(), "carrier lost"},
      {VisitEnded(2), "time limit"},
      {VisitEnded(3), "inactivity"},
      {VisitEnded::RuntimeError(2, "open players1.dat"), "error 2 (open players1.dat)"},
      {VisitEnded::RuntimeError(101), "error 101"},
      {VisitEnded(40), "exit code 40"},
  };
  // The number alone does not decide: VisitEnded(2) is the time limit, while a runtime error 2 is
  // reported as an error, with its place in brackets if it has one. A code without a word of its
  // own, such as 40, is given as a number.
  for (const Case& c : cases) EXPECT_EQ(DoorLogEnding(c.how), c.text);
}

// Eight processes append 200 lines each at once: every line arrives whole,
// none twice, none lost, and the cap rotates the file exactly as far as
// DOOR.OLD.
TEST(DoorLogWriter, LinesOfManyProcessesStayWholeAcrossRotations) {
  TempWorkDir dir;
  const std::string where = dir.path().string();
  constexpr int kWriters = 8, kLines = 200;
  // The 1600 lines come to 93,520 bytes with their line ends, more than five times this cap, so
  // the file has to rotate several times while all the writers are busy.
  constexpr uint64_t kCap = 16 * 1024;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The append stands before && ok, so it is still called after an earlier one has failed.
      bool ok = true;
      for (int i = 0; i < kLines; ++i)
        ok = AppendDoorLog(where, "writer " + std::to_string(w) + " line " + std::to_string(i) +
                                      std::string(40, '.'),
                           kCap) && ok;
      ::_exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::string current = dir.Read(kDoorLogName), old = dir.Read(kDoorLogOldName);
  EXPECT_LE(current.size(), kCap);
  EXPECT_LE(old.size(), kCap);
  EXPECT_GT(old.size(), kCap / 2) << "rotated only when the next line would not fit";
  std::vector<std::string> lines = LogLines(old);
  // The old file's lines come first, which keeps the whole list in the order of writing. The check
  // of the last line depends on it.
  for (const std::string& line : LogLines(current)) lines.push_back(line);
  std::set<std::string> seen;
  for (const std::string& line : lines) {
    EXPECT_EQ(line.rfind("writer ", 0), 0u) << line;
    EXPECT_EQ(line.substr(line.size() - 40), std::string(40, '.')) << line;
    // insert reports false in second for a line already seen. Writer and line number together make
    // each line unique.
    EXPECT_TRUE(seen.insert(line).second) << "twice: " << line;
  }
  // Only the last rotation's two files are kept, the newest lines last: the
  // very last line appended was some writer's last.
  ASSERT_FALSE(lines.empty());
  // Each writer appends in order, so the last line of all must be number 199 of one of them.
  EXPECT_NE(lines.back().find(" line " + std::to_string(kLines - 1) + "."), std::string::npos) << lines.back();
}

TEST(DoorLogWriter, NoCapMeansOneFileThatOnlyGrows) {
  TempWorkDir dir;
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(AppendDoorLog(dir.path().string(), std::string(100, 'x'), 0));
  // Each line is 100 characters plus a carriage return and a line feed, hence 102.
  EXPECT_EQ(dir.Read(kDoorLogName).size(), 50u * 102);
  EXPECT_FALSE(dir.Has(kDoorLogOldName));
}

// The visit's start reads the log it holds under the lock for the node's
// visit before that never ended, and writes that end before its own start;
// when those lines take the log past its cap, the old file goes to
// DOOR.OLD first and what the look found is still written.
TEST(DoorLogStart, AKilledVisitsEndComesBeforeTheStartEvenAcrossARotation) {
  struct Case {
    const char* name;
    size_t filler;   // bytes of other nodes' lines before the killed visit's start
    bool rotates;
  };
  const Case cases[] = {
      {"room in the log", 200, false},
      {"the log at its cap", 1024 - 120, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempWorkDir dir;
    std::string before;
    while (before.size() < c.filler) before += "2026-12-24 10:00:00  node 5  Mary Read  start  telnet\r\n";
    before += "2026-12-24 10:41:03  node 3  Laura Kim  start  telnet\r\n";
    dir.Write(kDoorLogName, before);
    doorkit::DoorSettings settings;
    settings.doorLogKilobytes = 1;
    consoletest::ConsoleVisit visit({}, settings);
    visit.v().firstName = "Ann";
    visit.v().lastName = "Bonny";
    DoorLogVisitStart(visit.v(), "stdio", ".");
    const std::vector<std::string> lines = LogLines(dir.Read(kDoorLogName));
    ASSERT_GE(lines.size(), 2u);
    const size_t at = lines.size() - 2;
    EXPECT_NE(lines[at].find("  node 3  Laura Kim  end  not recorded: "), std::string::npos) << lines[at];
    EXPECT_NE(lines[at + 1].find("  node 3  Ann Bonny  start  stdio"), std::string::npos) << lines[at + 1];
    EXPECT_EQ(dir.Has(kDoorLogOldName), c.rotates);
    if (c.rotates) {
      EXPECT_EQ(dir.Read(kDoorLogOldName), before);
      EXPECT_EQ(lines.size(), 2u);
    }
  }
}

TEST(DoorLogWriter, AnUnwritableDirectoryIsAFalseNotAThrow) {
  EXPECT_FALSE(AppendDoorLog("/nonexistent/tesk", "a line", 0));
}

}  // namespace
