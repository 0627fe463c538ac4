// The cellar below the Gutted Shark, where the island's underworld gathers:
// its stairs and its room, and the layout every table down here shares.
//
// The bouncer upstairs lets a player down who knows the password; the dark
// stairs then rob or waylay one visitor in five (the thug's fight never
// kills, but whoever loses it, or is simply robbed, wakes upstairs without
// the gold in hand).  Below are the two gambling tables (cellar_games.cpp),
// the hooded man's black market (blackmarket.cpp), and the old man and the
// fortune teller (cellar_dealers.cpp).
//
// The cellar keeps nothing of its own.  What lasts is in the player's
// record: the day's flags MagicTradedToday, FortuneToldToday and
// OldManTradedToday, and IdentificationsLeft, all renewed by the new-day
// reset.
#include <array>
#include <cctype>
#include <cstdint>
#include <string>

#include "game/console/console.h"
#include "game/data/roster.h"
#include "game/town/town.h"
#include "game/visit/play.h"
#include "game/visit/visit.h"

namespace {

// ---------------------------------------------------------------- the stairs

constexpr std::string_view kRobbed[] = {
    "`7       A splitting pain shoots through your head.  You awake Lying under",
    "`7       a table in a corner of the Gutted Shark Tavern.  Your head is",
    "`7       throbbing, you search for your money pouch, but it is gone!",
    "`7       You have been Robbed!",
};
constexpr std::string_view kThug[] = {
    "`7       You hear someone moving up from begind, with a skillfull move, you",
    "`7       spin to face the thug.  The look in his eyes tell you that he is",
    "`7       in not mood to compromise.  You have no choice but to fight...",
};

// The thug's figures: each drawn as base + Random(spread), in this order.
struct CellarFigure {
  int base;
  int spread;
};
constexpr CellarFigure kThugHitPoints{50, 151};   // 50..200
constexpr CellarFigure kThugAttack{50, 71};       // 50..120
constexpr CellarFigure kThugDefence{50, 41};      // 50..90
constexpr CellarFigure kThugPurse{100, 901};      // 100..1000
constexpr int kThugArmourClass = 3;
constexpr int16_t kThugAttackTable = 4;

int CellarRoll(Visit& v, CellarFigure f) { return f.base + Random(v, f.spread); }

// The password as the player whispers it: "MAGPIE" reads "Magpie".
std::string CellarWhispered(Visit& v) {
  std::string word = CellarPassword(v);
  for (size_t i = 0; i < word.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(word[i]);
    word[i] = static_cast<char>(i == 0 ? std::toupper(c) : std::tolower(c));
  }
  return word;
}

void CellarWhisper(Visit& v) {
  const std::string first = "`7       \"" + CellarWhispered(v) +
                            "\" you whisper to the large man.  He then turns and hollars";
  const std::string_view lines[] = {
      first,
      "`7       \"Coming Down\" into the darkness.  You slowly make your way down ",
      "`7       the dark musky stairs.  Finally you feel that you have walked into",
      "`7       some sort of open space but it is too dark to see.",
  };
  CellarScreen(v, lines);
  Pause(v);
}

// ---------------------------------------------------------------- the room

void CellarViewYourself(Visit& v) { ViewStats(v); }

constexpr MenuItem kCellarRows[] = {
    {.key = "G", .label = "`7                          `%(`1G`%)`7amble", .handler = CellarGamble},
    {.key = "B", .label = "`7                          `%(`1B`%)`7lack Market", .handler = BlackMarket},
    {.key = "F", .label = "`7                          `%(`1F`%)`7ortune Teller",
     .handler = CellarFortuneTeller},
    {.key = "O", .label = "`7                          `%(`1O`%)`7ld man in the corner",
     .handler = CellarOldMan},
    {.key = "V", .label = "`7                          `%(`%V`%)`7iew Yourself",
     .handler = CellarViewYourself},
    {.key = "R", .label = "`7                          `%(`@R`%)`7eturn upstairs", .leaves = true},
};

// The first sight of the cellar: the whisper on the stairs, then the lights.
void CellarFirstSight(Visit& v) {
  CellarWhisper(v);
  constexpr std::string_view kLines[] = {
      "`7       You hear a voice in the darkness say, \"Its Ok.. Turn on the Lights\"",
      "`7       When your eyes adjust to the dim light, You find yourself in a ",
      "`7       fairly large musky old cellar.  You are suprised at just how many",
      "`7       people are gathered around down here engaging in illegal activities.",
      "`7       You hear a gruff voice bellow, \"Well, Dont just stand there gawking!",
      "`7       Your blocking the stairs!\"",
      "",
  };
  CellarScreen(v, kLines);
}

void CellarLookAround(Visit& v) {
  constexpr std::string_view kLines[] = {
      "`7       You look around the cellar for something else to do...",
      "",
  };
  CellarScreen(v, kLines);
}

char CellarPrompt(Visit& v) { return CellarMenuPrompt(v, kCellarDecide, kCellarRows); }

constexpr Menu kCellarMenu{.draw = CellarFirstSight, .rows = kCellarRows, .labelColour = Colour::LightGrey,
                           .prompt = CellarPrompt, .writeRow = CellarRow};
constexpr Menu kCellarLookAroundMenu{.draw = CellarLookAround, .rows = kCellarRows,
                                     .labelColour = Colour::LightGrey, .prompt = CellarPrompt,
                                     .writeRow = CellarRow};

}  // namespace

// ---------------------------------------------------------------- shared layout

void CellarScreen(Visit& v, std::span<const std::string_view> lines, std::string_view dividerCode) {
  v.door.ClearScreen();
  WriteColouredLine(v, "`9       Gullwrack: ");
  WriteColouredLine(v, std::string(dividerCode) + DividerText("=+"));
  for (std::string_view line : lines) WriteColouredLine(v, line);
}

char CellarAsk(Visit& v, std::string_view prompt, std::string_view keys) {
  for (;;) {
    WriteColoured(v, prompt);
    const char key = UpperKey(v.door.WaitKey());
    WriteColouredLine(v, "");
    if (key != 0 && KeyInSet(keys, key)) return key;
  }
}

char CellarMenuPrompt(Visit& v, std::string_view prompt, std::span<const MenuItem> rows) {
  std::string keys;
  for (const MenuItem& row : rows) keys.push_back(MenuKeyOf(row.key));
  WriteColouredLine(v, "");
  return CellarAsk(v, prompt, keys);
}

void CellarRow(Visit& v, const MenuItem& row) { WriteColouredLine(v, row.label); }

// Lines, then the wait.
void CellarShow(Visit& v, std::span<const std::string_view> lines) {
  CellarScreen(v, lines);
  Pause(v);
}

// ---------------------------------------------------------------- the visit

void EnterCellar(Visit& v) {
  if (CellarAmbush(v)) return;
  // The first round has a screen of its own; every later one is the
  // look-around.
  const char key = ShowMenu(v, kCellarMenu);
  const MenuItem* row = FindMenuRow(kCellarRows, key);
  if (!row || row->leaves) return;
  row->handler(v);
  if (v.ended || GetStat(v, Stat::IsDead) == 1) return;
  (void)RunMenu(v, kCellarLookAroundMenu);
}

bool CellarAmbush(Visit& v) {
  if (Random(v, 5) != 0) return false;
  CellarWhisper(v);
  if (Random(v, 2) == 0) {
    ApplyThenTell(v, [&] { SetPurse(v, Purse::Gold, 0); }, [&] { CellarScreen(v, kRobbed); });
    return true;
  }
  CellarShow(v, kThug);
  int16_t hitPoints = static_cast<int16_t>(CellarRoll(v, kThugHitPoints));
  const int attack = CellarRoll(v, kThugAttack);
  const int defence = CellarRoll(v, kThugDefence);
  const int purse = CellarRoll(v, kThugPurse);
  if (NonLethalFight(v, "THUG", hitPoints, attack, defence, kThugArmourClass, kThugAttackTable)) {
    ApplyThenTell(v, [&] { SetPurse(v, Purse::Gold, 0); }, [&] { CellarScreen(v, kRobbed); });
    return true;
  }
  const std::string found =
      "`7       You are Victorious!  You find " + LongToText(purse) + " gold pieces on the body.";
  const std::string_view lines[] = {
      found,
      "`7       After hearing more movement in the darkness, you decide to flee",
      "`7       back upstairs to saftey.",
  };
  ApplyThenTell(v, [&] { AddPurse(v, Purse::Gold, purse); }, [&] { CellarScreen(v, lines); });
  return true;
}
