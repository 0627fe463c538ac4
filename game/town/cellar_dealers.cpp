// The cellar's dealers: an old man who tells what a carried item does and
// swaps one of his seventeen items for one of the player's, and a fortune
// teller who sells a lucky item and a fortune.
//
// Every item goes into its slot through the one item routine (ItemOffer),
// so the old bonus always leaves before the new one arrives.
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

// An item on a dealer's table: the name its row shows, the name stored when
// it is carried, and what it raises.
struct CellarItem {
  // Text for a dealer's display. The old man's entries begin with a colour code, which
  // TradeWithOldMan splits off before padding; the fortune teller's begin with blanks and are
  // written as they stand.
  std::string_view shown;
  // Passed on by CellarOffered with its colour codes and trailing blanks included, so padding
  // typed in the tables becomes part of the offered name.
  std::string_view name;
  // How much the item adds to the statistic picked by code; the tables run from 1 to 300.
  int16_t bonus;
  // Number of the statistic raised, in the same numbering as kStatNames. A code missing from that
  // table makes StatNameOf fall back to its unknown answer.
  int16_t code;
};

// Builds what ItemOffer takes from a table entry. The name is copied into a string of its own and
// the shown text is dropped, since it matters only at the dealer's table.
OfferedItem CellarOffered(const CellarItem& item) {
  return {std::string(item.name), item.bonus, item.code};
}

}  // namespace

// ---------------------------------------------------------------- the old man

namespace {

// The old man.  His first two rows name the items the player carries.
void CellarIdentifyFirst(Visit& v) { IdentifyItem(v, 1); }
// A menu handler receives nothing but the visit, so the slot number is fixed here. IdentifyItem
// takes 1 as the first slot and any other number as the second.
void CellarIdentifySecond(Visit& v) { IdentifyItem(v, 2); }
// The H and W labels stop in mid-sentence, with a blank at the end, because CellarOldManRow adds
// the carried item's name after them. TradeWithOldMan is defined further down, so its declaration
// has to come from an included header.
constexpr MenuItem kOldManRows[] = {
    {.key = "H", .label = "`7               `%(`1H`%)`7ave you ever seen this ",
     .handler = CellarIdentifyFirst},
    {.key = "W", .label = "`7               `%(`1W`%)`7hat about this ", .handler = CellarIdentifySecond},
    {.key = "T", .label = "`7               `%(`1T`%)`7rade with the old man", .handler = TradeWithOldMan},
    {.key = "R", .label = "`7               `%(`@R`%)`7eturn to Black Market", .leaves = true},
};
// Writes one row in three steps: the label without a line end, the item name for H or W, then the
// line end. Keeping the line open is what lets the name follow the label, and the T and R rows
// pass straight to the line end.
void CellarOldManRow(Visit& v, const MenuItem& row) {
  WriteColoured(v, row.label);
  const char key = MenuKeyOf(row.key);
  // The keys tested here must match those in kOldManRows. If a row's key is changed there alone,
  // its item name disappears from the menu.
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
// Takes its keys from the same rows the menu draws, so a row added to kOldManRows reaches the
// prompt as well.
char CellarOldManPrompt(Visit& v) { return CellarMenuPrompt(v, kCellarDecide, kOldManRows); }
constexpr Menu kOldManMenu{.draw = CellarOldManDraw, .rows = kOldManRows, .labelColour = Colour::LightGrey,
                           .prompt = CellarOldManPrompt,
                           .writeRow = CellarOldManRow};

// One key for each entry of kOldManItems, in the same order: 1 is the first, 0 the tenth, A the
// eleventh and G the seventeenth. N must stay out of this string because the trade prompt uses it
// for none.
constexpr std::string_view kTableKeys = "1234567890ABCDEFG";

// Position in this table decides the key, so moving an entry changes which key picks it. Adding
// one needs a new character in kTableKeys and a new array size. Several entries may share a code,
// as the three fort items do with 33.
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
  // Matches CellarItem::code and the number kept in the item's bonus field statistic.
  int code;
  std::string_view text;
};
// Searched from the top by StatNameOf, so the order has no meaning as long as no code appears
// twice. A new code used in an item table needs a line here before the old man can name it.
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
// Stands in for the statistic's name when a code has no entry, and so lands in the middle of the
// sentence IdentifyItem builds.
constexpr std::string_view kUnknownStat =
    "Hmmm.. Thats a good question.. NOTIFY SYSOP! PLEASE NOTE ITEM NAME!";

}  // namespace

void CellarOldMan(Visit& v) { (void)RunMenu(v, kOldManMenu); }

// Looks the code up by a plain search, for example 33 gives "Maximum fort Hit points". The view
// returned points at text that lasts for the whole program, so a caller may keep it.
std::string_view StatNameOf(int code) {
  for (const CellarStatName& s : kStatNames)
    if (s.code == code) return s.text;
  return kUnknownStat;
}

// Tells what the item in the given slot raises and by how much. It reads the two statistics stored
// for that slot rather than searching the item tables, so it does not matter where the item came
// from.
void IdentifyItem(Visit& v, int itemSlot) {
  if (GetStat(v, Stat::IdentificationsLeft) <= 0) {
    constexpr std::string_view kTired[] = {
        "`7       \"The last story wore me out...  Maybe tommorow.  One day you will",
        "`7       understand what its like to be my age...\"",
    };
    CellarShow(v, kTired);
    return;
  }
  // The use is spent before the slot is read, whatever the slot turns out to hold. The test above
  // keeps the count from going below zero.
  AddStat(v, Stat::IdentificationsLeft, -1);
  const bool firstSlot = itemSlot == 1;
  // Code and amount must come from the same slot, which is why both choices hang on firstSlot.
  // Mixing them would describe one item with the other's number.
  const int code = GetStat(v, firstSlot ? Stat::Item1BonusField : Stat::Item2BonusField);
  const int amount = GetStat(v, firstSlot ? Stat::Item1Bonus : Stat::Item2Bonus);
  // A stored code of 33 with an amount of 100 gives "This modifies your Maximum fort Hit points by
  // 100". The text has to be a named string because the array below holds only a view of it.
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

// Shows the table, asks for a key and hands the chosen item to ItemOffer. No gold changes hands
// here. The day's trade is marked as used at the very end, so looking and answering N costs
// nothing.
void TradeWithOldMan(Visit& v) {
  if (GetStat(v, Stat::OldManTradedToday) == 1) {
    constexpr std::string_view kNotNow[] = {
        "`7       The old man seems uniterested in trading with you right now..."};
    CellarShow(v, kNotNow);
    return;
  }
  constexpr std::string_view kLead[] = {"`7       You discover the following items on the table...", ""};
  CellarScreen(v, kLead);
  // The loop index ties the item to its key, and the lookup after the prompt relies on the same
  // pairing.
  for (size_t i = 0; i < kOldManItems.size(); ++i) {
    std::string_view shown = kOldManItems[i].shown;
    std::string lead;
    // A leading colour code is set aside so that its two characters do not count toward the column
    // width. An entry without one would keep an empty lead and take the row's own colour.
    if (shown.size() >= 2 && shown[0] == '`') {
      lead = shown.substr(0, 2);
      shown.remove_prefix(2);
    }
    std::string text(shown);
    // "Watch Spring" has 12 characters and gets 9 blanks. A longer name than 21 would be left
    // whole, not cut.
    if (text.size() < 21) text.resize(21, ' ');
    // The colour goes back in after the key, so the key keeps the row's colour and the name shows
    // in its own.
    WriteColouredLine(v, "`7        " + std::string(1, kTableKeys[i]) + ": " + lead + text);
  }
  WriteColouredLine(v, "");
  // N is added to the allowed keys here and handled before the table lookup, since it has no item
  // behind it.
  const char key = CellarAsk(v, "`7       You decide you are interested in : (N for none) : ",
                             std::string(kTableKeys) + "N");
  if (key == 'N') return;
  // Turns the key back into an index: A is at position 10, the Flask of Water. This depends on
  // CellarAsk returning one of the keys it was given, in upper case, because find has no valid
  // index for another character.
  const CellarItem& item = kOldManItems[kTableKeys.find(key)];
  // Only a nonzero result uses up the day's trade. After a zero the player may come back to the
  // table the same day.
  if (ItemOffer(v, CellarOffered(item), ItemOfferUse::TradeWithOldMan) != 0)
    SetStat(v, Stat::OldManTradedToday, 1);
}

// ---------------------------------------------------------------- the fortune teller

namespace {

// The prices in these labels are plain text. The amounts charged come from kLuckyItemPrice and
// kFortunePrice, so a price change has to be made in both places and in the spoken lines below.
constexpr MenuItem kFortuneTellerRows[] = {
    {.key = "W", .label = "`9                          `%(`1W`%)`7hat is my future to bring? (300g.p)",
     .handler = TellFortune},
    {.key = "D", .label = "`9                          `%(`1D`%)`7o you have any lucky items? (500g.p)",
     .handler = BuyLuckyItem},
    {.key = "N", .label = "`9                          `%(`@N`%)`7othing now you satanic freak!",
     .leaves = true},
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
char CellarFortuneTellerPrompt(Visit& v) { return CellarMenuPrompt(v, kCellarDecide, kFortuneTellerRows); }
constexpr Menu kFortuneTellerMenu{.draw = CellarFortuneTellerDraw, .rows = kFortuneTellerRows,
                                  .labelColour = Colour::LightGrey,
                                  .prompt = CellarFortuneTellerPrompt,
                                  .writeRow = CellarRow};

// Used for both the purse test and the charge, so the two cannot drift apart.
constexpr int32_t kLuckyItemPrice = 500;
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
// The readings differ in length, one line or two, so the table holds spans over the arrays above.
// They are words only: TellFortune prints the chosen one and it sets no statistic.
constexpr std::array<Lines, 15> kFortunes{kFortune1,  kFortune2,  kFortune3,  kFortune4,
                                          kFortune5,  kFortune6,  kFortune7,  kFortune8,
                                          kFortune9,  kFortune10, kFortune11, kFortune12,
                                          kFortune13, kFortune14, kFortune15};

// Opening line shared by three refusals: too little gold, a second item and a second fortune. It
// breaks off at "Before I", so the line after it must carry the sentence on.
constexpr std::string_view kGetOut =
    "`7       Get out of my sight.... You miserable vomitous mass.... Before I";
constexpr std::string_view kNoMoney[] = {
    kGetOut,
    "`7       turn you into a newt... You dont have that kind of money.. LOSER..",
    "",
};

}  // namespace

void CellarFortuneTeller(Visit& v) { (void)RunMenu(v, kFortuneTellerMenu); }

// Sells one random item a day. The checks run from the day's limit to the purse, then the gold is
// taken, and only after that is the item drawn and shown, so the player pays without knowing what
// will come.
void BuyLuckyItem(Visit& v) {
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
  // Exactly 500 is enough. A player turned away here has lost nothing and the day's trade is still
  // open.
  if (GetPurse(v, Purse::Gold) < kLuckyItemPrice) {
    CellarShow(v, kNoMoney);
    return;
  }
  // Payment and the day's mark are set together before the draw, so the item seen cannot be
  // refused in order to draw again.
  AddPurse(v, Purse::Gold, -kLuckyItemPrice);
  SetStat(v, Stat::MagicTradedToday, 1);
  constexpr std::string_view kRummage[] = {
      "`7       The old lady rumages through a large black bag for several seconds",
      "`7       before pulling her hand free and showing you a .... ",
      "",
  };
  CellarScreen(v, kRummage);
  // Random gives 0 up to one less than its limit, here 0 to 14. The 15 must follow the size of
  // kLuckyItems if entries are added or removed.
  const CellarItem& item = kLuckyItems[static_cast<size_t>(Random(v, 15))];
  WriteColouredLine(v, item.shown);
  // Declining leaves the 500 with her and the day's trade used.
  (void)ItemOffer(v, CellarOffered(item), ItemOfferUse::BuyLuckyItem);
}

// Follows the same order as BuyLuckyItem but keeps its own daily mark, so a player may buy both an
// item and a fortune on one day.
void TellFortune(Visit& v) {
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
  if (GetPurse(v, Purse::Gold) < kFortunePrice) {
    CellarShow(v, kNoMoney);
    return;
  }
  // Charged and marked before the reading, so the fortune is already paid for when its text
  // appears.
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
  WriteColouredLine(v, "");
  // The limit of 15 must match the size of kFortunes. The inner span is walked line by line, which
  // handles one-line and two-line fortunes alike.
  for (std::string_view line : kFortunes[static_cast<size_t>(Random(v, 15))]) WriteColouredLine(v, line);
  // The fortune was written line by line, so it needs its own pause before control goes back to
  // the menu.
  Pause(v);
}
