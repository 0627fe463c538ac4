// teskcfg's entry: the local console, the main menu, and the way out.
//
// The program ends with exit code 0 when the sysop quits.  A file that
// cannot be read, written or deleted unwinds to here as the kit's run-time
// error; the terminal is restored first, then the message goes to standard
// error and the exit code is 1, so that a script or an installer sees the
// failure.  A keyboard that goes away (the terminal closed) ends with 1 too:
// nothing after the last save was stored.
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "config/teskcfg.h"
#include "shared/version.h"

namespace {

constexpr const char* kUsage =
    "usage: teskcfg            the sysop's menu (run it in the game directory)\n"
    "       teskcfg --check [FILE]  name every line of THETESK.CTL (or FILE) the\n"
    "                          door would ignore, refuse or read otherwise; exit\n"
    "                          status 1 when there is one, 2 when there is no file\n"
    "       teskcfg --who      who is playing now, and on which node\n"
    "       teskcfg --version | --help\n";

// The answers that need no terminal; nothing when the menu should run.
std::optional<int> MainCommand(int argc, char** argv) {
  if (argc < 2) return std::nullopt;
  const std::string arg = argv[1];
  if (arg == "--version" && argc == 2) {
    std::printf("teskcfg %.*s\n", static_cast<int>(tesk::kVersion.size()), tesk::kVersion.data());
    return 0;
  }
  if ((arg == "--help" || arg == "-h") && argc == 2) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (arg == "--check" && argc <= 3) return teskcfg::CheckControlCommand(".", argc == 3 ? argv[2] : "", stdout);
  if (arg == "--who" && argc == 2) {
    try {
      const std::vector<teskcfg::PlayingNow> playing = teskcfg::WhoIsPlaying(".");
      if (playing.empty()) std::printf("Nobody is playing now.\n");
      for (const teskcfg::PlayingNow& now : playing) std::printf("%s\n", teskcfg::PlayingNowText(now).c_str());
      return 0;
    } catch (const doorkit::VisitEnded& e) {
      std::fprintf(stderr, "teskcfg: %s\n", e.where().c_str());
      return 1;
    }
  }
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (std::optional<int> status = MainCommand(argc, argv)) return *status;
  std::unique_ptr<doorkit::Door> door;
  try {
    door = doorkit::OpenLocalConsole();
    teskcfg::MainMenu(*door, ".");
    door->SetColour(7);
    door->ClearScreen();
    door->Close();
    return 0;
  } catch (const doorkit::VisitEnded& e) {
    if (door) door->Close();
    if (e.isRuntimeError()) {
      std::fprintf(stderr, "\r\nteskcfg: %s\r\n", e.where().c_str());
    } else {
      std::fprintf(stderr, "\r\nteskcfg: the keyboard has gone; nothing after the last save was stored\r\n");
    }
    return 1;
  } catch (const std::exception& e) {
    if (door) door->Close();
    std::fprintf(stderr, "\r\nteskcfg: %s\r\n", e.what());
    return 1;
  }
}
