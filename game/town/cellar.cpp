// The cellar below the Gutted Shark, where the island's underworld gathers.
//
// The bouncer upstairs lets a player down who knows the password; the dark
// stairs then rob or waylay one visitor in five (the thug's fight never
// kills, but whoever loses it, or is simply robbed, wakes upstairs without
// the gold in hand).  Below are two gambling tables, arm wrestling against
// a hired strongman (a race to three rounds, with a sudden win or loss on a
// roll above 95) and up and down (a hidden number 1..100, never 50, above or
// below 50); the hooded man's black market (blackmarket.cpp); an old man who
// tells what a carried item does and swaps one of his seventeen items for
// one of the player's; and a fortune teller who sells a lucky item and a
// fortune.
//
// The cellar keeps nothing of its own.  What lasts is in the player's
// record: the day's flags MagicTradedToday, FortuneToldToday and
// OldManTradedToday, and IdentificationsLeft, all renewed by the new-day
// reset.  Bets are taken from Gold before a game is played and winnings are
// added in full; every item goes into its slot through the one item routine,
// so the old bonus always leaves before the new one arrives.
//
// A bet prompt can always be left: once an answer has been refused, 0 or an
// answer that is not a number leaves the table with nothing changed, so a
// player with no gold is never held at the prompt.  An answer too large for
// a bet is refused as unreadable rather than wrapped round.
#include <array>
#include <cctype>
#include <cstdint>
#include <string>

#include "game/console/console.h"
#include "game/data/roster.h"
#include "game/play.h"
#include "game/town/town.h"
#include "game/visit.h"

namespace {

using Lines = std::span<const std::string_view>;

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
  // The lowest value the figure can take, which is also the result when Random gives 0.
  int base;
  // The number of different values, not the highest one: Random gives 0 to spread - 1, so the top
  // is base + spread - 1. For the hit points that is 50 + 150 = 200.
  int spread;
};
constexpr CellarFigure kThugHitPoints{50, 151};   // 50..200
constexpr CellarFigure kThugAttack{50, 71};       // 50..120
constexpr CellarFigure kThugDefence{50, 41};      // 50..90
// Added to the player's gold only when the thug is beaten.
constexpr CellarFigure kThugPurse{100, 901};      // 100..1000
// Armour class and attack table are fixed, so unlike the four figures above they use no random
// draw.
constexpr int kThugArmourClass = 3;
constexpr int16_t kThugAttackTable = 4;

// One call makes one draw, so the order of calls in CellarAmbush settles which draw feeds which
// figure.
int CellarRoll(Visit& v, CellarFigure f) { return f.base + Random(v, f.spread); }

// The password as the player whispers it: "MAGPIE" reads "Magpie".
std::string CellarWhispered(Visit& v) {
  // The password is fetched anew for each whisper, and only this copy is recased.
  std::string word = CellarPassword(v);
  for (size_t i = 0; i < word.size(); ++i) {
    // toupper and tolower are undefined for a negative char, so each character passes through
    // unsigned char first.
    const unsigned char c = static_cast<unsigned char>(word[i]);
    word[i] = static_cast<char>(i == 0 ? std::toupper(c) : std::tolower(c));
  }
  return word;
}

// Shown once per descent: CellarAmbush calls it when its one-in-five roll hits, and otherwise
// CellarFirstSight does. Calling it before that roll in CellarAmbush would show it twice to a
// visitor who gets through.
void CellarWhisper(Visit& v) {
  // Held in a named string because the array below keeps only views; the text has to live until
  // CellarScreen has written it.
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

// ---------------------------------------------------------------- the menus

constexpr std::string_view kDecide = "`7       You decide to: ";

void CellarViewYourself(Visit& v) { ViewStats(v); }
// Declared ahead because the row table below names these handlers, while their definitions need
// menus that come later.
void CellarGamble(Visit& v);
void CellarFortuneTeller(Visit& v);
void CellarOldMan(Visit& v);

// Each row holds a key, a label and a handler; the last one has no handler and is marked as
// leaving instead. Both cellar menus use this table, and EnterCellar also looks the first key up
// in it, so a new row appears in all three places.
constexpr MenuItem kCellarRows[] = {
    {"G", "`7                          `%(`1G`%)`7amble", CellarGamble},
    {"B", "`7                          `%(`1B`%)`7lack Market", BlackMarket},
    {"F", "`7                          `%(`1F`%)`7ortune Teller", CellarFortuneTeller},
    {"O", "`7                          `%(`1O`%)`7ld man in the corner", CellarOldMan},
    {"V", "`7                          `%(`%V`%)`7iew Yourself", CellarViewYourself},
    {"R", "`7                          `%(`@R`%)`7eturn upstairs", nullptr, true},
};

// The first sight of the cellar: the whisper on the stairs, then the lights.
void CellarFirstSight(Visit& v) {
  // The whisper ends in a pause, so the player has read the stairs text before the next screen
  // clears it.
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

// Replaces the long arrival text once the first choice has been dealt with, so the stairs and the
// lights are not played again.
void CellarLookAround(Visit& v) {
  constexpr std::string_view kLines[] = {
      "`7       You look around the cellar for something else to do...",
      "",
  };
  CellarScreen(v, kLines);
}

// Shared by both cellar menus, which also share their rows, so the same keys are accepted on the
// first round and on later ones.
char CellarPrompt(Visit& v) { return CellarMenuPrompt(v, kDecide, kCellarRows); }

// EnterCellar puts this menu up through ShowMenu, for one key only, because its draw function
// includes the whisper and its pause.
constexpr Menu kCellarMenu{CellarFirstSight, kCellarRows, 7, CellarPrompt,
                           nullptr, nullptr, CellarRow};
// Differs from the menu above only in its draw function. It is the one that goes to RunMenu.
constexpr Menu kCellarLookAroundMenu{CellarLookAround, kCellarRows, 7, CellarPrompt,
                                     nullptr, nullptr, CellarRow};

// The gambling tables.
void CellarArmWrestleOffer(Visit& v);
void CellarUpAndDownTable(Visit& v);

// Neither game row is marked as leaving; M is the row that goes back to the cellar.
constexpr MenuItem kGambleRows[] = {
    {"A", "`9                          `%(`1A`%)`7rm wrestle", CellarArmWrestleOffer},
    {"P", "`9                          `%(`1P`%)`7lay up and down", CellarUpAndDownTable},
    {"M", "`9                          `%(`@M`%)`7aybe later", nullptr, true},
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
// The prompt takes its keys from the same rows the menu draws, so a row added to the table is also
// accepted as an answer. The lambda needs no capture because both names it uses are namespace
// constants.
constexpr Menu kGambleMenu{CellarGambleDraw, kGambleRows, 7,
                           [](Visit& v) { return CellarMenuPrompt(v, kDecide, kGambleRows); },
                           nullptr, nullptr, CellarRow};
// The handler is no more than a nested menu. Its result is dropped, since the cellar menu does the
// same thing however the tables were left.
void CellarGamble(Visit& v) { (void)RunMenu(v, kGambleMenu); }

// The strongman's offer is one question: P wrestles, N goes back.
constexpr MenuItem kArmWrestleOfferRows[] = {
    {"P", "`7       `%(`1P`%)`7iece of cake!", ArmWrestling, true},
    {"N", "`7       `%(`1N`%)`7o way... He would crush me!", nullptr, true},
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
// Has its own prompt text in place of kDecide, but still draws its keys, P and N, from the rows.
constexpr Menu kArmWrestleOfferMenu{
    CellarArmWrestleDraw, kArmWrestleOfferRows, 7,
    [](Visit& v) {
      return CellarMenuPrompt(v, "`7       Before you have a chance to think, the words pop out: ",
                              kArmWrestleOfferRows);
    },
    nullptr, nullptr, CellarRow};
// Both rows of this menu are marked as leaving, P as well as N, so a finished match leads back to
// the gambling tables and not to a second offer.
void CellarArmWrestleOffer(Visit& v) { (void)RunMenu(v, kArmWrestleOfferMenu); }

// Unlike the strongman's offer, W and S do not leave: the player can read the rules and then play,
// or play several times, until N is chosen.
constexpr MenuItem kUpAndDownRows[] = {
    {"W", "`9                          `%(`1W`%)`7hat is up and down?", UpAndDownRules},
    {"S", "`9                          `%(`1S`%)`7ure, Lets play", UpAndDown},
    {"N", "`9                          `%(`@N`%)`7o you pervert!", nullptr, true},
};
void CellarUpAndDownDraw(Visit& v) {
  constexpr std::string_view kLines[] = {
      "`7       As you approach the table the old man sitting behind it perks up.",
      "`7       \"Hello young man. Do you want to play UP and DOWN?\"",
      "",
  };
  CellarScreen(v, kLines);
}
constexpr Menu kUpAndDownMenu{CellarUpAndDownDraw, kUpAndDownRows, 7,
                              [](Visit& v) { return CellarMenuPrompt(v, kDecide, kUpAndDownRows); },
                              nullptr, nullptr, CellarRow};
void CellarUpAndDownTable(Visit& v) { (void)RunMenu(v, kUpAndDownMenu); }

// The old man.  His first two rows name the items the player carries.
void CellarIdentifyFirst(Visit& v) { IdentifyItem(v, 1); }
// The number is the slot that IdentifyItem reads: 1 for the first item, anything else for the
// second. It has to agree with the name CellarOldManRow prints beside the same key.
void CellarIdentifySecond(Visit& v) { IdentifyItem(v, 2); }
// The labels of H and W end in a blank with nothing after it, because CellarOldManRow completes
// them with the item's name.
constexpr MenuItem kOldManRows[] = {
    {"H", "`7               `%(`1H`%)`7ave you ever seen this ", CellarIdentifyFirst},
    {"W", "`7               `%(`1W`%)`7hat about this ", CellarIdentifySecond},
    {"T", "`7               `%(`1T`%)`7rade with the old man", TradeWithOldMan},
    {"R", "`7               `%(`@R`%)`7eturn to Black Market", nullptr, true},
};
// Takes the place of CellarRow for this menu. The label is written without a line end, the carried
// item's name follows for H and W, and the closing call ends the line for all four rows. Names are
// read at drawing time, so an item gained through T is named the next time the menu is drawn.
void CellarOldManRow(Visit& v, const MenuItem& row) {
  WriteColoured(v, row.label);
  // The key is normalised by the same call that builds the prompt's key set, so the comparisons
  // below agree with what the player can press.
  const char key = MenuKeyOf(row.key);
  if (key == 'H') WriteColoured(v, GetName(v, NameField::Item1));
  if (key == 'W') WriteColoured(v, GetName(v, NameField::Item2));
  WriteColouredLine(v, "");
}
void CellarOldManDraw(Visit& v) {
  constexpr std::string_view kLines[] = {
      "`7       In a dark corner a feeble old man sits behind a small table piled",
      "`7       with gadgets and junk.  He looks up as you come near and smiles,",
      "`7       \"Ahh... a young adventurer as I was at one time.  Perhaps an old",
      "`7       man can be of some service to you?\"",
      "",
  };
  CellarScreen(v, kLines);
}
// CellarOldManRow is given here in place of CellarRow; with the plain one, the first two rows
// would stop short of the item names.
constexpr Menu kOldManMenu{CellarOldManDraw, kOldManRows, 7,
                           [](Visit& v) { return CellarMenuPrompt(v, kDecide, kOldManRows); },
                           nullptr, nullptr, CellarOldManRow};
void CellarOldMan(Visit& v) { (void)RunMenu(v, kOldManMenu); }

// The prices in these labels are plain text. They must be kept equal to kFortunePrice and
// kLuckyItemPrice, which are what is really charged, and to the sums spoken in TellFortune and
// BuyLuckyItem.
constexpr MenuItem kFortuneTellerRows[] = {
    {"W", "`9                          `%(`1W`%)`7hat is my future to bring? (300g.p)", TellFortune},
    {"D", "`9                          `%(`1D`%)`7o you have any lucky items? (500g.p)", BuyLuckyItem},
    {"N", "`9                          `%(`@N`%)`7othing now you satanic freak!", nullptr, true},
};
void CellarFortuneTellerDraw(Visit& v) {
  constexpr std::string_view kLines[] = {
      "`7       You approach a small round table where an excentric old woman ",
      "`7       dresses in red robes sits behind a glas orb. ",
      "`7       after taking a seat, you decide to...",
      "",
  };
  CellarScreen(v, kLines);
}
constexpr Menu kFortuneTellerMenu{
    CellarFortuneTellerDraw, kFortuneTellerRows, 7,
    [](Visit& v) { return CellarMenuPrompt(v, kDecide, kFortuneTellerRows); }, nullptr, nullptr, CellarRow};
void CellarFortuneTeller(Visit& v) { (void)RunMenu(v, kFortuneTellerMenu); }

// ---------------------------------------------------------------- bets

constexpr std::string_view kBetGlance =
    "`7       The man takes a glance at the paper and hands it back to you.";
// Covers two cases in ReadBet: an answer that is not a number, and a number above INT16_MAX such
// as 40000.
constexpr std::string_view kBetUnreadable = "`7       \"I cant read that scribble.  Make it neater.";
constexpr std::string_view kBetNegative =
    "`7       \"NEGATIVE.... We dont like cheats around here! Try again.";
// Reached only by a positive number that fits a bet but exceeds the gold in hand; ReadBet has
// dealt with zero and negative answers before it.
constexpr std::string_view kBetTooMuch =
    "`7       \"Your money pouch isnt that full friend! Try again!";

// A typed answer: a whole number (blanks around it and a sign allowed), or
// not one.  Six characters cannot overflow the wide type.
struct CellarAnswer {
  // False is the default, so a bare {} returned by the reader means an answer that is not a
  // number.
  bool readable = false;
  // Has meaning only when readable is true; on an unreadable answer it stays 0, so testing it
  // alone would confuse a scribble with a typed zero.
  int64_t value = 0;
};

// Reads blanks, an optional sign, digits and blanks again, and then insists on the end of the
// text. So " -12 " gives -12, while an empty line, "-" and "12x" are all unreadable. Range is left
// to ReadBet, which has a separate reply for numbers that are too large.
CellarAnswer CellarReadAnswer(Visit& v) {
  WriteColoured(v, "`7       ");
  // The limit of six characters is what bounds the sum below: the largest number that can be typed
  // is 999999.
  const std::string text = v.door.ReadLine(6);
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  // Takes in one sign at most and notes whether it was a minus. A second sign is not a digit, so
  // "--5" fails the digit test below.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  // Marks where the digits ought to begin. If the index has not moved past it after the loop,
  // there were none, and a lone sign or an empty answer is turned away.
  const size_t digits = i;
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
  if (i == digits) return {};
  while (i < text.size() && text[i] == ' ') ++i;
  // Something other than blanks follows the digits. "5 0" stops here, at the 0, and is not read as
  // 5 or as 50.
  if (i != text.size()) return {};
  // The sign is applied last, so the loop above only ever builds a value from zero upward.
  return {true, negative ? -value : value};
}

// ---------------------------------------------------------------- arm wrestling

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
// Indexed by the rounds the winner had before this one, 0 to 2, so the length must stay equal to
// kWrestleRoundsToWin.
constexpr std::array<Lines, 3> kManRounds{kManRound0, kManRound1, kManRound2};
constexpr std::array<Lines, 3> kPlayerRounds{kPlayerRound0, kPlayerRound1, kPlayerRound2};
// A tie adds to neither side's count and the round is rolled again.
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
// Counts rounds won by one side, not rounds played: a match may stand at 2 to 2 before the
// deciding round, with ties in between.
constexpr int kWrestleRoundsToWin = 3;
// Rolls run from 1 to 100, so 96 to 100 end the match, five chances in a hundred for each roll.
constexpr int kWrestleSudden = 95;   // a roll above it ends the match at once
// Includes the stake, which has already left the purse. A bet of 100 takes 100 and pays 200, a
// gain of 100.
constexpr int kWrestleWin = 2;       // times the bet paid for three rounds
// Also includes the stake: a bet of 100 pays 400, a gain of 300, which is the "three times your
// bet" of the text above.
constexpr int kWrestleSuddenWin = 4;

// Fixes the divider's colour code for the round screens, so the calls in ArmWrestling need pass
// only their lines.
void CellarRoundScreen(Visit& v, Lines lines) { CellarScreen(v, lines, "`7"); }

// ---------------------------------------------------------------- the old man

// An item on a dealer's table: the name its row shows, the name stored when
// it is carried, and what it raises.
struct CellarItem {
  // May start with a colour code, and for the fortune teller's items with blanks before it, since
  // it is written straight to the screen.
  std::string_view shown;
  // The form CellarOffered hands to ItemOffer, padded with trailing blanks; it can differ from the
  // shown text in wording or colour as well.
  std::string_view name;
  // The amount by which the statistic named by the code is raised.
  int16_t bonus;
  // Says which statistic the bonus goes to, using the numbers listed in kStatNames; 33, for
  // instance, is the fort's maximum hit points.
  int16_t code;
};

// The position of a key here is the index of its item in kOldManItems: '1' is index 0, '0' is
// index 9 and 'A' is index 10. The string must have as many characters as that table has items,
// and must not contain N, which means none.
constexpr std::string_view kTableKeys = "1234567890ABCDEFG";

// Order matters, because the key for an item comes from its position. The first row, for example,
// gives 100 to code 33.
constexpr std::array<CellarItem, 17> kOldManItems{{
    {"`7Watch Spring", "`7Watch Spring      ", 100, 33},
    {"`#Purple locket", "`#Purple Locket     ", 10, 9},
    {"`7Pigeon feather", "`7Pigeon Feather    ", 4, 42},
    {"`%Sliver of Glass", "`%Sliver of Glass   ", 10, 28},
    {"`!Eye Monocle", "`!Eye Monocle       ", 2, 43},
    {"`3Blue Jay feather", "`3Blue Jay Feather  ", 1, 44},
    {"`6Strip of Jerkey", "`6Strip of Jerkey   ", 2, 41},
    {"`7Tiny Screw Driver", "`7Tiny Screw Driver ", 50, 33},
    {"`7Ball Bearing", "`7Ball Bearings     ", 10, 5},
    {"`0Cracked Emerald", " `0Cracked Emerald   ", 10, 3},
    {"`9Flask of Water", "`9Flask of Water    ", 5, 9},
    {"`4Unused `%Match", "`4Unused `%Match   ", 5, 42},
    {"`@Broken Gauntlet", "`@Broken Gauntlet  ", 1, 5},
    {"`$Piece of a Dabloon", "`$Piece of Dabloon ", 2, 65},
    {"`%Half a Sand dollar", "`%Half Sand Dollar ", 3, 65},
    {"`6Old Dictionary", "`6Old Dictionary   ", 1, 67},
    {"`7Can Full of Screws", "`7Can of Screws    ", 50, 33},
}};

// The old man's words for the statistics his items raise.
struct CellarStatName {
  int code;
  std::string_view text;
};
// Holds a text for each code used in kOldManItems and kLuckyItems. An item with a new code needs a
// row here as well, or the old man will answer with kUnknownStat.
constexpr CellarStatName kStatNames[] = {
    {3, "Skill"},
    {4, "Knowledge of the island"},
    {5, "Defence"},
    {9, "Maximum number of Hit points"},
    {28, "Maximum number of Ship Hit points"},
    {33, "Maximum fort Hit points"},
    {41, "Jungle fights per day"},
    {42, "Cavern fights per day"},
    {43, "Sea battles per day"},
    {44, "Player fights per day"},
    {65, "Maximum number of Mail Special Requests"},
    {67, "Number of Items I will Identify per day"},
};
// Spoken for a code with no row above, which keeps the identification from failing on an item
// whose code is not listed.
constexpr std::string_view kUnknownStat =
    "Hmmm.. Thats a good question.. NOTIFY SYSOP! PLEASE NOTE ITEM NAME!";

// ---------------------------------------------------------------- the fortune teller

constexpr int32_t kLuckyItemPrice = 500;
// Charged before the fortune is drawn; the player needs at least this much, so exactly 300 is
// enough.
constexpr int32_t kFortunePrice = 300;

// The lucky items, with the line that shows each as she draws it out.
constexpr std::array<CellarItem, 15> kLuckyItems{{
    {"       `!Blue Rabbits foot", "`!Blue Rabbits foot ", 5, 41},
    {"       `7Silver Coin", "`7Silver Coin       ", 5, 9},
    {"       `7Black button", "`7Black button      ", 3, 3},
    {"       `@Lock of red hair", "`@Lock of red hair  ", 5, 43},
    {"       `7Jar of ashes", "`7Jar of Ashes      ", 2, 44},
    {"       `7Burnt `6Stick", "`7Burnt `6Stick     ", 5, 42},
    {"       `0Moldy `6Bread", "`0Moldy `6Bread     ", 10, 9},
    {"       `%Holey Sock", "`%Holey Sock        ", 100, 4},
    {"       `7Pointed hat", "`5Pointed Hat       ", 300, 4},
    {"       `7Black kitten", "`7Black kitten      ", 10, 5},
    {"       `6Dried `2frog", "`6Dried `2Frog      ", 5, 3},
    {"       `%Small mirror", "`%Small mirror      ", 5, 3},
    {"       `%Femur bone", "`%Femur bone        ", 1, 44},
    {"       `$eye of newt", "`$Eye of Newt       ", 5, 9},
    {"       `6Old broom", "`6Old Broom         ", 10, 41},
}};

// A fortune is one or two lines of text and nothing more: TellFortune prints it and changes no
// statistic to match what it foretells.
constexpr std::string_view kFortune1[] = {"`!      Your future shows to be filled with much prosperity."};
constexpr std::string_view kFortune2[] = {
    "`!      You will soon meet a friend who will be loyal till the end."};
constexpr std::string_view kFortune3[] = {"`!      Beware.... Hard times lay ahead."};
constexpr std::string_view kFortune4[] = {"`!      Trust no one for a deciever will soon cross your path."};
constexpr std::string_view kFortune5[] = {"`!      You will soon find a powerful item.  Use it wisely"};
constexpr std::string_view kFortune6[] = {"`!      Stay away from the sea battles today... I see danger."};
constexpr std::string_view kFortune7[] = {"`!      Stay out of the caverns today... I see death... YOURS..."};
constexpr std::string_view kFortune8[] = {
    "`!      Stay out of the jungles today... I see the grim reaper roaming there."};
constexpr std::string_view kFortune9[] = {
    "`!      Seek out love in the mended net tavern.  You will find it there."};
constexpr std::string_view kFortune10[] = {
    "`!      Do not be afraid to ask someone you admire for a date. Love awaits."};
constexpr std::string_view kFortune11[] = {
    "`!      Scratch \"FREE MY SOUL\" into the bartop upstairs. 3 times in a row.",
    "`!      with a sharp knife or bad luck will soon be upon you."};
constexpr std::string_view kFortune12[] = {
    "`!      Scratch \"MONEY,MONEY,MONEY\" into the bartop upstairs. ",
    "`!      with a piece of chalk and you will soon be rich."};
constexpr std::string_view kFortune13[] = {
    "`!      Scratch \"I AM INVINCIBLE\" into the bartop upstairs. ",
    "`!      with a piece of charcoal and you can defeat even the greates warrior."};
constexpr std::string_view kFortune14[] = {
    "`!      Sing a song of great darring in the mended net tavern today.",
    "`!      You will not regret it..."};
constexpr std::string_view kFortune15[] = {
    "`!      An adventurer who visits the natives is all that much wiser."};
// Gathers texts of different lengths as spans over the arrays above, which live as long as the
// program. TellFortune draws an index below 15, so adding a fortune means changing both this
// length and that draw.
constexpr std::array<Lines, 15> kFortunes{kFortune1,  kFortune2,  kFortune3,  kFortune4,
                                          kFortune5,  kFortune6,  kFortune7,  kFortune8,
                                          kFortune9,  kFortune10, kFortune11, kFortune12,
                                          kFortune13, kFortune14, kFortune15};

// The first line of three refusals: too little gold, magic items already traded today, and a
// fortune already told. Each supplies its own second line.
constexpr std::string_view kGetOut =
    "`7       Get out of my sight.... You miserable vomitous mass.... Before I";
constexpr std::string_view kNoMoney[] = {
    kGetOut,
    "`7       turn you into a newt... You dont have that kind of money.. LOSER..",
    "",
};

// Turns a table row into what ItemOffer takes. It uses the stored name and not the shown one, and
// copies it into a string of its own.
OfferedItem CellarOffered(const CellarItem& item) {
  return {std::string(item.name), item.bonus, item.code};
}

// Lines, then the wait.
void CellarShow(Visit& v, Lines lines) {
  // The wait has to follow the screen, because the next CellarScreen begins by clearing what the
  // player is reading.
  CellarScreen(v, lines);
  Pause(v);
}

}  // namespace

// ---------------------------------------------------------------- shared layout

void CellarScreen(Visit& v, std::span<const std::string_view> lines, std::string_view dividerCode) {
  // Clears first, so anything that should stay visible must be among the lines or be written after
  // this call. The heading and the divider come before the lines, and an empty span leaves just
  // those two.
  v.door.ClearScreen();
  WriteColouredLine(v, "`9       Gullwrack: ");
  WriteColouredLine(v, std::string(dividerCode) + DividerText("=+"));
  for (std::string_view line : lines) WriteColouredLine(v, line);
}

// Returns only a key that is in the set, so callers need no branch for a wrong answer. A refused
// key brings the prompt again on a new line. Keys are raised to upper case before the test, so the
// set must be given in capitals.
char CellarAsk(Visit& v, std::string_view prompt, std::string_view keys) {
  for (;;) {
    WriteColoured(v, prompt);
    const char key = UpperKey(v.door.WaitKey());
    WriteColouredLine(v, "");
    // A key of 0 is turned away before the lookup, so it can never come back as a choice.
    if (key != 0 && KeyInSet(keys, key)) return key;
  }
}

// Builds the set of accepted keys from the rows, "GBFOVR" for the cellar. The blank line is
// written once here, outside the asking loop, so a refused key repeats the prompt without another
// gap.
char CellarMenuPrompt(Visit& v, std::string_view prompt, std::span<const MenuItem> rows) {
  std::string keys;
  for (const MenuItem& row : rows) keys.push_back(MenuKeyOf(row.key));
  WriteColouredLine(v, "");
  return CellarAsk(v, prompt, keys);
}

// The plain row drawer: the label carries its own colours and indentation, and nothing is added to
// it.
void CellarRow(Visit& v, const MenuItem& row) { WriteColouredLine(v, row.label); }

// ---------------------------------------------------------------- the visit

void EnterCellar(Visit& v) {
  // True means the visitor was robbed or had to fight on the stairs and never reaches the cellar,
  // so no menu is shown.
  if (CellarAmbush(v)) return;
  // The first round has a screen of its own; every later one is the
  // look-around.
  const char key = ShowMenu(v, kCellarMenu);
  // ShowMenu hands back just a key, so the row is looked up here and its handler called by hand
  // for this first round.
  const MenuItem* row = FindMenuRow(kCellarRows, key);
  // This test must come before the call below: the row that returns upstairs has no handler, and
  // calling it would go through a null pointer.
  if (!row || row->leaves) return;
  row->handler(v);
  // The first choice may have ended the visit or left the player dead; in either case the
  // look-around menu must not open.
  if (v.ended || GetStat(v, Stat::IsDead) == 1) return;
  (void)RunMenu(v, kCellarLookAroundMenu);
}

// Returns true when the stairs have settled the visit, whichever way it went, and false when the
// way down is clear. Robbery and the thug are equally likely, so each meets one visitor in ten.
bool CellarAmbush(Visit& v) {
  // Random gives 0 to 4, and only 0 brings trouble. This comes before the whisper, so a clear
  // descent leaves that to CellarFirstSight.
  if (Random(v, 5) != 0) return false;
  CellarWhisper(v);
  if (Random(v, 2) == 0) {
    // The first function empties the purse of gold and the second shows the robbery. All the gold
    // in hand goes, not a share of it.
    ApplyThenTell(v, [&] { SetPurse(v, Purse::Gold, 0); }, [&] { CellarScreen(v, kRobbed); });
    return true;
  }
  CellarShow(v, kThug);
  // At most 200, so the narrowing to 16 bits loses nothing.
  int16_t hitPoints = static_cast<int16_t>(CellarRoll(v, kThugHitPoints));
  const int attack = CellarRoll(v, kThugAttack);
  const int defence = CellarRoll(v, kThugDefence);
  // Drawn before the fight although only a victory uses it, so the number of draws made here does
  // not depend on the outcome.
  const int purse = CellarRoll(v, kThugPurse);
  // True means the player lost. The loss costs the same as a plain robbery, all the gold in hand,
  // and shows the same screen.
  if (NonLethalFight(v, "THUG", hitPoints, attack, defence, kThugArmourClass, kThugAttackTable)) {
    ApplyThenTell(v, [&] { SetPurse(v, Purse::Gold, 0); }, [&] { CellarScreen(v, kRobbed); });
    return true;
  }
  // Uses the same drawn purse that is paid below, so the sum announced is the sum received.
  const std::string found =
      "`7       You are Victorious!  You find " + LongToText(purse) + " gold pieces on the body.";
  const std::string_view lines[] = {
      found,
      "`7       After hearing more movement in the darkness, you decide to flee",
      "`7       back upstairs to saftey.",
  };
  // Adds to the gold already carried. The result is still true: even a winner flees upstairs and
  // does not see the cellar on this visit.
  ApplyThenTell(v, [&] { AddPurse(v, Purse::Gold, purse); }, [&] { CellarScreen(v, lines); });
  return true;
}

// ---------------------------------------------------------------- bets

std::optional<int16_t> ReadBet(Visit& v, bool zeroLeaves) {
  // Asks until there is a bet or the player leaves, and takes no gold itself; that is the caller's
  // part. With zeroLeaves, a first answer of 0 or a scribble leaves at once. Without it, a first 0
  // is returned as a bet of nothing and a first scribble is refused. After one refusal, 0 and
  // scribbles leave in both modes. With 50 gold, 80 is refused and 50 accepted.
  for (bool first = true;; first = false) {
    const CellarAnswer answer = CellarReadAnswer(v);
    const int64_t gold = GetPurse(v, Purse::Gold);
    // The bet is returned as 16 bits, so 32767 is the largest one accepted, even from a richer
    // player. Checking the wide value here is what makes the later narrowing exact.
    const bool inRange = answer.readable && answer.value <= INT16_MAX;
    // Leaves silently, without the man's glance at the paper, because nothing has been refused
    // yet.
    if (first && zeroLeaves && (!answer.readable || answer.value == 0)) return std::nullopt;
    // Only zero is caught here. A later scribble also leaves, but further down, after its refusal
    // has been printed.
    if (!first && answer.readable && answer.value == 0) return std::nullopt;
    // Zero counts as a bet in one case only: the first answer when zeroLeaves is false. Otherwise
    // the least bet is 1.
    const int64_t least = first && !zeroLeaves ? 0 : 1;
    if (inRange && answer.value >= least && answer.value <= gold)
      return static_cast<int16_t>(answer.value);

    WriteColouredLine(v, kBetGlance);
    // Two kinds of answer arrive here and part ways on a later round: a scribble leaves, while a
    // readable number above 32767 is asked for again.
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

// ---------------------------------------------------------------- the tables

void ArmWrestling(Visit& v) {
  // The sum is turned into text before the bet is asked for, so it shows the gold in hand before
  // anything is staked.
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
  // True lets a first answer of 0 leave, as the "(0=exit)" on the screen promises. A bet that
  // comes back is therefore at least 1.
  const std::optional<int16_t> bet = ReadBet(v, true);
  if (!bet) return;

  // Taken before the first roll, so a lost match needs no further change to the purse. The bet is
  // widened before its sign is turned.
  AddPurse(v, Purse::Gold, -int64_t{*bet});
  constexpr std::string_view kGo[] = {"`7       \"If your both ready, Then lets begin... GO...\""};
  CellarScreen(v, kGo);
  Pause(v);
  WriteColouredLine(v, "");

  // Rounds won by each side. Neither count reaches 3, because the deciding round returns before it
  // would be added.
  int man = 0;
  int player = 0;
  for (;;) {
    // The strongman's roll; the next is the player's. Both run from 1 to 100 and the higher one
    // takes the round.
    const int a = Random(v, 100) + 1;
    const int b = Random(v, 100) + 1;
    // The strongman's roll is tested first, so when both are above 95, say 97 and 99, the player
    // loses the match at once.
    if (a > kWrestleSudden) {
      CellarRoundScreen(v, kSuddenLoss);
      Pause(v);
      return;
    }
    // Reached only when the strongman's roll was 95 or less. It ends the match whatever the rounds
    // stand at.
    if (b > kWrestleSudden) {
      CellarRoundScreen(v, kSuddenWin);
      AddPurse(v, Purse::Gold, int64_t{kWrestleSuddenWin} * *bet);
      Pause(v);
      return;
    }
    // Equal rolls score for nobody and the loop rolls again, which also leaves a clear winner for
    // the comparison below.
    if (a == b) {
      CellarRoundScreen(v, kTiedRound);
      Pause(v);
      continue;
    }
    // A reference, so the increment at the end of the loop goes to the winner's own count, not to
    // a copy.
    int& won = a > b ? man : player;
    // The count has not been raised yet, so it is the index of the text: a first win uses 0, a
    // third uses 2. Raising it earlier would skip the first text and run past the end on the last.
    CellarRoundScreen(v, (a > b ? kManRounds : kPlayerRounds)[static_cast<size_t>(won)]);
    // Tests for the third win without storing it: a count of 2 plus this round makes 3.
    if (won + 1 == kWrestleRoundsToWin) {
      // Gold moves only if the player won the round. If the strongman did, the stake taken at the
      // start is the whole loss.
      if (a < b) AddPurse(v, Purse::Gold, int64_t{kWrestleWin} * *bet);
      Pause(v);
      return;
    }
    WriteColouredLine(v, "");
    ++won;
    Pause(v);
  }
}

// Explains the game and touches no gold, so it may be read as often as the player likes.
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
  // False makes a first answer of 0 a real bet: the game is then played for nothing, with 0 taken
  // and 0 paid. A first scribble is refused and asked again.
  const std::optional<int16_t> bet = ReadBet(v, false);
  if (!bet) return;

  // A 50 is neither higher nor lower, so the next line draws again until something else comes up.
  // That leaves 51 to 100 for higher and 1 to 49 for lower.
  int number = Random(v, 100) + 1;
  while (number == 50) number = Random(v, 100) + 1;
  // The stake leaves the purse before the guess is asked for, so from here on a wrong guess needs
  // no further charge.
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
  // Only H or L can come back, which is why the next line may treat everything that is not H as
  // lower.
  const char guess = CellarAsk(v, "`7       You choose: ", "HL");
  const bool right = guess == 'H' ? number > 50 : number < 50;
  const std::string shown = LongToText(number);
  if (right) {
    const std::string won = "`7       \"You win.. The number was " + shown + "!\"";
    const std::string_view wonLines[] = {won, "`7       The man grudgingly pays you the money"};
    CellarScreen(v, wonLines);
    // Pays back the stake and matches it: a bet of 20 was taken as 20 and returns as 40, a gain of
    // 20.
    AddPurse(v, Purse::Gold, int64_t{2} * *bet);
  } else {
    const std::string lost = "`7       The man screams, \"YOU LOOSE!.. The number was " + shown + "!\"";
    const std::string_view lostLines[] = {
        lost, "`7       The man quickly scrapes your money off the table and into his bag."};
    CellarScreen(v, lostLines);
  }
  Pause(v);
}

// ---------------------------------------------------------------- the old man

std::string_view StatNameOf(int code) {
  // A plain search in table order. Codes are not consecutive, so they cannot serve as an index.
  for (const CellarStatName& s : kStatNames)
    if (s.code == code) return s.text;
  // No row matched, so the caller still gets words it can put into its sentence.
  return kUnknownStat;
}

// Reads the two figures stored for the chosen slot, which statistic and how much, and puts them
// into one sentence. For a Watch Spring that is "Maximum fort Hit points by 100". The item and its
// bonus are left as they are.
void IdentifyItem(Visit& v, int itemSlot) {
  // Tested before anything is spent, so a player with none left is sent off and the count does not
  // drop below zero here.
  if (GetStat(v, Stat::IdentificationsLeft) <= 0) {
    constexpr std::string_view kTired[] = {
        "`7       \"The last story wore me out...  Maybe tommorow.  One day you will",
        "`7       understand what its like to be my age...\"",
    };
    CellarShow(v, kTired);
    return;
  }
  // One identification is used up for each tale, including one that ends in the kUnknownStat
  // answer.
  AddStat(v, Stat::IdentificationsLeft, -1);
  const bool firstSlot = itemSlot == 1;
  // This field holds the number of the statistic, the one StatNameOf looks up; the amount is in
  // the field read next.
  const int code = GetStat(v, firstSlot ? Stat::Item1BonusField : Stat::Item2BonusField);
  const int amount = GetStat(v, firstSlot ? Stat::Item1Bonus : Stat::Item2Bonus);
  const std::string told =
      "`7       This modifies your " + std::string(StatNameOf(code)) + " by " + LongToText(amount);
  const std::string_view lines[] = {
      "`7       \"Hmmm... What an interesting item.... Yes, I believe I have seen",
      "`7       one of these before... It was when I was but a lad....\"",
      "`7       The old man begins to recount a rather dull tale from his past",
      "`7       finally he gets to the part that you have been waiting for",
      "",
      told,
  };
  CellarShow(v, lines);
}

// The player can back out twice, with N at the table or by declining in ItemOffer, and neither
// uses up the day's trade.
void TradeWithOldMan(Visit& v) {
  if (GetStat(v, Stat::OldManTradedToday) == 1) {
    constexpr std::string_view kNotNow[] = {
        "`7       The old man seems uniterested in trading with you right now..."};
    CellarShow(v, kNotNow);
    return;
  }
  constexpr std::string_view kLead[] = {"`7       You discover the following items on the table...", ""};
  CellarScreen(v, kLead);
  for (size_t i = 0; i < kOldManItems.size(); ++i) {
    std::string_view shown = kOldManItems[i].shown;
    std::string lead;
    // The leading colour code is split off so that its two characters do not count towards the
    // width: "Watch Spring" is 12 characters and gets 9 blanks.
    if (shown.size() >= 2 && shown[0] == '`') {
      lead = shown.substr(0, 2);
      shown.remove_prefix(2);
    }
    std::string text(shown);
    // Only lengthens. A name already longer than 21 would be written whole, not cut.
    if (text.size() < 21) text.resize(21, ' ');
    WriteColouredLine(v, "`7        " + std::string(1, kTableKeys[i]) + ": " + lead + text);
  }
  WriteColouredLine(v, "");
  // N is added to the seventeen table keys. CellarAsk accepts nothing outside this set, so the
  // lookup below is certain to find its key.
  const char key = CellarAsk(v, "`7       You decide you are interested in : (N for none) : ",
                             std::string(kTableKeys) + "N");
  // Must come before the lookup, because N is not in kTableKeys and would give no valid index.
  if (key == 'N') return;
  const CellarItem& item = kOldManItems[kTableKeys.find(key)];
  // ItemOffer's result decides whether the day's trade is spent: on 0 the flag stays clear and the
  // player may come back today.
  if (ItemOffer(v, CellarOffered(item), ItemOfferUse::TradeWithOldMan) != 0)
    SetStat(v, Stat::OldManTradedToday, 1);
}

// ---------------------------------------------------------------- the fortune teller

void BuyLuckyItem(Visit& v) {
  // The day's flag is tested before the gold, so a second visit gets this refusal even from a
  // player who could not pay.
  if (GetStat(v, Stat::MagicTradedToday) == 1) {
    constexpr std::string_view kTraded[] = {
        kGetOut, "`7       turn you into a newt.... I have traded magic items with you today."};
    CellarShow(v, kTraded);
    return;
  }
  constexpr std::string_view kOffer[] = {
      "`7       \"Of those, I have but a few left. Let me see what I have to offer.\"",
      "`7       She points at a golden tray lying on the table near the glass orb.",
      "`7       \"It will cost you 500 gold for the item.\"",
      "",
  };
  CellarShow(v, kOffer);
  // Too little gold returns before the flag is set, so the player can come back the same day with
  // enough. Exactly 500 will do.
  if (GetPurse(v, Purse::Gold) < kLuckyItemPrice) {
    CellarShow(v, kNoMoney);
    return;
  }
  // Payment and flag are both settled before the item is drawn and shown, so turning down a poor
  // one does not earn another draw.
  AddPurse(v, Purse::Gold, -kLuckyItemPrice);
  SetStat(v, Stat::MagicTradedToday, 1);
  constexpr std::string_view kRummage[] = {
      "`7       The old lady rumages through a large black bag for several seconds",
      "`7       before pulling her hand free and showing you a .... ",
      "",
  };
  CellarScreen(v, kRummage);
  // The 15 must equal the length of kLuckyItems. Each item has the same chance, and what the
  // player already carries plays no part.
  const CellarItem& item = kLuckyItems[static_cast<size_t>(Random(v, 15))];
  WriteColouredLine(v, item.shown);
  // Declining leaves the 500 with her and the day's trade used.
  (void)ItemOffer(v, CellarOffered(item), ItemOfferUse::BuyLuckyItem);
}

void TellFortune(Visit& v) {
  // Has its own flag, separate from the lucky item's, so one day allows both a fortune and a
  // purchase.
  if (GetStat(v, Stat::FortuneToldToday) == 1) {
    constexpr std::string_view kTold[] = {
        kGetOut, "`7       turn you into a newt... I have already given you your fortune today."};
    CellarShow(v, kTold);
    return;
  }
  constexpr std::string_view kTray[] = {
      "`7       The old woman points to a golden tray laying besides the glass orb",
      "`7       and says, \"Please place 300 gold pieces on the tray to prime the",
      "`7       spirits.\"",
      "",
  };
  CellarShow(v, kTray);
  // As with the lucky item, being short of gold returns before the flag is set and does not use up
  // the day's fortune.
  if (GetPurse(v, Purse::Gold) < kFortunePrice) {
    CellarShow(v, kNoMoney);
    return;
  }
  // Charged and marked before the reading begins, so the fortune is paid for by the time any of it
  // is shown.
  AddPurse(v, Purse::Gold, -kFortunePrice);
  SetStat(v, Stat::FortuneToldToday, 1);
  constexpr std::string_view kReading[] = {
      "`7       The old woman concentrates on the glass orb and you see it begin to",
      "`7       fill with smoke.  She then takes a rolled bundled of papers from ",
      "`7       the table where they were lying near a steaming cup of black liquid.",
      "`7       As she opens the bundle of papers up, you faintly hear her mumble to",
      "`7       herself, \"Three C\"... Then she concentrates on one of the pages",
      "`7       before looking at you and saying...",
      "",
  };
  CellarShow(v, kReading);
  // The fortune is written below the reading without clearing the screen, so the old woman's
  // introduction and her words stand together.
  WriteColouredLine(v, "");
  // Draws one of the fifteen texts and writes its one or two lines. The draw happens once, before
  // the loop, so the lines all belong to the same fortune.
  for (std::string_view line : kFortunes[static_cast<size_t>(Random(v, 15))]) WriteColouredLine(v, line);
  Pause(v);
}
