// The score bulletins: the list's own rows in three encodings, the files
// replaced whole under the roster lock, and readers that never see a part.
#include <gmock/gmock.h>

#include <sys/wait.h>
#include <unistd.h>

#include "game/bulletins.h"
#include "tests/support/roster_files.h"
#include "tests/visit/visit_fixture.h"

namespace {

using testing::HasSubstr;
using testing::Not;
using visittest::VisitRig;

// Jane 6000, Mary (a coded handle with a CP437 e-acute) 7000, Ann 3000 and
// dead.
PlayerRoster ThreePlayers() {
  // The slots are deliberately not in ranking order: Mary in slot 2 has the most experience, so
  // the list must sort to put her first.
  PlayerRoster r = BlankRoster();
  SlotOf(r, 1) = NewPlayerSlot(1, "Jane", "Public", "ENGLISH", "Jane", 0, 100);
  SlotOf(r, 2) = NewPlayerSlot(2, "Mary", "Read", "ENGLISH", "`4Ren\x82`2e", 1, 100);
  SlotOf(r, 3) = NewPlayerSlot(3, "Ann", "Bonny", "ENGLISH", "Annie", 0, 100);
  SetPurse(r, 1, Purse::Experience, 6000);
  SetPurse(r, 2, Purse::Experience, 7000);
  SetPurse(r, 3, Purse::Experience, 3000);
  SetStat(r, 3, Stat::IsDead, 1);
  SetStat(r, 2, Stat::Level, 4);
  return r;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    // Steps over the line end. Text that ends in CR LF therefore gives no empty last line, while
    // an unfinished last line is still kept.
    at = end + 2;
  }
  return lines;
}

TEST(Bulletins, ThePlayerListsRowsInEachEncoding) {
  const BulletinTexts texts = RenderBulletins(ThreePlayers(), LogDate{1, 5, 2027});
  const std::vector<std::string> ascii = Lines(texts.ascii);
  // Six heading lines and three players. It is an ASSERT because the checks below index into the
  // lines.
  ASSERT_EQ(ascii.size(), 9u) << texts.ascii;
  EXPECT_EQ(ascii[1], "       Gullwrack: PLAYER RANKINGS");
  EXPECT_EQ(ascii[3], "       The explorers of the island as of 1/5/2027:");
  // The byte 0x82 has no ASCII form and becomes one question mark, so the name still takes five
  // columns and 15 blanks fill it up to 20. The colour codes take no room.
  EXPECT_EQ(ascii[5], "       NAME:                    LEVEL:     EXPERIENCE:        STATUS: ");
  // Highest experience first, the columns of the list.
  EXPECT_EQ(ascii[6], "     F Ren?e" + std::string(15, ' ') + "       4  " + std::string(8, ' ') + "7000    " +
                          std::string(9, ' ') + "ALIVE");
  EXPECT_THAT(ascii[7], testing::StartsWith("     M Jane "));
  EXPECT_THAT(ascii[8], testing::StartsWith("     M Annie "));
  EXPECT_THAT(ascii[8], testing::EndsWith("DEAD"));
  for (unsigned char c : texts.ascii) EXPECT_TRUE(c == '\r' || c == '\n' || (c >= 32 && c < 127)) << int(c);

  // UTF-8: the same text, the CP437 letter as its Unicode one.
  const std::vector<std::string> utf8 = Lines(texts.utf8);
  ASSERT_EQ(utf8.size(), ascii.size());
  // The literal is split because the e after it is a hex digit and would otherwise be read as part
  // of the escape.
  EXPECT_THAT(utf8[6], testing::StartsWith("     F Ren\xc3\xa9" "e "));
  EXPECT_EQ(utf8[8], ascii[8]);
  EXPECT_THAT(texts.utf8, Not(HasSubstr("\x1b")));

  // ANSI: the CP437 byte as it is, the handle's own colours, reset at the end.
  EXPECT_THAT(texts.ansi, HasSubstr("Ren\x82"));
  EXPECT_THAT(texts.ansi, HasSubstr("\x1b["));
  EXPECT_THAT(texts.ansi, testing::EndsWith("\x1b[0m"));
  EXPECT_THAT(texts.ansi, Not(HasSubstr("`4"))) << "codes become colours";
  EXPECT_THAT(texts.ansi, Not(HasSubstr("\x1b[2J"))) << "a bulletin does not clear the board's screen";
}

TEST(Bulletins, AnEmptyGameHasTheHeadingOnly) {
  EXPECT_EQ(Lines(RenderBulletins(BlankRoster(), LogDate{1, 5, 2027}).ascii).size(), 6u);
}

class BulletinFiles : public testing::Test {
 protected:
  // WriteBulletins reads the roster from the files, so the three players are put on disk and not
  // into the rig's visit.
  void SetUp() override {
    const auto files = testsupport::EncodeRosterFiles(ThreePlayers());
    rig.dir.Write(kNamesFile, files[0]);
    rig.dir.Write(kStatsFile, files[1]);
    rig.dir.Write(kPurseFile, files[2]);
  }
  VisitRig rig;
};

TEST_F(BulletinFiles, AreWrittenUnderTheirNamesFromTheRosterOnDisk) {
  tesk::DoorSettings settings;
  settings.bulletinAscii = "board.asc";
  // The directory is made first, as the bulletin is written to a path inside it.
  std::filesystem::create_directory(rig.dir / "bull");
  settings.bulletinUtf8 = rig.dir / "bull/scores.txt";
  EXPECT_TRUE(WriteBulletins(settings, ".", LogDate{1, 5, 2027}).empty());
  const BulletinTexts expected = RenderBulletins(ThreePlayers(), LogDate{1, 5, 2027});
  // The ANSI name was not set, so this file appears under its default name, beside the two that
  // were renamed.
  EXPECT_EQ(rig.dir.Read("SCORES.ANS"), expected.ansi);
  EXPECT_EQ(rig.dir.Read("board.asc"), expected.ascii);
  EXPECT_EQ(rig.dir.Read("bull/scores.txt"), expected.utf8);
  // Each bulletin is written to a .tmp file first, and none of those may be left behind after
  // success.
  for (const std::string& name : rig.dir.Names()) EXPECT_THAT(name, Not(HasSubstr(".tmp")));
}

TEST_F(BulletinFiles, AFileThatCannotBeWrittenIsToldAndTheOthersAndTheVisitGoOn) {
  rig.v().entered = true;
  tesk::DoorSettings settings;
  settings.bulletinAnsi = "/nonexistent/scores.ans";
  settings.bulletinUtf8 = "/nonexistent/scores.txt";
  doorkit::Door door(std::make_unique<doorkit::MemoryLine>(), settings, doorkit::CallerInfo{});
  Visit v(door);
  // False as soon as one bulletin fails, though the ASCII one, left at its default name, is still
  // written. Each failure gets its own log line.
  EXPECT_FALSE(BulletinsAfterVisit(v, "."));
  const std::string log = rig.dir.Read("DOOR.LOG");
  EXPECT_THAT(log, HasSubstr("bulletins  not written: create /nonexistent/scores.ans.tmp: No such file"));
  EXPECT_THAT(log, HasSubstr("bulletins  not written: create /nonexistent/scores.txt.tmp: No such file"));
  EXPECT_THAT(rig.dir.Read("SCORES.ASC"), HasSubstr("     M Jane "))
      << "the bulletin that can be written is written";
  // The two impossible paths stay set, so the true result below shows that nothing was tried.
  settings.bulletins = false;
  doorkit::Door off(std::make_unique<doorkit::MemoryLine>(), settings, doorkit::CallerInfo{});
  Visit quiet(off);
  EXPECT_TRUE(BulletinsAfterVisit(quiet, ".")) << "BULLETINS OFF writes nothing and fails nothing";
}

// Four writers replace the bulletins over and over while a reader reads
// them: every read is a whole file.
TEST_F(BulletinFiles, ReadersNeverSeeAPartWhileNodesReplaceThem) {
  const BulletinTexts expected = RenderBulletins(ThreePlayers(), LogDate{1, 5, 2027});
  // Puts whole files in place before the writers start, so that even the first read has something
  // to compare.
  EXPECT_TRUE(WriteBulletins({}, ".", LogDate{1, 5, 2027}).empty());
  std::vector<pid_t> writers;
  for (int w = 0; w < 4; ++w) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      try {
        for (int i = 0; i < 40; ++i) (void)WriteBulletins({}, ".", LogDate{1, 5, 2027});
      } catch (...) {
        ::_exit(1);
      }
      ::_exit(0);
    }
    writers.push_back(pid);
  }
  int reads = 0, torn = 0;
  for (bool running = true; running;) {
    running = false;
    // waitpid returns 0 only while that child still runs; one already collected gives -1 and
    // counts as finished. The polling stops at the first writer found running.
    for (pid_t pid : writers) running = running || ::waitpid(pid, nullptr, WNOHANG) == 0;
    // The read comes after the poll, so at least one is made, and one more once all the writers
    // have ended.
    ++reads;
    // The writers render the same roster and date as the expected texts, so any difference means a
    // missing or partial file.
    if (rig.dir.Read("SCORES.ANS") != expected.ansi || rig.dir.Read("SCORES.TXT") != expected.utf8) ++torn;
  }
  EXPECT_EQ(torn, 0) << "of " << reads << " reads";
}

}  // namespace
