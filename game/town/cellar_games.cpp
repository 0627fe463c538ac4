// The cellar's two gambling tables: arm wrestling against a hired
// strongman (a race to three rounds, with a sudden win or loss on a roll
// above 95) and up and down (a hidden number 1..100, never 50, above or
// below 50).
//
// Bets are taken from Gold before a game is played and winnings are added
// in full.  A bet prompt can always be left: once an answer has been
// refused, 0 or an answer that is not a number leaves the table with
// nothing changed, so a player with no gold is never held at the prompt.
// An answer too large for a bet is refused as unreadable rather than
// wrapped round.
#include <array>
#include <cstdint>
#include <string>

#include "game/console/console.h"
#include "game/data/roster.h"
#include "game/town/town.h"
#include "game/visit/play.h"
#include "game/visit/visit.h"

namespace {

using Lines = std::span<const std::string_view>;

// The gambling tables.
void CellarArmWrestleOffer(Visit& v);
// Declared ahead because kGambleRows names it as a handler, while its definition needs the up and
// down menu built near the end.
void CellarUpAndDownTable(Visit& v);

// Both games open a menu of their own from here, so leaving a table brings the player back to this
// list. Only M leaves it.
constexpr MenuItem kGambleRows[] = {
    {.key = "A", .label = "`9                          `%(`1A`%)`7rm wrestle",
     .handler = CellarArmWrestleOffer},
    {.key = "P", .label = "`9                          `%(`1P`%)`7lay up and down",
     .handler = CellarUpAndDownTable},
    {.key = "M", .label = "`9                          `%(`@M`%)`7aybe later", .leaves = true},
};
void CellarGambleDraw(Visit& v) {
  constexpr std::string_view kLines[] = {
      "`7       You carefully make your way to the Gambling tables.  There are two",
      "`7       tables set up here but most of the gamblers are gathered around a",
      "`7       table where a muscular man is arm wrestling.",
      "",
  };
  CellarScreen(v, kLines);
}
// The allowed keys come from the drawn rows, so the prompt and the list stay in step.
char CellarGamblePrompt(Visit& v) { return CellarMenuPrompt(v, kCellarDecide, kGambleRows); }
constexpr Menu kGambleMenu{.draw = CellarGambleDraw, .rows = kGambleRows, .labelColour = Colour::LightGrey,
                           .prompt = CellarGamblePrompt,
                           .writeRow = CellarRow};

}  // namespace

void CellarGamble(Visit& v) { (void)RunMenu(v, kGambleMenu); }

// ---------------------------------------------------------------- bets

namespace {

// Written before each refusal, whichever reason follows it.
constexpr std::string_view kBetGlance =
    "`7       The man takes a glance at the paper and hands it back to you.";
// Answers both text that is not a number and a number above 32767, since neither can be held as a
// bet.
constexpr std::string_view kBetUnreadable = "`7       \"I cant read that scribble.  Make it neater.";
constexpr std::string_view kBetNegative =
    "`7       \"NEGATIVE.... We dont like cheats around here! Try again.";
// Reached for a readable positive number within the bet type that is more than the player's gold.
constexpr std::string_view kBetTooMuch =
    "`7       \"Your money pouch isnt that full friend! Try again!";

// A typed answer: a whole number (blanks around it and a sign allowed), or
// not one.  Six characters cannot overflow the wide type.
struct CellarAnswer {
  // False means no number was found; value then stays 0 and must not be taken for a typed zero.
  // ReadBet treats the two differently.
  bool readable = false;
  int64_t value = 0;
};

// Reads up to six characters and accepts them only if the whole text is one number. " -25 " gives
// -25 and "+7" gives 7, while "12a", "1 2", a lone "-" and an empty line are all unreadable.
CellarAnswer CellarReadAnswer(Visit& v) {
  WriteColoured(v, "`7       ");
  const std::string text = v.door.ReadLine(6);
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  // Steps past either sign but sets the flag for a minus only. One sign is accepted; a second one
  // is not a digit and makes the answer unreadable.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  const size_t digits = i;
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
  // No digit was found after the blanks and sign. Without this test an empty line would pass as a
  // readable 0.
  if (i == digits) return {};
  while (i < text.size() && text[i] == ' ') ++i;
  // Something other than blanks follows the digits, so the answer as a whole is refused instead of
  // being cut short at the number.
  if (i != text.size()) return {};
  return {true, negative ? -value : value};
}

}  // namespace

// Asks until it has a bet the player can cover, or returns nothing when the player leaves. With
// zeroLeaves set, a 0 or a scribble leaves on the very first answer. Without it, a first 0 is
// accepted as a bet of 0 and a first scribble is refused. It takes no gold itself; the caller must
// do that.
std::optional<int16_t> ReadBet(Visit& v, bool zeroLeaves) {
  for (bool first = true;; first = false) {
    const CellarAnswer answer = CellarReadAnswer(v);
    const int64_t gold = GetPurse(v, Purse::Gold);
    // 40000 is readable but above 32767, so it gets the scribble reply and another try, even from
    // a player who owns that much. A number below zero passes here so that it can get its own
    // reply further down.
    const bool inRange = answer.readable && answer.value <= INT16_MAX;
    if (first && zeroLeaves && (!answer.readable || answer.value == 0)) return std::nullopt;
    // After a refusal 0 means leave at both tables. With 50 gold, 80 is refused and a following 0
    // ends the prompt quietly.
    if (!first && answer.readable && answer.value == 0) return std::nullopt;
    // Zero counts as a bet only as the first answer where zeroLeaves is off.
    const int64_t least = first && !zeroLeaves ? 0 : 1;
    // The upper limit is the gold on hand, so the whole purse may be staked. The cast cannot lose
    // digits because inRange holds and the value is not below zero.
    if (inRange && answer.value >= least && answer.value <= gold)
      return static_cast<int16_t>(answer.value);

    WriteColouredLine(v, kBetGlance);
    // The reason is chosen in this order because an unreadable answer carries a value of 0 that
    // would mean nothing in the tests below.
    if (!inRange) {
      WriteColouredLine(v, kBetUnreadable);
      WriteColouredLine(v, "");
      // Past the first answer, a scribble is the way to leave.
      if (!first && !answer.readable) return std::nullopt;
    } else if (answer.value < 0) {
      WriteColouredLine(v, kBetNegative);
    } else {
      WriteColouredLine(v, kBetTooMuch);
    }
    WriteColouredLine(v, "");
  }
}

// ---------------------------------------------------------------- arm wrestling

namespace {

// The strongman's rounds: what a won round says, by the rounds the winner
// had won before it; the third ends the match.
constexpr std::string_view kManRound0[] = {"`4       The huge man pushes your arm closer to the table.`7"};
constexpr std::string_view kManRound1[] = {"`4       Your muscles scream for releif as you strain to",
                                           "`4       to keep your knuckles off the table.`7"};
constexpr std::string_view kManRound2[] = {
    "`4       The muscular man slams your hand firmly down upon the table top",
    "`4       and growls...... \"Get out of here you wimp!\"`7"};
constexpr std::string_view kPlayerRound0[] = {
    "`3       Confidently you begin to push the mans hand towards the table.`7"};
constexpr std::string_view kPlayerRound1[] = {
    "`3       With every ounce of strength left in your body, You drive the mans",
    "`3       hand to within and inch of the table.`7"};
constexpr std::string_view kPlayerRound2[] = {
    "`3       You slam the mans hand against the table top.  The fat sweaty man",
    "`3       grumbles...... \"You got lucky\"... He then reluctantly pays you.`7"};
// Indexed by the winner's score before the round, so entry 2 is the text that closes the match.
// Both tables need as many entries as kWrestleRoundsToWin.
constexpr std::array<Lines, 3> kManRounds{kManRound0, kManRound1, kManRound2};
constexpr std::array<Lines, 3> kPlayerRounds{kPlayerRound0, kPlayerRound1, kPlayerRound2};
constexpr std::string_view kTiedRound[] = {
    "`%       Straining as hard as you can, neither one is able to budge the",
    "`%       others hand.",
    "",
};
constexpr std::string_view kSuddenLoss[] = {
    "`4       The huge man slams your hand down on the table so fast and hard that",
    "`4       the table splinters in half and you fall to the floor.  Everyone",
    "`4       laughs at your defeat and the fat sweaty man pockets your bet.",
    "`4       Humiliated you slink away through the crowd. `7",
};
constexpr std::string_view kSuddenWin[] = {
    "`3       With a surge of adrenalin, you slam the huge mans hand down on the",
    "`3       table.  The impact buckles the legs of the table causing it and",
    "`3       the huge man to crash to the floor.  The huge man begins crying at",
    "`3       his humiliating defeat. The crowd screams at the fat sweaty man to",
    "`3       pay you three times your bet.  The man knows he must oblige and",
    "`3       grudgingly pays you the money.  You stroll triuphantly through the",
    "`3       screaming crowd as they pat you on the back. `7",
};
constexpr int kWrestleRoundsToWin = 3;
// Rolls run from 1 to 100, so 96 to 100 end the match: five chances in a hundred for each roll.
constexpr int kWrestleSudden = 95;   // a roll above it ends the match at once
constexpr int kWrestleWin = 2;       // times the bet paid for three rounds
// The stake has already left the purse, so four times the bet gives it back and adds the three
// times promised in kSuddenWin. A bet of 100 goes down 100, then up 400, a gain of 300.
constexpr int kWrestleSuddenWin = 4;

void CellarRoundScreen(Visit& v, Lines lines) { CellarScreen(v, lines, "`7"); }

// The strongman's offer is one question: P wrestles, N goes back.
constexpr MenuItem kArmWrestleOfferRows[] = {
    {.key = "P", .label = "`7       `%(`1P`%)`7iece of cake!", .handler = ArmWrestling, .leaves = true},
    {.key = "N", .label = "`7       `%(`1N`%)`7o way... He would crush me!", .leaves = true},
};
void CellarArmWrestleDraw(Visit& v) {
  constexpr std::string_view kLines[] = {
      "`7       You push your way through the loud crowd to a small wooden table.",
      "`7       A huge muscular man sits behind it, and behind him stands a sweaty",
      "`7       fat man with beety eyes.  The fat man looks you over and says,",
      "`7       \"So... Do you think you can take my boy here?\"",
      "",
  };
  CellarScreen(v, kLines);
}
char CellarArmWrestleOfferPrompt(Visit& v) {
  return CellarMenuPrompt(v, "`7       Before you have a chance to think, the words pop out: ",
                          kArmWrestleOfferRows);
}
constexpr Menu kArmWrestleOfferMenu{.draw = CellarArmWrestleDraw, .rows = kArmWrestleOfferRows,
                                    .labelColour = Colour::LightGrey,
                                    .prompt = CellarArmWrestleOfferPrompt,
                                    .writeRow = CellarRow};
// Both rows of the offer leave, so after one match the player is back at the gambling tables and
// has to choose arm wrestling again for another.
void CellarArmWrestleOffer(Visit& v) { (void)RunMenu(v, kArmWrestleOfferMenu); }

}  // namespace

// Takes the bet, then rolls for both sides until one has three rounds or a roll ends the match
// early. The stake is gone from the start, so the losing ways out simply return and the winning
// ones pay first.
void ArmWrestling(Visit& v) {
  // Kept as a named string because the screen's lines hold only a view of it.
  const std::string gold =
      "`7       You have " + LongToText(GetPurse(v, Purse::Gold)) + " gold pieces on hand. (0=exit)";
  const std::string_view lines[] = {
      "`7       You take a seat across a small table from the huge muscular thug.",
      "`7       He glowers meanly at you and places his arm up, elbow on the table.",
      "`7       You grab his huge hand and place your elbow on the table.",
      "",
      "`7       The fat sweaty man looks at you, \"How much do you want to wager?\"",
      "`7       He then hands you a blue slip of paper.  \"Here, write it down.\"",
      "`7       If you can beat my man, Ill double your wager.",
      "",
      gold,
      "",
  };
  CellarScreen(v, lines);
  // The screen offers 0 as the way out, so zero leaves from the first answer on.
  const std::optional<int16_t> bet = ReadBet(v, true);
  if (!bet) return;

  // Widened before the sign is turned, and taken before the first roll so that no way out of the
  // loop can skip the charge.
  AddPurse(v, Purse::Gold, -int64_t{*bet});
  constexpr std::string_view kGo[] = {"`7       \"If your both ready, Then lets begin... GO...\""};
  CellarScreen(v, kGo);
  Pause(v);
  WriteColouredLine(v, "");

  int man = 0;
  int player = 0;
  for (;;) {
    // The strongman's roll; b below is the player's. Both are made before either is tested.
    const int a = Random(v, 100) + 1;
    const int b = Random(v, 100) + 1;
    // Tested before the player's roll, so when both are above 95 the strongman wins. With a at 97
    // and b at 99 the bet is lost.
    if (a > kWrestleSudden) {
      CellarRoundScreen(v, kSuddenLoss);
      Pause(v);
      return;
    }
    if (b > kWrestleSudden) {
      CellarRoundScreen(v, kSuddenWin);
      AddPurse(v, Purse::Gold, int64_t{kWrestleSuddenWin} * *bet);
      Pause(v);
      return;
    }
    // A tie scores for neither side and the round is rolled again, so ties do not bring the match
    // nearer its end.
    if (a == b) {
      CellarRoundScreen(v, kTiedRound);
      Pause(v);
      continue;
    }
    // A reference to the winner's own counter, so the text lookup, the test for the last round and
    // the count below serve both sides.
    int& won = a > b ? man : player;
    CellarRoundScreen(v, (a > b ? kManRounds : kPlayerRounds)[static_cast<size_t>(won)]);
    // The counter still holds the rounds won before this one, so 2 means this is the third. It is
    // raised only further down, which keeps the index above within 0 to 2.
    if (won + 1 == kWrestleRoundsToWin) {
      // Twice the bet returns the stake and adds the same again: 100 staked pays 200, a gain of
      // 100. When the strongman takes the third round nothing is paid.
      if (a < b) AddPurse(v, Purse::Gold, int64_t{kWrestleWin} * *bet);
      Pause(v);
      return;
    }
    WriteColouredLine(v, "");
    ++won;
    Pause(v);
  }
}

// ---------------------------------------------------------------- up and down

namespace {

// The rules and the game do not leave, so the player can read the one and then play the other
// several times without coming back to the table. Only N leaves.
constexpr MenuItem kUpAndDownRows[] = {
    {.key = "W", .label = "`9                          `%(`1W`%)`7hat is up and down?",
     .handler = UpAndDownRules},
    {.key = "S", .label = "`9                          `%(`1S`%)`7ure, Lets play", .handler = UpAndDown},
    {.key = "N", .label = "`9                          `%(`@N`%)`7o you pervert!", .leaves = true},
};
void CellarUpAndDownDraw(Visit& v) {
  constexpr std::string_view kLines[] = {
      "`7       As you approach the table the old man sitting behind it perks up.",
      "`7       \"Hello young man. Do you want to play UP and DOWN?\"",
      "",
  };
  CellarScreen(v, kLines);
}
char CellarUpAndDownPrompt(Visit& v) { return CellarMenuPrompt(v, kCellarDecide, kUpAndDownRows); }
constexpr Menu kUpAndDownMenu{.draw = CellarUpAndDownDraw, .rows = kUpAndDownRows,
                              .labelColour = Colour::LightGrey,
                              .prompt = CellarUpAndDownPrompt,
                              .writeRow = CellarRow};
void CellarUpAndDownTable(Visit& v) { (void)RunMenu(v, kUpAndDownMenu); }

}  // namespace

void UpAndDownRules(Visit& v) {
  constexpr std::string_view kLines[] = {
      "`7       \"Ill pick a number between one and one hundred.  You bet how much",
      "`7       you want to wager.  Then tell me if the number Ive picked is higher",
      "`7       then fifty or lower than fifty.  If your right, Ill match your bet.",
      "`7       But, If you loose, I get your bet.  Easy enough? ",
      "",
  };
  CellarShow(v, kLines);
}

// Plays one game: bet, hidden number, guess, payment. The number is settled before the guess is
// asked, so the answer has no influence on it.
void UpAndDown(Visit& v) {
  const std::string gold =
      "`7       You have " + LongToText(GetPurse(v, Purse::Gold)) + " gold pieces on hand.";
  const std::string_view lines[] = {
      "`7       \"So, How much do you wish to wager?\"",
      "`7       \"Here, Write it down on this blue slip of paper.\"",
      "`7       The man hands you a small slip of paper.",
      "",
      gold,
  };
  CellarScreen(v, lines);
  // The screen gives no exit, so a first answer of 0 is played as a bet of 0 and changes no gold.
  // Leaving is possible once an answer has been refused.
  const std::optional<int16_t> bet = ReadBet(v, false);
  if (!bet) return;

  // Drawn again while it is 50, because 50 would be neither higher nor lower. That leaves 49 low
  // numbers and 50 high ones, so H wins 50 times in 99 and L 49.
  int number = Random(v, 100) + 1;
  while (number == 50) number = Random(v, 100) + 1;
  // Taken before the guess is asked, so a wrong guess needs no further change to the purse.
  AddPurse(v, Purse::Gold, -int64_t{*bet});
  constexpr std::string_view kGuess[] = {
      "`7       \"Ok.. I have the number!\"",
      "`7       \"Well... What is your guess?\"",
      "",
      "`7       `%(`1H`%)`7igher than 50",
      "`7       `%(`1L`%)`7ower than 50",
      "",
  };
  CellarScreen(v, kGuess);
  const char guess = CellarAsk(v, "`7       You choose: ", "HL");
  // With 50 ruled out, one of the two guesses is right for any number: 51 wins for H and 49 for L.
  const bool right = guess == 'H' ? number > 50 : number < 50;
  const std::string shown = LongToText(number);
  if (right) {
    const std::string won = "`7       \"You win.. The number was " + shown + "!\"";
    const std::string_view wonLines[] = {won, "`7       The man grudgingly pays you the money"};
    CellarScreen(v, wonLines);
    // The stake is already out of the purse, so twice the bet gives it back and matches it. From
    // 500 gold a bet of 100 goes to 400 and then to 600.
    AddPurse(v, Purse::Gold, int64_t{2} * *bet);
  } else {
    const std::string lost = "`7       The man screams, \"YOU LOOSE!.. The number was " + shown + "!\"";
    const std::string_view lostLines[] = {
        lost, "`7       The man quickly scrapes your money off the table and into his bag."};
    CellarScreen(v, lostLines);
  }
  Pause(v);
}
