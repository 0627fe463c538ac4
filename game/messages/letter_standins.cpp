// A stand-in for the game's letters, so that the island raids link before
// the mail is built; the mail work replaces it with the real sender.
#include "game/messages/messages.h"

void SendGameLetter(Visit&, int, GameLetter, std::string_view) {}
