// The handle rules, for the game's handle screen and teskcfg's player
// editor alike: how two handles are compared, and the names no player may
// take.  Beside them the one rule by which a player's record is found by his
// first and last name, for the roster's look-ups and the front door's
// password file alike.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tesk {

// A handle as handles are compared: colour codes out, trailing blanks off,
// upper case.
[[nodiscard]] std::string NormaliseHandle(std::string_view handle);
// The island's own people, whose names no player takes (normalised).
[[nodiscard]] bool IsReservedHandle(std::string_view normalised);

// Whether a handle names the Black Isle's ruler `ruler` (as "Black.txt"
// holds him, colour codes and full stop and all; empty: none): compared as
// handles compare, trailing full stops aside, and the first ruler's two
// spellings ("Captain Death", and "Captian Death" as older games wrote him)
// taken for one.
[[nodiscard]] bool NamesRuler(std::string_view handle, std::string_view ruler);

// What the handle rules say of a name typed for the player in `ownSlot`,
// among the handles of slots 1..n (`handles[0]` is slot 1's), with the
// Black Isle's ruler as the file holds him (NamesRuler; empty: none).  The handle screen and
// teskcfg's player editor both judge by this, and each then acts on the
// verdict in its own way.
enum class HandleVerdict {
  Accepted,
  Refused,         // blank, or begins with "-" (the mail reads that as a special delivery)
  TakenByOther,    // another player's handle, or the ruler's name
  NeedsPrivilege,  // reserved, or matches a handle in one of the looser ways: only a PRIVILEGED caller
  TooShort,        // under 3 characters
};
[[nodiscard]] HandleVerdict JudgeHandle(std::string_view raw, const std::vector<std::string>& handles, int ownSlot,
                                        std::string_view ruler);

// Which PRIVILEGED line of the control file (the kit's lines it did not
// know, as keyword and rest) names a caller: 1 for the first line (the
// master of the island) and for a third or later, 2 for the second, 0 for
// none.  "first last": the first word is the first name, the rest the last
// name; compared upper-cased, trailing blanks off.
[[nodiscard]] int PrivilegedRank(std::string_view firstName, std::string_view lastName,
                                 const std::vector<std::pair<std::string, std::string>>& otherLines);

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
