// The handle rules, for the game's handle screen and teskcfg's player
// editor alike: how two handles are compared, and the names no player may
// take.
#pragma once

#include <string>
#include <string_view>

namespace tesk {

// A handle as handles are compared: colour codes out, trailing blanks off,
// upper case.
[[nodiscard]] std::string NormaliseHandle(std::string_view handle);
// The island's own people, whose names no player takes (normalised).
[[nodiscard]] bool IsReservedHandle(std::string_view normalised);

}  // namespace tesk
