// Opening a door: the file-name resolver and DoorInit's refusals, each with
// the ending the exit log and the board must see.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include <cstdlib>

#include "kit_support.h"

using namespace doorkit;
using kittest::TempDir;

namespace {

// Every line, the last one too, ends in CR LF as in a DOS text file, and blanks are kept as
// passed, so "BBSTYPE " reaches the parser with its trailing space.
std::string Dos(std::initializer_list<const char*> lines) {
  std::string out;
  for (const char* l : lines) out += std::string(l) + "\r\n";
  return out;
}

// The position of each entry matters: index 9 is the caller's name, which DoorSys swaps out, and
// index 18, the "45", is the value the caller test expects back as minutesLeft.
const char* const kDoorSysLines[] = {
    "COM2:", "38400", "8", "3", "38400", "Y", "N", "Y", "Y", "Jane Q Public", "Springfield", "555",
    "555", "PW", "30", "214", "03/14/96", "2700", "45", "GR", "24", "N"};

std::string DoorSys(const char* name) {
  std::string out;
  // The test for the name compares addresses, not text: l is a pointer copied from the table, so
  // it equals entry 9 only there. This holds because no other entry has the same text; equal
  // literals, such as the two "555", may share one address and would then both be replaced.
  for (const char* l : kDoorSysLines) out += std::string(l == kDoorSysLines[9] ? name : l) + "\r\n";
  return out;
}

// Holds how one DoorInit call went. The caller means something only when opened is true; otherwise
// ending holds the thrown VisitEnded, and its -1 is just a starting value.
struct Outcome {
  bool opened = false;
  VisitEnded ending{-1};
  CallerInfo caller;
};

// Takes args by value because it adds the program name and hands out writable pointers into the
// strings. Only VisitEnded is caught, so another exception still fails the test.
Outcome Init(std::vector<std::string> args) {
  ::setenv("TESK_FAST_EXIT", "1", 1);
  // This has to come before the pointers are collected, since an insert moves the strings and
  // would leave argv dangling. The null added last follows the convention of main and is not
  // counted in argc.
  args.insert(args.begin(), "thetesk");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  Outcome o;
  try {
    auto door = DoorInit(static_cast<int>(args.size()), argv.data(), "thetesk.ctl");
    // Set before Close, so an ending thrown by Close would show up as opened with ending filled in
    // too.
    o.opened = true;
    o.caller = door->caller();
    door->Close();
  } catch (const VisitEnded& e) {
    o.ending = e;
  }
  return o;
}

}  // namespace

// The rows need a file system that tells case apart. Each expected path carries the spelling on
// disk, not the one asked for, except where nothing matches.
TEST(ResolveFileName, FindsAFileWithoutRegardToCase) {
  TempDir dir;
  dir.Write("TNEWS.TXT", "x");
  dir.Write("Enter.tsk", "x");
  std::string d = dir.path().string();
  struct Case {
    const char* name;
    std::string expected;
  } cases[] = {
      {"Tnews.txt", d + "/TNEWS.TXT"},
      {"tnews.TXT", d + "/TNEWS.TXT"},
      {"Enter.tsk", d + "/Enter.tsk"},
      {"ENTER.TSK", d + "/Enter.tsk"},
      {"Ynews.txt", d + "/Ynews.txt"},   // none: created under the name as given
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ResolveFileName(d, c.name), c.expected);
    // A directory that already ends in a slash must not gain a second one.
    EXPECT_EQ(ResolveFileName(d + "/", c.name), c.expected);
  }
}

// Both "." and "" stand for the working directory and add no "./" in front. The second name
// matches no file, so it comes back unchanged.
TEST(ResolveFileName, TheWorkingDirectoryGivesBareNames) {
  TempDir dir;
  dir.Write("PLAYERN.DAT", "x");
  dir.Enter();
  EXPECT_EQ(ResolveFileName(".", "playern.dat"), "PLAYERN.DAT");
  EXPECT_EQ(ResolveFileName("", "players1.dat"), "players1.dat");
}

// Opening by name takes the file the resolver names, whichever spellings
// are there: the name as given, then the same one every time among the
// others (the capitals, when they are there).
TEST(ResolveFileName, OpeningAndReadingTakeTheFileTheResolverNames) {
  struct Case {
    const char* rule;
    // Each file is written with its own name as content, so the bytes read tell which spelling was
    // opened.
    std::vector<const char*> there;
    const char* asked;
  } cases[] = {
      {"the name as given", {"Tnews.txt", "TNEWS.TXT"}, "Tnews.txt"},
      {"the capitals, one spelling of two", {"TNEWS.TXT", "Tnews.Txt"}, "tnews.txt"},
      {"neither the name nor the capitals", {"Tnews.Txt", "tNews.txt"}, "tnews.txt"},
      {"one other spelling", {"tnews.TXT"}, "Tnews.txt"},
      {"none at all", {"Ynews.txt"}, "Tnews.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    TempDir dir;
    for (const char* name : c.there) dir.Write(name, name);
    const std::string d = dir.path().string();
    // The expectation comes from the resolver itself, so this checks that opening and resolving
    // agree, not which spelling wins.
    const std::string expected = ResolveFileName(d, c.asked);
    std::string bytes, opened;
    const bool read = ReadFileNamed(d, c.asked, bytes, &opened);
    EXPECT_EQ(opened, expected);
    // The label doubles as the switch for this branch, so rewording that row's text means changing
    // it here as well. errno is read after the checks above, so nothing that could alter it
    // belongs in between.
    if (std::string(c.rule) == "none at all") {
      EXPECT_FALSE(read);
      EXPECT_EQ(errno, ENOENT);
      // A file made by name gets the name as given.
      int fd = OpenFileNamed(d, c.asked, O_WRONLY | O_CREAT, &opened);
      ASSERT_GE(fd, 0);
      ::close(fd);
      EXPECT_EQ(opened, d + "/" + c.asked);
    } else {
      ASSERT_TRUE(read);
      EXPECT_EQ(d + "/" + bytes, expected);   // each file holds its own name
    }
  }
}

TEST(ResolveFileName, AFileReadsWholeOrUpToALimit) {
  TempDir dir;
  // Different first and last bytes make a lost or shifted piece at either end visible.
  std::string big(70000, 'x');
  big[0] = 'a';
  big.back() = 'z';
  dir.Write("BIG.TXT", big);
  const std::string d = dir.path().string();
  std::string bytes;
  ASSERT_TRUE(ReadFileNamed(d, "big.txt", bytes));
  EXPECT_EQ(bytes, big);
  // The same string is passed again while it still holds 70000 bytes; getting exactly 512 shows
  // that a read replaces the old content.
  ASSERT_TRUE(ReadFileNamed(d, "big.txt", bytes, nullptr, 512));
  EXPECT_EQ(bytes, big.substr(0, 512));
  std::filesystem::create_directory(dir.path() / "Sub.dat");
  EXPECT_FALSE(ReadFileNamed(d, "sub.dat", bytes));
  // EISDIR rather than ENOENT shows that the lookup did find "Sub.dat" for "sub.dat" and that only
  // reading it failed.
  EXPECT_EQ(errno, EISDIR);
}

TEST(DoorInit, RefusalsEndWithTheirOwnCodes) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, std::string>> files;   // in the game directory
    std::vector<std::string> args;
    int exitCode;
    // Kept apart from exitCode because the two can differ: a missing control file gives 2 but
    // status 1, and a bad BBSTYPE gives 0 but still a nonzero status of 1.
    int processStatus;
    bool runtimeError;
  } cases[] = {
      {"no control file is a file-not-found error", {}, {}, 2, 1, true},
      {"ddplus.ctl stands in, in any case; then DOOR.SYS is missing",
       {{"DDPLUS.CTL", Dos({"BBSTYPE DOORSYS"})}}, {}, 9, 9, false},
      {"a missing DORINFO1.DEF", {{"THETESK.CTL", Dos({"BBSTYPE RBBS"})}}, {}, 4, 4, false},
      {"/M picks the control file with the suffix",
       {{"thetesk.ctl", Dos({"BBSTYPE DOORSYS"})}, {"THETESK2.CTL", Dos({"BBSTYPE QUICK"})}},
       {"/M2"}, 4, 4, false},
      {"both spellings: THETESK.CTL, the one teskcfg edits, is read",
       {{"thetesk.ctl", Dos({"BBSTYPE NONSENSE"})}, {"THETESK.CTL", Dos({"BBSTYPE RBBS"})}}, {}, 4, 4, false},
      {"an unknown BBSTYPE is Invalid parameter", {{"thetesk.ctl", Dos({"BBSTYPE NONSENSE"})}}, {}, 0, 1, false},
      {"a BBSTYPE without a word too", {{"thetesk.ctl", Dos({"BBSTYPE "})}}, {}, 0, 1, false},
      {"an empty control file is no local game", {{"thetesk.ctl", ""}}, {}, 0, 1, false},
      {"nor one without a BBSTYPE line", {{"thetesk.ctl", Dos({"SYSOPFIRST Ada", "MAXTIME 30"})}}, {}, 0, 1,
       false},
      {"/L does not make up for the missing line", {{"thetesk.ctl", Dos({"SYSOPFIRST Ada"})}}, {"/L"}, 0, 1,
       false},
      {"a bad node switch", {{"thetesk.ctl", Dos({"BBSTYPE DOORSYS"})}}, {"/N999"}, kExitBadSwitch,
       kExitBadSwitch, false},
      {"a drop file with a blank name", {{"thetesk.ctl", Dos({"BBSTYPE DOORSYS"})}, {"DOOR.SYS", DoorSys("   ")}},
       {}, kExitDamagedDropFile, kExitDamagedDropFile, false},
      {"an empty drop file", {{"thetesk.ctl", Dos({"BBSTYPE DOORSYS"})}, {"DOOR.SYS", ""}}, {},
       kExitDamagedDropFile, kExitDamagedDropFile, false},
  };
  // The codes also show which file was read. With /M2, thetesk.ctl would lead to 9 for the missing
  // DOOR.SYS, so 4 means THETESK2.CTL was used. The /N999 row has no DOOR.SYS either, yet ends
  // with the switch's code, so the switch is judged first.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new directory for each row keeps one row's files from satisfying the next.
    TempDir dir;
    for (const auto& [name, bytes] : c.files) dir.Write(name, bytes);
    dir.Enter();
    Outcome o = Init(c.args);
    // Stops the test here, because after a successful opening the ending would be only the
    // starting value.
    ASSERT_FALSE(o.opened);
    EXPECT_EQ(o.ending.exitCode(), c.exitCode);
    EXPECT_EQ(o.ending.processStatus(), c.processStatus);
    EXPECT_EQ(o.ending.isRuntimeError(), c.runtimeError);
  }
}

TEST(DoorInit, ReadsTheCallerFromTheDropDirectoryWithoutRegardToCase) {
  TempDir game, drop;
  game.Write("THETESK.CTL", Dos({"BBSTYPE DOORSYS", "MAXTIME 20"}));
  drop.Write("door.sys", DoorSys("Jane Q Public"));
  game.Enter();
  Outcome o = Init({"/N3", "/P" + drop.path().string()});
  ASSERT_TRUE(o.opened) << o.ending.exitCode();
  EXPECT_EQ(o.caller.firstName, "Jane");
  // The name splits at its first space, and the rest stays together as the last name.
  EXPECT_EQ(o.caller.lastName, "Q Public");
  // The 45 comes from the drop file; MAXTIME 20 in the control file does not lower it here.
  EXPECT_EQ(o.caller.minutesLeft, 45);

  // What the game gets to store and show is the cleaned name.
  drop.Write("door.sys", DoorSys("Jane\x1b[2J Q\aPublic"));
  o = Init({"/N3", "/P" + drop.path().string()});
  ASSERT_TRUE(o.opened) << o.ending.exitCode();
  // ESC and BEL each become one dot while the space still divides the names, so the printable
  // "[2J" stays behind as plain text.
  EXPECT_EQ(o.caller.firstName, "Jane.[2J");
  EXPECT_EQ(o.caller.lastName, "Q.Public");
}

namespace {

// Runs DoorInit in a child whose standard input and output are pipes (the
// sysop's keyboard and screen), types `keys`, and gives back the names the
// door got, or "ended N" for an ending.
std::string LocalLogOn(const std::string& control, const std::string& keys,
                       std::vector<std::string> args = {}) {
  TempDir dir;
  dir.Write("thetesk.ctl", control);
  // The result has its own pipe so that the names do not mix with the prompts on the screen pipe.
  int in[2], out[2], result[2];
  if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(result) != 0) return "no pipes";
  pid_t pid = ::fork();
  if (pid == 0) {
    // The child keeps only its own ends, so the keyboard's end is seen.
    ::close(in[1]);
    ::close(out[0]);
    ::close(result[0]);
    // Done after the fork, so the parent's working directory stays as it was.
    dir.Enter();
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    std::string said;
    Outcome o = Init(args);
    said = o.opened ? o.caller.firstName + "|" + o.caller.lastName
                    : "ended " + std::to_string(o.ending.exitCode());
    // Leaving through _exit skips destructors and exit handlers, so the child neither removes the
    // parent's directory nor runs the rest of the test program.
    if (::write(result[1], said.data(), said.size()) < 0) ::_exit(1);
    ::_exit(0);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(result[1]);
  // The keys are few enough to fit in the pipe, so this does not wait for the child to read.
  // Closing the end afterwards is what the door sees as the keyboard going away once the keys run
  // out.
  if (::write(in[1], keys.data(), keys.size()) < 0) return "no write";
  ::close(in[1]);
  char buf[4096];
  // Drains the screen until the child exits; otherwise a long screen could fill the pipe and block
  // the child before it reports.
  while (::read(out[0], buf, sizeof buf) > 0) {
  }
  std::string said;
  for (ssize_t n; (n = ::read(result[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<size_t>(n));
  ::close(out[0]);
  ::close(result[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return said;
}

}  // namespace

// Typed names lose the blanks around them but keep those inside. A missing SYSOPLAST line gives
// "Sysop", while one without a value leaves the last name empty, hence "Cy|".
TEST(DoorInit, TheLocalLogOnOffersTheSysopsNames) {
  std::string sysop = Dos({"BBSTYPE LOCAL", "SYSOPFIRST Ada", "SYSOPLAST Love Lace"});
  struct Case {
    const char* name;
    std::string control;
    std::string keys;
    std::vector<std::string> args;
    std::string names;
  } cases[] = {
      {"Enter takes the defaults", sysop, "\r\r", {}, "Ada|Love Lace"},
      {"typed names replace them", sysop, "  Bob \rSmith Jr\r", {}, "Bob|Smith Jr"},
      {"/L forces the log-on whatever the board", Dos({"BBSTYPE DOORSYS", "SYSOPFIRST Ada"}), "\r\r", {"/L"},
       "Ada|Sysop"},
      {"a blank first name is asked again", Dos({"BBSTYPE LOCAL", "SYSOPFIRST", "SYSOPLAST"}), "\r\rCy\r\r", {},
       "Cy|"},
      {"the keyboard closing is a dropped carrier", sysop, "Bo", {}, "ended 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LocalLogOn(c.control, c.keys, c.args), c.names);
  }
}

// An empty variable counts as unset, so "" then "C.UTF-8" gives true, while LC_ALL "C" overrules a
// UTF-8 LANG. The character set must follow a dot and match whole, in either case, with an "@"
// suffix ignored.
TEST(DoorInit, TheSysopsTerminalIsUtf8ByTheFirstLocaleNameSet) {
  struct Case {
    const char* all;
    const char* ctype;
    const char* lang;
    bool utf8;
  } cases[] = {
      {nullptr, nullptr, "en_GB.UTF-8", true},
      {nullptr, nullptr, "de_DE.utf8@euro", true},
      {nullptr, nullptr, "C.Utf-8", true},
      {nullptr, nullptr, "en_US.ISO-8859-1", false},
      {nullptr, nullptr, "en_US.UTF-8x", false},
      {nullptr, nullptr, "UTF-8", false},
      {nullptr, nullptr, "C", false},
      {nullptr, nullptr, nullptr, false},
      {"C", nullptr, "en_GB.UTF-8", false},
      {"", "C.UTF-8", "C", true},
      {"", "", "POSIX", false},
      {nullptr, "C", "en_GB.UTF-8", false},
  };
  // The order must match the values array built in the loop below.
  const char* names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  std::string saved[3];
  // Tells a variable that was unset from one that was empty, which the saved text alone cannot.
  bool had[3];
  for (int i = 0; i < 3; ++i) {
    const char* v = std::getenv(names[i]);
    had[i] = v != nullptr;
    if (v) saved[i] = v;
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.all ? c.all : "-") + " " + (c.ctype ? c.ctype : "-") + " " + (c.lang ? c.lang : "-"));
    const char* values[] = {c.all, c.ctype, c.lang};
    for (int i = 0; i < 3; ++i) {
      if (values[i]) ::setenv(names[i], values[i], 1);
      else ::unsetenv(names[i]);
    }
    // An EXPECT, not an ASSERT, so a mismatch still reaches the loop that puts the environment
    // back for later tests.
    EXPECT_EQ(SysopTerminalIsUtf8(), c.utf8);
  }
  for (int i = 0; i < 3; ++i) {
    if (had[i]) ::setenv(names[i], saved[i].c_str(), 1);
    else ::unsetenv(names[i]);
  }
}
