// The game program: the visit's main line and its one ending.
//
// Sections, by file:
//   entry.cpp      RunGame: the kit opens the door from the command line
//   game.cpp       the visit flow (start, title screen) and EndVisit
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "doorkit/doorkit.h"
#include "game/logs/exitlog.h"

struct Visit;

// ---------------------------------------------------------------- entry.cpp
// The program's entry.  Returns the process status handed back to the board.
int RunGame(int argc, char** argv);

// ---------------------------------------------------------------- game.cpp
using VisitStep = std::function<void(Visit&)>;

// Everything a run of the game takes from outside, so that a test can start
// a visit over a scripted line, on a fixed date, with its own later steps.
struct GameRun {
  // Opens the door (the kit's DoorInit in the real program).  It may throw
  // VisitEnded before there is any door; the ending is logged all the same.
  std::function<std::unique_ptr<doorkit::Door>()> open;
  DateClock today = TodayDate;
  std::string directory = ".";
  bool waitAfterScreenLine = true;
  VisitStep showPlayerList;   // empty: ShowPlayerList
  VisitStep play;             // empty: PlayVisit
  VisitStep save;             // empty: SaveVisit
};

// Runs one visit: opens the door, shows the title screen until E or Q,
// plays on E, and ends through EndVisit exactly once, whatever ends it.
// Returns the process status.
int RunGameWith(const GameRun& run);

// The title screen loop: Enter.tsk with the cursor on row 23 until one of
// E, L or Q; L shows the player list and the title again.  Returns E or Q.
char TitleScreen(Visit& v, const VisitStep& showPlayerList);

// What an exception escaping the visit means to the error log.  The kit's
// VisitEnded is taken as it is; anything else is a run-time error:
// std::bad_alloc 203 (heap overflow), std::out_of_range and
// std::length_error 201 (range check), and every other exception 217, a
// fatal error with no description of its own, its what() kept as the site.
doorkit::VisitEnded VisitEndFor(std::exception_ptr error);

struct EndVisitOptions {
  ExitLogOptions log;
  VisitStep save;             // empty: SaveVisit
};

// The end of every visit: the exit log, then the roster save of a caller
// who had entered.  A failing save is logged as its own run-time error.  The
// kit's own endings (carrier lost, time limit, inactivity: exit codes 1 to
// 3) end a visit normally: "Normal Termination" and status 0, no report.
// Returns the process status: non-zero after a run-time error.
int EndVisit(Visit& v, const doorkit::VisitEnded& how, const EndVisitOptions& options);

// ---------------------------------------------------------------- default steps
// A run's steps when GameRun leaves them empty, defined with their subjects
// (game/data/visitroster.cpp, game/visit/visitflow.cpp).
// Saves the roster of a caller who had entered.
void SaveVisit(Visit& v);
// The player list offered by L on the title screen.
void ShowPlayerList(Visit& v);
// The visit after E on the title screen: intro, roll-over, log-on, play.
void PlayVisit(Visit& v);
