// The roster files: creation when all three are missing, load failures
// (one or two missing among them) that touch no file, the journal's
// recovery of a save a crash interrupted, an older door's temporary-file
// recovery, and the save's refusal to recreate a
// reset game.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include "data_fixture.h"

namespace {

using datatest::GameDirTest;
using datatest::ReadAll;
using datatest::RosterBytes;
using datatest::WriteAll;

using RosterFiles = GameDirTest;

TEST_F(RosterFiles, WithNoPlayerFilesAllThreeAreCreatedBlank) {
  PlayerRoster r = LoadRoster(dir());
  EXPECT_EQ(r, BlankRoster());
  auto bytes = RosterBytes(dir());
  ASSERT_EQ(bytes[0].size(), 15750u);
  ASSERT_EQ(bytes[1].size(), 8000u);
  ASSERT_EQ(bytes[2].size(), 1000u);
  for (int s = 1; s <= 50; ++s) {
    SCOPED_TRACE(s);
    for (int j = 0; j < 15; ++j) {
      const size_t at = static_cast<size_t>((s - 1) * 315 + j * 21);
      EXPECT_EQ(bytes[0][at], 20);
      EXPECT_EQ(bytes[0].substr(at + 1, 20), std::string(20, ' '));
    }
    const size_t w = static_cast<size_t>((s - 1) * 160);
    EXPECT_EQ(static_cast<uint8_t>(bytes[1][w + 96]) | static_cast<uint8_t>(bytes[1][w + 97]) << 8, 3000);
    EXPECT_EQ(static_cast<uint8_t>(bytes[1][w + 98]) | static_cast<uint8_t>(bytes[1][w + 99]) << 8, s);
  }
  EXPECT_EQ(bytes[2], std::string(1000, '\0'));
  EXPECT_FALSE(datatest::fs::exists(path("playern.dat.tmp")));
  EXPECT_FALSE(datatest::fs::exists(path("players.ok")));
}

TEST_F(RosterFiles, ASavedRosterReadsBackAsWritten) {
  PlayerRoster r = datatest::WriteRosterWith(dir(), {"Ann", "Mary", "Jack"});
  SetPurse(r, 2, Purse::Gold, 123456789);
  SetStat(r, 3, Stat::Lodging, kLodgingSlain);
  WriteRosterFiles(dir(), r);
  EXPECT_EQ(LoadRoster(dir()), r);
}

TEST_F(RosterFiles, OneOrTwoMissingFilesAreFileNotFoundAndTouchNoFile) {
  const std::vector<std::vector<const char*>> cases = {
      {"players2.dat"}, {"playern.dat"}, {"players1.dat"},
      {"playern.dat", "players1.dat"}, {"players1.dat", "players2.dat"}, {"playern.dat", "players2.dat"},
  };
  for (const auto& gone : cases) {
    SCOPED_TRACE(testing::PrintToString(gone));
    for (const char* f : {"playern.dat", "players1.dat", "players2.dat"}) datatest::fs::remove(path(f));
    datatest::WriteRosterWith(dir(), {"Ann", "Mary"});
    for (const char* f : gone) ASSERT_EQ(::unlink(path(f).c_str()), 0);
    const auto before = RosterBytes(dir());
    std::string where;
    try {
      (void)LoadRoster(dir());
    } catch (const doorkit::VisitEnded& e) {
      EXPECT_EQ(e.errorNumber(), 2);
      where = e.where();
    }
    EXPECT_NE(where.find(gone.front()), std::string::npos) << "the report names the missing file: " << where;
    EXPECT_EQ(RosterBytes(dir()), before);
    for (const char* f : gone) EXPECT_FALSE(datatest::fs::exists(path(f))) << f;
    EXPECT_FALSE(datatest::fs::exists(path("playern.dat.tmp")));
    EXPECT_FALSE(datatest::fs::exists(path("players.ok")));
  }
}

TEST_F(RosterFiles, ADanglingSymlinkIsAFileThatCannotBeReadNotAMissingOne) {
  datatest::WriteRosterWith(dir(), {"Ann", "Mary"});
  ASSERT_EQ(::unlink(path("players2.dat").c_str()), 0);
  ASSERT_EQ(::symlink("/nonexistent/players2.dat", path("players2.dat").c_str()), 0);
  const auto before = RosterBytes(dir());
  EXPECT_EQ(datatest::ErrorNumberOf([&] { (void)LoadRoster(dir()); }), 2);
  EXPECT_EQ(RosterBytes(dir()), before);
  EXPECT_TRUE(datatest::fs::is_symlink(path("players2.dat")));
  EXPECT_FALSE(datatest::fs::exists(path("playern.dat.tmp")));
}

TEST_F(RosterFiles, AllThreeMissingIsANewGame) {
  datatest::WriteRosterWith(dir(), {"Ann", "Mary"});
  for (const char* f : {"playern.dat", "players1.dat", "players2.dat"}) ASSERT_EQ(::unlink(path(f).c_str()), 0);
  EXPECT_EQ(LoadRoster(dir()), BlankRoster());
  EXPECT_EQ(ReadAll(path("players2.dat")).size(), 1000u);
}

TEST_F(RosterFiles, FilesAreFoundWhateverTheirCase) {
  PlayerRoster r = datatest::WriteRosterWith(dir(), {"Ann"});
  ASSERT_EQ(::rename(path("players1.dat").c_str(), path("PLAYERS1.DAT").c_str()), 0);
  EXPECT_EQ(LoadRoster(dir()), r);
  SetPurse(r, 1, Purse::Gold, 5);
  WriteRosterFiles(dir(), r);
  EXPECT_FALSE(datatest::fs::exists(path("players1.dat")));   // replaced where it stands
  EXPECT_EQ(LoadRoster(dir()), r);
}

// A load closes its lock, the journal and the three files together: none
// stays open, and the lock is free for the next node, however it ends.
TEST_F(RosterFiles, ALoadLeavesNoFileOpenAndTheLockFree) {
  auto openCount = [] {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : datatest::fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
  };
  auto lockIsFree = [&] {
    const int fd = ::open(path("players.lck").c_str(), O_RDONLY | O_CLOEXEC);
    const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (fd >= 0) ::close(fd);
    return free;
  };
  const size_t before = openCount();
  EXPECT_EQ(LoadRoster(dir()), BlankRoster()) << "a new game";
  EXPECT_EQ(openCount(), before);
  EXPECT_TRUE(lockIsFree());
  PlayerRoster r = datatest::WriteRosterWith(dir(), {"Ann", "Mary"});
  EXPECT_EQ(LoadRoster(dir()), r) << "a game that is there";
  EXPECT_EQ(openCount(), before);
  EXPECT_TRUE(lockIsFree());
  WriteAll(path("players1.dat"), std::string(10, '\0'));
  EXPECT_NE(datatest::ErrorNumberOf([&] { (void)LoadRoster(dir()); }), 0) << "a file too short";
  EXPECT_EQ(openCount(), before);
  EXPECT_TRUE(lockIsFree());
}

struct FailureCase {
  const char* rule;
  void (*damage)(const std::string& dir);
  int error;
};

TEST_F(RosterFiles, AFileThatCannotBeReadEndsTheVisitTouchingNoFile) {
  const FailureCase cases[] = {
      {"a players1.dat shorter than its record is read past its end",
       [](const std::string& d) { ::truncate((d + "/players1.dat").c_str(), 7999); }, 100},
      {"an empty playern.dat",
       [](const std::string& d) { ::truncate((d + "/playern.dat").c_str(), 0); }, 100},
      // Damaged whichever way its size is wrong: never read as 50 players.
      {"a players2.dat one byte longer than its record",
       [](const std::string& d) { ::truncate((d + "/players2.dat").c_str(), static_cast<off_t>(kPurseFileBytes) + 1); },
       100},
      {"a playern.dat of 30 MB of \"A\"",
       [](const std::string& d) {
         std::ofstream((d + "/playern.dat").c_str(), std::ios::binary) << std::string(30 << 20, 'A');
       },
       100},
      {"a players2.dat that is a directory cannot be opened as a file",
       [](const std::string& d) {
         ::unlink((d + "/players2.dat").c_str());
         ::mkdir((d + "/players2.dat").c_str(), 0755);
       },
       5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    for (const char* f : {"playern.dat", "players1.dat", "players2.dat"}) datatest::fs::remove_all(path(f));
    datatest::WriteRosterWith(dir(), {"Ann", "Mary"});
    c.damage(dir());
    auto before = RosterBytes(dir());
    EXPECT_EQ(datatest::ErrorNumberOf([&] { (void)LoadRoster(dir()); }), c.error);
    EXPECT_EQ(RosterBytes(dir()), before);
    EXPECT_FALSE(datatest::fs::exists(path("playern.dat.tmp")));
  }
}

TEST_F(RosterFiles, AFileWithoutReadAccessIsAccessDenied) {
  datatest::WriteRosterWith(dir(), {"Ann", "Mary"});
  auto before = RosterBytes(dir());
  ASSERT_EQ(::chmod(path("players1.dat").c_str(), 0), 0);
  // The game directory is shared with the user the child becomes.
  ASSERT_EQ(::chmod(dir().c_str(), 0777), 0);
  ASSERT_EQ(::chmod(path(kRosterLockFile).c_str(), 0666), 0);
  int status = datatest::InChild([&] {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 251;
    (void)LoadRoster(dir());
    return 0;
  });
  EXPECT_EQ(status, 5);
  ASSERT_EQ(::chmod(path("players1.dat").c_str(), 0644), 0);
  EXPECT_EQ(RosterBytes(dir()), before);
}

TEST_F(RosterFiles, ASaveIntoAResetGameIsFileNotFoundAndRecreatesNothing) {
  PlayerRoster r = datatest::WriteRosterWith(dir(), {"Ann"});
  for (const char* gone : {"playern.dat", "players1.dat", "players2.dat"}) {
    SCOPED_TRACE(gone);
    WriteRosterFiles(dir(), r);
    ASSERT_EQ(::unlink(path(gone).c_str()), 0);
    EXPECT_EQ(datatest::ErrorNumberOf([&] { WriteRosterFiles(dir(), r); }), 2);
    EXPECT_EQ(datatest::ErrorNumberOf([&] { (void)ReadRosterFilesForSave(dir()); }), 2);
    EXPECT_FALSE(datatest::fs::exists(path(gone)));
    EXPECT_FALSE(datatest::fs::exists(path(std::string(gone) + ".tmp")));
    // The rest of the reset, and a new game for the next case.
    for (const char* f : {"playern.dat", "players1.dat", "players2.dat"}) datatest::fs::remove(path(f));
    (void)LoadRoster(dir());
  }
}

// ---------------------------------------------------------------- recovery

// What a door from before the journal left: its saves wrote the three
// temporary files, then the marker "players.ok", then renamed them.  A
// directory without a journal is one such a door saved in last.
class RosterRecovery : public GameDirTest {
 protected:
  // Leaves roster `next` half saved over roster `old`: the files in `temps`
  // still as temporary files and, when the marker had been written, the
  // others already renamed into place.
  void Interrupt(const std::vector<std::string>& temps, bool marker) {
    old = datatest::WriteRosterWith(dir(), {"Ann", "Mary"});
    datatest::fs::remove(path("players.jnl"));
    next = old;
    SetPurse(next, 1, Purse::Gold, 777777);
    SetPaddedName(next, 2, NameField::Title, "Pirate");
    const std::string saved = dir() + "/saved";
    datatest::fs::create_directory(saved);
    (void)LoadRoster(saved);
    WriteRosterFiles(saved, next);
    for (const char* f : {"playern.dat", "players1.dat", "players2.dat"}) {
      const bool temp = std::find(temps.begin(), temps.end(), f) != temps.end();
      if (temp)
        datatest::fs::copy_file(saved + "/" + f, path(std::string(f) + ".tmp"));
      else if (marker)
        datatest::fs::copy_file(saved + "/" + f, path(f), datatest::fs::copy_options::overwrite_existing);
    }
    datatest::fs::remove_all(saved);
    if (marker) WriteAll(path("players.ok"), "ok\r\n");
  }
  PlayerRoster old, next;
};

TEST_F(RosterRecovery, ACompleteSetOfTemporaryFilesIsFinished) {
  struct Case {
    const char* rule;
    std::vector<std::string> temps;   // those not yet renamed when it stopped
  } cases[] = {
      {"stopped before the first rename", {"playern.dat", "players1.dat", "players2.dat"}},
      {"stopped after the first rename", {"players1.dat", "players2.dat"}},
      {"stopped before the marker was removed", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    Interrupt(c.temps, true);
    EXPECT_EQ(LoadRoster(dir()), next);
    for (const char* f : {"playern.dat.tmp", "players1.dat.tmp", "players2.dat.tmp", "players.ok"})
      EXPECT_FALSE(datatest::fs::exists(path(f))) << f;
  }
}

TEST_F(RosterRecovery, AnIncompleteSetIsDeletedAndTheOldRosterKept) {
  Interrupt({"playern.dat", "players1.dat"}, false);
  auto before = RosterBytes(dir());
  EXPECT_EQ(LoadRoster(dir()), old);
  EXPECT_EQ(RosterBytes(dir()), before);
  EXPECT_FALSE(datatest::fs::exists(path("playern.dat.tmp")));
  EXPECT_FALSE(datatest::fs::exists(path("players1.dat.tmp")));
}

// ---------------------------------------------------------------- the journal

// The journal's layout, as docs/PERFORMANCE.md gives it: the marks "newest"
// and "done" at bytes 0 and 16, save n's slot at 4096 + (n mod 8) * 28672,
// its roster 24 bytes into it.
class RosterJournal : public GameDirTest {
 protected:
  static constexpr off_t kNewest = 0, kDone = 16;
  static off_t RosterAt(uint64_t save) { return static_cast<off_t>(4096 + save % 8 * 28672 + 24); }

  uint64_t Mark(off_t at) {
    uint64_t v = 0;
    int fd = ::open(path("players.jnl").c_str(), O_RDONLY);
    EXPECT_EQ(::pread(fd, &v, sizeof v, at), static_cast<ssize_t>(sizeof v));
    ::close(fd);
    return v;
  }
  void SetMark(off_t at, uint64_t v) {
    int fd = ::open(path("players.jnl").c_str(), O_WRONLY);
    EXPECT_EQ(::pwrite(fd, &v, sizeof v, at), static_cast<ssize_t>(sizeof v));
    ::close(fd);
  }
  void PutBack(const std::array<std::string, 3>& bytes) {
    WriteAll(path("playern.dat"), bytes[0]);
    WriteAll(path("players1.dat"), bytes[1]);
    WriteAll(path("players2.dat"), bytes[2]);
  }
  void Damage(off_t at) {
    int fd = ::open(path("players.jnl").c_str(), O_RDWR);
    char c = 0;
    EXPECT_EQ(::pread(fd, &c, 1, at), 1);
    c = static_cast<char>(c ^ 0x5A);
    EXPECT_EQ(::pwrite(fd, &c, 1, at), 1);
    ::close(fd);
  }

  // Roster `old` saved and done, then `next` saved: what a crash leaves
  // when it comes after the journal's flush and before the done mark.
  void SaveOverOld() {
    old = datatest::WriteRosterWith(dir(), {"Ann", "Mary"});
    oldBytes = RosterBytes(dir());
    next = old;
    SetPurse(next, 1, Purse::Gold, 777777);
    SetPaddedName(next, 2, NameField::Title, "Pirate");
    WriteRosterFiles(dir(), next);
    nextBytes = RosterBytes(dir());
    save = Mark(kNewest);
    SetMark(kDone, save - 1);
  }
  PlayerRoster old, next;
  std::array<std::string, 3> oldBytes, nextBytes;
  uint64_t save = 0;
};

TEST_F(RosterJournal, ASaveTheFilesDidNotGetIsWrittenIntoThemByTheNextLoad) {
  const char* names[] = {"playern.dat", "players1.dat", "players2.dat"};
  struct Case {
    const char* rule;
    std::array<int, 3> files;   // 0 the old bytes, 1 the new, 2 half of each, 3 empty
  } cases[] = {
      {"none of the three written", {0, 0, 0}},
      {"the first written, the others not", {1, 0, 0}},
      {"the second written halfway", {1, 2, 0}},
      {"all written, not flushed (the power failed: one came back empty)", {1, 3, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    SaveOverOld();
    for (size_t i = 0; i < 3; ++i) {
      std::string bytes = c.files[i] == 0 ? oldBytes[i] : nextBytes[i];
      if (c.files[i] == 2) bytes = nextBytes[i].substr(0, bytes.size() / 2) + oldBytes[i].substr(bytes.size() / 2);
      if (c.files[i] == 3) bytes.clear();
      WriteAll(path(names[i]), bytes);
    }
    EXPECT_EQ(LoadRoster(dir()), next);
    EXPECT_EQ(RosterBytes(dir()), nextBytes);
    EXPECT_EQ(Mark(kDone), save);
  }
}

TEST_F(RosterJournal, ASaveMarkedDoneLeavesASysopsEditOfTheFilesAlone) {
  SaveOverOld();
  SetMark(kDone, save);
  // The sysop puts back yesterday's players1.dat and players2.dat.
  WriteAll(path("players1.dat"), oldBytes[1]);
  WriteAll(path("players2.dat"), oldBytes[2]);
  const std::array<std::string, 3> edited = RosterBytes(dir());
  (void)LoadRoster(dir());
  EXPECT_EQ(RosterBytes(dir()), edited);
  EXPECT_EQ(GetPurse(LoadRoster(dir()), 1, Purse::Gold), GetPurse(old, 1, Purse::Gold));
}

TEST_F(RosterJournal, ASaveACrashCutShortInTheJournalGivesWayToTheSaveBefore) {
  SaveOverOld();
  // The files never got the new save, and its slot is not whole.
  PutBack(oldBytes);
  Damage(RosterAt(save) + 5000);
  EXPECT_EQ(LoadRoster(dir()), old);
  EXPECT_EQ(RosterBytes(dir()), oldBytes);
  // The next save takes the number and the slot again.
  WriteRosterFiles(dir(), next);
  EXPECT_EQ(Mark(kNewest), save);
  EXPECT_EQ(LoadRoster(dir()), next);
}

TEST_F(RosterJournal, ASlotNotMarkedAsTheNewestIsNotLookedAt) {
  // A save killed after writing its slot and before the newest mark: its
  // slot is whole, but the mark still names the save before.
  SaveOverOld();
  PutBack(oldBytes);
  SetMark(kNewest, save - 1);
  EXPECT_EQ(LoadRoster(dir()), old);
  EXPECT_EQ(RosterBytes(dir()), oldBytes);
}

TEST_F(RosterJournal, ManySavesTakeTheSlotsInTurnAndTheLastReadsBack) {
  PlayerRoster r = datatest::WriteRosterWith(dir(), {"Ann"});
  for (int i = 1; i <= 20; ++i) {
    SetPurse(r, 1, Purse::Gold, i * 1000);
    WriteRosterFiles(dir(), r);
  }
  EXPECT_EQ(LoadRoster(dir()), r);
  EXPECT_EQ(Mark(kDone), Mark(kNewest));
  EXPECT_LE(datatest::fs::file_size(path("players.jnl")), static_cast<uintmax_t>(4096 + 8 * 28672));
}

// A look at the roster (the bulletins') while a save is on its way into
// the three files sees that save, and leaves the files to it: it writes
// nothing, and the next load finishes them as before.
TEST_F(RosterJournal, ALookTakesAPendingSaveFromTheJournalAndLeavesTheFiles) {
  SaveOverOld();
  PutBack(oldBytes);
  EXPECT_EQ(ReadRosterFilesForLook(dir()), next);
  EXPECT_EQ(RosterBytes(dir()), oldBytes);
  EXPECT_EQ(Mark(kDone), save - 1);
  EXPECT_EQ(LoadRoster(dir()), next);
  EXPECT_EQ(RosterBytes(dir()), nextBytes);
  EXPECT_EQ(Mark(kDone), save);
}

// Once its journal is flushed, a save only tries the roster lock to write
// the three files.  Another node takes the lock the moment this save's
// hold lets it go (it waits for it from inside the hold).  Holding it
// without saving, longer than the save tries it, it leaves the files to
// this save, which writes them once the lock is free; saving a later
// roster while this save tries, it overtakes this save, which then ends
// without waiting for the lock (the holder keeps it until this save has
// returned, or gives up after five seconds).
TEST_F(RosterJournal, ASaveWhoseFilesLockIsHeldWritesThemOrLeavesThemToTheLaterSave) {
  for (const bool holderSaves : {false, true}) {
    SCOPED_TRACE(holderSaves ? "the holder saves a later roster" : "the holder only holds the lock");
    PlayerRoster base = datatest::WriteRosterWith(dir(), {"Ann", "Mary"});
    PlayerRoster now = base;
    SetPurse(now, 1, Purse::Gold, 4321);
    PlayerRoster later = base;
    SetPurse(later, 2, Purse::Gold, 8765);
    // The holder is forked before the save, so that it shares none of the
    // save's open files (a lock's among them).
    int go[2], released[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(released), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
      ::close(go[1]);
      ::close(released[1]);
      char c;
      if (::read(go[0], &c, 1) != 1) ::_exit(2);
      FileLock lock(path(kRosterLockFile));
      if (!holderSaves) {
        ::usleep(100000);   // longer than the save tries the lock
        ::_exit(0);
      }
      ::usleep(2000);   // the save is trying the lock by now
      WriteRosterFiles(dir(), later);
      pollfd p{released[0], POLLIN, 0};
      ::_exit(::poll(&p, 1, 5000) == 1 ? 0 : 1);
    }
    ::close(go[0]);
    ::close(released[0]);
    EXPECT_TRUE(ChangeRosterInPlace(dir(), base, now, 1, [&](PlayerRoster&) {
      EXPECT_EQ(::write(go[1], "g", 1), 1);
      ::usleep(20000);   // the holder is waiting for the lock by now
      return true;
    }));
    ::close(released[1]);   // this save has returned
    ::close(go[1]);
    int status = -1;
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save waited for the holder's lock";
    // The files hold the newest save before any load could finish them.
    EXPECT_EQ(Mark(kDone), Mark(kNewest));
    EXPECT_EQ(LoadRoster(dir()), holderSaves ? later : now);
    ::unlink(path("players.jnl").c_str());
  }
}

TEST_F(RosterJournal, AnotherUsersJournalAndFilesAreReplacedWholeBySave) {
  // A node running as another user than the one whose door made the files
  // (and left them writable for the owner only) still saves.
  PlayerRoster r = datatest::WriteRosterWith(dir(), {"Ann", "Mary"});
  ASSERT_EQ(::chmod(dir().c_str(), 0777), 0);
  ASSERT_EQ(::chmod(path(kRosterLockFile).c_str(), 0666), 0);
  SetPurse(r, 2, Purse::Gold, 4242);
  int status = datatest::InChild([&] {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 251;
    WriteRosterFiles(dir(), r);
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(LoadRoster(dir()), r);
  EXPECT_FALSE(datatest::fs::exists(path("players2.dat.tmp")));
  if (::geteuid() == 0) {
    struct stat st {};
    ASSERT_EQ(::stat(path("players.jnl").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);   // replaced, not written in place
  }
}

}  // namespace
