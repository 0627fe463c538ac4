// Stand-ins for the conversation boards, so that the places that show and
// extend them (the fire circle, the church's confessions) can be built and
// played before the boards themselves: each shows one line and returns.
// The boards' own file replaces this one.
#include "game/messages/messages.h"

#include "game/console/console.h"
#include "game/visit.h"

void ShowBoard(Visit& v, Board) { WriteColouredLine(v, "(the board)"); }

void AddToBoard(Visit& v, Board) { WriteColouredLine(v, "(the board)"); }
