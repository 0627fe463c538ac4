// The backtick colour codes of stored texts, shared by the game and teskcfg.
//
// A colour code is a backtick followed by one selector; fifteen selectors
// name the PC text colours 1..15.  What an unknown selector gives depends on
// the writer, so the caller passes it.
#pragma once

namespace tesk {

inline constexpr char kColourCodeMark = '`';

// The PC colour 1..15 a selector names, or `fallback` for any other character.
int ColourForSelector(char selector, int fallback);

// The colour names shown to players, by colour number 1..15 ("BLUE" ...).
const char* ColourName(int colour);

}  // namespace tesk
