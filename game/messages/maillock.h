// The mailbox lock: every change of a mailbox ("M<n>.Txt") happens while
// holding it, so that a letter lands whole, a reader takes the mailbox away
// between two letters and never in the middle of one, and the purge's
// renames never race either.
//
// The lock is an exclusive flock on "M<n>.LCK" beside the mailbox, not on
// the mailbox itself, because reading and the purge rename the mailbox away
// while holding it.  Only one mailbox lock is held at a time, except by the
// purge, which takes the two of a rename in ascending slot order under the
// roster lock; nobody takes the roster lock while holding a mailbox lock.
//
// The lock itself is shared/roster.h's, so that the roster's removal of a
// slot can take it too.
#pragma once

#include <string>

#include "doorkit/doorkit.h"
#include "game/data/roster.h"

// MailboxLockName and MailboxLock are shared/roster.h's, where the removal
// of a slot (shared/rosterpurge.cpp) and teskcfg's player editor take them.
