// The game program: the visit and its main line.
#pragma once

int RunGame(int argc, char** argv);
