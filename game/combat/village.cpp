// The native village and its outskirts: the village itself, the elders'
// fire circle and Chief Woopom's hut, with the guards who keep the weak and
// the sneaking out and the young warrior who keeps the fire circle's talk
// for the skilled.
#include "game/combat/combat.h"

#include "game/console/console.h"
#include "game/play.h"
#include "game/visit.h"

namespace {

namespace L = Location;

// The outskirts screens use the wording with the comma and the village, fire circle and hut
// screens the one without, so the two constants are not interchangeable if the screens are to keep
// their text.
constexpr std::string_view kPathLeadIn = "       After looking around, you decide to";
constexpr std::string_view kVillageLeadIn = "       After looking around you decide to";

constexpr std::string_view kOutskirtsText[] = {
    "       Through the trees you see the huts of a native village.  Warriors",
    "       sit sharpening their spears while the women work and the children",
    "       play in the dust.  It is a culture foreign to anything you know.",
};
constexpr std::string_view kOutskirtsLostText[] = {
    "       You must have walked in circles for hours.  Tired and scratched by",
    "       thorns, you push through one last thicket and find that you have",
    "       ended up at the outskirts of the native village.",
};
// Both outskirts screens share this menu, so a key added here needs a row in kRoutes under
// VillageOutskirts and another under VillageOutskirtsLost. A backtick and the character after it
// form a colour code, which is why the entry "`%V" is matched by the plain 'V' in the routes.
constexpr MenuItem kOutskirtsMenu[] = {
    {"E", "nter the village"},
    {"S", "neak into the village"},
    {"`%V", "iew yourself"},
    {"`@R", "eturn to the Jungle"},
};

constexpr std::string_view kVillageText[] = {
    "       The natives let you into their village.  Drums beat somewhere out of",
    "       sight, skulls hang over the doorways of the huts, and the smoke of",
    "       the cooking fires carries smells you would rather not ask about.",
    "       Their customs are savage, but for now they leave you in peace.",
};
constexpr MenuItem kVillageMenu[] = {
    {"A", "sk to see Chief Whoopom"},
    {"S", "ee the Witch Doctor"},
    {"T", "rain with Hoomba"},
    {"H", "ead towards the native fire circle"},
    {"`%V", "iew Yourself"},
    {"`@R", "eturn to the Jungle"},
};

constexpr std::string_view kFireCircleText[] = {
    "       Around a great fire the older natives sit in deep conversation,",
    "       passing a carved pipe from hand to hand, while the young ones sit",
    "       behind them and listen to every word.",
};
constexpr MenuItem kFireCircleMenu[] = {
    {"L", "isten to the conversation"},
    {"A", "dd to the conversation"},
    {"`@R", "eturn to the village"},
};

constexpr std::string_view kChiefsHutText[] = {
    "       The chief's hut is the largest in the village.  Its walls are hung",
    "       with carvings and furs, weapons of every kind lean in the corners,",
    "       and strange statues of the island's gods watch from the shadows.",
};
constexpr MenuItem kChiefsHutMenu[] = {
    {"S", "peak with Chief Woopom"},
    {"T", "rade items with Chief Woopom"},
    {"P", "lay Chief Woopoms favorite game"},
    {"J", "oin Chief Woopom in a smoke"},
    {"`%V", "iew yourself"},
    {"`@R", "eturn to the Village"},
};

// The chief sees only explorers who have made a name for themselves.
char VillageChiefsGuard(Visit& v, const LocationScreen& screen) {
  // Level 5 is the first that passes: the guard then returns 0 and has written nothing. At level 4
  // the test fails and the refusal below is shown.
  if (GetStat(v, Stat::Level) > 4) return 0;
  Header(v, screen.title);
  Divider(v, screen.motif, screen.dividerColour);
  // WriteColouredLine changes colour only where the text holds a code. These lines hold none, so
  // they appear in whatever colour is set here.
  v.door.SetColour(screen.textColour);
  WriteColouredLine(v, "       As you step towards the chief's hut a huge native guard grabs you by");
  WriteColouredLine(v, "       the arm.  \"Chief Woopom only see great explorers.  You go now!\"");
  WriteColouredLine(v, "       He shoves you back the way you came.");
  Pause(v);
  // 'R' is the hut's own return key, and its row in kRoutes leads to NativeVillage. Changing that
  // key or its destination therefore also affects where a refused player belongs.
  return 'R';
}

// The two outskirts entries differ only in location and descriptive text. Only the chief's hut
// names a guard, in the last field, so the nullptr before it has to stay to keep the guard in its
// position.
constexpr LocationScreen kScreens[] = {
    {L::VillageOutskirts, "OUTSKIRTS OF NATIVE VILLAGE", "=|", 6, 10, kOutskirtsText, kPathLeadIn,
     2, 2, kOutskirtsMenu},
    {L::VillageOutskirtsLost, "OUTSKIRTS OF NATIVE VILLAGE", "=|", 6, 10, kOutskirtsLostText,
     kPathLeadIn, 2, 2, kOutskirtsMenu},
    {L::NativeVillage, "NATIVE VILLAGE", "||", 6, 10, kVillageText, kVillageLeadIn, 10, 2,
     kVillageMenu},
    {L::FireCircle, "NATIVE VILLAGE", "||", 6, 10, kFireCircleText, kVillageLeadIn, 10, 2,
     kFireCircleMenu},
    {L::ChiefsHut, "CHIEF WOOPOM", "=+", 6, 10, kChiefsHutText, kVillageLeadIn, 10, 2,
     kChiefsHutMenu, nullptr, VillageChiefsGuard},
};

// Both village refusals: the "NATIVE VILLAGE" header, the village divider and
// the lines in colour 10, then a key.
void VillageRefusal(Visit& v, std::initializer_list<std::string_view> lines) {
  Header(v, "NATIVE VILLAGE");
  Divider(v, "||");
  // Colour 10 is also the fallback WriteColouredLine uses for an unknown colour code, so a
  // mistyped selector in a refusal leaves the line in its normal colour.
  v.door.SetColour(10);
  for (std::string_view line : lines) WriteColouredLine(v, line);
  Pause(v);
}

// `next` is the destination from the matching row in kRoutes, here NativeVillage. Level 2 and up
// get it unchanged; level 1 sees the refusal and lands in the jungle, not back at the outskirts,
// and must find the village again.
Place VillageEnter(Visit& v, Place next) {
  if (GetStat(v, Stat::Level) >= 2) return next;
  VillageRefusal(v, {"       \"Ungowa\".... Only skilled warriors allowed in Villiage.  You no",
                     "       come in until are better warrior.  \"Ungowa\"... You leave now!"});
  return L::TheJungle;
}

// Sneaking ignores Level, so a level 1 player whom VillageEnter would refuse can still get in.
// Knowledge is compared with a fresh roll on each attempt and a tie succeeds: with Knowledge 300 a
// roll of 300 passes and 301 fails. Failure ends in the jungle, as at the gate.
Place VillageSneak(Visit& v, Place next) {
  if (GetStat(v, Stat::Knowledge) >= Random(v, 1000)) return next;
  VillageRefusal(v, {"       Several natives notice you sneaking around the edge of their village.",
                     "       \"You no come near village.  You no sneak around.\"",
                     "       With their spears at your back they escort you deep into the jungle."});
  return L::TheJungle;
}

// Adding to the elders' conversation arrives with the boards.
Place VillageFireCircleAdd(Visit& v, Place next) {
  // The boundary matches the chief's guard: level 4 is refused, level 5 is not. Unlike the
  // refusals at the outskirts, this one does not move the player, since `next` is returned either
  // way. The empty last string puts a blank line before the wait for a key.
  if (GetStat(v, Stat::Level) < 5)
    VillageRefusal(v, {"       Just as you start to open your mouth a young native warrior",
                       "       flashes you a dirty look.  He pulls you aside... \"Notya\" ",
                       "       \"Notya\"... He explains that only very skilled warriors are",
                       "       allowed to converse with the elders in the fire circle.", ""});
  return next;
}

// Each row holds a location, a key, an optional handler and a destination. A handler receives the
// destination as `next` and may return another place, as VillageEnter does. Keys are upper case
// and without colour codes. The status rows name their own location as destination, which is why
// the lost outskirts need a separate set: sharing rows would swap the player onto the other
// description.
constexpr Route kRoutes[] = {
    {L::VillageOutskirts, 'E', VillageEnter, L::NativeVillage},
    {L::VillageOutskirts, 'S', VillageSneak, L::NativeVillage},
    {L::VillageOutskirts, 'V', ShowStatusRoute, L::VillageOutskirts},
    {L::VillageOutskirts, 'R', nullptr, L::TheJungle},
    {L::VillageOutskirtsLost, 'E', VillageEnter, L::NativeVillage},
    {L::VillageOutskirtsLost, 'S', VillageSneak, L::NativeVillage},
    {L::VillageOutskirtsLost, 'V', ShowStatusRoute, L::VillageOutskirtsLost},
    {L::VillageOutskirtsLost, 'R', nullptr, L::TheJungle},

    {L::NativeVillage, 'A', nullptr, L::ChiefsHut},
    {L::NativeVillage, 'S', nullptr, L::NativeVillage},   // the witch doctor
    {L::NativeVillage, 'T', nullptr, L::NativeVillage},   // Hoomba
    {L::NativeVillage, 'H', nullptr, L::FireCircle},
    {L::NativeVillage, 'V', ShowStatusRoute, L::NativeVillage},
    {L::NativeVillage, 'R', nullptr, L::TheJungle},

    {L::FireCircle, 'L', nullptr, L::FireCircle},   // the fire circle's board
    {L::FireCircle, 'A', VillageFireCircleAdd, L::FireCircle},
    {L::FireCircle, 'R', nullptr, L::NativeVillage},

    {L::ChiefsHut, 'S', nullptr, L::ChiefsHut},   // the chief's people
    {L::ChiefsHut, 'T', nullptr, L::ChiefsHut},
    {L::ChiefsHut, 'P', nullptr, L::ChiefsHut},
    {L::ChiefsHut, 'J', nullptr, L::ChiefsHut},
    {L::ChiefsHut, 'V', ShowStatusRoute, L::ChiefsHut},
    {L::ChiefsHut, 'R', nullptr, L::NativeVillage},
};

constexpr PlaceTable kVillage{kScreens, kRoutes};

}  // namespace

// This is the file's only name visible outside it. The table is a constant with static storage, so
// the reference stays valid for the whole run and callers need not copy it.
const PlaceTable& VillagePlaces() { return kVillage; }
