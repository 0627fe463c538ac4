// The door's entry point.
#include <unistd.h>

#include <cstdlib>

#include "game/visit/game.h"
#include "shared/fileio.h"

// What an exception that escapes everything ends with.  The library's own
// handler names the exception's type, and to do so links in its whole C++
// name demangler (some 45 KB of code, which a static door maps into every
// visit's memory); the door catches every ending it throws, so one that
// gets out is a fault either way, and a plain line says so.
namespace __gnu_cxx {
void __verbose_terminate_handler() {
  static const char kLine[] = "thetesk: terminate called after an exception nothing caught\n";
  (void)WriteAllTo(2, std::string_view(kLine, sizeof kLine - 1));
  std::abort();
}
}  // namespace __gnu_cxx

int main(int argc, char** argv) { return RunGame(argc, argv); }
