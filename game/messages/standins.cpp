// Stand-ins for the announcement and the letter of the Mended Net's
// bartender, so that the taverns link before the mail is built; they are
// replaced by the mail work.
#include "game/messages/messages.h"

void MakeAnnouncement(Visit&) {}
void WriteMail(Visit&) {}
