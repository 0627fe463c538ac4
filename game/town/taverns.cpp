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
#include "game/sea/sea.h"
#include "game/town/town.h"

#include <array>
#include <span>

#include "game/combat/combat.h"
#include "game/console/console.h"
#include "game/messages/messages.h"
#include "game/visit/play.h"
#include "game/visit/visit.h"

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
constexpr MenuItem kMendedNetMenu[] = {
    {.key = "S", .label = "it at a table"},
    {.key = "T", .label = "alk to Bartender"},
    {.key = "A", .label = "pproach the singing minstrels"},
    {.key = "`4G", .label = "et a room"},
    {.key = "`%V", .label = "iew yourself"},
    {.key = "`@R", .label = "eturn to town"},
};

constexpr std::string_view kTableText[] = {
    "       You find a place at the long table among friendly voices.  Tales",
    "       of the sea and the jungle go round with the mugs, and a lovely",
    "       barmaid stands close by, waiting to take your order.",
};
constexpr MenuItem kTableMenu[] = {
    {.key = "L", .label = "isten to conversation"},
    {.key = "A", .label = "dd to the conversation"},
    {.key = "B", .label = "uy a drink"},
    {.key = "O", .label = "rder a meal"},
    {.key = "`@R", .label = "eturn to main bar"},
};

constexpr std::string_view kBartenderText[] = {
    "       The bartender stands behind an intricately crafted bar of carved",
    "       island wood.  \"What can I do for you, friend?\" he asks.  \"I hear",
    "       all the news of the island, and I pass on a message or two.\"",
};
constexpr MenuItem kBartenderMenu[] = {
    {.key = "T", .label = "odays News"},
    {.key = "Y", .label = "esterdays News"},
    {.key = "M", .label = "ake an announcement"},
    {.key = "W", .label = "rite Mail"},
    {.key = "C", .label = "olors in conversations"},
    {.key = "`4G", .label = "etting a room"},
    {.key = "`@R", .label = "eturn to main bar"},
};

constexpr std::string_view kMinstrelsText[] = {
    "       The minstrels grin as you come near and strike up another verse.",
    "       Their song is made by everyone who passes, a line at a time, and",
    "       anyone who cares to may join in.",
};
constexpr MenuItem kMinstrelsMenu[] = {
    {.key = "L", .label = "isten to minstrels Song"},
    {.key = "J", .label = "oin in song"},
    {.key = "R", .label = "eturn to main bar"},
};

constexpr std::string_view kGuttedSharkText[] = {
    "       Your eyes take a while to get used to the dark.  The room is full of",
    "       the island's bad bloods.  Behind a long bar stands a large man with",
    "       only one arm, and ruffians crowd the tables around you.  At the rear",
    "       a huge rogue with a club guards a door that leads downstairs.",
};
constexpr MenuItem kGuttedSharkMenu[] = {
    {.key = "L", .label = "isten to Conversation"},
    {.key = "A", .label = "dd to the Conversation"},
    {.key = "T", .label = "ake a seat at the bar"},
    {.key = "H", .label = "ead towards the cellar hangout"},
    {.key = "`4G", .label = "et a room"},
    {.key = "`%V", .label = "iew yourself"},
    {.key = "`@R", .label = "eturn to Warehouse and Docks area"},
};

constexpr std::string_view kBarText[] = {
    "       You pull up a stool.  The bar is nothing but a few crab traps with a",
    "       long plank laid across them, and its top is covered with carvings",
    "       and phrases left by those who sat here before you.",
};
constexpr MenuItem kBarMenu[] = {
    {.key = "R", .label = "ead the bar top"},
    {.key = "S", .label = "cratch something into the bar"},
    {.key = "T", .label = "alk with the bartender"},
    {.key = "O", .label = "rder a Drink"},
    {.key = "B", .label = "ribe the bartender into letting you into the rooms"},
    {.key = "A", .label = "sk the bartender about other island locations"},
    {.key = "P", .label = "eak at known island locations"},
    {.key = "L", .label = "ist Explorers"},
    {.key = "`%V", .label = "iew yourself"},
    {.key = "`@G", .label = "o back to main room"},
};

constexpr MenuItem kQuestionsMenu[] = {
    {.key = "H", .label = "ow did you loose your arm?"},
    {.key = "G", .label = "utted Shark? Where did that name come from?"},
    {.key = "I", .label = " want to go downstairs"},
    {.key = "`@R", .label = "eturn to the bar"},
};

constexpr LocationScreen kScreens[] = {
    {.where = L::MendedNet, .title = kMendedNetTitle, .motif = "=+", .dividerColour = Colour::Brown,
     .textColour = Colour::Yellow, .narrative = kMendedNetText, .leadIn = "       You decide to",
     .leadInColour = Colour::Green, .labelColour = Colour::Green, .menu = kMendedNetMenu},
    {.where = L::MendedNetTable, .title = kMendedNetTitle, .motif = "=+", .dividerColour = Colour::Brown,
     .textColour = Colour::Yellow, .narrative = kTableText, .leadIn = "       You decide to",
     .leadInColour = Colour::Green, .labelColour = Colour::Green, .menu = kTableMenu},
    {.where = L::MendedNetBartender, .title = kMendedNetTitle, .motif = "=+", .dividerColour = Colour::Brown,
     .textColour = Colour::Yellow, .narrative = kBartenderText, .leadIn = "       You ask about",
     .leadInColour = Colour::Green, .labelColour = Colour::Green, .menu = kBartenderMenu},
    {.where = L::Minstrels, .title = kMendedNetTitle, .motif = "=+", .dividerColour = Colour::Brown,
     .textColour = Colour::Yellow, .narrative = kMinstrelsText, .leadIn = "       You decide to",
     .leadInColour = Colour::Green, .labelColour = Colour::Green, .menu = kMinstrelsMenu},
    {.where = L::GuttedShark, .title = kGuttedSharkTitle, .motif = "=+", .dividerColour = Colour::Brown,
     .textColour = Colour::LightCyan, .narrative = kGuttedSharkText, .leadIn = "       You decide to : ",
     .leadInColour = Colour::LightCyan, .labelColour = Colour::LightBlue, .menu = kGuttedSharkMenu},
    {.where = L::GuttedSharkBar, .title = kGuttedSharkTitle, .motif = "=+", .dividerColour = Colour::Brown,
     .textColour = Colour::LightCyan, .narrative = kBarText, .leadIn = "       You Decide to : ",
     .leadInColour = Colour::LightCyan, .labelColour = Colour::LightBlue, .menu = kBarMenu},
    {.where = L::GuttedSharkBartender, .title = kGuttedSharkTitle, .motif = "=+",
     .dividerColour = Colour::Brown, .textColour = Colour::LightCyan, .narrative = {},
     .leadIn = "       You Ask : ", .leadInColour = Colour::LightCyan, .labelColour = Colour::LightBlue,
     .menu = kQuestionsMenu},
};

// ---------------------------------------------------------------- drinks and meals

// A counter of drinks or meals: its screen, its price, what a purchase
// teaches, and what the barmaid screams at a caller who cannot pay.
struct TavernCounter {
  std::string_view title;
  int dividerColour;
  int textColour;
  std::span<const std::string_view> lines;
  std::span<const MenuItem> options;
  int blanksBeforePrompt;
  int32_t price;          // bought only with more gold than this
  int gainRange;          // Experience += Random(gainRange) + gainBase
  int gainBase;
  std::span<const std::string_view> messages;   // ten, by Random(10)
  bool meal;              // restores HitPoints to MaxHitPoints
  bool refusalScreen;     // the refusal on a screen of its own
  std::array<std::string_view, 2> refusal;
};

constexpr std::string_view kGuttedSharkDrinkText[] = {
    "       That will be a Gold peice Mate...HAR HAR... Its so cheap cause we",
    "       take it straight from Ridev Iverid Eduroro own warehouse! HAR.. HAR",
    "       What he dont know dont hurt em! So, What will it be Mate?",
};
constexpr MenuItem kGuttedSharkDrinks[] = {
    {.key = "A", .label = "le"},
    {.key = "W", .label = "hisky"},
    {.key = "G", .label = "utted Shark Special"},
    {.key = "R", .label = "um"},
    {.key = "N", .label = "othing Thanks"},
    {.key = "S", .label = "toutly Refuse to pay anyone who steals from Ridev Iverid Eduroro"},
};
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
constexpr std::string_view kMendedNetDrinkText[] = {
    "        You flag down a barmaid as she scurries past and ask for a drink.",
    "        \"Well, what would you like? They cost 10 g.p. each.\" ",
};
constexpr MenuItem kMendedNetDrinks[] = {
    {.key = "A", .label = "le"},
    {.key = "C", .label = "ider"},
    {.key = "B", .label = "randy"},
    {.key = "W", .label = "ine"},
    {.key = "N", .label = "othing Thanks"},
};
constexpr std::string_view kMealText[] = {
    "       You flag down a barmaid as she scurries past and ask to order a meal.",
    "       \"Well, what would you like? They cost 25 g.p each and all meals come",
    "       with potatoes and your choice of vegtable or salad.\" she says.",
};
constexpr MenuItem kMeals[] = {
    {.key = "R", .label = "oast Mutton"},
    {.key = "B", .label = "asted Venison"},
    {.key = "S", .label = "teak"},
    {.key = "V", .label = "egetable platter"},
    {.key = "N", .label = "othing Thanks"},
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

constexpr std::string_view kRipOff = "       \"What are you trying to do? Rip me off? You do not have enough";

constexpr TavernCounter kGuttedSharkCounter{
    kGuttedSharkTitle, 7, 11, kGuttedSharkDrinkText, kGuttedSharkDrinks, 2, 1, 3, 1,
    kGuttedSharkDrinkMessages, false, true,
    {kRipOff, "       money for a drink...Let alone a tip!!\" screams the barmaid."}};
constexpr TavernCounter kMendedNetCounter{
    kMendedNetTitle, 6, 14, kMendedNetDrinkText, kMendedNetDrinks, 1, 10, 30, 1,
    kMendedNetDrinkMessages, false, false,
    {kRipOff, "       money for a drink...Let alone a tip!!\" screams the barmaid."}};
constexpr TavernCounter kMealCounter{
    kMendedNetTitle, 6, 14, kMealText, kMeals, 1, 25, 40, 2,
    kMealMessages, true, false,
    {kRipOff, "       money for a crumb...Let alone a meal!!\" screams the barmaid. "}};

char TavernCounterScreen(Visit& v, const TavernCounter& c) {
  Header(v, c.title);
  Divider(v, "=+", c.dividerColour);
  v.door.SetColour(c.textColour);
  for (std::string_view line : c.lines) WriteColouredLine(v, line);
  WriteColouredLine(v, "");
  MenuRows(v, c.options, 2);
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
  WriteColoured(v, "       Your Hit Points have been reduced to ");
  v.door.SetColour(15);
  WriteColoured(v, "1");
  v.door.SetColour(11);
  WriteColouredLine(v, "!");
}

void TavernOrder(Visit& v, const TavernCounter& c) {
  const char key = TavernCounterScreen(v, c);
  if (key == 'N') return;
  if (c.refusalScreen && key == 'S') {
    ApplyThenTell(v, [&] { SetStat(v, Stat::HitPoints, 1); }, [&] { TavernBeatenScreen(v); });
    return;
  }
  if (GetPurse(v, Purse::Gold) <= c.price) {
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
  const int gain = Random(v, c.gainRange) + c.gainBase;
  ApplyThenTell(
      v,
      [&] {
        AddPurse(v, Purse::Gold, -c.price);
        AddPurse(v, Purse::Experience, gain);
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
  std::array<std::string_view, 3> offer;
  std::string_view question;
  int32_t price;   // at least this much gold
  std::string_view refusal;
  std::string_view laugh;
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
  if (answer != 'Y') return;
  if (GetPurse(v, Purse::Gold) < room.price) {
    WriteColouredLine(v, "");
    WriteLineInColour(v, room.refusal, 4);
    Pause(v);
    return;
  }
  ApplyThenTell(
      v,
      [&] {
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
  for (;;) {
    WriteColoured(v, "       Enter Choice: ");
    key = v.door.WaitKey();
    WriteColouredLine(v, "");
    if (KeyInSet("123", key)) break;
  }
  static constexpr std::string_view kMarkers[] = {"=6", "=7", "=%"};
  AddToBoard(v, Board::BarTop, kMarkers[key - '1']);
}

// ---------------------------------------------------------------- routes

template <Board B>
void TavernRead(Visit& v) {
  ShowBoard(v, B);
}
template <Board B>
void TavernAdd(Visit& v) {
  AddToBoard(v, B);
}

void TavernTodaysNews(Visit& v) { ReadNews(v, kTodayNews); }
void TavernYesterdaysNews(Visit& v) { ReadNews(v, kYesterdayNews); }

Place TavernPeek(Visit& v, Place next) {
  PeekIslandLocations(v);
  return next;
}

constexpr Route kRoutes[] = {
    {.from = L::MendedNet, .key = 'S', .next = L::MendedNetTable},
    {.from = L::MendedNet, .key = 'T', .next = L::MendedNetBartender},
    {.from = L::MendedNet, .key = 'A', .next = L::Minstrels},
    {.from = L::MendedNet, .key = 'G', .action = Enter<MendedNetRoom>, .next = L::MendedNet},
    {.from = L::MendedNet, .key = 'V', .action = ShowStatusRoute, .next = L::MendedNet},
    {.from = L::MendedNet, .key = 'R', .next = L::MainStreet},

    {.from = L::MendedNetTable, .key = 'L', .action = Enter<TavernRead<Board::MendedNetTable>>,
     .next = L::MendedNetTable},
    {.from = L::MendedNetTable, .key = 'A', .action = Enter<TavernAdd<Board::MendedNetTable>>,
     .next = L::MendedNetTable},
    {.from = L::MendedNetTable, .key = 'B', .action = Enter<MendedNetDrink>, .next = L::MendedNetTable},
    {.from = L::MendedNetTable, .key = 'O', .action = Enter<MendedNetMeal>, .next = L::MendedNetTable},
    {.from = L::MendedNetTable, .key = 'R', .next = L::MendedNet},

    {.from = L::MendedNetBartender, .key = 'T', .action = Enter<TavernTodaysNews>,
     .next = L::MendedNetBartender},
    {.from = L::MendedNetBartender, .key = 'Y', .action = Enter<TavernYesterdaysNews>,
     .next = L::MendedNetBartender},
    {.from = L::MendedNetBartender, .key = 'M', .action = Enter<MakeAnnouncement>,
     .next = L::MendedNetBartender},
    {.from = L::MendedNetBartender, .key = 'W', .action = Enter<WriteMail>, .next = L::MendedNetBartender},
    {.from = L::MendedNetBartender, .key = 'C', .action = Enter<ColourHelp>, .next = L::MendedNetBartender},
    {.from = L::MendedNetBartender, .key = 'G', .action = Enter<MendedNetRoom>,
     .next = L::MendedNetBartender},
    {.from = L::MendedNetBartender, .key = 'R', .next = L::MendedNet},

    {.from = L::Minstrels, .key = 'L', .action = Enter<TavernRead<Board::MendedNetSong>>,
     .next = L::Minstrels},
    {.from = L::Minstrels, .key = 'J', .action = Enter<TavernAdd<Board::MendedNetSong>>,
     .next = L::Minstrels},
    {.from = L::Minstrels, .key = 'R', .next = L::MendedNet},

    {.from = L::GuttedShark, .key = 'L', .action = Enter<TavernRead<Board::GuttedShark>>,
     .next = L::GuttedShark},
    {.from = L::GuttedShark, .key = 'A', .action = Enter<TavernAdd<Board::GuttedShark>>,
     .next = L::GuttedShark},
    {.from = L::GuttedShark, .key = 'T', .next = L::GuttedSharkBar},
    {.from = L::GuttedShark, .key = 'H', .action = Enter<CellarBouncer>, .next = L::GuttedShark},
    {.from = L::GuttedShark, .key = 'G', .action = Enter<GuttedSharkRoom>, .next = L::GuttedShark},
    {.from = L::GuttedShark, .key = 'V', .action = ShowStatusRoute, .next = L::GuttedShark},
    {.from = L::GuttedShark, .key = 'R', .next = L::WarehouseArea},

    {.from = L::GuttedSharkBar, .key = 'R', .action = Enter<TavernRead<Board::BarTop>>,
     .next = L::GuttedSharkBar},
    {.from = L::GuttedSharkBar, .key = 'S', .action = Enter<TavernScratch>, .next = L::GuttedSharkBar},
    {.from = L::GuttedSharkBar, .key = 'T', .next = L::GuttedSharkBartender},
    {.from = L::GuttedSharkBar, .key = 'O', .action = Enter<GuttedSharkDrink>, .next = L::GuttedSharkBar},
    {.from = L::GuttedSharkBar, .key = 'B', .action = RoomsRaidRoute, .next = L::GuttedSharkBar},
    {.from = L::GuttedSharkBar, .key = 'A', .action = Enter<IslandLocationService>,
     .next = L::GuttedSharkBar},
    {.from = L::GuttedSharkBar, .key = 'P', .action = TavernPeek, .next = L::GuttedSharkBar},
    {.from = L::GuttedSharkBar, .key = 'L', .action = ListPlayersRoute, .next = L::GuttedSharkBar},
    {.from = L::GuttedSharkBar, .key = 'V', .action = ShowStatusRoute, .next = L::GuttedSharkBar},
    {.from = L::GuttedSharkBar, .key = 'G', .next = L::GuttedShark},

    {.from = L::GuttedSharkBartender, .key = 'H', .action = Enter<TavernArm>,
     .next = L::GuttedSharkBartender},
    {.from = L::GuttedSharkBartender, .key = 'G', .action = Enter<TavernName>,
     .next = L::GuttedSharkBartender},
    {.from = L::GuttedSharkBartender, .key = 'I', .action = Enter<TavernDownstairs>,
     .next = L::GuttedSharkBartender},
    {.from = L::GuttedSharkBartender, .key = 'R', .next = L::GuttedSharkBar},
};

constexpr PlaceTable kTaverns{kScreens, kRoutes};

constexpr size_t kPasswordLength = 10;

}  // namespace

const PlaceTable& TavernPlaces() { return kTaverns; }

std::string CellarPassword(const Visit& v) {
  // The control file's reader has taken the blanks around the word away; a
  // CELLARPASS line without a word leaves the door's own password.
  const std::string word = UpperText(v.door.settings().cellarPassword);
  if (word.empty()) return "MAGPIE";
  return word.substr(0, kPasswordLength);
}

void GuttedSharkDrink(Visit& v) { TavernOrder(v, kGuttedSharkCounter); }
void MendedNetDrink(Visit& v) { TavernOrder(v, kMendedNetCounter); }
void MendedNetMeal(Visit& v) { TavernOrder(v, kMealCounter); }
void GuttedSharkRoom(Visit& v) { TavernRent(v, kGuttedSharkRoom); }
void MendedNetRoom(Visit& v) { TavernRent(v, kMendedNetRoom); }

void CellarBouncer(Visit& v) {
  Header(v, kGuttedSharkTitle);
  WriteColouredLine(v, "`6     " + DividerText("=+").substr(7));
  WriteColouredLine(v, "`7     As you approach the door the Bouncer Blocks your path...");
  WriteColouredLine(v, "`7     \"You want down here eh? Well then whats the password?");
  WriteColouredLine(v, "");
  WriteColoured(v, "       ");
  const std::string word = UpperText(v.door.ReadLine(static_cast<int>(kPasswordLength)));
  if (word == CellarPassword(v)) {
    EnterCellar(v);
    return;
  }
  WriteColouredLine(v, "");
  WriteColouredLine(v, "`7     Upon hearing those words the Bouncer laughs in your face");
  WriteColouredLine(v, "`7     \"Ha...Ha... Get a real life LOSER! Go talk to the Bartender!\"");
  Pause(v);
}
