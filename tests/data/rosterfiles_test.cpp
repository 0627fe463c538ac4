// The roster files: creation when all three are missing, load failures
// (one or two missing among them) that touch no file, the temporary-file recovery, and the save's refusal to recreate a
// reset game.
#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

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

TEST_F(RosterFiles, AFileLongerThanItsRecordIsReadAndItsTailIgnored) {
  PlayerRoster r = datatest::WriteRosterWith(dir(), {"Ann"});
  WriteAll(path("players2.dat"), ReadAll(path("players2.dat")) + "extra");
  EXPECT_EQ(LoadRoster(dir()), r);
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

class RosterRecovery : public GameDirTest {
 protected:
  // Leaves roster `next` half saved over roster `old`: the files in `temps`
  // still as temporary files and, when the marker had been written, the
  // others already renamed into place.
  void Interrupt(const std::vector<std::string>& temps, bool marker) {
    old = datatest::WriteRosterWith(dir(), {"Ann", "Mary"});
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

}  // namespace
