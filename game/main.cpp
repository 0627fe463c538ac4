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

// The message catalogues.  The door never sets a locale, so every message
// the C library and the C++ run time look up in a catalogue (an error's
// text, a failed check) is the one they pass in, as in the "C" locale; but
// the lookup links in the catalogue reader, and through its alias file
// the C library's wide-character streams and character-set converters,
// some 150 KB of code the static door would map into every visit.
extern "C" {
char* gettext(const char* message) { return const_cast<char*>(message); }
char* dcgettext(const char*, const char* message, int) { return const_cast<char*>(message); }
char* __dcgettext(const char*, const char* message, int) { return const_cast<char*>(message); }
}

int main(int argc, char** argv) { return RunGame(argc, argv); }
