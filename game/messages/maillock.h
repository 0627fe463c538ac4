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

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

#include "doorkit/doorkit.h"
#include "game/console/console.h"

[[nodiscard]] inline std::string MailboxLockName(int slot) { return "M" + std::to_string(slot) + ".LCK"; }

class MailboxLock {
 public:
  // Waits for the lock of `slot`'s mailbox in `directory` ("." is the game
  // directory).  Failing to open or lock the lock file is a run-time error.
  MailboxLock(const std::string& directory, int slot) {
    const std::string path = doorkit::ResolveFileName(directory, MailboxLockName(slot));
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // A lock file another user created without write access for us still
    // locks: flock needs no write access.
    if (fd_ < 0 && errno == EACCES) fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) FileError(errno, FileOp::Write, "open " + path);
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd_);
      fd_ = -1;
      FileError(err, FileOp::Write, "lock " + path);
    }
  }
  ~MailboxLock() {
    if (fd_ >= 0) ::close(fd_);   // closing releases the flock
  }
  MailboxLock(const MailboxLock&) = delete;
  MailboxLock& operator=(const MailboxLock&) = delete;

 private:
  int fd_ = -1;
};
