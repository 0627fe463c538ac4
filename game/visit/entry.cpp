// The program's entry: the kit opens the door from the command line and the
// control file "thetesk.ctl", and the visit runs in the working directory;
// with /T the kit's front door runs one such visit per telnet caller.
// TESK_FAST_EXIT (set by the end-to-end tests) skips the one-second wait
// after an ending's screen line.
#include <cstdlib>

#include "game/visit/game.h"

int RunGame(int argc, char** argv) {
  // /T: the front door, each caller's visit run below in its own process.
  if (doorkit::WantsFrontDoor(argc, argv)) {
    return doorkit::RunFrontDoor(argc, argv, "thetesk.ctl", [](const auto& open) {
      GameRun run;
      run.open = open;
      run.waitAfterScreenLine = std::getenv("TESK_FAST_EXIT") == nullptr;
      return RunGameWith(run);
    });
  }
  GameRun run;
  run.open = [argc, argv] { return doorkit::DoorInit(argc, argv, "thetesk.ctl"); };
  run.waitAfterScreenLine = std::getenv("TESK_FAST_EXIT") == nullptr;
  return RunGameWith(run);
}
