// The one way the game writes a file: whole writes, whole appends, whole
// replacements, bounded reads, and the rule for symbolic links.
#include "shared/fileio.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "doorkit/doorkit.h"
#include "tests/support/scratch.h"
#include "tests/support/source_text.h"

namespace {

using testsupport::ScratchDir;

// The run-time error a file operation ended with: its number and text;
// {0, ""} when it did not end.
struct Ending {
  int number = 0;
  std::string where;
};
Ending EndingOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const doorkit::VisitEnded& e) {
    return {e.errorNumber(), e.where()};
  }
  return {};
}

TEST(FileIo, AnAppendWritesTheHeadingIntoAnEmptyFileAndTheSeparatorIntoAnyOther) {
  ScratchDir dir;
  const std::string path = dir / "news.txt";
  AppendRecord(path, "one\r\n", {.heading = "HEAD\r\n"});
  AppendRecord(path, "two\r\n", {.heading = "HEAD\r\n"});
  EXPECT_EQ(dir.Read("news.txt"), "HEAD\r\none\r\ntwo\r\n");
  dir.Write("empty.txt", "");
  AppendRecord(dir / "empty.txt", "x", {.heading = "H", .between = "|"});
  AppendRecord(dir / "empty.txt", "y", {.heading = "H", .between = "|"});
  EXPECT_EQ(dir.Read("empty.txt"), "Hx|y");
}

TEST(FileIo, AReplacementNeverWritesThroughWhatStandsUnderItsTemporaryName) {
  // A link planted under the temporary name (a fixed one, as the mailbox's
  // cut uses, or the process's own) goes; the file it leads to is kept.
  ScratchDir game, elsewhere;
  elsewhere.Write("victim", "keep");
  game.Write("M1.Txt", "old");
  std::filesystem::create_symlink(elsewhere / "victim", game / "M1.CUT");
  FileReplacement cut(game / "M1.Txt", {.temporary = game / "M1.CUT"});
  ASSERT_FALSE(cut.Write("new, "));
  ASSERT_FALSE(cut.Write("in two pieces"));
  ASSERT_FALSE(cut.Commit());
  EXPECT_EQ(game.Read("M1.Txt"), "new, in two pieces");
  EXPECT_EQ(elsewhere.Read("victim"), "keep");
  EXPECT_EQ(game.Names(), std::vector<std::string>{"M1.Txt"});
  // Dropped before its commit, a replacement leaves the old file alone.
  {
    FileReplacement dropped(game / "M1.Txt");
    ASSERT_FALSE(dropped.Write("lost"));
  }
  EXPECT_EQ(game.Read("M1.Txt"), "new, in two pieces");
  EXPECT_EQ(game.Names(), std::vector<std::string>{"M1.Txt"});
}

TEST(FileIo, AReplacementKeepsThePermissionsAndLeavesNoTemporaryFile) {
  ScratchDir dir;
  dir.Write("BOARD.TXT", "old");
  ::chmod((dir / "BOARD.TXT").c_str(), 0640);
  ReplaceFile(dir / "BOARD.TXT", "new", {.syncDirectory = true});
  EXPECT_EQ(dir.Read("BOARD.TXT"), "new");
  struct stat st {};
  ASSERT_EQ(::stat((dir / "BOARD.TXT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // One that need not survive a crash (swapped with the old file, not
  // renamed over it) keeps them too, and leaves nothing beside it.
  ::chmod((dir / "BOARD.TXT").c_str(), 0604);
  ReplaceFile(dir / "BOARD.TXT", "newer", {.durable = false, .temporary = dir / "BOARD.TMP"});
  EXPECT_EQ(dir.Read("BOARD.TXT"), "newer");
  ASSERT_EQ(::stat((dir / "BOARD.TXT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  ReplaceFile(dir / "tesk.sh", "#!/bin/sh\n", {.executable = true});
  ASSERT_EQ(::stat((dir / "tesk.sh").c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IXUSR, 0u);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"BOARD.TXT", "tesk.sh"}));
}

TEST(FileIo, AFailedReplacementLeavesTheOldFileAndNoTemporaryFile) {
  ScratchDir dir;
  std::filesystem::create_directory(dir / "BOARD.TXT");   // rename(2) cannot put a file over it
  // Durable or not: one that is not is never swapped with a directory.
  for (bool durable : {true, false}) {
    Ending end = EndingOf([&] { ReplaceFile(dir / "BOARD.TXT", "new", {.durable = durable}); });
    EXPECT_NE(end.number, 0);
    EXPECT_NE(end.where.find("BOARD.TXT"), std::string::npos) << end.where;
    EXPECT_TRUE(std::filesystem::is_directory(dir / "BOARD.TXT"));
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"BOARD.TXT"});
  }
}

TEST(FileIo, AFullDiskIsAWriteErrorNamingTheFile) {
  ScratchDir dir;
  // /dev/full fails every write with ENOSPC.
  int fd = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(WriteAllTo(fd, "abc"), ENOSPC);
  EXPECT_EQ(WriteAllAt(fd, "abc", 0), ENOSPC);
  Ending end = EndingOf([&] { WriteAll(fd, "abc", "NEWS.TXT"); });
  ::close(fd);
  EXPECT_EQ(end.number, 101);
  EXPECT_NE(end.where.find("NEWS.TXT"), std::string::npos) << end.where;
}

TEST(FileIo, AShortWriteGoesOnWhereItStopped) {
  // A pipe takes at most its buffer at once; a writer that stops at the
  // first short write loses the rest.
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  std::string big(300000, 'x');
  pid_t child = ::fork();
  if (child == 0) {
    ::close(p[0]);
    ::_exit(WriteAllTo(p[1], big) == 0 ? 0 : 1);
  }
  ::close(p[1]);
  size_t got = 0;
  char buffer[4096];
  for (ssize_t n; (n = ::read(p[0], buffer, sizeof buffer)) > 0;) got += static_cast<size_t>(n);
  ::close(p[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(got, big.size());
}

TEST(FileIo, ABoundedReadRefusesAFileLongerThanItsBound) {
  ScratchDir dir;
  EXPECT_FALSE(ReadBounded(dir / "missing", 10).has_value());
  dir.Write("names", std::string(10, 'A'));
  EXPECT_EQ(ReadBounded(dir / "names", 10).value_or(""), std::string(10, 'A'));
  dir.Write("names", std::string(11, 'A'));
  Ending end = EndingOf([&] { (void)ReadBounded(dir / "names", 10); });
  EXPECT_EQ(end.number, 100);
  EXPECT_NE(end.where.find("longer than 10 bytes"), std::string::npos) << end.where;
}

// Every writer, and whether it may write through a link under the name.
struct LinkCase {
  const char* name;
  bool toOutside;     // the link leads out of the game directory
  bool expectWrite;   // the writer writes where the link leads
};

TEST(FileIo, ALinkIsWrittenThroughOnlyWhenItStaysInTheGameDirectory) {
  for (const LinkCase& c : {LinkCase{"inside", false, true}, LinkCase{"outside", true, false}}) {
    SCOPED_TRACE(c.name);
    ScratchDir game, elsewhere;
    const std::string target = c.toOutside ? elsewhere / "victim" : game / "real.txt";
    const std::string link = game / "DOOR.LOG";
    auto fresh = [&] {
      std::filesystem::remove(link);
      { std::ofstream(target) << "keep"; }
      std::filesystem::create_symlink(target, link);
    };
    using Writer = std::function<void()>;
    const std::pair<const char*, Writer> writers[] = {
        {"append", [&] { AppendRecord(link, "x"); }},
        {"replace", [&] { ReplaceFile(link, "x"); }},
        {"open", [&] {
           int fd = OpenForWriting(link, O_WRONLY | O_TRUNC);
           if (fd < 0) throw doorkit::VisitEnded::RuntimeError(errno == EACCES ? 5 : 0, "open " + link);
           WriteAll(fd, "x", link);
           ::close(fd);
         }},
    };
    for (const auto& [what, write] : writers) {
      SCOPED_TRACE(what);
      fresh();
      Ending end = EndingOf(write);
      std::ifstream in(target);
      std::string now((std::istreambuf_iterator<char>(in)), {});
      if (c.expectWrite) {
        EXPECT_EQ(end.number, 0) << end.where;
        EXPECT_NE(now, "keep");
        EXPECT_TRUE(std::filesystem::is_symlink(link));   // the second name stays
      } else {
        EXPECT_EQ(end.number, 5) << end.where;
        EXPECT_EQ(now, "keep");
        EXPECT_NE(end.where.find("DOOR.LOG"), std::string::npos) << end.where;
      }
    }
  }
}

TEST(FileIo, ADanglingLinkIsFollowedOnlyIntoTheGameDirectory) {
  ScratchDir game, elsewhere;
  std::filesystem::create_symlink("later.txt", game / "NEWS.TXT");
  AppendRecord(game / "NEWS.TXT", "x");
  EXPECT_EQ(game.Read("later.txt"), "x");
  std::filesystem::create_symlink(elsewhere / "planted", game / "OTHER.TXT");
  EXPECT_EQ(EndingOf([&] { AppendRecord(game / "OTHER.TXT", "x"); }).number, 5);
  EXPECT_FALSE(std::filesystem::exists(elsewhere / "planted"));
}

// The game's and teskcfg's sources, read as text: no writer of their own is
// left beside the layer.  A write call, a descriptor opened for writing or
// creating, or a stream opened for writing anywhere else would be a writer
// that the rule for links and the whole-write loop do not cover.  Renames
// are no writers (they move a name: a link under it is moved, never
// written through) and are not looked for.

// Each line of `code` that writes a file by itself.
std::vector<std::string> FileIoOwnWriters(const std::string& code) {
  static const std::regex kWriter(
      R"((::|\b)(write|pwrite|pwrite64|writev|pwritev)\s*\()"
      R"(|\bopen\s*\([^;]*\b(O_WRONLY|O_RDWR|O_CREAT|O_APPEND|O_TRUNC)\b)"
      R"(|\bofstream\b|\bfwrite\s*\((?![^;]*\b(stderr|stdout)\b)|\bfopen\s*\()");
  std::vector<std::string> found;
  size_t start = 0;
  while (start < code.size()) {
    size_t end = code.find('\n', start);
    if (end == std::string::npos) end = code.size();
    const std::string line = code.substr(start, end - start);
    if (std::regex_search(line, kWriter) && line.find("OpenForWriting") == std::string::npos) found.push_back(line);
    start = end + 1;
  }
  return found;
}

TEST(FileIo, NoWriterOfItsOwnIsLeftInTheGameOrTeskcfg) {
  // The scanner itself, on lines it must and must not find.
  EXPECT_EQ(FileIoOwnWriters(testsupport::CodeOnly("  ssize_t n = ::write(fd, p, n);\n")).size(), 1u);
  EXPECT_EQ(FileIoOwnWriters(testsupport::CodeOnly("int fd = ::open(p.c_str(), O_WRONLY | O_APPEND);\n")).size(), 1u);
  EXPECT_EQ(FileIoOwnWriters(testsupport::CodeOnly("std::ofstream(path) << x;\n")).size(), 1u);
  EXPECT_EQ(FileIoOwnWriters(testsupport::CodeOnly("int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);\n")).size(), 0u);
  EXPECT_EQ(FileIoOwnWriters(testsupport::CodeOnly("std::fwrite(t.data(), 1, t.size(), stderr);\n")).size(), 0u);
  EXPECT_EQ(FileIoOwnWriters(testsupport::CodeOnly("// ::write(fd) in a comment\nFoo(\"O_WRONLY ::write(\");\n")).size(), 0u);
  EXPECT_EQ(FileIoOwnWriters(testsupport::CodeOnly("int fd = OpenForWriting(path, O_WRONLY | O_CREAT);\n")).size(), 0u);

  // What may write by itself, each for its reason.
  const std::set<std::string> allowed = {
      "shared/fileio.cpp",       // the layer
      "game/console/files.cpp",  // fopen "rb": a look at a file, never a write
  };
  namespace fs = std::filesystem;
  const fs::path root = fs::path(TESK_SOURCE_DIR);
  size_t files = 0;
  for (const char* folder : {"game", "shared", "config"}) {
    for (const auto& e : fs::recursive_directory_iterator(root / folder)) {
      const std::string ext = e.path().extension().string();
      if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      const std::string name = fs::relative(e.path(), root).string();
      ++files;
      if (allowed.count(name)) continue;
      std::ifstream in(e.path());
      const std::string text((std::istreambuf_iterator<char>(in)), {});
      for (const std::string& line : FileIoOwnWriters(testsupport::CodeOnly(text))) {
        // The journal's slot goes out in one gather write: its crash rules
        // and the tests that kill a save at that call count on it.
        if (name == "shared/rosterjournal.cpp" && line.find("pwritev") != std::string::npos) continue;
        ADD_FAILURE() << name << ": a writer of its own: " << line;
      }
    }
  }
  EXPECT_GT(files, 40u) << TESK_SOURCE_DIR;
  for (const std::string& name : allowed) EXPECT_TRUE(fs::exists(root / name)) << name << " is allowed but gone";
}

}  // namespace
