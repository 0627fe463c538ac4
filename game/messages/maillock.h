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
// Kept to this header (no library of its own) so that the roster's purge can
// take it too.
#pragma once

#include <string>

#include "doorkit/doorkit.h"
#include "game/data/roster.h"

[[nodiscard]] inline std::string MailboxLockName(int slot) { return "M" + std::to_string(slot) + ".LCK"; }

// The shared lock type on the mailbox's own lock file.
class MailboxLock : FileLock {
 public:
  // Waits for the lock of `slot`'s mailbox in `directory` ("." is the game
  // directory).  Failing to open or lock the lock file is a run-time error.
  MailboxLock(const std::string& directory, int slot)
      : FileLock(doorkit::ResolveFileName(directory, MailboxLockName(slot))) {}
};
