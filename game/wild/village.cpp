// The native village and its outskirts: the village itself, the elders'
// fire circle and Chief Woopom's hut, with the guards who keep the weak and
// the sneaking out and the young warrior who keeps the fire circle's talk
// for the skilled; and the two villagers who sell their help.
//
// Hoomba trains once a day (HoombaTrainedToday) for 100 gold: Defence or
// Skill.  The witch doctor heals for 1000 gold, lifting hit points up to 24
// above the maximum, and sells the day's one concoction
// (WitchDoctorVisitedToday) for 100, whose effect is a row of a table.  Both
// are places of the map: their screens come back until a key leads to the
// village, as the routes below say.  The fire circle's talk is the FIRE.TXT
// board; the chief's own doings are in chief.cpp.
#include "game/combat/combat.h"

#include <algorithm>

#include "game/console/console.h"
#include "game/messages/messages.h"
#include "game/visit/play.h"
#include "game/visit/visit.h"
#include "game/wild/wild.h"

namespace {

namespace L = Location;

// Differs from kVillageLeadIn by the comma after "around", so merging the two would change what
// one group of screens prints.
constexpr std::string_view kPathLeadIn = "       After looking around, you decide to";
constexpr std::string_view kVillageLeadIn = "       After looking around you decide to";

constexpr std::string_view kOutskirtsText[] = {
    "       Through the trees you see the huts of a native village.  Warriors",
    "       sit sharpening their spears while the women work and the children",
    "       play in the dust.  It is a culture foreign to anything you know.",
};
// Shown instead of kOutskirtsText when the place is VillageOutskirtsLost. Menu and actions are the
// same for both, so arriving lost changes the story and not the choices.
constexpr std::string_view kOutskirtsLostText[] = {
    "       You must have walked in circles for hours.  Tired and scratched by",
    "       thorns, you push through one last thicket and find that you have",
    "       ended up at the outskirts of the native village.",
};
// Both outskirts places show this menu, so a key added here needs a route from each of them in
// kRoutes. The label leaves out the word's first letter because the key supplies it: "E" and "nter
// the village".
constexpr MenuItem kOutskirtsMenu[] = {
    {.key = "E", .label = "nter the village"},
    {.key = "S", .label = "neak into the village"},
    {.key = "`%V", .label = "iew yourself"},
    {.key = "`@R", .label = "eturn to the Jungle"},
};

constexpr std::string_view kVillageText[] = {
    "       The natives let you into their village.  Drums beat somewhere out of",
    "       sight, skulls hang over the doorways of the huts, and the smoke of",
    "       the cooking fires carries smells you would rather not ask about.",
    "       Their customs are savage, but for now they leave you in peace.",
};
// The letter of each key, without its colour code, is what kRoutes matches: "`%V" is the route key
// 'V'. Change a letter in both tables together.
constexpr MenuItem kVillageMenu[] = {
    {.key = "A", .label = "sk to see Chief Whoopom"},
    {.key = "S", .label = "ee the Witch Doctor"},
    {.key = "T", .label = "rain with Hoomba"},
    {.key = "H", .label = "ead towards the native fire circle"},
    {.key = "`%V", .label = "iew Yourself"},
    {.key = "`@R", .label = "eturn to the Jungle"},
};

constexpr std::string_view kFireCircleText[] = {
    "       Around a great fire the older natives sit in deep conversation,",
    "       passing a carved pipe from hand to hand, while the young ones sit",
    "       behind them and listen to every word.",
};
// There is no view key here, and kRoutes accordingly has no 'V' route from the fire circle.
constexpr MenuItem kFireCircleMenu[] = {
    {.key = "L", .label = "isten to the conversation"},
    {.key = "A", .label = "dd to the conversation"},
    {.key = "`@R", .label = "eturn to the village"},
};

constexpr std::string_view kChiefsHutText[] = {
    "       The chief's hut is the largest in the village.  Its walls are hung",
    "       with carvings and furs, weapons of every kind lean in the corners,",
    "       and strange statues of the island's gods watch from the shadows.",
};
constexpr MenuItem kChiefsHutMenu[] = {
    {.key = "S", .label = "peak with Chief Woopom"},
    {.key = "T", .label = "rade items with Chief Woopom"},
    {.key = "P", .label = "lay Chief Woopoms favorite game"},
    {.key = "J", .label = "oin Chief Woopom in a smoke"},
    {.key = "`%V", .label = "iew yourself"},
    {.key = "`@R", .label = "eturn to the Village"},
};

// The chief sees only explorers who have made a name for themselves.
char VillageChiefsGuard(Visit& v, const LocationScreen& screen) {
  // Zero lets the visit to the hut go on, so Level 5 is the lowest that gets in. The refusal below
  // takes its title, divider and colour from the hut's own table row and so follows any change
  // made there.
  if (GetStat(v, Stat::Level) > 4) return 0;
  Header(v, screen.title);
  Divider(v, screen.motif, screen.dividerColour);
  v.door.SetColour(screen.textColour);
  WriteColouredLine(v, "       As you step towards the chief's hut a huge native guard grabs you by");
  WriteColouredLine(v, "       the arm.  \"Chief Woopom only see great explorers.  You go now!\"");
  WriteColouredLine(v, "       He shoves you back the way you came.");
  Pause(v);
  // The letter stands in for a key press: the route from ChiefsHut under 'R' leads to
  // NativeVillage, so the guard needs no destination of its own.
  return 'R';
}

// ---------------------------------------------------------------- Hoomba and the witch doctor

constexpr std::string_view kHoombaIntro =
    "       I am the warrior Hoomba, The greatest warrior in the village.";
// The introduction is a constant of its own because VillageHoombaGuard prints the same line when
// the day's lesson has been taken. The price in the next line is plain text and must be kept in
// step with kHoombaPrice.
constexpr std::string_view kHoombaText[] = {
    kHoombaIntro,
    "       I will train you for a price of 100 g.p.",
};
constexpr MenuItem kHoombaMenu[] = {
    {.key = "W", .label = "ork on Defence skills"},
    {.key = "P", .label = "ractice Attack skills"},
    {.key = "`%V", .label = "iew Yourself"},
    {.key = "`@R", .label = "eturn to the village"},
};

constexpr std::string_view kWitchDoctorText[] = {
    "       The hut is dark and full of smoke.  Jars of every size line the",
    "       shelves, filled with roots, powders and things that were once alive.",
    "       In the middle of the floor a black kettle bubbles over a low fire,",
    "       and the witch doctor stirs it slowly with a long bone.",
};
// The prices in these labels are text only. What is charged comes from kHealingPrice and
// kConcoctionPrice, and the refusals in VillageHeal and VillageDrink spell the amounts out once
// more.
constexpr MenuItem kWitchDoctorMenu[] = {
    {.key = "H", .label = "ealing (1000 g.p.)"},
    {.key = "D", .label = "rink todays concoction (100 g.p.)"},
    {.key = "`%V", .label = "iew Yourself"},
    {.key = "`@R", .label = "eturn to the village"},
};

// The villagers greet the player by handle before the screen's own lines.
void VillageGreeting(Visit& v, std::string_view greeting) {
  // Written without a line end, so that the handle follows on the same line; the callers'
  // greetings end in a blank for that reason.
  WriteColoured(v, greeting);
  WriteColouredLine(v, GetName(v, NameField::Handle));
  // Set again after the handle, since a colour code inside a name would otherwise tint the lines
  // that follow.
  v.door.SetColour(10);
}

// The draw shared by Hoomba and the witch doctor. It lays the screen out from its table row, puts
// the greeting with the player's handle ahead of the narrative, and returns the key from Prompt
// for the routes to match.
char VillagePersonDraw(Visit& v, const LocationScreen& screen, std::string_view greeting) {
  Header(v, screen.title);
  Divider(v, screen.motif, screen.dividerColour);
  // This colour reaches the greeting only. VillageGreeting ends by setting colour 10, so the
  // narrative is printed in that whatever textColour says.
  v.door.SetColour(screen.textColour);
  VillageGreeting(v, greeting);
  for (std::string_view line : screen.narrative) WriteColouredLine(v, line);
  WriteColouredLine(v, "");
  v.door.SetColour(screen.leadInColour);
  WriteColouredLine(v, screen.leadIn);
  WriteColouredLine(v, "");
  MenuRows(v, screen.menu, screen.labelColour);
  return Prompt(v);
}

// A draw entry in kScreens takes just the visit and the screen, so this wrapper supplies the
// greeting. VillageHoombaGuard repeats the same words in its refusal.
char VillageHoombaDraw(Visit& v, const LocationScreen& screen) {
  return VillagePersonDraw(v, screen, "       \"Nomai\"...Welcome... ");
}

char VillageWitchDoctorDraw(Visit& v, const LocationScreen& screen) {
  return VillagePersonDraw(v, screen, "       \"Nomai\"...welcome... ");
}

// A villager's screen of its own: the title, the village's divider and text
// in colour 10.
void VillageScreen(Visit& v, std::string_view title) {
  Header(v, title);
  Divider(v, "||");
  v.door.SetColour(10);
}

// Hoomba has taught all he will today: the player is sent back with "R".
char VillageHoombaGuard(Visit& v, const LocationScreen&) {
  // VillageTrain sets this word to 1 after a paid lesson. The test stands here and not in
  // VillageTrain, so this guard is what keeps the lessons to one a day; a player turned away for
  // lack of gold leaves the word unset and may return.
  if (GetStat(v, Stat::HoombaTrainedToday) != 1) return 0;
  VillageScreen(v, "NATIVE VILLAGE");
  VillageGreeting(v, "       \"Nomai\"...Welcome... ");
  WriteColouredLine(v, kHoombaIntro);
  WriteColouredLine(v, "       You have learned all you can from me today.");
  Pause(v);
  return 'R';
}

// One row for each place in this part of the map. Rows with a draw replace the common layout, and
// rows with a guard can turn the player away by returning a key. A place named here also needs its
// routes in kRoutes, or its keys lead nowhere.
constexpr LocationScreen kScreens[] = {
    {.where = L::VillageOutskirts, .title = "OUTSKIRTS OF NATIVE VILLAGE", .motif = "=|",
     .dividerColour = Colour::Brown, .textColour = Colour::LightGreen, .narrative = kOutskirtsText,
     .leadIn = kPathLeadIn, .leadInColour = Colour::Green, .labelColour = Colour::Green,
     .menu = kOutskirtsMenu},
    {.where = L::VillageOutskirtsLost, .title = "OUTSKIRTS OF NATIVE VILLAGE", .motif = "=|",
     .dividerColour = Colour::Brown, .textColour = Colour::LightGreen, .narrative = kOutskirtsLostText,
     .leadIn = kPathLeadIn, .leadInColour = Colour::Green, .labelColour = Colour::Green,
     .menu = kOutskirtsMenu},
    {.where = L::NativeVillage, .title = "NATIVE VILLAGE", .motif = "||", .dividerColour = Colour::Brown,
     .textColour = Colour::LightGreen, .narrative = kVillageText, .leadIn = kVillageLeadIn,
     .leadInColour = Colour::LightGreen, .labelColour = Colour::Green, .menu = kVillageMenu},
    {.where = L::FireCircle, .title = "NATIVE VILLAGE", .motif = "||", .dividerColour = Colour::Brown,
     .textColour = Colour::LightGreen, .narrative = kFireCircleText, .leadIn = kVillageLeadIn,
     .leadInColour = Colour::LightGreen, .labelColour = Colour::Green, .menu = kFireCircleMenu},
    {.where = L::ChiefsHut, .title = "CHIEF WOOPOM", .motif = "=+", .dividerColour = Colour::Brown,
     .textColour = Colour::LightGreen, .narrative = kChiefsHutText, .leadIn = kVillageLeadIn,
     .leadInColour = Colour::LightGreen, .labelColour = Colour::Green, .menu = kChiefsHutMenu,
     .guard = VillageChiefsGuard},
    {.where = L::Hoomba, .title = "HOOMBA", .motif = "||", .dividerColour = Colour::Brown,
     .textColour = Colour::LightGreen, .narrative = kHoombaText,
     .leadIn = "       What shall I train you in?", .leadInColour = Colour::LightGreen,
     .labelColour = Colour::Green, .menu = kHoombaMenu, .draw = VillageHoombaDraw,
     .guard = VillageHoombaGuard},
    {.where = L::WitchDoctor, .title = "WITCH DOCTOR", .motif = "||", .dividerColour = Colour::Brown,
     .textColour = Colour::LightGreen, .narrative = kWitchDoctorText,
     .leadIn = "       What can I help you with?", .leadInColour = Colour::LightGreen,
     .labelColour = Colour::Green, .menu = kWitchDoctorMenu, .draw = VillageWitchDoctorDraw},
};

// Both village refusals: the "NATIVE VILLAGE" header, the village divider and
// the lines in colour 10, then a key.
void VillageRefusal(Visit& v, std::initializer_list<std::string_view> lines) {
  Header(v, "NATIVE VILLAGE");
  Divider(v, "||");
  v.door.SetColour(10);
  // The lines go out as given, so a caller wanting a blank line before the pause passes an empty
  // string last, as VillageFireCircleAdd does.
  for (std::string_view line : lines) WriteColouredLine(v, line);
  Pause(v);
}

// The front way in: Level 2 or more passes to the route's next place, and a lower level ends at
// the jungle crossroads, just as 'R' would.
Place VillageEnter(Visit& v, Place next) {
  if (GetStat(v, Stat::Level) >= 2) return next;
  VillageRefusal(v, {"       \"Ungowa\".... Only skilled warriors allowed in Villiage.  You no",
                     "       come in until are better warrior.  \"Ungowa\"... You leave now!"});
  return L::TheJungle;
}

// The other way in, which tests Knowledge and ignores Level, so a player of Level 1 whom
// VillageEnter refuses can still reach the village.
Place VillageSneak(Visit& v, Place next) {
  // The roll runs from 0 to 999 and a tie succeeds. Knowledge 0 gets in on a roll of 0 alone, 499
  // on half of the rolls, and 999 or more every time.
  if (GetStat(v, Stat::Knowledge) >= Random(v, 1000)) return next;
  VillageRefusal(v, {"       Several natives notice you sneaking around the edge of their village.",
                     "       \"You no come near village.  You no sneak around.\"",
                     "       With their spears at your back they escort you deep into the jungle."});
  return L::TheJungle;
}

// Listening has no level test; whoever has reached the fire circle may read the board that
// VillageFireCircleAdd writes to.
Place VillageFireCircleListen(Visit& v, Place next) {
  ShowBoard(v, Board::FireCircle);
  return next;
}

Place VillageFireCircleAdd(Visit& v, Place next) {
  // Level 5 is the lowest that may speak, the same bound as in VillageChiefsGuard. A refused
  // player stays at the fire circle, as both returns give the same place.
  if (GetStat(v, Stat::Level) < 5) {
    VillageRefusal(v, {"       Just as you start to open your mouth a young native warrior",
                       "       flashes you a dirty look.  He pulls you aside... \"Notya\" ",
                       "       \"Notya\"... He explains that only very skilled warriors are",
                       "       allowed to converse with the elders in the fire circle.", ""});
    return next;
  }
  AddToBoard(v, Board::FireCircle);
  return next;
}

// What a villager's help adds: Base + Random(spread), to a word or a purse
// long, always through the saturating accessors.
struct VillageGain {
  // Chooses which of the next two fields counts: purse when true, stat when false. The other one
  // holds a filler value that VillageAdd does not read.
  bool inPurse;
  Purse purse;
  Stat stat;
  int base;
  int spread;
};
// For a gain to a stat; Purse::Gold merely fills the unused field. Being constexpr, it lets the
// lesson and concoction tables be built at compile time.
constexpr VillageGain StatGain(Stat stat, int base, int spread) {
  return {false, Purse::Gold, stat, base, spread};
}
// For a gain to a purse; Stat::Level is a filler here and the player's level is not touched.
constexpr VillageGain PurseGain(Purse purse, int base, int spread) {
  return {true, purse, Stat::Level, base, spread};
}

void VillageAdd(Visit& v, const VillageGain& gain) {
  // Random(v, spread) gives 0 to spread - 1, so the gain runs from base to base + spread - 1. The
  // Defence lesson, with 1 and 3, adds 1, 2 or 3; spread is the number of outcomes and not the
  // highest gain.
  const int amount = gain.base + Random(v, gain.spread);
  if (gain.inPurse) AddPurse(v, gain.purse, amount);
  else AddStat(v, gain.stat, amount);
}

// Hoomba's two lessons.
struct Lesson {
  VillageGain gain;
  std::string_view lastWord;   // of the refusal
};
// Defence grows by 1 to 3 points a lesson, while the attack lesson below gives 1 to 5 points of
// Skill for the same price.
constexpr Lesson kDefenceLesson{StatGain(Stat::Defence, 1, 3), "shreds!"};
constexpr Lesson kAttackLesson{StatGain(Stat::Skill, 1, 5), "shreads!"};
constexpr int32_t kHoombaPrice = 100;

// Runs one lesson for either key. The gold test comes before any change, so a refusal costs
// nothing and leaves the day's lesson open. Both outcomes end in the village, because the callers
// return the route's next place regardless.
void VillageTrain(Visit& v, const Lesson& lesson) {
  // Exactly 100 gold is enough; 99 is refused.
  if (GetPurse(v, Purse::Gold) < kHoombaPrice) {
    WriteColouredLine(v, "       \"Cayoti\"....\"Cayoti\"...You try to cheat Hoomba. You no have");
    // The std::string conversion is needed because a string literal and a string_view cannot be
    // joined with + directly.
    WriteColouredLine(v, "       the 100 g.p. Leave Now before Hoomba tear you to " + std::string(lesson.lastWord));
    Pause(v);
    return;
  }
  AddPurse(v, Purse::Gold, -kHoombaPrice);
  VillageAdd(v, lesson.gain);
  // From here on VillageHoombaGuard answers for Hoomba's place until the word is cleared,
  // whichever of the two lessons was taken.
  SetStat(v, Stat::HoombaTrainedToday, 1);
  VillageScreen(v, "HOOMBA");
  WriteColouredLine(v, "       After a long practice Session with Hoomba, you feel like");
  WriteColouredLine(v, "       you have gotten a little better.");
  Pause(v);
}

Place VillageTrainDefence(Visit& v, Place next) {
  VillageTrain(v, kDefenceLesson);
  return next;
}

Place VillageTrainAttack(Visit& v, Place next) {
  VillageTrain(v, kAttackLesson);
  return next;
}

// The day's concoctions, by the roll 1..10 that picks one.
struct Concoction {
  // The highest roll that picks this row. The lowest is one more than the row before has, so the
  // row with 7 after the row with 5 covers rolls 6 and 7.
  int lastRoll;
  std::string_view handed;
  std::string_view feeling;
  VillageGain gain;
};
// Rows must stay in rising order of lastRoll, and the last must be 10, or the search in
// VillageDrink would run past the end. The gaps set the odds: Experience comes on 3 rolls in 10,
// MaxHitPoints and Defence on 2 each, and Gold, Knowledge and Skill on 1 each.
constexpr Concoction kConcoctions[] = {
    {3, "       The witchdoctor hands you a bubbling concotion.",
     "       You drink it and feel wiser.", PurseGain(Purse::Experience, 1, 300)},
    {4, "       The witchdoctor hands you a Cold clammy concotion.",
     "       You drink it and feel your purse get a bit heavier.", PurseGain(Purse::Gold, 1, 1000)},
    {5, "       The witchdoctor hands you a Steaming red concotion.",
     "       You drink it and feel more familiar with the tesk.", StatGain(Stat::Knowledge, 1, 100)},
    {7, "       The witchdoctor hands you a Glowing green concotion.",
     "       You drink it and feel a bit stronger.", StatGain(Stat::MaxHitPoints, 1, 5)},
    {8, "       The witchdoctor hands you a Fizzy orange concotion.",
     "       You drink it and feel a more skilled with your weapon.", StatGain(Stat::Skill, 1, 10)},
    {10, "       The witchdoctor hands you a Bitter/sweet concotion.",
     "       You drink it and feel a bit more Agile.", StatGain(Stat::Defence, 1, 3)},
};
constexpr int32_t kHealingPrice = 1000;
constexpr int32_t kConcoctionPrice = 100;

// Healing: back to the witch doctor's screen, or to the village for a
// player who cannot pay.  The rattle lifts hit points to the maximum plus
// Random(25) and never takes away any the player already has above that.
Place VillageHeal(Visit& v, Place next) {
  // There is no once-a-day word for healing, so it can be bought again for as long as the gold
  // lasts. WitchDoctorVisitedToday concerns the concoction alone.
  if (GetPurse(v, Purse::Gold) < kHealingPrice) {
    WriteColouredLine(v, "       \"Cayoti\"...\"Cayoti\"...You try to cheat Me. You no have");
    WriteColouredLine(v, "       the 1000 g.p. Leave Now before I turn you into a frog!");
    Pause(v);
    return L::NativeVillage;
  }
  AddPurse(v, Purse::Gold, -kHealingPrice);
  // Added in 64 bits so that a maximum near the top of int cannot overflow. With a maximum of 50
  // and a roll of 10 the result is 60.
  const int64_t healed = int64_t{GetStat(v, Stat::MaxHitPoints)} + Random(v, 25);
  // Taking the larger value keeps a surplus: a player at 70 stays at 70 when the rattle comes to
  // 60. The type is spelled out because std::max needs both arguments to be of one type, and
  // GetStat gives a narrower one.
  SetStat(v, Stat::HitPoints, std::max<int64_t>(healed, GetStat(v, Stat::HitPoints)));
  VillageScreen(v, "WITCH DOCTOR");
  WriteColouredLine(v, "       The Witch Doctor takes out his rattle and does a tribal dance");
  WriteColouredLine(v, "       around you.  Suprisingly, you feel much better.");
  Pause(v);
  return next;
}

// The day's concoction: back to the witch doctor's screen, or to the
// village for a player who cannot pay.
Place VillageDrink(Visit& v, Place next) {
  // Tested ahead of the gold, so a player who has already drunk today hears that nothing is left,
  // even with an empty purse, and stays at the hut instead of being sent to the village.
  if (GetStat(v, Stat::WitchDoctorVisitedToday) == 1) {
    VillageScreen(v, "NATIVE VILLAGE");
    VillageGreeting(v, "       \"Qgsanf\"...Be gone... ");
    WriteColouredLine(v, "       I have no more concotions prepared today!!");
    Pause(v);
    return next;
  }
  // Comes before the day's word is set, so a player short of gold can fetch some and still drink
  // today.
  if (GetPurse(v, Purse::Gold) < kConcoctionPrice) {
    WriteColouredLine(v, "       \"Cayoti\"....\"Cayoti\"...You try to cheat Rarova WD. You no have");
    WriteColouredLine(v, "       the 100 g.p. Leave Now before Rarova WD explode!");
    Pause(v);
    return L::NativeVillage;
  }
  AddPurse(v, Purse::Gold, -kConcoctionPrice);
  SetStat(v, Stat::WitchDoctorVisitedToday, 1);
  const int roll = Random(v, 10) + 1;
  // Starts at the first row and moves on while the roll lies beyond the row's last one. A roll of
  // 6 passes the rows with 3, 4 and 5 and stops at 7, the glowing green one. As rolls end at 10,
  // the last row stops every search.
  const Concoction* drunk = &kConcoctions[0];
  while (roll > drunk->lastRoll) ++drunk;
  VillageAdd(v, drunk->gain);
  VillageScreen(v, "WITCH DOCTOR");
  WriteColouredLine(v, drunk->handed);
  WriteColouredLine(v, drunk->feeling);
  Pause(v);
  return next;
}

// A key without an action goes straight to its next place. With one, the action receives that
// place and returns where the player really goes, which is how VillageEnter, VillageSneak,
// VillageHeal and VillageDrink send someone elsewhere. The view routes name their own place, so
// the same screen returns, and the lost outskirts need a set of their own for that.
constexpr Route kRoutes[] = {
    {.from = L::VillageOutskirts, .key = 'E', .action = VillageEnter, .next = L::NativeVillage},
    {.from = L::VillageOutskirts, .key = 'S', .action = VillageSneak, .next = L::NativeVillage},
    {.from = L::VillageOutskirts, .key = 'V', .action = ShowStatusRoute, .next = L::VillageOutskirts},
    {.from = L::VillageOutskirts, .key = 'R', .next = L::TheJungle},
    {.from = L::VillageOutskirtsLost, .key = 'E', .action = VillageEnter, .next = L::NativeVillage},
    {.from = L::VillageOutskirtsLost, .key = 'S', .action = VillageSneak, .next = L::NativeVillage},
    {.from = L::VillageOutskirtsLost, .key = 'V', .action = ShowStatusRoute, .next = L::VillageOutskirtsLost},
    {.from = L::VillageOutskirtsLost, .key = 'R', .next = L::TheJungle},

    {.from = L::NativeVillage, .key = 'A', .next = L::ChiefsHut},
    {.from = L::NativeVillage, .key = 'S', .next = L::WitchDoctor},
    {.from = L::NativeVillage, .key = 'T', .next = L::Hoomba},
    {.from = L::NativeVillage, .key = 'H', .next = L::FireCircle},
    {.from = L::NativeVillage, .key = 'V', .action = ShowStatusRoute, .next = L::NativeVillage},
    {.from = L::NativeVillage, .key = 'R', .next = L::TheJungle},

    {.from = L::FireCircle, .key = 'L', .action = VillageFireCircleListen, .next = L::FireCircle},
    {.from = L::FireCircle, .key = 'A', .action = VillageFireCircleAdd, .next = L::FireCircle},
    {.from = L::FireCircle, .key = 'R', .next = L::NativeVillage},

    {.from = L::ChiefsHut, .key = 'S', .action = Enter<ChiefQuestions>, .next = L::ChiefsHut},
    {.from = L::ChiefsHut, .key = 'T', .action = Enter<ChiefsChest>, .next = L::ChiefsHut},
    {.from = L::ChiefsHut, .key = 'P', .action = Enter<ChiefsGame>, .next = L::ChiefsHut},
    {.from = L::ChiefsHut, .key = 'J', .action = Enter<ChiefsPipe>, .next = L::ChiefsHut},
    {.from = L::ChiefsHut, .key = 'V', .action = ShowStatusRoute, .next = L::ChiefsHut},
    {.from = L::ChiefsHut, .key = 'R', .next = L::NativeVillage},

    // Hoomba's screen comes back until W, P or R; any of them leads to the
    // village.
    {.from = L::Hoomba, .key = 'W', .action = VillageTrainDefence, .next = L::NativeVillage},
    {.from = L::Hoomba, .key = 'P', .action = VillageTrainAttack, .next = L::NativeVillage},
    {.from = L::Hoomba, .key = 'V', .action = ShowStatusRoute, .next = L::Hoomba},
    {.from = L::Hoomba, .key = 'R', .next = L::NativeVillage},

    // The witch doctor's comes back until R, or until the player cannot pay.
    {.from = L::WitchDoctor, .key = 'H', .action = VillageHeal, .next = L::WitchDoctor},
    {.from = L::WitchDoctor, .key = 'D', .action = VillageDrink, .next = L::WitchDoctor},
    {.from = L::WitchDoctor, .key = 'V', .action = ShowStatusRoute, .next = L::WitchDoctor},
    {.from = L::WitchDoctor, .key = 'R', .next = L::NativeVillage},
};

constexpr PlaceTable kVillage{kScreens, kRoutes};

}  // namespace

// The sole way out of the unnamed namespace for these places. The table has static storage, so the
// reference stays valid for the whole run.
const PlaceTable& VillagePlaces() { return kVillage; }
