// The door's entry point.
#include "game/visit/game.h"

int main(int argc, char** argv) { return RunGame(argc, argv); }
