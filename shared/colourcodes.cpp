// The selector table: 1..9 are colours 1..9, then 0 ! @ # $ % are 10..15.
#include "shared/colourcodes.h"

namespace tesk {

namespace {
constexpr char kSelectors[] = "1234567890!@#$%";
constexpr const char* kNames[] = {
    "BLUE",        "DARK GREEN", "DULL BLUE", "RED",          "DARK PURPLE",
    "BROWN",       "LIGHT GREY", "DARK GREY", "MEDIUM BLUE",  "LIGHT GREEN",
    "LIGHT BLUE",  "LIGHT RED",  "LIGHT PURPLE", "YELLOW",    "WHITE",
};
}  // namespace

int ColourForSelector(char selector, int fallback) {
  // The position plus one is the colour, so '!' at index 10 gives 11; stopping at the terminator
  // sends a NUL selector to the fallback.
  for (int i = 0; kSelectors[i] != '\0'; ++i)
    if (kSelectors[i] == selector) return i + 1;
  return fallback;
}

const char* ColourName(int colour) {
  // The range check keeps 0 or 16 from indexing outside the table; they give an empty string, not
  // null.
  return colour >= 1 && colour <= 15 ? kNames[colour - 1] : "";
}

}  // namespace tesk
