// The program's entry: the kit opens the door from the command line and the
// control file "thetesk.ctl", and the visit runs in the working directory;
// with /T the kit's front door runs one such visit per telnet caller.
// TESK_FAST_EXIT (set by the end-to-end tests) skips the one-second wait
// after an ending's screen line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/doorlog.h"
#include "game/game.h"
#include "shared/version.h"

namespace {

// --version and --help answer on standard output and start nothing: a board
// passes only switches that begin with "/", so these never come from one.
bool EntryAnswered(int argc, char** argv, int& status) {
  if (argc != 2 || !argv[1]) return false;
  const std::string arg = argv[1];
  if (arg == "--version") {
    std::printf("thetesk %.*s\n", static_cast<int>(tesk::kVersion.size()), tesk::kVersion.data());
    status = 0;
    return true;
  }
  if (arg == "--help" || arg == "-h") {
    std::printf(
        "usage: thetesk /N<node> /P<drop-file directory> [/L] [/M<xx>] [/B<bps>] [/C<port>]\n"
        "       thetesk /T            the front door: listen for telnet callers\n"
        "       thetesk --version | --help\n"
        "\n"
        "Run it in the game directory, which holds THETESK.CTL; the board starts it\n"
        "through tesk.sh or Tesk.bat.  /L plays at this keyboard.  teskcfg edits the\n"
        "settings and checks them (teskcfg --check).  See docs/INSTALL.md.\n");
    status = 0;
    return true;
  }
  return false;
}

}  // namespace

int RunGame(int argc, char** argv) {
  if (int status = 0; EntryAnswered(argc, argv, status)) return status;
  // /T: the front door, each caller's visit run below in its own process.
  if (doorkit::WantsFrontDoor(argc, argv)) {
    doorkit::FrontDoorHooks hooks;
    hooks.visit = [](const auto& open) {
      GameRun run;
      run.open = open;
      run.waitAfterScreenLine = std::getenv("TESK_FAST_EXIT") == nullptr;
      return RunGameWith(run);
    };
    // The front door's own lines of the door log: wrong passwords, lock-outs,
    // the end of a visit killed by a signal.
    hooks.log = [](const tesk::DoorSettings& settings, const doorkit::FrontDoorLog& line) {
      if (!settings.doorLog) return;
      DoorLogEntry entry{line.node, line.caller, line.event, line.detail};
      (void)AppendDoorLog(".", DoorLogLine(DoorLogStamp(), entry), uint64_t{settings.doorLogKilobytes} * 1024);
    };
    return doorkit::RunFrontDoor(argc, argv, "thetesk.ctl", hooks);
  }
  GameRun run;
  run.open = [argc, argv] { return doorkit::DoorInit(argc, argv, "thetesk.ctl"); };
  run.waitAfterScreenLine = std::getenv("TESK_FAST_EXIT") == nullptr;
  return RunGameWith(run);
}
