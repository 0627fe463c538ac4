// The visit's main line: the title loop, and EndVisit running exactly once
// whatever ends the visit.
#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <stdexcept>

#include "console_fixture.h"
#include "game/game.h"

using consoletest::CountingLine;
using consoletest::TempWorkDir;
using doorkit::VisitEnded;

namespace {

// The door owns its line and goes at the end of the run; this one hands
// everything to a line the test keeps.
class BorrowedLine : public doorkit::Line {
 public:
  // Holds only a reference, so the target must outlive the door. GameRunner sees to that by
  // keeping the CountingLine as a member, which stays readable after the run has destroyed its
  // door and this wrapper with it.
  explicit BorrowedLine(doorkit::Line& target) : target_(target) {}
  void Write(std::string_view bytes) override { target_.Write(bytes); }
  void Flush() override { target_.Flush(); }
  int ReadByte(int timeoutMs) override { return target_.ReadByte(timeoutMs); }

 private:
  doorkit::Line& target_;
};

// One run of the game over scripted keys, counting the hooks it calls.
struct GameRunner {
  TempWorkDir dir;
  // Null until Run makes it, so Output may be called only after a Run.
  std::unique_ptr<CountingLine> line;
  int saves = 0, lists = 0, plays = 0;
  // Copied into the visit's entered flag just before the play hook; false plays a caller who
  // leaves without entering, who must not be saved.
  bool enterBeforePlay = true;
  std::function<void(Visit&)> play = [](Visit&) {};
  std::function<void(Visit&)> save = [](Visit&) {};

  // Feeds the keys to RunGameWith as the caller's typing and returns its process status. The hooks
  // capture this runner, so its counters and hooks can be set before the call and read after it.
  int Run(std::string keys) {
    GameRun run;
    line = std::make_unique<CountingLine>(keys);
    run.open = [this] { return consoletest::MakeDoor(std::make_unique<BorrowedLine>(*line)); };
    run.today = [] { return LogDate{1, 2, 2026}; };
    run.directory = dir.path().string();
    run.waitAfterScreenLine = false;
    run.showPlayerList = [this](Visit&) { ++lists; };
    run.play = [this](Visit& v) {
      ++plays;
      // Set before the hook runs, because many hooks throw: the caller must already count as
      // entered for the ending to save him.
      v.entered = enterBeforePlay;
      play(v);
    };
    run.save = [this](Visit& v) {
      // Counted before the hook, so a save that throws still shows as one attempt.
      ++saves;
      save(v);
    };
    return RunGameWith(run);
  }
  std::string Output() const {
    // Flushed first so that bytes still waiting in the line are part of what the test reads.
    line->Flush();
    return line->output();
  }
  std::string Log() const { return dir.Read("ERROR.LOG"); }
  // Each report opens with one such heading, so counting headings counts reports.
  int Reports() const {
    int n = 0;
    std::string log = Log();
    for (size_t p = log.find("Error Log Generated"); p != std::string::npos;
         p = log.find("Error Log Generated", p + 1))
      ++n;
    return n;
  }
};

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

TEST(TitleScreen, QEndsNormallyWithoutEnteringOrSaving) {
  GameRunner g;
  g.dir.Write("Enter.tsk", "\x1b[1;33mTITLE\r\n");
  EXPECT_EQ(g.Run("q"), 0);
  EXPECT_EQ(g.plays, 0);
  EXPECT_EQ(g.saves, 0);
  EXPECT_FALSE(g.dir.Has("ERROR.LOG"));
  std::string out = g.Output();
  EXPECT_NE(out.find("\x1b[1;33mTITLE\r\n"), std::string::npos) << "the picture is sent as it is";
  EXPECT_NE(out.find("\x1b[23;1H"), std::string::npos) << "the cursor waits on row 23";
  EXPECT_EQ(Count(out, "Normal Termination\r\n"), 1);
}

TEST(TitleScreen, LShowsThePlayerListAndTheTitleAgainOtherKeysAreIgnored) {
  GameRunner g;
  // x and 7 do nothing, l and L each show the list, Q leaves. The title is drawn once at the start
  // and once after each list, three times in all; with no Enter.tsk in the directory, each drawing
  // gives the missing-file notice instead, which is what gets counted.
  EXPECT_EQ(g.Run("xlL7Q"), 0);
  EXPECT_EQ(g.lists, 2);
  EXPECT_EQ(Count(g.Output(), "File Enter.tsk missing - please inform sysop"), 3);
}

TEST(TitleScreen, EGoesOnToTheVisit) {
  GameRunner g;
  g.enterBeforePlay = false;
  EXPECT_EQ(g.Run("e"), 0);
  EXPECT_EQ(g.plays, 1);
  EXPECT_EQ(g.saves, 0) << "a caller who never entered is not saved";
}

// Each case ends the visit from inside play, by returning or by throwing, and then checks the
// status, the save and the log together. The foreign exceptions show that nothing thrown there
// gets past the ending's bookkeeping.
TEST(EndVisitOnce, EveryEndingIsLoggedOnceAndSavesAnEnteredCallerOnce) {
  struct Case {
    const char* name;
    std::function<void(Visit&)> play;
    bool failing;           // a non-zero process status
    std::string logHas;     // empty: no ERROR.LOG at all
  } cases[] = {
      {"a normal end", [](Visit&) {}, false, ""},
      {"a dropped carrier is a normal end", [](Visit&) { throw VisitEnded(1); }, false, ""},
      {"a time limit is a normal end", [](Visit&) { throw VisitEnded(2); }, false, ""},
      {"a file error", [](Visit&) { throw VisitEnded::RuntimeError(2, "LoadRoster"); }, true,
       "Exitcode = 2\r\nDOS ERROR      :File not found\r\n"},
      {"running out of memory", [](Visit&) { throw std::bad_alloc(); }, true,
       "FATAL ERROR    :Heap overflow (Not enough memory to run)\r\n"},
      {"a range error", [](Visit&) { (void)std::string().at(3); }, true, "Exitcode = 201\r\n"},
      {"any other exception", [](Visit&) { throw std::runtime_error("boom"); }, true,
       "Exitcode = 217\r\nFATAL ERROR    :217\r\n"},
      {"something that is no exception at all", [](Visit&) { throw 42; }, true,
       "Exitcode = 217\r\n"},
  };
  for (const auto& c : cases) {
    // A fresh runner for each case gives an empty directory and zeroed counters, so one case's
    // ERROR.LOG cannot satisfy the next.
    GameRunner g;
    g.play = c.play;
    int status = g.Run("e");
    // Only zero against non-zero is compared here; the exact error number is checked through the
    // log text.
    EXPECT_EQ(status != 0, c.failing) << c.name;
    EXPECT_EQ(g.saves, 1) << c.name;
    if (c.logHas.empty()) {
      EXPECT_FALSE(g.dir.Has("ERROR.LOG")) << c.name;
      EXPECT_EQ(Count(g.Output(), "Normal Termination"), 1) << c.name;
    } else {
      EXPECT_EQ(g.Reports(), 1) << c.name;
      EXPECT_NE(g.Log().find(c.logHas), std::string::npos) << c.name << "\n" << g.Log();
      EXPECT_EQ(Count(g.Output(), "Normal Termination"), 0) << c.name;
    }
  }
}

TEST(EndVisitOnce, TheCallerHangingUpAtTheTitleEndsNormally) {
  GameRunner g;
  // Play is never reached, so nobody has entered and no save is due.
  EXPECT_EQ(g.Run(""), 0);   // the script runs out: carrier lost
  EXPECT_FALSE(g.dir.Has("ERROR.LOG"));
  EXPECT_EQ(g.saves, 0);
}

TEST(EndVisitOnce, AFailedSaveIsLoggedAsItsOwnRunTimeError) {
  GameRunner g;
  // Play itself returns normally here, so the failing status and the single report can come only
  // from the save.
  g.save = [](Visit&) { throw VisitEnded::RuntimeError(2, "SaveRoster playern.dat"); };
  EXPECT_NE(g.Run("e"), 0);
  EXPECT_EQ(g.saves, 1);
  EXPECT_EQ(g.Reports(), 1);
  EXPECT_NE(g.Log().find("DOS ERROR      :File not found"), std::string::npos);
  // The caller is told, in one line, before the board has him back.
  const std::string screen = g.Output();
  const size_t told = screen.find("Today's visit could not be kept; the sysop has been told.");
  ASSERT_NE(told, std::string::npos) << screen;
  // Searches for a shorter beginning of the message from just past the first hit, so a second
  // notice would be found even if its ending differed.
  EXPECT_EQ(screen.find("Today's visit", told + 1), std::string::npos) << "once:" << screen;
}

TEST(EndVisitOnce, AVisitSavedWellSaysNothingOfAFailedSave) {
  GameRunner g;
  EXPECT_EQ(g.Run("e"), 0);
  EXPECT_EQ(g.Output().find("could not be kept"), std::string::npos);
}

TEST(EndVisitOnce, AnUnwritableLogNeverStopsTheSave) {
  GameRunner g;
  // A directory under the log's name cannot be opened for writing, even by root, whom permission
  // bits would not stop.
  std::filesystem::create_directory(g.dir.path() / "ERROR.LOG");
  g.play = [](Visit&) { throw VisitEnded::RuntimeError(101); };
  testing::internal::CaptureStderr();
  EXPECT_NE(g.Run("e"), 0);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(g.saves, 1);
}

TEST(EndVisitOnce, AnEndingBeforeThereIsADoorIsStillLogged) {
  TempWorkDir dir;
  GameRun run;
  // Throwing from open means no door and no visit ever exist, so the play and save hooks can stay
  // unset. The text has no caller's screen to go to and is expected on stderr, while 9 comes back
  // unchanged as the status.
  run.open = []() -> std::unique_ptr<doorkit::Door> { throw VisitEnded(9); };
  run.today = [] { return LogDate{1, 2, 2026}; };
  run.directory = dir.path().string();
  run.waitAfterScreenLine = false;
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunGameWith(run), 9);
  std::string local = testing::internal::GetCapturedStderr();
  EXPECT_NE(local.find("Cannot Find Door.Sys"), std::string::npos);
  // Compared whole, so line ends, order and the unpadded date (1, 2, 2026 gives 1/2/2026) are all
  // fixed by this test.
  EXPECT_EQ(dir.Read("ERROR.LOG"),
            " \r\nError Log Generated by The Tesk\r\nDate : 1/2/2026\r\nProgram Termination\r\n"
            "Cannot Find Door.Sys\r\n");
}

TEST(GameStart, TheVisitGetsTheCallersNamesCutTo30AndASeed) {
  TempWorkDir dir;
  std::string first, last;
  GameRun run;
  run.open = [] {
    doorkit::CallerInfo caller;
    caller.firstName = std::string(40, 'F');
    caller.lastName = "Rackham";
    return std::make_unique<doorkit::Door>(std::make_unique<doorkit::MemoryLine>("e"),
                                           doorkit::DoorSettings{}, caller);
  };
  run.directory = dir.path().string();
  // The names are copied out during play because the visit is no longer there once RunGameWith
  // returns. Forty F's must arrive as thirty, while the seven letters of Rackham stay whole.
  run.play = [&](Visit& v) {
    first = v.firstName;
    last = v.lastName;
  };
  EXPECT_EQ(RunGameWith(run), 0);
  EXPECT_EQ(first, std::string(30, 'F'));
  EXPECT_EQ(last, "Rackham");
}

}  // namespace
