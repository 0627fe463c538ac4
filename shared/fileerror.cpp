// The file errors: errno to the log's DOS and I/O numbers, and the ending.
#include "shared/fileerror.h"

#include <cerrno>
#include <cstring>

// Only the default consults op; the listed errors give one number for reads and writes alike. EIO,
// which is not listed, becomes 100 on a read and 101 on a write.
int DosErrorNumber(int err, FileOp op) {
  switch (err) {
    case ENOENT: return kDosFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return kDosPathNotFound;
    case EMFILE:
    case ENFILE: return kDosTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EBUSY:
    case ETXTBSY: return kDosAccessDenied;
    case EBADF: return kDosBadFileHandle;
    case EROFS: return kDiskWriteProtected;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kIoWriteError;
    default: return op == FileOp::Read ? kIoReadError : kIoWriteError;
  }
}

void FileError(int err, FileOp op, const std::string& what) {
  std::string where = what;
  // Skipped for 0, because strerror would then add a text that speaks of success to a failed read
  // or write.
  if (err != 0) where += std::string(": ") + std::strerror(err);
  throw doorkit::VisitEnded::RuntimeError(err == 0 ? (op == FileOp::Read ? kIoReadError : kIoWriteError)
                                                   : DosErrorNumber(err, op),
                                          where);
}
