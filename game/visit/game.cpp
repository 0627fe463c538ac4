// The visit's main line: start-up, the title screen, and EndVisit.
//
// A visit unwinds to RunGameWith by exactly one path: the steps either
// return (Q on the title screen, or the end of the played visit) or throw
// (the kit's VisitEnded for carrier, time, inactivity and file errors, or
// any other exception).  Either way EndVisit then runs once, and the door
// is closed after it, so the line is still there for "Normal Termination".
#include "game/visit/game.h"

#include <new>
#include <optional>
#include <stdexcept>

#include "game/console/console.h"
#include "game/logs/bulletins.h"
#include "game/logs/doorlog.h"
#include "game/visit/visit.h"
#include "shared/process.h"

namespace {

constexpr int kGameUnhandledError = 217;
constexpr size_t kGameNameLength = 30;

void GameStart(Visit& v) {
  v.entered = false;
  v.door.SetBackground(0);
  const doorkit::CallerInfo& caller = v.door.caller();
  SeedRandom(v.rng, caller.node != 0 ? caller.node : v.door.settings().node);
  v.firstName = caller.firstName.substr(0, kGameNameLength);
  v.lastName = caller.lastName.substr(0, kGameNameLength);
}

// A kit ending (the caller went, or their time did) is a normal end.
bool GameKitEnding(const doorkit::VisitEnded& how) {
  return !how.isRuntimeError() && how.exitCode() >= 1 && how.exitCode() <= 3;
}

int GameStatus(const doorkit::VisitEnded& how) {
  return GameKitEnding(how) ? 0 : how.processStatus();
}

}  // namespace

doorkit::VisitEnded VisitEndFor(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const doorkit::VisitEnded& e) {
    return e;
  } catch (const std::bad_alloc&) {
    return doorkit::VisitEnded::RuntimeError(203, "out of memory");
  } catch (const std::out_of_range& e) {
    return doorkit::VisitEnded::RuntimeError(201, e.what());
  } catch (const std::length_error& e) {
    return doorkit::VisitEnded::RuntimeError(201, e.what());
  } catch (const std::exception& e) {
    return doorkit::VisitEnded::RuntimeError(kGameUnhandledError, e.what());
  } catch (...) {
    return doorkit::VisitEnded::RuntimeError(kGameUnhandledError, "unknown exception");
  }
}

char TitleScreen(Visit& v, const VisitStep& showPlayerList) {
  for (;;) {
    v.door.ClearScreen();
    v.door.ShowScreenFile("Enter.tsk");
    v.door.MoveCursor(1, 23);
    char key = AskKey(v, "ELQ");
    if (key != 'L') return key;
    if (showPlayerList) showPlayerList(v);
    else ShowPlayerList(v);
  }
}

int EndVisit(Visit& v, const doorkit::VisitEnded& how, const EndVisitOptions& options) {
  ExitLog(&v.door, GameKitEnding(how) ? doorkit::VisitEnded(0) : how, options.log);
  int status = GameStatus(how);
  if (!v.entered) {
    // A caller turned away because he plays on another node is logged as
    // that, whatever ended the screen that told him so.
    const std::string ending = DoorLogEnding(how);
    DoorLogEvent(v, "end",
                 v.turnedAway ? "turned away: already exploring on another node" +
                                    (ending == "normal" ? std::string() : ", then " + ending)
                              : ending,
                 options.log.directory);
    return status;
  }
  try {
    if (options.save) options.save(v);
    else SaveVisit(v);
  } catch (...) {
    // The roster could not be saved: that is a run-time error of its own,
    // and the board must not hear that the visit went well.
    doorkit::VisitEnded failed = VisitEndFor(std::current_exception());
    // The caller is told in one line, before the board has him back, that
    // this visit was lost: he must not take it for one that counted.
    try {
      v.door.SetColour(12);
      v.door.WriteLine("");
      v.door.WriteLine("       Today's visit could not be kept; the sysop has been told.");
      v.door.Flush();
    } catch (...) {
    }
    ExitLog(&v.door, failed, options.log);
    int failedStatus = failed.processStatus();
    if (failedStatus != 0) status = failedStatus;
    DoorLogEvent(v, "end", DoorLogEnding(how) + ", then the save failed: " + DoorLogEnding(failed),
                 options.log.directory);
    return status;
  }
  (void)BulletinsAfterVisit(v, options.log.directory);
  DoorLogEvent(v, "end", DoorLogEnding(how), options.log.directory);
  return status;
}

int RunGameWith(const GameRun& run) {
  auto logOptions = [&run] {
    return ExitLogOptions{run.today ? run.today() : TodayDate(), run.directory, run.waitAfterScreenLine};
  };

  // The files the log-on only reads are closed together at its end
  // (shared/process.h); a visit that ends before that lets go of them at
  // its own end.
  struct HeldReadFiles {
    HeldReadFiles() { tesk::HoldReadFiles(); }
    ~HeldReadFiles() { tesk::CloseHeldReadFiles(); }
  } held;
  std::unique_ptr<doorkit::Door> door;
  try {
    door = run.open();
  } catch (...) {
    // The kit ended the program before there was a door: log it locally.
    doorkit::VisitEnded how = VisitEndFor(std::current_exception());
    ExitLog(nullptr, GameKitEnding(how) ? doorkit::VisitEnded(0) : how, logOptions());
    return GameStatus(how);
  }
  if (!door) return 1;

  Visit visit(*door);
  std::optional<doorkit::VisitEnded> ending;
  try {
    GameStart(visit);
    DoorLogVisitStart(visit, DoorLogLineKind(*door), run.directory);
    LoadRoster(visit);   // the roster and the player count, before the title screen
    if (TitleScreen(visit, run.showPlayerList) == 'E') {
      if (run.play) run.play(visit);
      else PlayVisit(visit);
    }
    ending.emplace(0);
  } catch (...) {
    ending.emplace(VisitEndFor(std::current_exception()));
  }

  int status = EndVisit(visit, *ending, EndVisitOptions{logOptions(), run.save});
  try {
    door->Close();
  } catch (...) {
  }
  return status;
}
