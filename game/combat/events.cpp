// The random events of the jungle and the caverns, one of which takes the
// place of the creature in one encounter out of six.
//
// Each terrain has ten events, drawn 1..10: found gold, a point of hit
// points, island knowledge, a fall that leaves one hit point, more fights for
// the day, an empty find, and the events with a choice (the ruins and the
// leprechaun in the jungle; the ghostly swordsman, the pirate skeleton's
// trinket and the dead adventurer's weapon in the caverns).  The narrative
// is the jungle's light green and the caverns' light blue, numbers white.
// Every event ends with a wait for a key unless it says otherwise.
//
// The events are rows of two tables: the narrative and the gains (each
// with its base, its spread and its message) for the plain ones, a handler
// for the few that ask a question.
//
// The trinket and weapon swaps go through the town's item routine, which
// takes the old bonus off before it adds the new one.
#include <algorithm>
#include <array>
#include <string>

#include "game/combat/combat.h"
#include "game/console/console.h"
#include "game/town/town.h"
#include "game/visit.h"

// CaveSkeleton picks a row with Random(v, 11), so the array size and that draw must change
// together. Some names begin with a backquote colour code; the name is handed on with its code
// still in it, both to the screen and to the item routine.
const std::array<Trinket, 11> SkeletonTrinkets = {{
    {"`5Veskas `%Locket", 10, 65},
    {"`$Gold Dabloon", 3, 67},
    {"`5Omiras `%Love Note", 6, 65},
    {"`6Leather Eye Patch", 30, 3},
    {"`%Rabits Foot", 200, 33},
    {"`%Compass", 500, 4},
    {"`@Candles", 15, 42},
    {"Rock Crushers Tooth", 25, 3},
    {"`6Canvas Eagle Sail", 10, 43},
    {"`0Emerald Cross", 35, 5},
    {"`!Anchor Medalion", 100, 28},
}};

// The first index is the quality of the find, 0 for the plain weapons and 1 for the fine ones; the
// second is the weapon. CaveWeapon tosses for the quality and then draws one of eleven, so both
// rows must stay the same length as that draw.
const std::array<std::array<FoundWeapon, 11>, 2> FoundWeapons = {{
    {{
        {"Halabard", 3, 7, 7},
        {"Whip", 1, 3, 2},
        {"Harpoon", 3, 3, 3},
        {"Quarterstaff", 3, 1, 4},
        {"Sling", 4, 1, 2},
        {"Pickaxe", 2, 6, 1},
        {"Broad Sword", 1, 4, 5},
        {"15 foot Pike", 3, 9, 5},
        {"Bastard Sword", 3, 6, 7},
        {"Scimitar", 1, 5, 3},
        {"Falchion", 1, 4, 4},
    }},
    {{
        {"Artemises Last Blade", 3, 9, 8},
        {"`4Grendals Battleaxe", 3, 10, 10},
        {"Dragon Tooth Dagger", 1, 9, 4},
        {"Coalwhiskers Cutlass", 1, 9, 5},
        {"`4Sir Lancelots Axe", 1, 10, 6},
        {"`0Corvas Opal Club", 2, 9, 8},
        {"`$Enchanted `7Dagger", 3, 12, 4},
        {"`%Druvas Death Sword", 3, 8, 8},
        {"Steel Spiked Gloves", 2, 8, 4},
        {"`!Neptunes Trident", 3, 10, 8},
        {"Sheenas Golden Spear", 1, 10, 10},
    }},
}};

namespace {

// These two are the terrains' narrative colours, passed to EventRun along with the matching table.
// Handlers name them directly, and a few outcomes in the jungle switch to other colours for danger
// or treasure.
constexpr int kJungleText = 10;
constexpr int kCaveText = 11;
constexpr int kNumber = 15;

// EventRun calls this before it looks at the row, so a handler starts on a cleared screen and need
// not clear it again.
void EventStart(Visit& v) {
  v.door.ClearScreen();
  v.door.WriteLine("");
}

// The colour is set once, ahead of the first line. An empty string in the list gives a blank line,
// unlike the lines of a WildEvent, where empty entries are skipped.
void EventLines(Visit& v, int colour, std::initializer_list<const char*> lines) {
  v.door.SetColour(colour);
  for (const char* line : lines) WriteColouredLine(v, line);
}

// A message line carrying a number: lead, the number in white, the tail.
void EventNumberLine(Visit& v, int colour, std::string_view lead, int64_t number,
                     std::string_view tail) {
  v.door.SetColour(colour);
  WriteColoured(v, lead);
  v.door.SetColour(kNumber);
  WriteColoured(v, LongToText(number));
  // The number's white stays in force until it is changed, so the text colour has to be set again
  // for the tail.
  v.door.SetColour(colour);
  WriteColouredLine(v, tail);
}

// Draws one menu line only; it does not decide which keys work. The letters accepted are given
// separately to EventAsk or tested by the handler, so a new row needs a change there too.
void EventRow(Visit& v, int bracket, int key, int label, std::string_view keyText,
              std::string_view labelText) {
  v.door.SetColour(bracket);
  v.door.WriteText("       (");
  v.door.SetColour(key);
  WriteColoured(v, keyText);
  v.door.SetColour(bracket);
  v.door.WriteText(")");
  v.door.SetColour(label);
  // The label goes through the colour-aware writer because the cave menus append the player's own
  // item or weapon name, which may hold colour codes.
  WriteColouredLine(v, labelText);
}

// Bracket, key and label take the same colours as the menu of the jungle encounter in kJungleLook.
void JungleRow(Visit& v, std::string_view key, std::string_view label) {
  EventRow(v, 6, 7, 2, key, label);
}

void CaveRow(Visit& v, std::string_view key, std::string_view label) {
  EventRow(v, 7, 9, 3, key, label);
}

// The prompt repeated until one of `keys`.
char EventAsk(Visit& v, int colour, std::string_view prompt, std::string_view keys) {
  for (;;) {
    v.door.SetColour(colour);
    WriteColoured(v, prompt);
    const char key = UpperKey(v.door.WaitKey());
    v.door.WriteLine("");
    // The key has already been raised to upper case, so `keys` must be given in capitals; a small
    // letter there could not be matched.
    if (KeyInSet(keys, key)) return key;
  }
}

// One key, whatever it is.
char EventKey(Visit& v, int colour, std::string_view prompt) {
  // Callers test the answer for the letters that accept an offer and treat everything else as a
  // refusal, so a mistyped key declines. That is why the prompts show the refusing letter as the
  // capital, as in (d/F).
  v.door.SetColour(colour);
  WriteColoured(v, prompt);
  const char key = UpperKey(v.door.WaitKey());
  v.door.WriteLine("");
  return key;
}

// ------------------------------------------------------------ the jungle

void JungleRuinsScreen(Visit& v) {
  // The common opening of all outcomes of the search. It stops at the breathing behind the player,
  // and the caller adds the text that tells whether a demon is there.
  Header(v, "RUINS OF ANCIENT CITY");
  Divider(v, "#|", 7);
  v.door.WriteLine("");
  EventLines(v, kJungleText,
             {"       You step through a crumbling archway into the heart of the ruins.",
              "       Gold, jewels and silver lie heaped in every corner, more than",
              "       you could carry in a lifetime.  As you reach for the nearest pile",
              "       you hear heavy breathing behind you..."});
  v.door.WriteLine("");
}

// Searching rolls 1..3: 1 meets the demon, 2 a modest treasure, 3 a large one. The demon rolls
// 1..3 again for death, one hit point left or a clean escape, so a search kills one time in nine
// and pays two times in three.
void JungleRuins(Visit& v) {
  EventLines(v, kJungleText,
             {"       The jungle suddenly opens onto the ruins of an ancient city.",
              "       Vines strangle broken towers and stone idols stare at you",
              "       from the undergrowth.  Legends tell of great treasure hidden",
              "       here, and of the guardian that watches over it.",
              "", "       After accessing the situation you decide to...", ""});
  JungleRow(v, "S", "earch for treasure");
  JungleRow(v, "Q", "uickly flee this place");
  v.door.WriteLine("");
  // Fleeing returns without a wait for a key, as there is no result to read.
  if (EventAsk(v, kJungleText, "      Enter Choice:", "SQ") == 'Q') return;

  const int find = Random(v, 3) + 1;
  if (find == 1) {
    const int demon = Random(v, 3) + 1;
    JungleRuinsScreen(v);
    if (demon == 1) {
      EventLines(v, kJungleText,
                 {"       You spin around to face a towering demon.  Before you can",
                  "       raise your weapon its claws tear you apart."});
      // Recorded before the first wait, so a dropped line cannot undo it.
      SlayPlayer(v, kDemonName);
      // Two waits follow the death, one for the attack and one for the verdict. The navigation
      // acts on IsDead only after this handler has returned.
      Pause(v);
      v.door.SetColour(4);
      WriteColouredLine(v, "       You have been slain by the mighty demon");
      Pause(v);
      return;
    }
    if (demon == 2) {
      // The change to the record and the telling are passed as separate functions, the change
      // first. Keep changes to the player out of the second one, so that the wound does not depend
      // on the text being shown.
      ApplyThenTell(v, [&] { SetStat(v, Stat::HitPoints, 1); },
                    [&] {
                      EventLines(v, kJungleText,
                                 {"       You spin around to face a towering demon.  Its claws rake",
                                  "       you as you dive through a gap in the wall and run for your life."});
                    });
      v.door.SetColour(4);
      WriteColoured(v, "       You have been hurt severly by the mighty demon. Hit Points reduced to ");
      v.door.SetColour(kNumber);
      // The figure is written as text, not read back, so it must agree with the value set in the
      // first function above.
      WriteColouredLine(v, "1");
      Pause(v);
      return;
    }
    // The third demon outcome changes nothing in the record; the player only loses the treasure.
    EventLines(v, 2,
               {"       You managed to escape. Several miles later you slow your pace to",
                "       to a trot but realize all you escaped with was your life."});
    Pause(v);
    return;
  }

  int32_t gold;
  if (find == 2) {
    // Gives 1000 to 9999 gold, as Random(v, 9000) yields 0 to 8999.
    gold = Random(v, 9000) + 1000;
  } else {
    // The two draws together give 10000 to 109998 gold: 10000 + 49999 + 49999 at the top.
    // Splitting the spread in two makes middling sums likelier than either end.
    gold = Random(v, 50000) + 10000;
    gold += Random(v, 50000);
  }
  // The amount is rolled before this call, so the purse and the message below use the same number.
  ApplyThenTell(v, [&] { AddPurse(v, Purse::Gold, gold); },
                [&] {
                  JungleRuinsScreen(v);
                  EventLines(v, 14,
                             {"       It was only your imagination!  You gather up as much treasure",
                              "       as you can carry and flee into the jungle."});
                });
  EventNumberLine(v, 14, "       You manage to escape with ", gold, " gold pieces.");
  Pause(v);
}

// Leaving ends the event at once. Asking costs nothing, and only the question about the island
// pays. Trying to catch him fails two times in three and costs gold; a catch lets the player
// choose one of seven favours.
void JungleLeprechaun(Visit& v) {
  EventLines(v, kJungleText,
             {"       You can hardly believe your eyes! Ahead through the brush stands",
              "       a real live Leprechaun!", "",
              "       Carefully weighing your choices you decide to...", ""});
  JungleRow(v, "A", "sk him a question");
  JungleRow(v, "T", "ry to catch him");
  JungleRow(v, "L", "eave him alone");
  v.door.WriteLine("");
  const char choice = EventAsk(v, kJungleText, "      Enter Choice:", "ATL");
  if (choice == 'L') return;

  if (choice == 'A') {
    EventLines(v, kJungleText, {"", "       What will you ask him?", ""});
    JungleRow(v, "W", "ill you give me gold?");
    JungleRow(v, "I", " need experience");
    JungleRow(v, "H", "elp me with knowledge of the island");
    v.door.WriteLine("");
    // The last branch below stands for H without testing it, so it relies on AskKey returning one
    // of these three letters.
    const char question = AskKey(v, "WIH");
    v.door.WriteLine("");
    if (question == 'W') {
      EventLines(v, kJungleText,
                 {"       Ha He Whoop Tee Do.....", "       I have Gold, How about you?"});
    } else if (question == 'I') {
      EventLines(v, kJungleText,
                 {"       Hoop Tee Tidlede Dittit...", "       You want that.... Go out and get it!"});
    } else {
      EventLines(v, kJungleText,
                 {"       If that is all you want, then I will make it so...",
                  "       La Dee..Da Dee Da.. This is all I know...."});
      // Gives 10 to 109 points. The gain is shown first but stored before the Pause, so it is
      // already in the record while the player reads.
      const int gain = Random(v, 100) + 10;
      EventNumberLine(v, kJungleText, "       you gain ", gain, " knowledge points");
      AddStat(v, Stat::Knowledge, gain);
    }
    Pause(v);
    return;
  }

  // The roll is 1..3 and both 1 and 2 miss, leaving only 3 for a catch.
  if (Random(v, 3) + 1 < 3) {
    // The fee is taken when he names it, before the first wait.
    int32_t loss = Random(v, 450);
    // The fee is the sum of both draws, from 0 + 1 = 1 up to 449 + 450 = 899 gold, and the added 1
    // keeps it from being nothing.
    loss += Random(v, 450) + 1;
    ApplyThenTell(
        v,
        [&] {
          AddPurse(v, Purse::Gold, -loss);
          // A fee larger than the purse empties it instead of leaving a debt: with 200 gold in
          // hand and a fee of 500, the purse ends at 0.
          if (GetPurse(v, Purse::Gold) <= 0) SetPurse(v, Purse::Gold, 0);
        },
        [&] {
          EventLines(v, kJungleText,
                     {"       You lunge at the little man but he hops aside and cackles:",
                      "       There you had your chance, You failed and that is a fact!",
                      "       Now for my trouble a little fee I will take, and this trick",
                      "       makes your purse a little lighter!"});
        });
    v.door.SetColour(4);
    WriteColoured(v, "       You loose ");
    v.door.SetColour(kNumber);
    // Shows the fee as rolled, which can be more than the player had.
    WriteColoured(v, LongToText(loss));
    v.door.SetColour(4);
    WriteColouredLine(v, " gold pieces!");
    Pause(v);
    return;
  }

  EventLines(v, kJungleText,
             {"       La da.. la de.. it look like you caught me.",
              "       So here is what I must do...", "       What little favor can I do for you?",
              ""});
  JungleRow(v, "H", "it Points");
  JungleRow(v, "E", "xperience");
  JungleRow(v, "G", "old");
  JungleRow(v, "F", "ights");
  JungleRow(v, "K", "nowledge");
  JungleRow(v, "S", "kill");
  JungleRow(v, "D", "efence");
  v.door.WriteLine("");
  // Only membership in the key string matters, so its order may differ from the menu's. Each case
  // stores its gain and breaks to the one Pause at the end, which keeps the wait after the change.
  switch (EventAsk(v, kJungleText, "       Enter Choice: ", "HEGFKSD")) {
    case 'H': {
      // Above the maximum if need be: a leprechaun's favour knows no cap.
      const int gain = Random(v, 5) + 1;
      EventNumberLine(v, kJungleText, "       You gain ", gain, " Hit Points");
      AddStat(v, Stat::HitPoints, gain);
      break;
    }
    case 'E': {
      // Gives 100 to 1099 experience.
      const int gain = Random(v, 1000) + 100;
      EventNumberLine(v, kJungleText, "       You gain ", gain, " Experience");
      AddPurse(v, Purse::Experience, gain);
      break;
    }
    case 'G': {
      int32_t gain = 1000;
      // Four draws of 0 to 9999 on top of 1000 give 1000 to 40996 gold, with most results near the
      // middle, about 21000.
      for (int i = 0; i < 4; ++i) gain += Random(v, 10000);
      EventNumberLine(v, kJungleText, "       You gain ", gain, " Gold");
      AddPurse(v, Purse::Gold, gain);
      break;
    }
    case 'F':
      EventNumberLine(v, kJungleText, "       You gain ", 5, " Fights");
      // Only the jungle's allowance grows; the cavern fights are counted in another stat. The 5
      // here and the 5 in the message are separate literals and must be changed together, as must
      // the two 100s of the next case.
      AddStat(v, Stat::JungleFightsLeft, 5);
      break;
    case 'K':
      EventNumberLine(v, kJungleText, "       You gain ", 100, " Knowledge");
      AddStat(v, Stat::Knowledge, 100);
      break;
    case 'S': {
      const int gain = Random(v, 10) + 1;
      EventNumberLine(v, kJungleText, "       You gain ", gain, " Weapon Skill");
      AddStat(v, Stat::Skill, gain);
      break;
    }
    // D is the one accepted key without a case of its own, so it lands here. A letter added to the
    // key string without a case would also be paid in Defence.
    default: {
      const int gain = Random(v, 5) + 1;
      EventNumberLine(v, kJungleText, "       You gain ", gain, " Defence");
      AddStat(v, Stat::Defence, gain);
      break;
    }
  }
  Pause(v);
}

// ------------------------------------------------------------ the caverns

void CaveSwordsman(Visit& v) {
  // No dice are rolled here: accepting the duel brings 3 Skill and no wound, and any key but D
  // flees with nothing gained or lost.
  EventLines(v, kCaveText,
             {"       Ahead in the Tunnel Stands an Apparition of a Spanish Swordsman.",
              "       The ghostly Sillouette beckons you to duel with it.", "",
              "       You decide to:", ""});
  CaveRow(v, "D", "uel");
  CaveRow(v, "F", "lee this evil");
  v.door.WriteLine("");
  if (EventKey(v, kCaveText, "       Enter Choice: (d/F)") == 'D') {
    EventLines(v, kCaveText,
               {"       You draw your weapon and the ghost salutes you.  Blade meets",
                "       phantom blade for what seems like hours; every feint you try,",
                "       it answers, and every answer teaches you something new.  At last",
                "       the swordsman bows and fades into the rock."});
    EventNumberLine(v, kCaveText, "       You gain ", 3, " Skill points.");
    AddStat(v, Stat::Skill, 3);
  } else {
    EventLines(v, kCaveText,
               {"       You quickly flee around the corner and find yourself still",
                "       exploring the caves."});
  }
  Pause(v);
}

void CaveSkeleton(Visit& v) {
  // The trinket is drawn before the menu, so the one described is the one offered. The reference
  // points into the constant table, which outlives the event.
  const Trinket& trinket = SkeletonTrinkets[static_cast<size_t>(Random(v, 11))];
  EventLines(v, kCaveText,
             {"       In a dark alcove sits the skeleton of what must have been a great",
              "       pirate, still dressed in the rags of a captain's coat.  As your",
              "       lantern falls on it, the skeleton seems to hold out its hand."});
  v.door.SetColour(kCaveText);
  WriteColoured(v, "       In its boney hand sits a ");
  // White shows only for names without a colour code of their own, such as the Rock Crushers
  // Tooth; a leading code replaces it.
  v.door.SetColour(kNumber);
  WriteColouredLine(v, trinket.name);
  v.door.WriteLine("");
  // The label names what would be given up. S shows Item1 and T shows Item2, and these must agree
  // with the slot numbers 1 and 2 passed below.
  CaveRow(v, "S", "wap it with your " + GetName(v, NameField::Item1));
  CaveRow(v, "T", "rade it with your " + GetName(v, NameField::Item2));
  CaveRow(v, "L", "eave it for someone else");
  v.door.WriteLine("");
  const char key = EventKey(v, kCaveText, "       Enter Choice: (s/t/L)");
  const OfferedItem item{trinket.name, trinket.bonus, trinket.code};
  if (key == 'S') {
    // The swap is made before the Pause that closes the event, and PutItemInSlot has the whole
    // task of replacing the old item and its bonus.
    PutItemInSlot(v, 1, item);
  } else if (key == 'T') {
    PutItemInSlot(v, 2, item);
  } else {
    EventLines(v, kCaveText, {"       You decide to leave it for someone else."});
  }
  Pause(v);
}

void CaveWeapon(Visit& v) {
  // Half the finds are fine. This one flag selects the table row, the narrative and whether a key
  // is awaited after the swap.
  const bool fine = Random(v, 2) + 1 == 2;
  const FoundWeapon& weapon = FoundWeapons[fine ? 1 : 0][static_cast<size_t>(Random(v, 11))];
  if (!fine) {
    EventLines(v, kCaveText,
               {"       You have stumbled upon the remains of some unfortunate",
                "       adventurer. After carefully sifting through the powdery"});
    v.door.SetColour(kCaveText);
    WriteColoured(v, "       remains you remove his weapon a ");
    v.door.SetColour(kNumber);
    WriteColouredLine(v, weapon.name);
    EventLines(v, kCaveText, {"       It appears to be in excellent condition!", ""});
    CaveRow(v, "S", "wap if for your weapon a " + GetName(v, NameField::WeaponName));
  } else {
    EventLines(v, kCaveText,
               {"       You have stumbled upon the remains of what appears to",
                "       have once been a great adventurer.",
                "       His armor has deteriorated beyond salvaging, but his"});
    v.door.SetColour(kCaveText);
    WriteColoured(v, "       weapon a ");
    v.door.SetColour(kNumber);
    WriteColouredLine(v, weapon.name);
    EventLines(v, kCaveText,
               {"       It appears to be virtually untouched. Possibly due to its",
                "       excellent craftsmanship.", ""});
    CaveRow(v, "S", "wap it for your weapon a " + GetName(v, NameField::WeaponName));
  }
  CaveRow(v, "L", "eave it for someone else");
  v.door.WriteLine("");
  if (EventKey(v, kCaveText, "       Enter Choice: (s/L)") == 'S') {
    // The weapon's name, class, index and bonus are handed over together, so the row in
    // FoundWeapons must be complete. The class later selects the table used for the player's blows
    // in EncounterPlayerBlow.
    TakeWeapon(v, OfferedWeapon{weapon.name, weapon.weaponClass, weapon.index, weapon.bonus});
    // A fine find is taken in awe: no key is awaited.
    if (!fine) Pause(v);
    return;
  }
  // Reached with any key but S, for both kinds of find; here the wait is made even when the weapon
  // was a fine one.
  EventLines(v, kCaveText, {"       You decide to leave it for someone else"});
  Pause(v);
}

// ------------------------------------------------------------ the tables

// A gain of an event: a stats word or a purse field raised by base plus
// Random(spread) (no draw for a spread of 0), or set to base; shown as the
// lead, the number in white and the tail, or not at all for an empty lead.
struct EventGain {
  // Nothing is the default, so the unused slots of a row's gains array are passed over without a
  // draw or a message.
  enum class To : uint8_t { Nothing, Stat, Purse } to = To::Nothing;
  // Holds a Stat or a Purse enumerator as a plain number. It has meaning only together with `to`,
  // which tells EventGainApply which type to cast it back to.
  int field = 0;
  int base = 0;
  int spread = 0;
  bool set = false;
  std::string_view lead;
  std::string_view tail;
};

// The type of the first argument picks the overload and so fills in `to`. Building rows through
// these helpers keeps the tag and the field from disagreeing.
constexpr EventGain Raise(Stat field, int base, int spread, std::string_view lead,
                          std::string_view tail) {
  return {EventGain::To::Stat, static_cast<int>(field), base, spread, false, lead, tail};
}
constexpr EventGain Raise(Purse field, int base, int spread, std::string_view lead,
                          std::string_view tail) {
  return {EventGain::To::Purse, static_cast<int>(field), base, spread, false, lead, tail};
}
// The spread is 0, so the value is exact and no random number is used up.
constexpr EventGain SetTo(Stat field, int value, std::string_view lead) {
  return {EventGain::To::Stat, static_cast<int>(field), value, 0, true, lead, ""};
}

// One event: its narrative in the terrain's colour, then its gains in
// order, then a key; or, for the events that ask a question, its handler,
// which does all of that itself.
struct WildEvent {
  // At most four lines fit. A row with a handler leaves both lines and gains empty, because
  // EventRun does not look at them once a handler is set.
  std::array<std::string_view, 4> lines{};   // unused lines are empty
  std::array<EventGain, 2> gains{};
  void (*handler)(Visit&) = nullptr;
};

void EventGainApply(Visit& v, int colour, const EventGain& gain) {
  if (gain.to == EventGain::To::Nothing) return;
  // Drawn once and used for both the message and the record. Base 1 with spread 2 gives 1 or 2,
  // and base 10 with spread 8000 gives 10 to 8009.
  const int amount = gain.base + (gain.spread > 0 ? Random(v, gain.spread) : 0);
  // A gain with an empty lead is still applied. The rows for extra fights use this and write the
  // number into the narrative, so there the text and the base must be changed together.
  if (!gain.lead.empty()) EventNumberLine(v, colour, gain.lead, amount, gain.tail);
  if (gain.to == EventGain::To::Purse) {
    AddPurse(v, static_cast<Purse>(gain.field), amount);
  } else if (gain.set) {
    // Replaces the old value whatever it was, as the falls do when they leave one hit point.
    SetStat(v, static_cast<Stat>(gain.field), amount);
  } else {
    AddStat(v, static_cast<Stat>(gain.field), amount);
  }
}

// Drawn 1..10; any number outside 1..9 reads the tenth row.
constexpr std::array<WildEvent, 10> kJungleEvents{{
    {{"       Hidden by creepers you find the entrance of an old tomb.  Its",
      "       stone door stands open and the air inside is cool and dry;"},
     {Raise(Purse::Gold, 10, 8000, "       after a brief search, you find ", " gold pieces")}},
    {{"       Beside the trail lie the bones of a less fortunate adventurer.",
      "       His money pouch still hangs from his belt."},
     {Raise(Purse::Gold, 10, 5000, "       When you open it, you find ", " gold pieces")}},
    {{"       You come across a Mongowa Tree heavy with ripe fruit.  The natives",
      "       say its fruit makes a man stronger.  You eat your fill."},
     {Raise(Stat::MaxHitPoints, 1, 2, "       You gain ", " Hit Points.")}},
    {{"       You meet a friendly native gathering roots.  Over a pipe he tells",
      "       you of the paths, rivers and hidden places of the island."},
     {Raise(Stat::Knowledge, 10, 100, "       You gain ", " knowledge of the island points.")}},
    {{"       The ground gives way beneath your feet and you tumble into a",
      "       deep gorge.  Bruised and bleeding you climb out hours later,",
      "       a good deal wiser about where you put your feet."},
     {Raise(Purse::Experience, 50, 450, "       You gain ", " experience."),
      SetTo(Stat::HitPoints, 1, "       Your hit points have been reduced to ")}},
    {{"       ******** ADRENALINE RUSH ********",
      "       You feel you could go on exploring like this for hours.",
      "       You gain 3 more fights for today."},
     {Raise(Stat::JungleFightsLeft, 3, 0, "", "")}},
    {{"       From behind the bushes you watch a group of natives bathing at",
      "       the river.  You learn much from their talk before you slip away."},
     {Raise(Purse::Experience, 10, 200, "       You gain ", " experience."),
      Raise(Stat::Knowledge, 10, 100, "       You gain ", " knowledge about the island")}},
    {{"       You find an old tomb half buried in the jungle floor, but",
      "       grave robbers have been here before you.  It is empty."}},
    {{}, {}, JungleRuins},
    {{}, {}, JungleLeprechaun},
}};

// A row's position is its event number, so inserting one shifts all that follow. In the first row
// the sentence runs on from the narrative into the gain's lead, so the two must be edited as one.
// The drink from the river raises MaxHitPoints and leaves the current hit points as they are.
constexpr std::array<WildEvent, 10> kCaveEvents{{
    {{"       Behind a pile of loose stones at the side of the"},
     {Raise(Purse::Gold, 10, 800, "       passage, you find a small chest with ", " gold pieces")}},
    {{"       A narrow crack in the wall opens into a small cave where",
      "       pirates once hid their treasure."},
     {Raise(Purse::Gold, 10, 500, "       After exploring it you recover ", " gold pieces")}},
    {{"       You find an underground river of clear cold water.  You drink",
      "       deeply and feel your strength grow."},
     {Raise(Stat::MaxHitPoints, 1, 2, "       You gain ", " Hit Points.")}},
    {{"       The walls of this cave are covered in ancient drawings.  They",
      "       show the coasts, the rivers and the paths of the island."},
     {Raise(Stat::Knowledge, 10, 100, "       You gain ", " knowledge of the island points.")}},
    {{"       **************** CAVE - IN ****************",
      "       The roof of the tunnel comes down around you.  It takes you",
      "       hours to dig yourself out of the rubble."},
     {Raise(Purse::Experience, 50, 450, "       You gain ", " experience."),
      SetTo(Stat::HitPoints, 1, "       Your hit points have been reduced to ")}},
    {{"       Your lantern fuel is lasting longer than you expected.",
      "       You gain 2 more fights for today."},
     {Raise(Stat::CavernFightsLeft, 2, 0, "", "")}},
    {{}, {}, CaveSwordsman},
    {{"       You find a treasure cave, but someone has emptied it long",
      "       before you.  Only a few broken crates remain."}},
    {{}, {}, CaveSkeleton},
    {{}, {}, CaveWeapon},
}};

void EventRun(Visit& v, const std::array<WildEvent, 10>& events, int number, int colour) {
  EventStart(v);
  // Numbers 1 to 9 map to indexes 0 to 8, and everything else, 10 as well as 0 or -4, to index 9,
  // so the lookup stays inside the array.
  const WildEvent& event = events[static_cast<size_t>(number >= 1 && number <= 9 ? number - 1 : 9)];
  // A handler makes its own waits, and some paths end without one, so no Pause is added after it.
  if (event.handler) {
    event.handler(v);
    return;
  }
  v.door.SetColour(colour);
  for (std::string_view line : event.lines)
    if (!line.empty()) WriteColouredLine(v, line);
  // The gains run in table order, which fixes the order of both the messages and the random draws.
  // All of them are stored before the Pause below.
  for (const EventGain& gain : event.gains) EventGainApply(v, colour, gain);
  Pause(v);
}

}  // namespace

// Called by CreatureEncounter when its roll of 1..6 is a 6, after the day's fight has been spent.
// An event that gives 3 jungle fights therefore leaves the player 2 ahead.
void JungleEvents(Visit& v) { JungleEvent(v, Random(v, 10) + 1); }

void CaveEvents(Visit& v) { CaveEvent(v, Random(v, 10) + 1); }

// Runs a chosen event without drawing a number, through the same path as the random one.
void JungleEvent(Visit& v, int number) { EventRun(v, kJungleEvents, number, kJungleText); }

void CaveEvent(Visit& v, int number) { EventRun(v, kCaveEvents, number, kCaveText); }
