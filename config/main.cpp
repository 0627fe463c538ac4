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

#include "config/teskcfg.h"

int main(int argc, char** argv) {
  if (argc > 1) {
    std::fprintf(stderr, "usage: %s   (run it in the game directory; it takes no arguments)\n", argv[0]);
    return 2;
  }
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
