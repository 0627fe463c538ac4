// The roster files against crashes and bad files.
//
// A visit killed (SIGKILL, nothing of the program runs after it) at each
// step of its end-of-visit save leaves a complete roster: right after the
// kill the three files have their full sizes, and the next visit's load
// finds the complete old roster (killed before the journal held the new
// one) or the complete new one (killed after), with nothing of the save
// left behind.  The kill is placed exactly by a tracer that sends the
// signal when the door makes the chosen system call on the chosen file, so
// no product code knows about it.  The save is tried both as the first in
// its directory (it makes the journal) and after another.
//
// A player file that is there but cannot be read, or one or two of the
// three that are missing, end the visit with a report in ERROR.LOG and
// every file exactly as it was: nothing is rebuilt over the players.
// Unreadable means unreadable for the door's user, so the door runs as an
// unprivileged user for that case (which also shows that a node running as
// another user than the one who created the lock files gets through the
// log-on).  And the files a log-on only reads are all closed by the time
// the caller plays.
#include "tests/e2e/nodes_steps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

using namespace e2e;
using namespace e2e::nodes;
namespace fs = std::filesystem;

bool HaveTool(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

struct KillPoint {
  const char* name;
  const char* syscall;   // the call the kill comes at
  const char* file;      // on this file of the game directory
  bool newRoster;        // what the next load finds
  int when = 1;          // the how-manieth such call of the visit (its log-on's read comes first)
  bool savedBefore = false;   // another visit saved in the directory first
};

class KilledWhileSaving : public testing::TestWithParam<KillPoint> {};

PlayerRoster CrashRoster() {
  PlayerRoster r = BlankRoster();
  AddPlayer(r, 1, "Mary", "Read", "Mark", kToday, 2000);
  AddPlayer(r, 2, "Jane", "Public", "Jane", kToday, 1000);
  return r;
}

TEST_P(KilledWhileSaving, LeavesTheCompleteOldOrNewRoster) {
  if (!HaveTool("strace")) GTEST_SKIP() << "strace is not installed";
  const KillPoint& k = GetParam();
  const PlayerRoster before = CrashRoster();
  PlayerRoster saved = before;
  SetPurse(saved, 2, Purse::Experience, 6000);

  // The game directory's own session only holds it, or saves once.
  Session board = StartNode(GameFiles(before), k.savedBefore ? "Mary Read" : "Nobody Here");
  if (k.savedBefore) {
    ASSERT_TRUE(EnterToTheDocks(board));
    ASSERT_TRUE(DocksToTheGate(board));
    ASSERT_TRUE(QuitFromTheGate(board));
    ASSERT_TRUE(board.File("players.jnl"));
  } else {
    ASSERT_TRUE(board.WaitFor(kTestTitleMark));
    board.Type("Q");
    ASSERT_EQ(board.Exit(), 0);
  }
  ASSERT_EQ(visit::SavedRoster(board), before);

  const std::string path = board.Dir() + "/" + k.file;
  const std::string tracer = std::string("strace -o /dev/null -P '") + path + "' -P '" + k.file + "' -e inject=" +
                             k.syscall + ":signal=KILL:when=" + std::to_string(k.when);
  Session node = JoinNode(board, "Jane Public", Clock(), 4, tracer);
  ASSERT_TRUE(EnterToTheDocks(node));
  ASSERT_TRUE(DocksToTheGate(node));
  ASSERT_TRUE(GainAtTheGate(node, 6000));
  node.Type("R");
  ASSERT_TRUE(node.WaitFor("Gullwrack: MAIN STREET"));
  node.Type("Q");
  ASSERT_TRUE(node.WaitFor("Are you sure you want to quit for now?"));
  node.Type("Y");
  const int status = node.Exit();
  ASSERT_TRUE(status == -SIGKILL || status == 128 + SIGKILL) << "killed, not " << status;

  // Straight after the kill: three whole files, whatever state each is in.
  EXPECT_EQ(board.File(kNamesFile).value_or("").size(), static_cast<size_t>(kNamesFileBytes));
  EXPECT_EQ(board.File(kStatsFile).value_or("").size(), static_cast<size_t>(kStatsFileBytes));
  EXPECT_EQ(board.File(kPurseFile).value_or("").size(), static_cast<size_t>(kPurseFileBytes));

  // The next caller's load finishes or discards what the save left.
  Session next = JoinNode(board, "Mary Read");
  ASSERT_TRUE(next.WaitFor(kTestTitleMark));
  next.Type("Q");
  EXPECT_EQ(next.Exit(), 0);
  EXPECT_EQ(visit::SavedRoster(board), k.newRoster ? saved : before);
  for (const std::string& name : board.Files()) {
    EXPECT_FALSE(name.ends_with(".tmp")) << name;
    EXPECT_NE(name, "players.ok");
  }
  EXPECT_FALSE(board.File("ERROR.LOG"));
}

INSTANTIATE_TEST_SUITE_P(
    Nodes, KilledWhileSaving,
    testing::Values(KillPoint{"OpeningTheJournal", "openat", "players.jnl", false, 2},
                    KillPoint{"WritingTheJournal", "pwritev", "players.jnl", false},
                    KillPoint{"MarkingTheNewestSave", "pwrite64", "players.jnl", false},
                    KillPoint{"FlushingTheJournal", "fdatasync", "players.jnl", true},
                    KillPoint{"MarkingTheSaveFlushed", "pwrite64", "players.jnl", true, 2},
                    KillPoint{"WritingTheFirstFile", "pwrite64", "playern.dat", true},
                    KillPoint{"WritingTheSecondFile", "pwrite64", "players1.dat", true},
                    KillPoint{"WritingTheLastFile", "pwrite64", "players2.dat", true},
                    KillPoint{"FlushingTheLastFile", "fdatasync", "players2.dat", true},
                    KillPoint{"MarkingTheSaveDone", "pwrite64", "players.jnl", true, 3},
                    KillPoint{"WritingTheJournalAgain", "pwritev", "players.jnl", false, 1, true},
                    KillPoint{"MarkingTheNewestSaveAgain", "pwrite64", "players.jnl", false, 1, true},
                    KillPoint{"FlushingTheJournalAgain", "fdatasync", "players.jnl", true, 1, true},
                    KillPoint{"WritingTheSecondFileAgain", "pwrite64", "players1.dat", true, 1, true},
                    KillPoint{"MarkingTheSaveDoneAgain", "pwrite64", "players.jnl", true, 3, true}),
    [](const auto& tc) { return std::string(tc.param.name); });

// A game directory's file made unreadable for the door.
struct BadFile {
  const char* name;
  const char* file;
  bool directory;      // a directory where the file should be
  bool reachesTitle;   // the roster is read before the title, the tables after the log-on
};

class UnreadableFile : public testing::TestWithParam<BadFile> {};

TEST_P(UnreadableFile, EndsTheVisitWithAReportAndTouchesNoFile) {
  const BadFile& c = GetParam();
  if (!c.directory && !HaveTool("setpriv")) GTEST_SKIP() << "setpriv is not installed";
  PlayerRoster r = BlankRoster();
  AddPlayer(r, 1, "Jane", "Public", "Jane", kToday, 1000);

  // A first visit writes the equipment tables and leaves the directory as
  // a game directory in play looks.
  Session board = StartNode(GameFiles(r), "Jane Public");
  ASSERT_TRUE(EnterToTheDocks(board));
  ASSERT_TRUE(DocksToTheGate(board));
  ASSERT_TRUE(QuitFromTheGate(board));
  ASSERT_TRUE(board.File("weaponf.dat"));
  const std::string target = board.Dir() + "/" + c.file;
  std::string wrapper;
  if (c.directory) {
    fs::remove(target);
    fs::create_directory(target);
  } else {
    // The door's user may use the directory but not the file.
    ASSERT_EQ(::chmod(fs::path(board.Dir()).parent_path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(board.Dir().c_str(), 0777), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0), 0);
    wrapper = "setpriv --reuid=65534 --regid=65534 --clear-groups";
  }
  const std::optional<std::string> targetBytes = c.directory ? std::nullopt : board.File(c.file);
  std::vector<std::pair<std::string, std::string>> before;
  for (const std::string& name : board.Files())
    if (name != c.file && name != "DOOR.LOG") before.emplace_back(name, board.File(name).value_or(""));

  // The drop file's folder is the node's own: opened up for the door's user.
  Session node = Session::Start({
      .dropFile = File{"DOOR.SYS", CallerDoorSys("Jane Public")},
      .args = {"-c", "chmod 755 \"$(dirname '{drop}')\" && cd '" + board.Dir() + "' && exec " + wrapper + " '" +
                         DoorProgram() + "' /N4 /P{drop}"},
      .env = Clock(),
      .program = "/bin/sh",
  });
  if (c.reachesTitle) {
    ASSERT_TRUE(node.WaitFor(kTestTitleMark));
    node.Type("E");
    ASSERT_TRUE(node.WaitFor("TEST INTRO"));
    node.Type(" ");
    ASSERT_TRUE(node.WaitFor("You have been on today."));
    node.Type(" ");
  }
  EXPECT_NE(node.Exit(), 0);

  const std::optional<std::string> log = board.File("ERROR.LOG");
  ASSERT_TRUE(log) << testing::PrintToString(board.Files());
  EXPECT_THAT(*log, testing::HasSubstr("Exitcode = 5\r\nDOS ERROR      :File access denied\r\n"));
  // Every other file byte for byte as it was, none added but the report;
  // the bad one still there, as it was.
  for (const auto& [name, bytes] : before) EXPECT_EQ(board.File(name), bytes) << name;
  std::vector<std::string> now = board.Files();
  std::erase(now, std::string("ERROR.LOG"));
  std::erase(now, std::string("DOOR.LOG"));   // the visit's start and end, a log like the report
  std::erase(now, std::string(c.file));
  EXPECT_EQ(now.size(), before.size()) << testing::PrintToString(now);
  if (c.directory) {
    EXPECT_TRUE(fs::is_directory(target));
  } else {
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0u);
    EXPECT_EQ(board.File(c.file), targetBytes);
  }
}

INSTANTIATE_TEST_SUITE_P(Nodes, UnreadableFile,
                         testing::Values(BadFile{"PlayerStatsLocked", kStatsFile, false, false},
                                         BadFile{"PlayerStatsADirectory", kStatsFile, true, false},
                                         BadFile{"WeaponNamesLocked", "weaponf.dat", false, true}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// One or two player files gone (deleted, or a dangling symlink: a name
// that leads nowhere) is damage, not a new game: the next visit ends with
// a report naming the file, and no player file is rebuilt or touched.
struct MissingRoster {
  const char* name;
  std::vector<const char*> gone;
  bool dangling;   // replaced by a symlink to nowhere, not deleted
};

class MissingRosterFile : public testing::TestWithParam<MissingRoster> {};

TEST_P(MissingRosterFile, EndsTheNextVisitWithAReportAndTouchesNoPlayerFile) {
  const MissingRoster& c = GetParam();
  PlayerRoster r = BlankRoster();
  AddPlayer(r, 1, "Jane", "Public", "Jane", kToday, 1000);
  AddPlayer(r, 2, "Mary", "Read", "Mark", kToday, 2000);
  Session board = StartNode(GameFiles(r), "Jane Public");
  ASSERT_TRUE(board.WaitFor(kTestTitleMark));
  board.Type("Q");
  ASSERT_EQ(board.Exit(), 0);
  for (const char* f : c.gone) {
    const std::string target = board.Dir() + "/" + f;
    ASSERT_TRUE(fs::remove(target)) << f;
    if (c.dangling) fs::create_symlink(board.Dir() + "/gone/" + f, target);
  }
  std::vector<std::pair<std::string, std::string>> before;
  for (const char* f : {kNamesFile, kStatsFile, kPurseFile})
    if (board.File(f)) before.emplace_back(f, *board.File(f));
  ASSERT_EQ(before.size(), 3 - (c.dangling ? 0 : c.gone.size()));

  Session node = JoinNode(board, "Jane Public");
  EXPECT_NE(node.Exit(), 0);
  EXPECT_THAT(node.Output(), testing::Not(testing::HasSubstr(kTestTitleMark)));
  const std::optional<std::string> log = board.File("ERROR.LOG");
  ASSERT_TRUE(log) << testing::PrintToString(board.Files());
  EXPECT_THAT(*log,
              testing::HasSubstr("Run-time error occurred\r\nExitcode = 2\r\nDOS ERROR      :File not found\r\n"));
  EXPECT_THAT(node.Stderr(), testing::HasSubstr(std::string("Cause:   open ") + c.gone.front())) << "names the file";
  for (const auto& [name, bytes] : before) EXPECT_EQ(board.File(name), bytes) << name << " byte for byte";
  for (const char* f : c.gone) {
    if (c.dangling) EXPECT_TRUE(fs::is_symlink(board.Dir() + "/" + f)) << f;
    else EXPECT_FALSE(board.File(f)) << f << " is not rebuilt";
  }
  for (const std::string& name : board.Files()) EXPECT_FALSE(name.ends_with(".tmp")) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Nodes, MissingRosterFile,
    testing::Values(MissingRoster{"PlayerLongsDeleted", {kPurseFile}, false},
                    MissingRoster{"PlayerNamesDeleted", {kNamesFile}, false},
                    MissingRoster{"TwoFilesDeleted", {kStatsFile, kPurseFile}, false},
                    MissingRoster{"PlayerLongsADanglingSymlink", {kPurseFile}, true}),
    [](const auto& tc) { return std::string(tc.param.name); });

// All three gone is the sysop's reset (or a new game): a fresh roster.
// The log-on holds the files it only reads (the control and drop files,
// the time zone, the screens, the news, the directory, the equipment
// files) to close them together at its end: at the first place of play
// the visit holds nothing of them, only its line, the board's descriptors
// and the caller's awake lock.
TEST(LogOnFiles, NoneItOnlyReadIsStillOpenAtTheFirstPlace) {
  PlayerRoster r = BlankRoster();
  AddPlayer(r, 1, "Jane", "Public", "Jane", kToday, 1000);
  Session s = StartNode(GameFiles(r), "Jane Public");
  ASSERT_TRUE(EnterToTheDocks(s));
  ASSERT_TRUE(s.WaitForKeyWait());
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(s.Pid()) + "/fd")) {
    std::error_code ec;
    const fs::path target = fs::read_symlink(e.path(), ec);
    if (!ec && target.is_absolute()) files.push_back(target.string());
  }
  for (const std::string& f : files) {
    SCOPED_TRACE(f);
    const bool gameFile = f.rfind(s.Dir() + "/", 0) == 0;
    EXPECT_TRUE(!gameFile || f.find("awake-") != std::string::npos) << "a game file left open";
    EXPECT_EQ(f.rfind(s.DropDir(), 0), std::string::npos) << "the drop file left open";
    EXPECT_NE(f, "/etc/localtime");
  }
  EXPECT_EQ(std::count_if(files.begin(), files.end(),
                          [](const std::string& f) { return f.find("awake-") != std::string::npos; }),
            1)
      << testing::PrintToString(files);
  ASSERT_TRUE(QuitFromTheStreet(s));
}

TEST(MissingRosterFile, AllThreeGoneIsANewGame) {
  PlayerRoster r = BlankRoster();
  AddPlayer(r, 1, "Jane", "Public", "Jane", kToday, 1000);
  Session board = StartNode(GameFiles(r), "Jane Public");
  ASSERT_TRUE(board.WaitFor(kTestTitleMark));
  board.Type("Q");
  ASSERT_EQ(board.Exit(), 0);
  for (const char* f : {kNamesFile, kStatsFile, kPurseFile}) ASSERT_TRUE(fs::remove(board.Dir() + "/" + f));
  Session node = JoinNode(board, "Jane Public");
  ASSERT_TRUE(node.WaitFor(kTestTitleMark));
  node.Type("Q");
  EXPECT_EQ(node.Exit(), 0);
  EXPECT_EQ(visit::SavedRoster(board), BlankRoster());
  EXPECT_FALSE(board.File("ERROR.LOG"));
}

// A names file of the wrong size is damaged whichever way it is wrong:
// too long (a board's junk, a hand edit) as well as too short.  The caller
// gets the damaged-file report, error 100, never "the game is full", and
// no file is rewritten.
TEST(DamagedRosterFile, ANamesFileTooLongEndsTheVisitAsDamagedAndIsNotRewritten) {
  std::string random(64 * 1024, '\0');
  uint32_t x = 12345;
  for (char& c : random) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
  const std::pair<const char*, std::string> cases[] = {
      {"64 KB of random bytes", random},
      {"30 MB of \"A\"", std::string(30u << 20, 'A')},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    PlayerRoster r = BlankRoster();
    AddPlayer(r, 1, "Jane", "Public", "Jane", kToday, 1000);
    Session board = StartNode(GameFiles(r), "Jane Public");
    ASSERT_TRUE(board.WaitFor(kTestTitleMark));
    board.Type("Q");
    ASSERT_EQ(board.Exit(), 0);
    { std::ofstream(board.Dir() + "/" + kNamesFile, std::ios::binary) << bytes; }
    std::vector<std::pair<std::string, std::string>> before;
    for (const std::string& name : board.Files())
      if (name != "DOOR.LOG") before.emplace_back(name, board.File(name).value_or(""));

    Session node = JoinNode(board, "Jane Public");
    EXPECT_NE(node.Exit(), 0);
    EXPECT_THAT(node.Output(), testing::Not(testing::HasSubstr(kTestTitleMark)));
    EXPECT_THAT(node.Output(), testing::Not(testing::HasSubstr("full")));
    const std::optional<std::string> log = board.File("ERROR.LOG");
    ASSERT_TRUE(log) << testing::PrintToString(board.Files());
    EXPECT_THAT(*log, testing::HasSubstr("Run-time error occurred\r\nExitcode = 100\r\n"));
    EXPECT_THAT(node.Stderr(), testing::HasSubstr(std::string(kNamesFile) + " is longer than")) << "names the file";
    for (const auto& [name, was] : before) EXPECT_TRUE(board.File(name) == was) << name << " byte for byte";
  }
}

// A symbolic link planted in the game directory that leads out of it is
// never written through, by any writer.  The door log's line is lost (a
// log never stops a visit) and the visit plays and saves as ever; a
// journal under such a link ends the visit at its log-on as access denied,
// naming the file, before anything is read or written, and once the sysop
// removes the link the next visit plays and saves.  The file outside is
// untouched either way, and no player loses anything.
TEST(PlantedLinks, LeadingOutOfTheGameDirectoryAreNeverWrittenThrough) {
  struct Planted {
    const char* file;
    bool refused;   // the visit ends at its log-on
  };
  for (const Planted& c : {Planted{"DOOR.LOG", false}, Planted{"players.jnl", true}}) {
    SCOPED_TRACE(c.file);
    const PlayerRoster before = CrashRoster();
    PlayerRoster saved = before;
    SetPurse(saved, 2, Purse::Experience, 6000);
    Session board = StartNode(GameFiles(before), "Nobody Here");
    ASSERT_TRUE(board.WaitFor(kTestTitleMark));
    board.Type("Q");
    ASSERT_EQ(board.Exit(), 0);

    const fs::path outside = fs::path(board.Dir()).parent_path() / "outside";
    fs::create_directories(outside);
    { std::ofstream(outside / c.file) << "keep"; }
    fs::remove(board.Dir() + "/" + c.file);
    fs::create_symlink(outside / c.file, board.Dir() + "/" + c.file);
    auto outsideNow = [&] {
      std::ifstream in(outside / c.file);
      return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    auto playAndGain = [&] {
      Session node = JoinNode(board, "Jane Public");
      ASSERT_TRUE(EnterToTheDocks(node));
      ASSERT_TRUE(DocksToTheGate(node));
      ASSERT_TRUE(GainAtTheGate(node, 6000));
      node.Type("R");
      ASSERT_TRUE(node.WaitFor("Gullwrack: MAIN STREET"));
      node.Type("Q");
      ASSERT_TRUE(node.WaitFor("Are you sure you want to quit for now?"));
      node.Type("Y");
      EXPECT_EQ(node.Exit(), 0);
    };

    if (c.refused) {
      Session node = JoinNode(board, "Jane Public");
      EXPECT_NE(node.Exit(), 0);
      EXPECT_THAT(node.Output(), testing::Not(testing::HasSubstr(kTestTitleMark)));
      const std::optional<std::string> log = board.File("ERROR.LOG");
      ASSERT_TRUE(log) << testing::PrintToString(board.Files());
      EXPECT_THAT(*log, testing::HasSubstr("Exitcode = 5\r\nDOS ERROR      :File access denied\r\n"));
      EXPECT_THAT(node.Stderr(), testing::HasSubstr(std::string("open ") + c.file)) << "names the file";
      EXPECT_EQ(visit::SavedRoster(board), before);
      EXPECT_EQ(outsideNow(), "keep");
      // The sysop removes the link: the next visit plays and saves.
      fs::remove(board.Dir() + "/" + c.file);
      fs::remove(board.Dir() + "/ERROR.LOG");
    }
    playAndGain();
    EXPECT_EQ(visit::SavedRoster(board), saved) << "nothing lost";
    EXPECT_EQ(outsideNow(), "keep");
    if (!c.refused) {
      EXPECT_TRUE(fs::is_symlink(board.Dir() + "/" + c.file));
    }
    EXPECT_FALSE(board.File("ERROR.LOG"));
    fs::remove_all(outside);
  }
}

}  // namespace
