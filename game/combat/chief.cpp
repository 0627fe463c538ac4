// Chief Woopom's hut: his answers, his pipe, his game of two objects and
// his chest.
//
// The pipe (ChiefSmokedToday, for a Level 8 explorer or better), the game
// (ChiefGamePlayedToday) and the chest (ChiefTradedToday) are once a day
// each; the new-day reset clears their flags.  The pipe's five dreams are
// rows of a table: three give experience, one gives nothing, and one shrinks
// the dreamer to find one of the dream items, which, like the chest's
// finds, goes into a carried slot through the one swap question
// (ItemOffer).  The game's reward is a table of gains too.  A loss or a gain
// is applied before the screen waits for its key, so a caller who hangs up
// there keeps what happened.  The ruler the chief speaks of is the first
// line of the Black Isle file "Black.txt" up to its first full stop.
#include "game/combat/combat.h"

#include <cerrno>
#include <cmath>
#include <span>

#include "game/console/console.h"
#include "game/data/roster.h"
#include "game/town/town.h"
#include "game/visit.h"

namespace {

// The finds of both the pipe and the chest use this form. The names point at string literals, so
// entries can be held by reference for as long as needed.
struct ChiefItem {
  std::string_view name;   // 20 characters, colour codes included
  int16_t bonus;
  int16_t code;            // the word it raises, plus one
};

// ChiefShrinkingDream draws an index with Random(v, 10), a number written out there. An eleventh
// entry would never be found until that number is raised, and a shorter list would be read past
// its end. Several items may raise the same word: the blade of grass and the driftwood both carry
// code 65, word 64.
constexpr ChiefItem kDreamItems[] = {
    {"`6Wood button       ", 5, 41},    {"Wish bone           ", 20, 9},
    {"`$Ball of fuz       ", 10, 5},    {"`7Stone arrowhead   ", 10, 3},
    {"`2Blade of grass    ", 3, 65},    {"`7Piece of charcoal ", 5, 42},
    {"`6Piece of driftwood", 3, 65},    {"`7Black pebble      ", 15, 9},
    {"Chief Woopoms Tooth ", 1000, 4},  {"Piece of dried food ", 10, 28},
};

// ChiefsChest picks from these with Random(v, 20), so the list and that number must change
// together. The padding in the names counts towards their 20 characters, as do the two characters
// of a colour code.
constexpr ChiefItem kChestItems[] = {
    {"Jackel Jawbone      ", 3, 3},   {"`6Missionary Bible  ", 20, 5},
    {"Scroll Map of Island", 500, 4}, {"`6Dead, Dried Bird  ", 5, 9},
    {"`7Ceremonial Dagger ", 5, 3},   {"Broke piece of glass", 3, 5},
    {"`4Small Ruby        ", 3, 9},   {"`0Bottle of Rum     ", 1, 9},
    {"`$Roll of Twine     ", 1, 5},   {"`#Tribal Head dress ", 2, 3},
    {"Human Scull         ", 3, 41},  {"Wood Carving of Dove", 10, 28},
    {"`7Small Stone Statue", 3, 42},  {"Carving of the Chief", 5, 28},
    {"`6Tribal Necklace   ", 3, 5},   {"`6Plum Pit          ", 6, 3},
    {"`6Small Nut         ", 6, 5},   {"`@Clay Pot          ", 2, 44},
    {"`6Rusted Tin Cup    ", 5, 43},  {"`$Ancient Coin      ", 3, 43},
};

// The game's objects are only shown; numbered 1..20.
constexpr std::string_view kGameObjects[] = {
    "Jackel Jawbone      ", "Fur Cloak           ", "Scroll Map of Island", "Dead, Dried Bird    ",
    "Ceremonial Dagger   ", "Broke piece of glass", "Small Ruby          ", "Bottle of Rum       ",
    "Roll of Twine       ", "Tribal Head dress   ", "Human Scull         ", "Wood Carving of Dove",
    "Small Stone Statue  ", "Carving of the Chief", "Tribal Necklace     ", "Plum Pit            ",
    "Small Nut           ", "Clay Pot            ", "Rusted Tin Cup      ", "Ancient Coin        ",
};

constexpr std::string_view kChiefTitle = "CHIEF WOOPOM";

// Leaves colour 10 set, which the plain lines after it rely on. Code that switches to 15 for a
// name or number must set 10 again before it goes on.
void ChiefScreen(Visit& v, std::string_view motif = "||") {
  Header(v, kChiefTitle);
  Divider(v, motif, 6);
  v.door.SetColour(10);
}

void ChiefLines(Visit& v, std::span<const std::string_view> lines) {
  for (std::string_view line : lines) WriteColouredLine(v, line);
}

// A find in the hut offered for a carried slot; true when it was left.
bool ChiefOffer(Visit& v, const ChiefItem& found) {
  // The offered item gets its own copy of the name; bonus and code go over unchanged.
  const OfferedItem item{std::string(found.name), found.bonus, found.code};
  // The comparison turns the answer into a plain yes or no. The dream uses it to decide whether to
  // wait for a key, while the chest ignores it.
  return ItemOffer(v, item, ItemOfferUse::ChiefsFind) == 0;
}

// ---------------------------------------------------------------- the questions

constexpr std::string_view kAnswerName[] = {
    "       I see you have never lost my favorite game!",
};
constexpr std::string_view kAnswerHowMany[] = {
    "       Of my tribe.... Hmmmm.... Chief Woopom dont know.. Can not Count",
};
constexpr std::string_view kAnswerHowLong[] = {
    "       Many.. Many.. Many.. Moons!  Long before Ruvovo Zavured came here",
};
constexpr std::string_view kAnswerZavured[] = {
    "       \"Ruvovo Zavured?  He Chief Woopom's friend!  He bring many trinkets",
    "       to the village, and he come and go in big canoe with many sails.",
    "       One time he give Chief Woopom a \"Boom Stick\".  See, there on wall.",
    "       Old and rusty now, no go boom any more...",
    "       But it make very good canoe paddle!\"",
};
constexpr std::string_view kAnswerIsland[] = {
    "       Chief Woopom tells you all he knows about the island.  It is not",
    "       much: the chief does not get out of the village very often.  Still,",
    "       you learn a little from him.",
};
constexpr std::string_view kAnswerBlackIsland[] = {
    "       Chief Woopom's face grows sad.  \"Long ago my people bury their",
    "       ancestors on small island far across the water.  Then come evil",
    "       pirate with many men and big boom sticks.  He take burial island",
    "       for his fortress, and no native go there to honour the dead again.\"",
};

// The colour is set here because the answers carry no colour codes, and the wait at the end keeps
// them on the screen before the menu is drawn again.
void ChiefSays(Visit& v, std::span<const std::string_view> lines) {
  v.door.SetColour(10);
  ChiefLines(v, lines);
  Pause(v);
}

void ChiefAskName(Visit& v) { ChiefSays(v, kAnswerName); }
void ChiefAskHowMany(Visit& v) { ChiefSays(v, kAnswerHowMany); }
void ChiefAskHowLong(Visit& v) { ChiefSays(v, kAnswerHowLong); }
void ChiefAskZavured(Visit& v) { ChiefSays(v, kAnswerZavured); }

// The only question that pays: 0..9 experience, so an asking may give nothing. No daily flag
// guards it, and each asking draws afresh.
void ChiefAskIsland(Visit& v) {
  AddPurse(v, Purse::Experience, Random(v, 10));
  ChiefSays(v, kAnswerIsland);
}

// The ruler is read once, before anything is written, so both places in the answer show the same
// name. This answer does its own writing instead of using ChiefSays, because the name goes in the
// middle of the text and in another colour.
void ChiefAskBlackIsland(Visit& v) {
  const std::string ruler = BlackIsleRulerNow();
  v.door.SetColour(11);
  ChiefLines(v, kAnswerBlackIsland);
  WriteColoured(v, "`!       The Ruvovo is known as ");
  v.door.SetColour(15);
  WriteColouredLine(v, ruler);
  // The name before this left colour 15 set, so this line and the next open with a colour code of
  // their own.
  WriteColouredLine(v, "`!       Maybe someday an explorer like yourself will become");
  WriteColoured(v, "`!       powerful enough to defeat ");
  v.door.SetColour(15);
  WriteColoured(v, ruler);
  WriteColouredLine(v, "`! and revenge our ancestors!");
  Pause(v);
}

void ChiefAskDraw(Visit& v) {
  ChiefScreen(v);
  WriteColouredLine(v, "       You decide to ask");
  WriteColouredLine(v, "");
}

// The key letter is also the first letter of the label, so the text beside it starts with the
// second letter: W and "here did you" read as one word. Each row needs a letter no other row uses.
// The last row has no handler and is the way back to the village.
constexpr MenuItem kAskRows[] = {
    {"W", "here did you get the name Woopom?", ChiefAskName},
    {"H", "ow many Natives Live on the Island?", ChiefAskHowMany},
    {"T", "ell me more about this Island", ChiefAskIsland},
    {"A", "sk Chief Woopom how long his tribe has been on this island?", ChiefAskHowLong},
    {"D", "read Ruvovo Zavured, Tell me about him", ChiefAskZavured},
    {"S", "o, What do you know about the Black Island?", ChiefAskBlackIsland},
    {"R", "eturn to the Village", nullptr, true},
};

constexpr Menu kAskMenu{.draw = ChiefAskDraw, .rows = kAskRows};

// ---------------------------------------------------------------- the pipe

constexpr std::string_view kPipeLines[] = {
    "       Chief Woopom reaches behind him and brings out a long carved pipe.",
    "       He drops a strange dark nut into its bowl and lights it with a stick",
    "       from the fire.  After a few puffs he hands the pipe to you.",
    "       \"Breathe in deep... hold... long time,\" he says.  You draw the sweet",
    "       smoke in as deeply as you can and hold your breath.",
    "",
};

// Ends with an empty line because ChiefShrinkingDream goes on writing below it on the same screen.
constexpr std::string_view kShrinkingDream[] = {
    "       The walls of the hut grow taller and taller... or are you getting",
    "       smaller?  Soon you are no bigger than a mouse.  Something in the",
    "       corner of the hut catches your eye, and you scurry over to it.",
    "",
};
constexpr std::string_view kFallingDream[] = {
    "       As you hold the smoke in, the hut begins to spin around you.",
    "       The chief's face stretches and melts like wax in the sun, and the",
    "       drums of the village grow louder and louder...",
    "       Then everything goes black.",
    "       You are falling... falling... through an endless dark sky, the",
    "       wind roaring in your ears.  You reach out for something to hold",
    "       on to, but there is nothing there.",
    "       The ground rushes up to meet you and you hit your head hard.",
    "",
    "       You wake up on the floor of the hut with a knot on your head",
    "       the size of a coconut.  Chief Woopom is chuckling to himself.",
};
constexpr std::string_view kSpearDream[] = {
    "       The chief grabs for the pipe and it snaps in two in your hands!",
    "       He leaps to his feet screaming, and warriors rush into the hut with",
    "       their spears raised.  They drag you outside and lift you high over",
    "       the great fire, the spear points pricking at your back...",
    "",
    "       You wake up screaming, sitting in the cold ashes of the fire pit,",
    "       while Chief Woopom rolls on the floor with laughter.",
};
constexpr std::string_view kNothingHappens[] = {
    "       You wait a few moments but nothing happens!",
    "       Man, Chief Woopom must have used up the whole Nut!",
};
constexpr std::string_view kWalkingDream[] = {
    "       You stand up, thank the chief and walk out of his hut into the",
    "       village.  The women giggle and point, the children run away",
    "       shrieking and the warriors shake their heads.  You look down and",
    "       see that you are not wearing a stitch of clothing!",
    "",
    "       You wake with a start, still sitting in the chief's hut and still",
    "       holding his pipe.  You check quickly... your clothes are still on.",
};

// Called by ChiefDream after the dream's lines are shown. It writes the find, offers it, then
// shows the waking screen and waits for its own key, since ChiefDream returns without waiting.
void ChiefShrinkingDream(Visit& v) {
  const ChiefItem& found = kDreamItems[Random(v, 10)];
  WriteColoured(v, "       Wow.. you find a ");
  v.door.SetColour(15);
  WriteColoured(v, found.name);
  v.door.SetColour(10);
  WriteColouredLine(v, "! You struggle to lift it.");
  WriteColouredLine(v, "       Man, its heavy!");
  // A find that was left gets a wait of its own before the waking screen; one that was taken goes
  // straight on.
  if (ChiefOffer(v, found)) Pause(v);
  ChiefScreen(v, "=+");
  WriteColouredLine(v, "       You awake lying on your back looking at the roof of the hut!");
  WriteColouredLine(v, "       Man, what a weird dream!");
  Pause(v);
}

// A dream of the pipe: its lines on a screen of their own, then the
// experience it gives (20..119) or the question it asks.
struct Dream {
  std::span<const std::string_view> lines;
  bool givesExperience;
  // When set, this function takes over the rest of the dream, its last key wait included, and
  // givesExperience is not looked at.
  void (*then)(Visit&) = nullptr;
};
// ChiefsPipe draws the index with Random(v, 5), so a new dream also needs that number raised.
constexpr Dream kDreams[] = {
    {kShrinkingDream, false, ChiefShrinkingDream},
    {kFallingDream, true},
    {kSpearDream, true},
    {kNothingHappens, false},
    {kWalkingDream, true},
};

void ChiefDream(Visit& v, const Dream& dream) {
  ChiefScreen(v);
  ChiefLines(v, dream.lines);
  // Returning here avoids a second wait, as the function called has already done its own.
  if (dream.then) {
    dream.then(v);
    return;
  }
  if (dream.givesExperience) {
    // The draw gives 0..99, so the sum stays within 20..119; a draw of 35 gives 55.
    const int gain = Random(v, 100) + 20;
    AddPurse(v, Purse::Experience, gain);
    WriteColoured(v, "       You Gain ");
    v.door.SetColour(15);
    WriteColoured(v, LongToText(gain));
    v.door.SetColour(10);
    WriteColouredLine(v, " Experience!");
  }
  Pause(v);
}

// ---------------------------------------------------------------- the game

struct GameGain {
  // Starts with a space because it is joined directly to the amount.
  std::string_view shown;
  // Tells which of the next two fields counts: the purse when true, the stat when false. The other
  // holds a filler value that is not read.
  bool inPurse;
  Purse purse;
  Stat stat;
  // The amount is base plus a draw below spread: 51 and 200 give 51..250, 1 and 2 give 1 or 2.
  int base;
  int spread;
};
// A win pays all four rows, in this order, not one of them. Level in the first two rows and Gold
// in the last two are the fillers.
constexpr GameGain kGameReward[] = {
    {" Experience!", true, Purse::Experience, Stat::Level, 51, 200},
    {" Gold Coins!", true, Purse::Gold, Stat::Level, 51, 200},
    {" Jungle Fights!", false, Purse::Gold, Stat::JungleFightsLeft, 1, 2},
    {" Player Fights!", false, Purse::Gold, Stat::PlayerFightsLeft, 1, 2},
};

constexpr std::string_view kGameLost[] = {
    "     You have not chosen wisely my friend!",
    "     Chief Woopom claps his hands and two huge guards grab you by the arms.",
    "     They drag you outside and tie you to the whipping pole in the middle",
    "     of the village.  While the whole tribe looks on, the chief comes at you",
    "     with a whip and beats you sensless.  You feal much weaker!",
};

// Losing leaves one hit point, takes a hundredth of the experience and lowers the maximum hit
// points by one.
void ChiefGameLost(Visit& v) {
  SetStat(v, Stat::HitPoints, 1);
  const int32_t experience = GetPurse(v, Purse::Experience);
  // Rounds to the nearest whole number: 1234 experience loses 12, and 49 loses nothing because
  // 0.49 rounds to 0.
  AddPurse(v, Purse::Experience, -std::llround(experience * 0.01));
  AddStat(v, Stat::MaxHitPoints, -1);
  ChiefScreen(v);
  ChiefLines(v, kGameLost);
  Pause(v);
}

// Each gain is drawn, added and then shown, row by row, with a single key wait after the last, so
// the whole reward is in place before the caller is asked for anything.
void ChiefGameWon(Visit& v) {
  ChiefScreen(v);
  WriteColouredLine(v, "       You have chose wisely my friend!");
  for (const GameGain& gain : kGameReward) {
    const int amount = gain.base + Random(v, gain.spread);
    if (gain.inPurse) AddPurse(v, gain.purse, amount);
    else AddStat(v, gain.stat, amount);
    WriteColouredLine(v, "       You gain " + LongToText(amount) + std::string(gain.shown));
  }
  Pause(v);
}

}  // namespace

void ChiefQuestions(Visit& v) { (void)RunMenu(v, kAskMenu); }

void ChiefsPipe(Visit& v) {
  v.door.SetColour(10);
  // The level is tested before the daily flag, so an explorer who is turned away here has not used
  // up the day's smoke.
  if (GetStat(v, Stat::Level) < 8) {
    WriteColouredLine(v, "       You no ready for smoke.  You come back when you more expierenced!");
    Pause(v);
    return;
  }
  if (GetStat(v, Stat::ChiefSmokedToday) == 1) {
    ChiefScreen(v);
    WriteColouredLine(v, "       \"Tamatac...\" You crazy!.... One time day enough for any one!");
    WriteColouredLine(v, "       Come back tommorow... We smoke again.");
    Pause(v);
    return;
  }
  // Set before the first key wait, so that hanging up during the smoke does not leave a second try
  // for the same day.
  SetStat(v, Stat::ChiefSmokedToday, 1);
  ChiefScreen(v);
  ChiefLines(v, kPipeLines);
  Pause(v);
  // The dream is drawn only after the key; a caller who leaves at the wait above has had the smoke
  // but no dream.
  ChiefDream(v, kDreams[Random(v, 5)]);
}

void ChiefsGame(Visit& v) {
  v.door.SetColour(10);
  if (GetStat(v, Stat::ChiefGamePlayedToday) == 1) {
    WriteColouredLine(v, "       \"Yonaqa...\" Chief only play once a day. Any more could kill a man!");
    WriteColouredLine(v, "       Come back tommorow... We play again.");
    Pause(v);
    return;
  }
  // Set before the question is asked: a caller who drops the line instead of choosing has used the
  // day's game, with neither loss nor reward.
  SetStat(v, Stat::ChiefGamePlayedToday, 1);
  // The two draws are independent, so both objects can be the same one. That does no harm to the
  // game, which compares item numbers and not names.
  const std::string_view first = kGameObjects[Random(v, 20)];
  const std::string_view second = kGameObjects[Random(v, 20)];
  ChiefScreen(v);
  WriteColouredLine(v, "       Chief Woopom takes two objects out of the chest in the corner.  The");
  WriteColoured(v, "       objects are a ");
  v.door.SetColour(15);
  WriteColoured(v, first);
  v.door.SetColour(10);
  WriteColoured(v, " and a ");
  v.door.SetColour(15);
  WriteColouredLine(v, second);
  v.door.SetColour(10);
  WriteColouredLine(v, "");
  WriteColouredLine(v, "");
  WriteColouredLine(v, "       You chose one.... I chose one.... chose same as me you beaten sensless!");
  WriteColouredLine(v, "       You chose the other and get reward!");
  WriteColouredLine(v, "       So... You chose item 1 or item 2?");
  WriteColouredLine(v, "");
  WriteColoured(v, "       Enter Item Number [1 or 2] : ");
  // Only the keys 1 and 2 are offered, so taking away '0' gives the number 1 or 2 that the
  // comparison below needs.
  const int chosen = AskKey(v, "12") - '0';
  WriteColouredLine(v, std::string(1, static_cast<char>('0' + chosen)));
  // The chief's choice is drawn after the caller's. With 2 chosen, a draw of 1 becomes 2 and
  // matches, which means the beating; a draw of 0 becomes 1 and wins.
  if (Random(v, 2) + 1 == chosen) ChiefGameLost(v);
  else ChiefGameWon(v);
}

void ChiefsChest(Visit& v) {
  v.door.SetColour(10);
  if (GetStat(v, Stat::ChiefTradedToday) == 1) {
    WriteColouredLine(v, "       \"Nagari...\" I am tired....  Come back tommorow... We converse again.");
    Pause(v);
    return;
  }
  // Set before the offer, so leaving the find in the chest still uses up the day's trade.
  SetStat(v, Stat::ChiefTradedToday, 1);
  ChiefScreen(v);
  WriteColouredLine(v, "       Chief Woopom drags a large bamboo chest out from under a pile of");
  WriteColouredLine(v, "       furs.  \"You take what you want,\" he says, \"but you leave something");
  WriteColouredLine(v, "       for Chief Woopom!\"  You kneel down and sift through the junk...");
  WriteColouredLine(v, "");
  // A reference is enough, as the table lasts for the whole program.
  const ChiefItem& found = kChestItems[Random(v, 20)];
  WriteColoured(v, "       Heres something..... ");
  v.door.SetColour(15);
  WriteColouredLine(v, found.name);
  (void)ChiefOffer(v, found);
}
