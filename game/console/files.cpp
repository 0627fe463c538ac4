// The game's two small file routines, and the mapping from the system's
// error numbers to the DOS and I/O error numbers the error log reports.
//
// Names are resolved through the kit's one resolver in the working
// directory, so "Tnews.txt" and "TNEWS.TXT" are the same file.  FileExists
// never fails; every other file error ends the visit as a run-time error
// carrying its DOS or I/O number.
#include "game/console/console.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "doorkit/doorkit.h"
#include "game/visit/visit.h"


std::string GamePath(const std::string& name) { return doorkit::ResolveFileName(".", name); }

bool FileExists(Visit&, const std::string& name) {
  // A directory of that name is not a file the game can read.
  std::FILE* f = std::fopen(GamePath(name).c_str(), "rb");
  if (!f) return false;
  struct stat st {};
  bool regular = fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode);
  std::fclose(f);
  return regular;
}

void DeleteFile(Visit&, const std::string& name) {
  if (std::remove(GamePath(name).c_str()) != 0) FileError(errno, FileOp::Write, "DeleteFile " + name);
}
