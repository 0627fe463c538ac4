// The one lock of every file the nodes share.
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "shared/roster.h"
#include "shared/fileio.h"

FileLock::FileLock(const std::string& path) { Take(path, LOCK_EX); }

FileLock::FileLock(const std::string& path, std::try_to_lock_t) { Take(path, LOCK_EX | LOCK_NB); }

void FileLock::Take(const std::string& path, int how) {
  // Made through no link that leads out of the game directory.
  fd_ = OpenForWriting(path, O_RDWR | O_CREAT, 0666);
  // A lock file another user created without write access for us still
  // locks: flock needs no write access.
  if (fd_ < 0 && errno == EACCES) fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) FileError(errno, FileOp::Write, "open " + path);
  while (::flock(fd_, how) != 0) {
    if (errno == EINTR) continue;
    int err = errno;
    ::close(fd_);
    fd_ = -1;
    if (err == EWOULDBLOCK && (how & LOCK_NB)) return;   // held by another
    FileError(err, FileOp::Write, "lock " + path);
  }
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);   // closing releases the flock
}
