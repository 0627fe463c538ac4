// hellodoor: the smallest door there is, the anchor of the benchmarks'
// start-up and memory figures: it clears the screen, writes 18 lines in
// colour, says "Press any key" and ends on the first key.  Standard input
// and output are the caller's line, as a board starts a native door.
// Linked statically, as thetesk is.
#include <unistd.h>

#include <cstdio>
#include <cstring>

int main() {
  char screen[4096];
  int at = std::snprintf(screen, sizeof screen, "\x1b[2J\x1b[H");
  for (int line = 1; line <= 18; ++line)
    at += std::snprintf(screen + at, sizeof screen - at, "\x1b[1;%dm       Hello from the door, line %d\r\n",
                        31 + line % 7, line);
  at += std::snprintf(screen + at, sizeof screen - at, "\x1b[0m       Press any key");
  if (write(1, screen, static_cast<size_t>(at)) != at) return 1;
  char key = 0;
  if (read(0, &key, 1) < 0) return 1;
  return write(1, "\r\n", 2) == 2 ? 0 : 1;
}
