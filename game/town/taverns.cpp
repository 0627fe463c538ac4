// The island's two taverns: the Mended Net in town and the Gutted Shark at
// the docks, with every room of each and what their keys do.
//
// The Mended Net is the friendly one: its table has a conversation board
// and a barmaid who brings drinks (10 g.p.) and meals (25 g.p., which also
// restore every hit point), its minstrels keep a song board, its bartender
// hands out the news, takes announcements and mail and explains the colour
// codes, and its rooms (5000 g.p.) are safe.  The Gutted Shark is the rough
// one: a board of its own, a bar top to scratch into, drinks at a gold
// piece, a one-armed bartender who answers questions and sells the
// whereabouts of other players' islands (island_locations.cpp), a cheap but
// unsafe room (1000 g.p.), and a bouncer at the cellar door who wants the
// password of the control file's CELLARPASS ("MAGPIE" when it names none).
//
// Drinks and meals are bought only with more gold than they cost, rooms
// with at least their price; too little gold changes nothing.  A room taken
// sets Lodging (1 the Mended Net, 2 the Gutted Shark), which decides where
// the next visit wakes and whether the sleeper can be raided, and ends the
// visit.  Each tavern room is a place of the map; the drinks, meals, rooms
// and the bouncer are dialogues run by its routes.
#include "game/town/town.h"

#include <array>
#include <span>

#include "game/combat/combat.h"
#include "game/console/console.h"
#include "game/messages/messages.h"
#include "game/play.h"
#include "game/visit.h"

namespace {

namespace L = Location;

constexpr std::string_view kMendedNetTitle = "MENDED NET TAVERN";
constexpr std::string_view kGuttedSharkTitle = "GUTTED SHARK BAR";

// ---------------------------------------------------------------- the screens

constexpr std::string_view kMendedNetText[] = {
    "       Your spirits lift as you step in out of the street.  The room is",
    "       warm and loud: islanders eat, drink and talk around a long communal",
    "       dining table, and in a corner a band of minstrels plays a merry",
    "       tune.  Behind the bar the bartender polishes a mug and nods to you.",
};
// The key text may carry a colour code, as in "`4G", while kRoutes answers to the bare letter.
// Each letter offered in these place menus has a row for the same place in kRoutes, so a line
// added, dropped or relettered here needs the same change there.
constexpr MenuItem kMendedNetMenu[] = {
    {"S", "it at a table"},
    {"T", "alk to Bartender"},
    {"A", "pproach the singing minstrels"},
    {"`4G", "et a room"},
    {"`%V", "iew yourself"},
    {"`@R", "eturn to town"},
};

constexpr std::string_view kTableText[] = {
    "       You find a place at the long table among friendly voices.  Tales",
    "       of the sea and the jungle go round with the mugs, and a lovely",
    "       barmaid stands close by, waiting to take your order.",
};
constexpr MenuItem kTableMenu[] = {
    {"L", "isten to conversation"}, {"A", "dd to the conversation"}, {"B", "uy a drink"},
    {"O", "rder a meal"},           {"`@R", "eturn to main bar"},
};

constexpr std::string_view kBartenderText[] = {
    "       The bartender stands behind an intricately crafted bar of carved",
    "       island wood.  \"What can I do for you, friend?\" he asks.  \"I hear",
    "       all the news of the island, and I pass on a message or two.\"",
};
constexpr MenuItem kBartenderMenu[] = {
    {"T", "odays News"},         {"Y", "esterdays News"},        {"M", "ake an announcement"},
    {"W", "rite Mail"},          {"C", "olors in conversations"}, {"`4G", "etting a room"},
    {"`@R", "eturn to main bar"},
};

constexpr std::string_view kMinstrelsText[] = {
    "       The minstrels grin as you come near and strike up another verse.",
    "       Their song is made by everyone who passes, a line at a time, and",
    "       anyone who cares to may join in.",
};
constexpr MenuItem kMinstrelsMenu[] = {
    {"L", "isten to minstrels Song"},
    {"J", "oin in song"},
    {"R", "eturn to main bar"},
};

constexpr std::string_view kGuttedSharkText[] = {
    "       Your eyes take a while to get used to the dark.  The room is full of",
    "       the island's bad bloods.  Behind a long bar stands a large man with",
    "       only one arm, and ruffians crowd the tables around you.  At the rear",
    "       a huge rogue with a club guards a door that leads downstairs.",
};
constexpr MenuItem kGuttedSharkMenu[] = {
    {"L", "isten to Conversation"},
    {"A", "dd to the Conversation"},
    {"T", "ake a seat at the bar"},
    {"H", "ead towards the cellar hangout"},
    {"`4G", "et a room"},
    {"`%V", "iew yourself"},
    {"`@R", "eturn to Warehouse and Docks area"},
};

constexpr std::string_view kBarText[] = {
    "       You pull up a stool.  The bar is nothing but a few crab traps with a",
    "       long plank laid across them, and its top is covered with carvings",
    "       and phrases left by those who sat here before you.",
};
constexpr MenuItem kBarMenu[] = {
    {"R", "ead the bar top"},
    {"S", "cratch something into the bar"},
    {"T", "alk with the bartender"},
    {"O", "rder a Drink"},
    {"B", "ribe the bartender into letting you into the rooms"},
    {"A", "sk the bartender about other island locations"},
    {"P", "eak at known island locations"},
    {"L", "ist Explorers"},
    {"`%V", "iew yourself"},
    {"`@G", "o back to main room"},
};

constexpr MenuItem kQuestionsMenu[] = {
    {"H", "ow did you loose your arm?"},
    {"G", "utted Shark? Where did that name come from?"},
    {"I", " want to go downstairs"},
    {"`@R", "eturn to the bar"},
};

// Screens and routes meet only through the Location value in the first field: every place listed
// here has its own rows in kRoutes. The Gutted Shark's bartender passes an empty text, since his
// menu of questions needs no description above it.
constexpr LocationScreen kScreens[] = {
    {L::MendedNet, kMendedNetTitle, "=+", 6, 14, kMendedNetText, "       You decide to", 2, 2, kMendedNetMenu},
    {L::MendedNetTable, kMendedNetTitle, "=+", 6, 14, kTableText, "       You decide to", 2, 2, kTableMenu},
    {L::MendedNetBartender, kMendedNetTitle, "=+", 6, 14, kBartenderText, "       You ask about", 2, 2,
     kBartenderMenu},
    {L::Minstrels, kMendedNetTitle, "=+", 6, 14, kMinstrelsText, "       You decide to", 2, 2, kMinstrelsMenu},
    {L::GuttedShark, kGuttedSharkTitle, "=+", 6, 11, kGuttedSharkText, "       You decide to : ", 11, 9,
     kGuttedSharkMenu},
    {L::GuttedSharkBar, kGuttedSharkTitle, "=+", 6, 11, kBarText, "       You Decide to : ", 11, 9, kBarMenu},
    {L::GuttedSharkBartender, kGuttedSharkTitle, "=+", 6, 11, {}, "       You Ask : ", 11, 9, kQuestionsMenu},
};

// ---------------------------------------------------------------- drinks and meals

// A counter of drinks or meals: its screen, its price, what a purchase
// teaches, and what the barmaid screams at a caller who cannot pay.
struct TavernCounter {
  std::string_view title;
  int dividerColour;
  int textColour;
  std::span<const std::string_view> lines;
  // These letters are for show as far as the purchase goes. TavernOrder picks out N, and S where
  // refusalScreen is set; which drink or meal was asked for changes neither price nor gain.
  std::span<const MenuItem> options;
  // Counted from one: TavernCounterScreen prints one line fewer than this, so 1 adds no blank line
  // and 2 adds one.
  int blanksBeforePrompt;
  int32_t price;          // bought only with more gold than this
  // Random(n) is relied on to give 0 to n-1, so the gain runs from gainBase to gainBase +
  // gainRange - 1. A range of 30 with a base of 1 gives 1 to 30 points.
  int gainRange;          // Experience += Random(gainRange) + gainBase
  int gainBase;
  // The draw is fixed at Random(10) and does not look at the size of this list, so a shorter list
  // would be read past its end and the lines after the tenth would not be shown.
  std::span<const std::string_view> messages;   // ten, by Random(10)
  bool meal;              // restores HitPoints to MaxHitPoints
  // Also switches on the S answer that gets the player beaten, so setting it for another counter
  // changes more than the look of the refusal.
  bool refusalScreen;     // the refusal on a screen of its own
  std::array<std::string_view, 2> refusal;
};

constexpr std::string_view kGuttedSharkDrinkText[] = {
    "       That will be a Gold peice Mate...HAR HAR... Its so cheap cause we",
    "       take it straight from Ridev Iverid Eduroro own warehouse! HAR.. HAR",
    "       What he dont know dont hurt em! So, What will it be Mate?",
};
constexpr MenuItem kGuttedSharkDrinks[] = {
    {"A", "le"},
    {"W", "hisky"},
    {"G", "utted Shark Special"},
    {"R", "um"},
    {"N", "othing Thanks"},
    {"S", "toutly Refuse to pay anyone who steals from Ridev Iverid Eduroro"},
};
// Keep exactly ten lines here, as in the two lists below; TavernOrder draws an index from 0 to 9
// without checking the length.
constexpr std::string_view kGuttedSharkDrinkMessages[] = {
    "       The drink leaves you with a warm and fuzzy feeling.",
    "       The drink was a little stronger than you expected.",
    "       The drink did not set well in your stomach.",
    "       That one burned going down!",
    "       Pretty Good. Maybe another...",
    "       Just like grandpa used to make.",
    "       That must have been made during the inquisition.",
    "       Nothing like a good drink after a hard day.",
    "       Man, that was Great!",
    "       Boy, that was good, but I am still thirsty!",
};
constexpr std::string_view kMendedNetDrinkMessages[] = {
    "       The drink leaves you with a warm and fuzzy feeling.",
    "       The drink was quite satisfying.",
    "       The drink did not set well in your stomach.",
    "       That one burned going down!",
    "       Pretty Good. Maybe another...",
    "       Just like grandpa used to make.",
    "       That must have been made during the inquisition.",
    "       Nothing like a good drink after a hard day.",
    "       Man, that was Great!",
    "       Boy, that was good, but I am still thirsty!",
};
// The price in this text is plain wording. What is charged is the price field of
// kMendedNetCounter, so the two have to be changed together; the meal text and the room offers are
// tied to their prices in the same way.
constexpr std::string_view kMendedNetDrinkText[] = {
    "        You flag down a barmaid as she scurries past and ask for a drink.",
    "        \"Well, what would you like? They cost 10 g.p. each.\" ",
};
constexpr MenuItem kMendedNetDrinks[] = {
    {"A", "le"}, {"C", "ider"}, {"B", "randy"}, {"W", "ine"}, {"N", "othing Thanks"},
};
constexpr std::string_view kMealText[] = {
    "       You flag down a barmaid as she scurries past and ask to order a meal.",
    "       \"Well, what would you like? They cost 25 g.p each and all meals come",
    "       with potatoes and your choice of vegtable or salad.\" she says.",
};
constexpr MenuItem kMeals[] = {
    {"R", "oast Mutton"}, {"B", "asted Venison"}, {"S", "teak"}, {"V", "egetable platter"}, {"N", "othing Thanks"},
};
constexpr std::string_view kMealMessages[] = {
    "       The meal was scrumption, and left you feealing warm and filled.",
    "       The meal was quite satisfying, but not quite like mom made.",
    "       The meal did not set well in your stomach.",
    "       That was excellent. My complements to the chef.",
    "       The meal was delicious. Where can I get desert",
    "       What a delightful recipe I must get a copy from the chef.",
    "       Tasty... But, not so much garlic next time.",
    "       Man, that was so good I could do with seconds!",
    "       Mmmmm.. Mmmmm... I will have to come here more often.",
    "       Tasty... But, a little overcooked.",
};

// The first half of a sentence that each counter's second refusal line finishes, so a change of
// wording here must still read on into all three endings.
constexpr std::string_view kRipOff = "       \"What are you trying to do? Rip me off? You do not have enough";

// With a price of 1 the player needs at least 2 gold pieces, and the gain is 1 to 3 experience.
// This is the one counter with refusalScreen set.
constexpr TavernCounter kGuttedSharkCounter{
    kGuttedSharkTitle, 7, 11, kGuttedSharkDrinkText, kGuttedSharkDrinks, 2, 1, 3, 1,
    kGuttedSharkDrinkMessages, false, true,
    {kRipOff, "       money for a drink...Let alone a tip!!\" screams the barmaid."}};
// A price of 10 asks for at least 11 gold pieces in the purse; the gain is 1 to 30 experience.
constexpr TavernCounter kMendedNetCounter{
    kMendedNetTitle, 6, 14, kMendedNetDrinkText, kMendedNetDrinks, 1, 10, 30, 1,
    kMendedNetDrinkMessages, false, false,
    {kRipOff, "       money for a drink...Let alone a tip!!\" screams the barmaid."}};
// A price of 25 asks for at least 26 gold pieces; the gain is 2 to 41 experience, and the meal
// flag brings the hit points back to their maximum.
constexpr TavernCounter kMealCounter{
    kMendedNetTitle, 6, 14, kMealText, kMeals, 1, 25, 40, 2,
    kMealMessages, true, false,
    {kRipOff, "       money for a crumb...Let alone a meal!!\" screams the barmaid. "}};

// Draws the whole counter from its table entry and hands back the key without judging it;
// TavernOrder decides what the key means.
char TavernCounterScreen(Visit& v, const TavernCounter& c) {
  Header(v, c.title);
  Divider(v, "=+", c.dividerColour);
  v.door.SetColour(c.textColour);
  for (std::string_view line : c.lines) WriteColouredLine(v, line);
  WriteColouredLine(v, "");
  MenuRows(v, c.options, 2);
  // Starts at 1 on purpose of the count: a value of 2 runs the loop once, a value of 1 not at all.
  for (int i = 1; i < c.blanksBeforePrompt; ++i) WriteColouredLine(v, "");
  return Prompt(v);
}

// The Gutted Shark's S: the bartender takes it for a threat.
void TavernBeatenScreen(Visit& v) {
  Header(v, kGuttedSharkTitle);
  Divider(v, "=+", 6);
  v.door.SetColour(11);
  WriteColouredLine(v, "       \"Threatening to tell Zavured on us, are ya?\" growls the bartender.");
  WriteColouredLine(v, "       Before you can answer, strong hands grab you from behind.  You are");
  WriteColouredLine(v, "       beaten senseless, and hours later you wake up among the barrels");
  WriteColouredLine(v, "       on the dock.");
  WriteColouredLine(v, "");
  // The figure 1 is written out in the text below and not read from the player, so it must agree
  // with the value TavernOrder sets before this screen is shown. The colour changes to 15 for the
  // figure alone and then back to 11.
  WriteColoured(v, "       Your Hit Points have been reduced to ");
  v.door.SetColour(15);
  WriteColoured(v, "1");
  v.door.SetColour(11);
  WriteColouredLine(v, "!");
}

// One routine serves all three counters, and the order of its checks matters: declining comes
// first and costs nothing, then the Gutted Shark's S, then the money, and only then the purchase.
// The player therefore sees the menu and chooses before learning that the purse is too light.
void TavernOrder(Visit& v, const TavernCounter& c) {
  const char key = TavernCounterScreen(v, c);
  if (key == 'N') return;
  // The flag has to be tested along with the key, because S is also the steak on the meal menu;
  // without it, ordering a steak would end in a beating. The branch stands before the money check,
  // so a player without gold is beaten as well, and no gold is taken.
  if (c.refusalScreen && key == 'S') {
    // Hit points are set to 1 whatever they were before, so the player is left alive. The first
    // function makes the change and the second only tells of it.
    ApplyThenTell(v, [&] { SetStat(v, Stat::HitPoints, 1); }, [&] { TavernBeatenScreen(v); });
    return;
  }
  // Having exactly the price is not enough: with 10 gold pieces a 10 g.p. drink is refused, with
  // 11 it is sold and 1 is left. A purchase here can therefore never empty the purse. TavernRent
  // compares differently.
  if (GetPurse(v, Purse::Gold) <= c.price) {
    // The Gutted Shark's refusal gets a header and divider of its own; at the Mended Net the two
    // lines simply follow the prompt on the counter's screen.
    if (c.refusalScreen) {
      Header(v, c.title);
      Divider(v, "=+", c.dividerColour);
    }
    v.door.SetColour(c.textColour);
    for (std::string_view line : c.refusal) WriteColouredLine(v, line);
    Pause(v);
    return;
  }
  // Paid and given at once, before the first wait: the gain told on the
  // next screen line is the purchase's, not a second event.
  const std::string_view message = c.messages[static_cast<size_t>(Random(v, 10))];
  // Drawn once, before the purchase, and kept: the same number is added to Experience and printed
  // afterwards. Drawing again for the text would show a gain the player did not get.
  const int gain = Random(v, c.gainRange) + c.gainBase;
  ApplyThenTell(
      v,
      [&] {
        AddPurse(v, Purse::Gold, -c.price);
        AddPurse(v, Purse::Experience, gain);
        // Sets the hit points to the maximum instead of adding to them, so the result does not
        // depend on how badly hurt the player was.
        if (c.meal) SetStat(v, Stat::HitPoints, GetStat(v, Stat::MaxHitPoints));
      },
      [&] {
        v.door.SetColour(c.textColour);
        WriteColouredLine(v, message);
      });
  WriteColouredLine(v, "       You gain " + LongToText(gain) + " experience");
  if (c.meal) WriteColouredLine(v, "       Your Hit points are replenished");
  Pause(v);
}

// ---------------------------------------------------------------- the rooms

struct TavernRoom {
  std::string_view title;
  int textColour;
  // An offer of two lines leaves the third entry empty, and TavernRent skips empty entries so that
  // no stray blank line appears.
  std::array<std::string_view, 3> offer;
  std::string_view question;
  int32_t price;   // at least this much gold
  std::string_view refusal;
  std::string_view laugh;
  // Written to Stat::Lodging as it stands, so each room must carry the value of its own tavern.
  int16_t lodging;
};

constexpr TavernRoom kGuttedSharkRoom{
    kGuttedSharkTitle, 11,
    {"       \"You want a room eh?... Alright.. But sometimes its not that safe",
     "       around here... Take your own Chances! That will be 1000 g.p.", ""},
    "       Well, want the room or not? (y/N): ", 1000,
    "       Get out of hear you cheat... Before I beat ya to a pulp!",
    "       \"Pleasant Dreams... Mate!\" he laughs. ", kLodgingGuttedShark};
constexpr TavernRoom kMendedNetRoom{
    kMendedNetTitle, 14,
    {"       \"You want a room eh?... Well, alright we have a few left... That",
     "       will be 5000 g.p. for the night.  That may seem a little steep,",
     "       but noone has ever been attacked or killed here!\" He exclaims."},
    "       You want the room or not? (y/N): ", 5000,
    "       Get out of hear you cheat... You dont have that kind of money!",
    "       \"Pleasant Dreams... Mate!\" he bellows. ", kLodgingMendedNet};

// Asks first and looks at the purse afterwards, so a player who cannot pay still hears the offer.
// Both ways out before the payment leave gold, Lodging and the visit untouched.
void TavernRent(Visit& v, const TavernRoom& room) {
  Header(v, room.title);
  Divider(v, "=+", 6);
  v.door.SetColour(room.textColour);
  for (std::string_view line : room.offer)
    if (!line.empty()) WriteColouredLine(v, line);
  WriteColouredLine(v, "");
  WriteColoured(v, room.question);
  const char answer = UpperKey(v.door.WaitKey());
  WriteColouredLine(v, "");
  // Only Y, in either case, takes the room. Every other key declines without a further message or
  // wait.
  if (answer != 'Y') return;
  // Unlike the drinks, exactly the price is enough: a player with 1000 gold pieces gets the Gutted
  // Shark's room and is left with 0.
  if (GetPurse(v, Purse::Gold) < room.price) {
    WriteColouredLine(v, "");
    WriteLineInColour(v, room.refusal, 4);
    Pause(v);
    return;
  }
  ApplyThenTell(
      v,
      [&] {
        // Payment, Lodging and the end of the visit belong to one step. Split up, they could leave
        // a player who has paid without the room, or one who has the room and goes on playing.
        AddPurse(v, Purse::Gold, -room.price);
        SetStat(v, Stat::Lodging, room.lodging);
        v.ended = true;
      },
      [&] {
        WriteColouredLine(v, "");
        WriteColouredLine(v, "       The bartender takes your money and hands you the key to your room.");
        WriteColouredLine(v, room.laugh);
        WriteColouredLine(v, "       You find your room and retire for the night.");
        WriteColouredLine(v, "");
        WriteColouredLine(v, "       RETURNING YOU TO THE BBS");
        WriteColouredLine(v, "");
      });
}

// ---------------------------------------------------------------- the Gutted Shark's bartender

void TavernAnswer(Visit& v, std::span<const std::string> lines) {
  // The lines are std::string, not string_view as in the text tables, because TavernDownstairs
  // puts one together at run time. The span only refers to the caller's array, which outlives this
  // call.
  Header(v, "GUTTED SHARK");
  Divider(v, "=+", 6);
  v.door.SetColour(11);
  for (const std::string& line : lines) WriteColouredLine(v, line);
  Pause(v);
}

void TavernArm(Visit& v) {
  const std::string lines[] = {"       Well Mate... A giant great White Bit it off!",
                               "       Not a pretty sight either I might add."};
  TavernAnswer(v, lines);
}

void TavernName(Visit& v) {
  const std::string lines[] = {"       Gutted Shark... Thats the only good kind of Shark!"};
  TavernAnswer(v, lines);
}

void TavernDownstairs(Visit& v) {
  const std::string lines[] = {"       You look like the type we want around here....",
                               "       The password is \"" + CellarPassword(v) + "\" but, I dont let just",
                               "       anyone down there!"};
  TavernAnswer(v, lines);
}

// The S of the bar: what the new line is scratched with gives its colour.
void TavernScratch(Visit& v) {
  Header(v, kGuttedSharkTitle);
  Divider(v, "=+", 6);
  v.door.SetColour(7);
  WriteColouredLine(v, "       What do you wish to scratch on the bar with?");
  WriteColouredLine(v, "");
  WriteColouredLine(v, "       1.  A Knife");
  WriteColouredLine(v, "       2.  A Piece of Coal");
  WriteColouredLine(v, "       3.  A Piece of Chalk");
  WriteColouredLine(v, "");
  char key = 0;
  // Repeats until 1, 2 or 3 is pressed; there is no key for leaving without a choice. The line
  // ended after each key lets the prompt start afresh on the next round.
  for (;;) {
    WriteColoured(v, "       Enter Choice: ");
    key = v.door.WaitKey();
    WriteColouredLine(v, "");
    if (KeyInSet("123", key)) break;
  }
  // The loop above guarantees an index of 0 to 2: key '2' gives '2' - '1' = 1 and so "=7". A
  // fourth tool needs a menu line, its digit in the accepted set and a marker here.
  static constexpr std::string_view kMarkers[] = {"=6", "=7", "=%"};
  AddToBoard(v, Board::BarTop, kMarkers[key - '1']);
}

// ---------------------------------------------------------------- routes

template <Board B>
void TavernRead(Visit& v) {
  ShowBoard(v, B);
}
// The board is a template parameter, not an argument, because Enter in kRoutes is given a function
// that takes only the Visit. Each board thus gets a function of its own, and the same goes for
// TavernRead.
template <Board B>
void TavernAdd(Visit& v) {
  AddToBoard(v, B);
}

void TavernTodaysNews(Visit& v) { ReadNews(v, kTodayNews); }
void TavernYesterdaysNews(Visit& v) { ReadNews(v, kYesterdayNews); }

// Already has the shape of a route action, taking the next place and returning one, so it stands
// in kRoutes without Enter. Returning next unchanged keeps the player at the bar.
Place TavernPeek(Visit& v, Place next) {
  PeekIslandLocations(v);
  return next;
}

// A row gives the place, the key, the action and the place that follows. Rows with nullptr only
// move the player; rows with an action name their own place, so the player comes back to the same
// screen. Letters count per place: R leads back from most rooms, but at the Gutted Shark's bar it
// reads the bar top and G leads back.
constexpr Route kRoutes[] = {
    {L::MendedNet, 'S', nullptr, L::MendedNetTable},
    {L::MendedNet, 'T', nullptr, L::MendedNetBartender},
    {L::MendedNet, 'A', nullptr, L::Minstrels},
    {L::MendedNet, 'G', Enter<MendedNetRoom>, L::MendedNet},
    {L::MendedNet, 'V', ShowStatusRoute, L::MendedNet},
    {L::MendedNet, 'R', nullptr, L::MainStreet},

    {L::MendedNetTable, 'L', Enter<TavernRead<Board::MendedNetTable>>, L::MendedNetTable},
    {L::MendedNetTable, 'A', Enter<TavernAdd<Board::MendedNetTable>>, L::MendedNetTable},
    {L::MendedNetTable, 'B', Enter<MendedNetDrink>, L::MendedNetTable},
    {L::MendedNetTable, 'O', Enter<MendedNetMeal>, L::MendedNetTable},
    {L::MendedNetTable, 'R', nullptr, L::MendedNet},

    {L::MendedNetBartender, 'T', Enter<TavernTodaysNews>, L::MendedNetBartender},
    {L::MendedNetBartender, 'Y', Enter<TavernYesterdaysNews>, L::MendedNetBartender},
    {L::MendedNetBartender, 'M', Enter<MakeAnnouncement>, L::MendedNetBartender},
    {L::MendedNetBartender, 'W', Enter<WriteMail>, L::MendedNetBartender},
    {L::MendedNetBartender, 'C', Enter<ColourHelp>, L::MendedNetBartender},
    {L::MendedNetBartender, 'G', Enter<MendedNetRoom>, L::MendedNetBartender},
    {L::MendedNetBartender, 'R', nullptr, L::MendedNet},

    {L::Minstrels, 'L', Enter<TavernRead<Board::MendedNetSong>>, L::Minstrels},
    {L::Minstrels, 'J', Enter<TavernAdd<Board::MendedNetSong>>, L::Minstrels},
    {L::Minstrels, 'R', nullptr, L::MendedNet},

    {L::GuttedShark, 'L', Enter<TavernRead<Board::GuttedShark>>, L::GuttedShark},
    {L::GuttedShark, 'A', Enter<TavernAdd<Board::GuttedShark>>, L::GuttedShark},
    {L::GuttedShark, 'T', nullptr, L::GuttedSharkBar},
    {L::GuttedShark, 'H', Enter<CellarBouncer>, L::GuttedShark},
    {L::GuttedShark, 'G', Enter<GuttedSharkRoom>, L::GuttedShark},
    {L::GuttedShark, 'V', ShowStatusRoute, L::GuttedShark},
    {L::GuttedShark, 'R', nullptr, L::WarehouseArea},

    {L::GuttedSharkBar, 'R', Enter<TavernRead<Board::BarTop>>, L::GuttedSharkBar},
    {L::GuttedSharkBar, 'S', Enter<TavernScratch>, L::GuttedSharkBar},
    {L::GuttedSharkBar, 'T', nullptr, L::GuttedSharkBartender},
    {L::GuttedSharkBar, 'O', Enter<GuttedSharkDrink>, L::GuttedSharkBar},
    {L::GuttedSharkBar, 'B', RoomsRaidRoute, L::GuttedSharkBar},
    {L::GuttedSharkBar, 'A', Enter<IslandLocationService>, L::GuttedSharkBar},
    {L::GuttedSharkBar, 'P', TavernPeek, L::GuttedSharkBar},
    {L::GuttedSharkBar, 'L', ListPlayersRoute, L::GuttedSharkBar},
    {L::GuttedSharkBar, 'V', ShowStatusRoute, L::GuttedSharkBar},
    {L::GuttedSharkBar, 'G', nullptr, L::GuttedShark},

    {L::GuttedSharkBartender, 'H', Enter<TavernArm>, L::GuttedSharkBartender},
    {L::GuttedSharkBartender, 'G', Enter<TavernName>, L::GuttedSharkBartender},
    {L::GuttedSharkBartender, 'I', Enter<TavernDownstairs>, L::GuttedSharkBartender},
    {L::GuttedSharkBartender, 'R', nullptr, L::GuttedSharkBar},
};

constexpr PlaceTable kTaverns{kScreens, kRoutes};

// Limits both the word from the settings and the word typed at the door. They must share one
// limit: if the settings' word could be longer than the input, no player could ever enter it.
constexpr size_t kPasswordLength = 10;

}  // namespace

// The table is a constant of this file that lasts as long as the program, so the reference handed
// out stays valid.
const PlaceTable& TavernPlaces() { return kTaverns; }

std::string CellarPassword(const Visit& v) {
  // The control file's reader has taken the blanks around the word away; a
  // CELLARPASS line without a word leaves the door's own password.
  const std::string word = UpperText(v.door.settings().cellarPassword);
  if (word.empty()) return "MAGPIE";
  // A shorter word passes through whole, while a longer one loses its tail: BLACKPEARLS, with
  // eleven letters, becomes BLACKPEARL. The result is never empty, which CellarBouncer depends on.
  return word.substr(0, kPasswordLength);
}

// These five give each counter and room the plain Visit signature that Enter needs. kRoutes names
// them before this point, so their declarations have to come from a header.
void GuttedSharkDrink(Visit& v) { TavernOrder(v, kGuttedSharkCounter); }
void MendedNetDrink(Visit& v) { TavernOrder(v, kMendedNetCounter); }
void MendedNetMeal(Visit& v) { TavernOrder(v, kMealCounter); }
void GuttedSharkRoom(Visit& v) { TavernRent(v, kGuttedSharkRoom); }
void MendedNetRoom(Visit& v) { TavernRent(v, kMendedNetRoom); }

// The player has one try. Whether the word is right or wrong, the route for H names the Gutted
// Shark as the next place, so that is where the player stands afterwards.
void CellarBouncer(Visit& v) {
  Header(v, kGuttedSharkTitle);
  // The first seven characters of the divider text give way to the colour code and five blanks.
  // The text must have at least seven characters, since substr throws when its start lies beyond
  // the end.
  WriteColouredLine(v, "`6     " + DividerText("=+").substr(7));
  WriteColouredLine(v, "`7     As you approach the door the Bouncer Blocks your path...");
  WriteColouredLine(v, "`7     \"You want down here eh? Well then whats the password?");
  WriteColouredLine(v, "");
  WriteColoured(v, "       ");
  const std::string word = UpperText(v.door.ReadLine(static_cast<int>(kPasswordLength)));
  // Both words are in capitals, so upper and lower case make no difference. Just pressing Enter
  // cannot open the door, because CellarPassword always returns at least one character.
  if (word == CellarPassword(v)) {
    EnterCellar(v);
    return;
  }
  WriteColouredLine(v, "");
  WriteColouredLine(v, "`7     Upon hearing those words the Bouncer laughs in your face");
  WriteColouredLine(v, "`7     \"Ha...Ha... Get a real life LOSER! Go talk to the Bartender!\"");
  Pause(v);
}
