// The handle rules, for the game's handle screen and teskcfg's player
// editor alike: how two handles are compared, and the names no player may
// take.  Beside them the one rule by which a player's record is found by his
// first and last name, for the roster's look-ups and the front door's
// password file alike.
#pragma once

#include <string>
#include <string_view>

namespace tesk {

// A handle as handles are compared: colour codes out, trailing blanks off,
// upper case.
[[nodiscard]] std::string NormaliseHandle(std::string_view handle);
// The island's own people, whose names no player takes (normalised).
[[nodiscard]] bool IsReservedHandle(std::string_view normalised);

// The characters of a stored first or last name.
inline constexpr size_t kPlayerNameLength = 20;
// A first or last name as records are found by it: cut to the 20
// characters a record holds, blanks at its end dropped.  Letters then
// compare without regard to case (a to z only: CP437's accented letters
// as they are), through NameKeyUpper.
[[nodiscard]] std::string_view NameKeyPart(std::string_view name);
[[nodiscard]] inline char NameKeyUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
// True when the two names find the same record.
[[nodiscard]] bool SameNameKey(std::string_view a, std::string_view b);
// The key of a player as one text, "FIRST LAST" (the two parts as
// NameKeyPart gives them, in capitals): two callers with the same key play
// the same record, whatever they typed.
[[nodiscard]] std::string PlayerNameKey(std::string_view first, std::string_view last);

}  // namespace tesk
