// The taverns: drinks and meals at their prices and gains, the rooms and
// where they wake, the cellar's password, and the island location service
// with the locations file it fills.
#include <gmock/gmock.h>

#include <string>

#include "game/town/town.h"
#include "tests/support/dice_script.h"
#include "tests/visit/visit_fixture.h"

namespace {

using testing::HasSubstr;
using testing::Not;
using visittest::ReadFile;
using visittest::VisitRig;

namespace L = Location;

// The caller "`%Anne" in slot 1, saved to disk, with the dice scripted.
struct Tavern : VisitRig {
  // Answers the visit's draws. A test queues each expected draw with its range and value, and code
  // under test then takes them in that order.
  DiceScript dice;
  explicit Tavern(std::string keys = {}, doorkit::DoorSettings settings = {})
      : VisitRig(std::move(keys), std::move(settings)) {
    AddPlayer("Ann", "Bonny", "`%Anne");
    v().entered = true;
    SaveFiles();
    // The script is installed as the last step of the setup, so it serves only draws made from
    // here on. The files were saved just before, so a test that changes the roster afterwards must
    // call SaveFiles again if the disk has to know of it.
    v().draw = Scripted(dice);
  }
  int32_t Gold() { return GetPurse(v(), Purse::Gold); }
  int32_t Experience() { return GetPurse(v(), Purse::Experience); }
};

// ---------------------------------------------------------------- drinks and meals

struct CounterCase {
  const char* name;
  void (*counter)(Visit&);
  // The first key is the order, the blanks after it answer the waits. Rows that buy script one
  // blank more than rows refused for lack of gold.
  const char* keys;
  int32_t gold;
  // Each step is a range and the value to return. An empty list means the counter is expected to
  // draw nothing, as when the player cannot pay.
  std::vector<DiceScript::Step> dice;
  int32_t goldAfter;
  int32_t gained;       // experience
  bool healed;          // HitPoints back to MaxHitPoints
  const char* shows;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CounterCase.
void PrintTo(const CounterCase& c, std::ostream* os) { *os << c.name; }

// The price must be exceeded, not just met: the drinks cost 1 and 10, the meal 25, so each refused
// row holds exactly the price and its partner one gold more, which leaves 1. In the drink rows the
// experience is the second draw plus one, so 2 gives 3 and 29 gives 30; the meal's draw of 0 gives
// 2.
const CounterCase kCounters[] = {
    {"a Gutted Shark drink needs more than 1 gold", GuttedSharkDrink, "A ", 1, {}, 1, 0, false,
     "money for a drink...Let alone a tip!!\" screams the barmaid."},
    {"2 gold buy a Gutted Shark drink and leave 1", GuttedSharkDrink, "A  ", 2, {{10, 3}, {3, 2}}, 1, 3, false,
     "That one burned going down!"},
    {"an unlisted key still orders a Gutted Shark drink", GuttedSharkDrink, "X  ", 50, {{10, 1}, {3, 0}}, 49, 1,
     false, "The drink was a little stronger than you expected."},
    {"N orders nothing at the Gutted Shark", GuttedSharkDrink, "N", 50, {}, 50, 0, false, "(N)othing Thanks"},
    {"a Mended Net drink needs more than 10 gold", MendedNetDrink, "W ", 10, {}, 10, 0, false,
     "money for a drink...Let alone a tip!!\" screams the barmaid."},
    {"11 gold buy a Mended Net drink, which teaches up to 30", MendedNetDrink, "B  ", 11, {{10, 1}, {30, 29}}, 1,
     30, false, "The drink was quite satisfying."},
    {"a meal needs more than 25 gold", MendedNetMeal, "R ", 25, {}, 25, 0, false,
     "money for a crumb...Let alone a meal!!\" screams the barmaid. "},
    {"26 gold buy a meal that teaches 2 and heals", MendedNetMeal, "S  ", 26, {{10, 9}, {40, 0}}, 1, 2, true,
     "Tasty... But, a little overcooked."},
    {"N orders no meal", MendedNetMeal, "N", 100, {}, 100, 0, false, "(V)egetable platter"},
};

class Counters : public testing::TestWithParam<CounterCase> {};

TEST_P(Counters, TakeThePriceAndGiveTheGains) {
  const CounterCase& c = GetParam();
  Tavern t(c.keys);
  // Queued before the counter runs, because the draws are answered while it runs.
  for (const DiceScript::Step& step : c.dice) t.dice.Expect(step.n, step.value);
  SetPurse(t.v(), Purse::Gold, c.gold);
  // Seven hit points make healing visible: a meal must lift them to the maximum, and whatever does
  // not heal must leave exactly 7.
  SetStat(t.v(), Stat::HitPoints, 7);
  // Taken before the order, so the check measures the gain and does not depend on what a new
  // player starts with.
  const int32_t experience = t.Experience();
  c.counter(t.v());
  // Catches a counter that draws less often than scripted, which the sums below might not show.
  EXPECT_TRUE(t.dice.Done());
  EXPECT_EQ(t.Gold(), c.goldAfter);
  EXPECT_EQ(t.Experience(), experience + c.gained);
  EXPECT_EQ(GetStat(t.v(), Stat::HitPoints), c.healed ? GetStat(t.v(), Stat::MaxHitPoints) : 7);
  EXPECT_THAT(t.Text(), HasSubstr(c.shows));
  // Rows that gain nothing are left out, since no gain is expected to be announced for them.
  if (c.gained > 0) { EXPECT_THAT(t.Text(), HasSubstr("You gain " + std::to_string(c.gained) + " experience")); }
}

INSTANTIATE_TEST_SUITE_P(Taverns, Counters, testing::ValuesIn(kCounters),
                         [](const auto& param) {
                           // gtest accepts only letters, digits and underscores in a test name, so
                           // "N orders no meal" becomes N_orders_no_meal. Two sentences that
                           // differ only in punctuation would give the same name, which gtest
                           // refuses.
                           std::string n;
                           for (const char* p = param.param.name; *p; ++p) n += std::isalnum(*p) ? *p : '_';
                           return n;
                         });

// S is the refusal. No gold is set here, so the 100 checked below is the new player's own purse,
// untouched: the beating costs hit points but no gold.
TEST(Taverns, RefusingToPayTheGuttedSharkGetsYouBeatenToOneHitPoint) {
  Tavern t("S ");
  GuttedSharkDrink(t.v());
  EXPECT_EQ(GetStat(t.v(), Stat::HitPoints), 1);
  EXPECT_EQ(t.Gold(), 100);
  EXPECT_THAT(t.Text(), HasSubstr("Your Hit Points have been reduced to 1!"));
}

// ---------------------------------------------------------------- rooms

struct RoomCase {
  const char* name;
  Place tavern;
  // G asks for the room, the second key answers the offer, and the blank serves the wait that
  // follows a Y.
  const char* keys;
  int32_t gold;
  bool taken;
  int32_t goldAfter;
  // The expected Lodging stat afterwards. Where no room is taken it stays at kLodgingCrates, the
  // value a new player has.
  int lodging;
};

TEST(Taverns, ARoomTakenEndsTheVisitAndDecidesWhereTheNextOneWakes) {
  // Here the exact price is enough, unlike at the counters: 1000 rents at the Gutted Shark and
  // 5000 at the Mended Net, while one gold less is turned away with the purse unchanged.
  const RoomCase cases[] = {
      {"exactly 1000 gold rent the Gutted Shark room", L::GuttedShark, "GY ", 1000, true, 0, kLodgingGuttedShark},
      {"999 gold do not", L::GuttedShark, "GY ", 999, false, 999, kLodgingCrates},
      {"5000 gold rent the Mended Net room", L::MendedNet, "GY ", 6000, true, 1000, kLodgingMendedNet},
      {"the Mended Net bartender lets the room too", L::MendedNetBartender, "GY ", 5000, true, 0,
       kLodgingMendedNet},
      {"4999 gold do not", L::MendedNet, "GY ", 4999, false, 4999, kLodgingCrates},
      {"any answer but Y keeps the gold", L::MendedNet, "GN", 9000, false, 9000, kLodgingCrates},
  };
  for (const RoomCase& c : cases) {
    SCOPED_TRACE(c.name);
    Tavern t(c.keys);
    SetPurse(t.v(), Purse::Gold, c.gold);
    // The G is read from the line here and passed in as the choice, so that NavigationStep finds
    // the answer to the offer as its next key.
    const Place next = NavigationStep(t.v(), c.tavern, UpperKey(t.v().door.WaitKey()));
    // A rented room leads to L::End and sets the visit's ended flag. A refusal returns the same
    // tavern, so the player stays where he asked.
    EXPECT_EQ(next, c.taken ? L::End : c.tavern);
    EXPECT_EQ(t.v().ended, c.taken);
    EXPECT_EQ(t.Gold(), c.goldAfter);
    EXPECT_EQ(GetStat(t.v(), Stat::Lodging), c.lodging);
    if (c.taken) { EXPECT_THAT(t.Text(), HasSubstr("You find your room and retire for the night.")); }
    // The insult belongs to a Y without the gold. The row answered with N is also not taken, but
    // has to be told apart by its second key.
    if (!c.taken && c.keys[1] == 'Y') { EXPECT_THAT(t.Text(), HasSubstr("Get out of hear you cheat...")); }
  }
}

// The counterpart of the test above: the Lodging value stored by renting is what WakeUp turns back
// into a place.
TEST(Taverns, EachRoomWakesInItsTavern) {
  Tavern t("  ");
  EXPECT_EQ(WakeUp(t.v(), kLodgingMendedNet), L::MendedNet);
  EXPECT_EQ(WakeUp(t.v(), kLodgingGuttedShark), L::GuttedShark);
}

// ---------------------------------------------------------------- the cellar's password

struct PasswordCase {
  const char* name;
  const char* setting;   // nullptr: the control file names none
  const char* typed;
  bool opens;
};

TEST(Taverns, TheBouncerWantsThePasswordOfTheSettingInAnyCase) {
  // An unset password and an empty one are separate rows, and both must end at MAGPIE.
  // "Blackbeards" has eleven letters, so typing its first ten opens; a trailing blank, on the
  // other hand, counts as part of the typed word.
  const PasswordCase cases[] = {
      {"MAGPIE by default", nullptr, "MAGPIE", true},
      {"magpie in any case", nullptr, "mAgPiE", true},
      {"another word is laughed at", nullptr, "ROOSTER", false},
      {"MAGPIE with a blank after it is another word", nullptr, "MAGPIE ", false},
      {"with CELLARPASS Rooster, MAGPIE is refused", "Rooster", "MAGPIE", false},
      {"and rooster opens", "Rooster", "rooster", true},
      {"a CELLARPASS line without a word keeps MAGPIE", "", "magpie", true},
      {"a longer password is heard to its tenth character", "Blackbeards", "blackbeard", true},
  };
  for (const PasswordCase& c : cases) {
    SCOPED_TRACE(c.name);
    doorkit::DoorSettings settings;
    if (c.setting) settings.cellarPassword = c.setting;
    // The stairs are safe (no ambush); the cellar then runs until the keys
    // run out.
    Tavern t(std::string(c.typed) + "\r R", settings);
    // Only a visitor who gets past the bouncer uses this draw. The refused rows leave it in the
    // script, which is why Done is not checked here.
    t.dice.Expect(5, 1);
    try {
      CellarBouncer(t.v());
    } catch (const doorkit::VisitEnded&) {
    }
    // Both messages are checked in both directions, so each row must show exactly one of them.
    EXPECT_EQ(t.Text().find("you whisper to the large man.") != std::string::npos, c.opens) << t.Text();
    EXPECT_EQ(t.Text().find("Get a real life LOSER!") != std::string::npos, !c.opens);
  }
}

TEST(Taverns, TheBartenderWhispersThePasswordOfTheSetting) {
  // The password is spoken in capitals whatever the setting's case: Rooster is whispered as
  // ROOSTER.
  for (const auto& [setting, said] : {std::pair<const char*, const char*>{nullptr, "MAGPIE"}, {"Rooster", "ROOSTER"}}) {
    doorkit::DoorSettings settings;
    if (setting) settings.cellarPassword = setting;
    Tavern t("I R", settings);
    EXPECT_EQ(NavigationStep(t.v(), L::GuttedSharkBartender, 'I'), L::GuttedSharkBartender);
    EXPECT_THAT(t.Text(), HasSubstr(std::string("The password is \"") + said + "\" but, I dont let just"));
  }
}

// ---------------------------------------------------------------- island locations

// A Ship Master "`#Mark" in slot 2 who owns "Skull Rock" at 4711, on disk.
int AddOwner(Tavern& t, bool owns = true) {
  const int slot = CountPlayers(t.v().roster) + 1;
  SlotOf(t.v().roster, slot) = NewPlayerSlot(slot, "Mark", "Read", "SPANISH", "`#Mark", 0, 100);
  // Only this flag says whether he owns an island. The location and the name are set in either
  // case, so a refusal must come from the flag and not from empty fields.
  SetStat(t.v().roster, slot, Stat::IslandOwned, owns ? 1 : 0);
  SetPurse(t.v().roster, slot, Purse::IslandLocation, 4711);
  SetPaddedName(t.v().roster, slot, NameField::IslandName, "Skull `4Rock");
  t.v().count = slot;
  // Writes the whole roster with the caller's present values. Gold a test sets after this call is
  // in memory only until something saves it.
  t.SaveFiles();
  return slot;
}

// The service's keys for buying Mark's location: Y, the name (its initial
// is offered), Y, and the wait.
constexpr const char* kBuyMark = "YM\rY ";

std::string MarkLine() {
  // The handle takes 20 visible columns: the two characters of its colour code are added on top,
  // making 22 in the string. The number is padded to 12. The island's name is padded to 20 with
  // its code counted in, so it is not widened.
  return "`#Mark" + std::string(14, ' ') + "  " + " `7:4711        `7:Skull `4Rock" + std::string(8, ' ');
}

TEST(IslandLocations, TheLineWidensTheHandleForItsCodes) {
  EXPECT_EQ(IslandLocationLine(PaddedName("`#Mark"), 4711, PaddedName("Skull `4Rock")), MarkLine());
  EXPECT_EQ(IslandLocationLine(PaddedName("Plain"), 65535, "Isle"),
            "Plain" + std::string(15, ' ') + " `7:65535       `7:Isle");
}

TEST(IslandLocations, ABoughtLocationGoesIntoTheBuyersFileAndItsPeek) {
  Tavern t(std::string(kBuyMark) + kBuyMark + " ");
  AddOwner(t);
  SetPurse(t.v(), Purse::Gold, 120000);
  IslandLocationService(t.v());
  // Buying the same location again is allowed and charged again: 120000 less twice 50000 leaves
  // 20000. The file gets a second line but keeps its single heading.
  IslandLocationService(t.v());
  EXPECT_EQ(t.Gold(), 20000);
  EXPECT_THAT(t.Text(), HasSubstr("The Island is Located somewhere around this Location: 4711"));
  EXPECT_THAT(t.Text(), HasSubstr("They have named it Skull Rock"));
  const std::string heading(kIslandLocationsHeading);
  EXPECT_EQ(ReadFile(IslandFileName(1)), heading + "\r\n" + MarkLine() + "\r\n" + MarkLine() + "\r\n");

  // Drops the text of the purchases, so that the checks on the missing heading and the colourless
  // line see only what the peek prints.
  t.line->ClearOutput();
  PeekIslandLocations(t.v());
  EXPECT_THAT(t.Text(), Not(HasSubstr("EXPLORERS NAME")));
  EXPECT_THAT(t.Text(), HasSubstr("       Mark                 :4711        :Skull Rock"));
  // The bought location is the player's own, saved with the gold paid.
  EXPECT_EQ(GetPurse(ReadRosterFiles("."), 1, Purse::Gold), 20000);
}

// Another node's purge took Old Salt out while Ann played: everyone after
// him moved down a slot, his files with him, but Ann's visit still holds
// the slot it read at log-on.  Her peek shows her own file, now under her
// new number, and the location she buys goes into it, never into the file
// now under her old one (Mark's).
TEST(IslandLocations, ThePeekAndThePurchaseUseTheCallersFileOfTheMoment) {
  Tavern t(std::string(" ") + kBuyMark);
  PlayerRoster& r = t.v().roster;
  SlotOf(r, 2) = SlotOf(r, 1);
  SlotOf(r, 1) = NewPlayerSlot(1, "Old", "Salt", "ENGLISH", "OLD SALT", 0, 100);
  // The copied slot still carries its old SlotNumber, so both are set again to match their places.
  for (int s = 1; s <= 2; ++s) SetStat(r, s, Stat::SlotNumber, s);
  t.v().slot = 2;
  AddOwner(t);   // Mark in slot 3
  SetPurse(t.v(), Purse::Gold, 60000);
  t.SaveFiles();
  t.dir.Write(IslandFileName(2), "HEADING\r\nANNS OWN LINE\r\n");
  t.dir.Write(IslandFileName(3), "HEADING\r\nMARKS OWN LINE\r\n");
  {
    // The purge touches only the disk and holds the lock from the read to the write. Ann goes from
    // slot 2 to 1 and Mark from 3 to 2, while the visit in memory still says 2.
    FileLock lock(kRosterLockFile);
    PlayerRoster disk = ReadRosterFilesForSave(".");
    RemovePlayer(".", disk, 1);
    WriteRosterFiles(".", disk);
  }

  PeekIslandLocations(t.v());
  EXPECT_THAT(t.Text(), HasSubstr("ANNS OWN LINE"));
  EXPECT_THAT(t.Text(), Not(HasSubstr("MARKS OWN LINE")));

  IslandLocationService(t.v());
  EXPECT_EQ(ReadFile(IslandFileName(1)), "HEADING\r\nANNS OWN LINE\r\n" + MarkLine() + "\r\n");
  EXPECT_EQ(ReadFile(IslandFileName(2)), "HEADING\r\nMARKS OWN LINE\r\n");
  EXPECT_EQ(GetPurse(ReadRosterFiles("."), 1, Purse::Gold), 10000);
}

TEST(IslandLocations, AHangUpAtTheWaitAfterTheLocationKeepsWhatWasPaidFor) {
  Tavern t("YM\rY");   // the keys end at the wait after the location
  AddOwner(t);
  SetPurse(t.v(), Purse::Gold, 60000);
  t.SaveFiles();
  // The exception leaves the service at its last wait. Gold and file must both be written before
  // that wait, or the hang-up would lose them.
  EXPECT_THROW(IslandLocationService(t.v()), doorkit::VisitEnded);
  EXPECT_EQ(GetPurse(ReadRosterFiles("."), 1, Purse::Gold), 10000);
  EXPECT_EQ(ReadFile(IslandFileName(1)), std::string(kIslandLocationsHeading) + "\r\n" + MarkLine() + "\r\n");
}

struct ServiceCase {
  const char* name;
  const char* keys;
  int32_t gold;
  bool owns;
  void (*meanwhile)(PlayerRoster& disk);   // another node's change since the visit read the roster
  int32_t goldAfter;
  const char* shows;
};

void PurgeMark(PlayerRoster& disk) { RemovePlayer(".", disk, 2); }
void MarkLosesTheIsland(PlayerRoster& disk) { SetStat(disk, 2, Stat::IslandOwned, 0); }

TEST(IslandLocations, OnlyALocationSoldCostsTheFullPrice) {
  // The full price is 50000. An explorer without an island costs 10000, so 60000 becomes 50000,
  // and the other outcomes cost nothing.
  const ServiceCase cases[] = {
      {"a player without an island costs the service charge", kBuyMark, 60000, false, nullptr, 50000,
       "Heres your money, minus a service charge of 10000!"},
      {"49999 gold buy nothing", "Y ", 49999, true, nullptr, 49999,
       "Get out of here!!! You do not have that kind of money!"},
      {"any answer but Y buys nothing", "N", 60000, true, nullptr, 60000, "do you want the information"},
      {"no player picked costs nothing", "YZ\r ", 60000, true, nullptr, 60000, "Sorry, Unable to locate explorer"},
      {"a player purged since the log-on costs nothing", kBuyMark, 60000, true, PurgeMark, 60000,
       "Sorry, Unable to locate explorer"},
      {"a player who lost the island since is one without", kBuyMark, 60000, true, MarkLosesTheIsland, 50000,
       "Only people level 6 and higher can own Islands!"},
  };
  for (const ServiceCase& c : cases) {
    SCOPED_TRACE(c.name);
    Tavern t(c.keys);
    AddOwner(t, c.owns);
    SetPurse(t.v(), Purse::Gold, c.gold);
    if (c.meanwhile) {
      // Changes the disk behind the visit's back: its roster in memory still shows Mark as an
      // owner, so the service has to consult the files to get these rows right.
      PlayerRoster disk = ReadRosterFiles(".");
      c.meanwhile(disk);
      WriteRosterFiles(".", disk);
    }
    IslandLocationService(t.v());
    EXPECT_EQ(t.Gold(), c.goldAfter);
    EXPECT_THAT(t.Text(), HasSubstr(c.shows));
    // None of these cases sells a location, so the buyer's file must not even be created, the one
    // that charges 10000 included.
    EXPECT_FALSE(t.dir.Has(IslandFileName(1)));
  }
}

}  // namespace
