// The mailbox lock: every change of a mailbox ("M<n>.Txt") happens while
// holding it, so that a letter lands whole, a reader cuts a letter it has
// shown off the front and never one that is being appended, and the
// purge's renames never race either.
//
// The lock is an exclusive flock on "M<n>.LCK" beside the mailbox, not on
// the mailbox itself, because the reader's cut and the purge replace or
// rename the mailbox while holding it.  Only one mailbox lock is held at a
// time, except by the purge, which takes the two of a rename in ascending
// slot order under the roster lock; nobody takes the roster lock while
// holding a mailbox lock (the reader and the letters take the roster lock
// first, to find their player's slot).
//
// The lock itself is shared/roster.h's, so that the roster's removal of a
// slot can take it too.
#pragma once

#include <string>

#include "doorkit/doorkit.h"
#include "game/data/roster.h"

// MailboxLockName and MailboxLock are shared/roster.h's, where the removal
// of a slot (shared/rosterpurge.cpp) and teskcfg's player editor take them.
