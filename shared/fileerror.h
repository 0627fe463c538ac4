// A file of the game directory that cannot be read or written ends the
// visit (or teskcfg) with the DOS or I/O error number the error log shows.
#pragma once

#include <string>

#include "doorkit/doorkit.h"
// The error numbers a file error carries into the error log.
enum : int {
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosTooManyOpenFiles = 4,
  kDosAccessDenied = 5,
  kDosBadFileHandle = 6,
  kIoReadError = 100,      // also a short read: past the end of a typed file
  kIoWriteError = 101,     // also a full disk
  kDiskWriteProtected = 150,
};
enum class FileOp { Read, Write };

// Maps an errno value to the DOS or I/O error number of the log: ENOENT 2,
// ENOTDIR 3, EMFILE 4, EACCES/EPERM 5, EBADF 6, ENOSPC 101, EROFS 150; any
// other error is 100 on a read and 101 on a write.
int DosErrorNumber(int err, FileOp op);
// Ends the visit with the run-time error for `err` (0: a short read or
// write with no errno, 100 or 101).  `what` names the operation and file.
[[noreturn]] void FileError(int err, FileOp op, const std::string& what);
