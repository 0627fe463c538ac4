// The program's entry: the kit opens the door from the command line and the
// control file "thetesk.ctl", and the visit runs in the working directory.
// TESK_FAST_EXIT (set by the end-to-end tests) skips the one-second wait
// after an ending's screen line.
#include <cstdlib>

#include "game/game.h"

int RunGame(int argc, char** argv) {
  GameRun run;
  run.open = [argc, argv] { return doorkit::DoorInit(argc, argv, "thetesk.ctl"); };
  run.waitAfterScreenLine = std::getenv("TESK_FAST_EXIT") == nullptr;
  return RunGameWith(run);
}
