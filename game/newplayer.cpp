// New players: the join question, the starting record, and the three
// screens that make a character (the handle, the flag, the gender).  The
// handle screen is also the one a player renames themself with.
//
// Handles are compared normalised: colour codes, trailing blanks and case do
// not make two names different.  Names that belong to the island's own
// people are reserved, and so is the name of the Black Isle's ruler, in
// whatever spelling the file holds him (NamesRuler).  The callers the
// sysop names on PRIVILEGED lines of the control file may take a reserved
// name; nobody may take a blank one, or one that begins with "-" (the mail
// reads such a line as a special delivery).
//
// The new record is saved at once under the roster lock, with today's
// date as the day it was last played (so no other node's purge takes it
// for a month-old record), and the visit goes on to its first day; a
// mailbox or island file left by a former holder of the slot goes in the
// same step, so that nothing meant for someone else reaches the newcomer.
// The handle is checked once more there, against the players on disk: two
// newcomers on two nodes may pick the same name at the same moment, and the
// one who saves second is told and chooses again.
#include "game/play.h"

#include "game/console/console.h"
#include "game/messages/messages.h"
#include "game/visit.h"
#include "shared/handles.h"

namespace {

constexpr std::string_view kHandleTaken = "`7       Sorry, There is already someone here by that name.";
constexpr std::string_view kHandleTakenByOther = "`7       Sorry! There is already someone here by that name.";

void NewPlayerHandleScreen(Visit& v) {
  static constexpr std::string_view kExample = "`4Hello `3How `2Are `1You `#Doing`%?";
  Header(v, "ENTER HANDLE");
  WriteColouredLine(v, "`3" + DividerText("=+"));
  WriteColouredLine(v, "`7       You may Use the following Color Codes in Your name and in");
  WriteColouredLine(v, "`7       Conversation Areas");
  WriteColouredLine(v, "");
  ColourCodeTable(v);
  WriteColouredLine(v, "");
  WriteColouredLine(v, "`7       What you do to change color is enter your text as follows;");
  v.door.WriteLine("       " + std::string(kExample));
  WriteColouredLine(v, "       Would display :");
  WriteColouredLine(v, "       " + std::string(kExample) + "`@");
  WriteColouredLine(v, "");
  v.door.WriteLine("       NOTE: you must put a tick mark ( ` ) in front of each number or");
  v.door.WriteLine("       symbol.  The tick mark is on the key left of the 1 key, above the");
  v.door.WriteLine("       TAB key, and shares it with the tilde ( ~ ).");
  WriteColouredLine(v, "");
}

// Whether a player of the roster (as it is on disk at the newcomer's save)
// already holds the handle, compared as the handle screen compares another
// player's: normalised.
bool NewPlayerHandleTaken(const PlayerRoster& roster, const std::string& normalised) {
  const int count = CountPlayers(roster);
  for (int i = 1; i <= count; ++i)
    if (NormaliseName(GetName(roster, i, NameField::Handle)) == normalised) return true;
  return false;
}

bool NewPlayerConfirm(Visit& v, const std::string& question) {
  for (;;) {
    WriteColoured(v, question);
    char key = UpperKey(v.door.WaitKey());
    WriteColouredLine(v, "");
    if (key == 'Y') return true;
    if (key == 'N') return false;
  }
}

// A digit key 1..`highest`, asked until one comes.
int NewPlayerNumber(Visit& v, int highest) {
  for (;;) {
    WriteColoured(v, "       Enter NUMBER: ");
    char key = v.door.WaitKey();
    WriteColouredLine(v, "");
    if (key >= '1' && key < '1' + highest) return key - '0';
  }
}

void NewPlayerShip(PlayerRoster& r, int slot, std::string_view name, int index, int hull, int hold) {
  SetPaddedName(r, slot, NameField::ShipName, name);
  SetStat(r, slot, Stat::ShipIndex, index);
  SetStat(r, slot, Stat::HullPoints, hull);
  SetStat(r, slot, Stat::HoldSpace, hold);
  SetStat(r, slot, Stat::MaxHullPoints, hull);
}

void NewPlayerRaise(PlayerRoster& r, int slot, std::initializer_list<Stat> fields, int amount) {
  for (Stat f : fields) (void)AddStat(r, slot, f, amount);
}

}  // namespace

// The rules are shared/handles.h's, which teskcfg's player editor keeps too.
std::string NormaliseName(std::string_view name) { return tesk::NormaliseHandle(name); }

bool IsReservedHandle(std::string_view normalised) { return tesk::IsReservedHandle(normalised); }

int PrivilegedCaller(Visit& v) {
  return tesk::PrivilegedRank(v.firstName, v.lastName, v.door.settings().otherLines);
}

void FillNewPlayer(Visit& v, int slot, const std::string& first, const std::string& last) {
  SlotOf(v.roster, slot) = NewPlayerSlot(slot, first, last, "", "", 0, 0);
  SetName(v.roster, slot, NameField::LastPlayed, DateText(GameToday()));
}

void EnterHandle(Visit& v, int a) {
  for (;;) {
    NewPlayerHandleScreen(v);
    const std::string ruler = BlackIsleRulerNow();
    WriteColoured(v, "       By what Name do you wish to be known? : ");
    std::string raw = v.door.ReadLine(20);

    // The rules are shared/handles.h's, which teskcfg's player editor keeps
    // too; the privilege test and the messages are the screen's own.
    std::vector<std::string> handles;
    for (int i = 1; i <= v.count; ++i) handles.push_back(GetName(v.roster, i, NameField::Handle));
    const tesk::HandleVerdict verdict = tesk::JudgeHandle(raw, handles, a, ruler);
    if (verdict == tesk::HandleVerdict::Refused) {
      WriteColouredLine(v, kHandleTaken);
      Pause(v);
      continue;
    }
    if (verdict == tesk::HandleVerdict::TakenByOther) {
      WriteColouredLine(v, kHandleTakenByOther);
      Pause(v);
      continue;
    }
    if (verdict == tesk::HandleVerdict::NeedsPrivilege) {
      int who = PrivilegedCaller(v);
      if (who == 0) {
        WriteColouredLine(v, kHandleTaken);
        Pause(v);
        continue;
      }
      v.door.ClearScreen();
      WriteColouredLine(v, who == 1 ? "`3Hello RIDEV IVERID EDURORO.  Welcome to the Island!"
                                    : "`3Hello MRS. ZAVURED.  Welcome to the Island!");
      Pause(v);
    } else if (verdict == tesk::HandleVerdict::TooShort) {
      WriteColouredLine(v, "`7       Sorry, your name is not long enough.  It must be at");
      WriteColouredLine(v, "`7       least 3 characters.");
      Pause(v);
      continue;
    }

    Header(v, "ENTER HANDLE");
    WriteColouredLine(v, "`3" + DividerText("=+"));
    if (!NewPlayerConfirm(v, "`7       You wish to be known as \"" + TrimRight(raw) + "`7\"? `%(`@Y`%/`@N`%)`7?: "))
      continue;
    SetPaddedName(v.roster, a, NameField::Handle, raw);
    return;
  }
}

void ChooseFlag(Visit& v, int slot) {
  Header(v, "FLAG");
  Divider(v, "=+");
  v.door.SetColour(11);
  WriteColouredLine(v, "       What FLAG do you wish to sail under?");
  WriteColouredLine(v, "");
  WriteColouredLine(v, "       1.  ENGLISH");
  WriteColouredLine(v, "       2.  FRENCH ");
  WriteColouredLine(v, "       3.  DUTCH  ");
  WriteColouredLine(v, "       4.  SPANISH");
  WriteColouredLine(v, "       5.  RIDEV IVERID EDURORO FLAG");
  WriteColouredLine(v, "       6.  NO FLAG");
  WriteColouredLine(v, "");
  WriteColouredLine(v, "");
  int choice = NewPlayerNumber(v, 6);

  static constexpr std::string_view kFlags[6] = {"ENGLISH", "FRENCH", "DUTCH",
                                                 "SPANISH", "RIDEV IVERID EDURORO", "NO FLAG"};
  PlayerRoster& r = v.roster;
  SetPaddedName(r, slot, NameField::Flag, kFlags[choice - 1]);
  auto gold = [&](int base) { SetPurse(r, slot, Purse::Gold, Random(v, 500) + base); };
  switch (choice) {
    case 1:
      NewPlayerRaise(r, slot, {Stat::ShipEncountersLeft, Stat::ShipEncountersMax}, 4);
      gold(300);
      break;
    case 2:
      NewPlayerRaise(r, slot,
                     {Stat::JungleFightsLeft, Stat::CavernFightsLeft, Stat::JungleFightsMax, Stat::CavernFightsMax},
                     3);
      gold(1500);
      break;
    case 3:
      NewPlayerRaise(r, slot, {Stat::ShipEncountersLeft}, 2);
      gold(5000);
      break;
    case 4:
      SetStat(r, slot, Stat::Skill, 80);
      SetStat(r, slot, Stat::Defence, 15);
      gold(0);
      break;
    case 5:
      gold(0);
      if (Random(v, 4) + 1 <= 3) NewPlayerShip(r, slot, "SLOOP", 2, 60, 20);
      else NewPlayerShip(r, slot, "BARQUE", 3, 80, 30);
      break;
    default:
      gold(0);
      switch (Random(v, 10) + 1) {
        case 1: SetStat(r, slot, Stat::Skill, 75); break;
        case 2: SetStat(r, slot, Stat::Defence, 15); break;
        case 3: NewPlayerRaise(r, slot, {Stat::Knowledge}, 200); break;
        case 4: NewPlayerRaise(r, slot, {Stat::JungleFightsLeft, Stat::JungleFightsMax}, 2); break;
        case 5: NewPlayerRaise(r, slot, {Stat::CavernFightsLeft, Stat::CavernFightsMax}, 2); break;
        case 6: NewPlayerRaise(r, slot, {Stat::ShipEncountersLeft, Stat::ShipEncountersMax}, 2); break;
        case 7: (void)AddPurse(r, slot, Purse::Gold, 500); break;
        case 8: (void)AddPurse(r, slot, Purse::Gold, 1000); break;
        case 9: (void)AddPurse(r, slot, Purse::Gold, 2000); break;
        default: NewPlayerShip(r, slot, "SLOOP", 2, 60, 20); break;
      }
      break;
  }
}

void ChooseGender(Visit& v, int slot) {
  for (;;) {
    Header(v, "GENDER");
    Divider(v, "=+");
    v.door.SetColour(11);
    WriteColouredLine(v, "       What is your gender?");
    WriteColouredLine(v, "");
    WriteColouredLine(v, "       1.  MALE");
    WriteColouredLine(v, "       2.  FEMALE ");
    WriteColouredLine(v, "");
    WriteColouredLine(v, "");
    int choice = NewPlayerNumber(v, 2);
    std::string word = choice == 1 ? "Male" : "Female";
    SetStat(v.roster, slot, Stat::Gender, choice - 1);
    Header(v, "GENDER");
    WriteColouredLine(v, "`3" + DividerText("=+"));
    if (NewPlayerConfirm(v, "`7       You wish to be a " + word + "? ")) return;
  }
}

void CreatePlayer(Visit& v, const std::string& first, const std::string& last) {
  v.door.ClearScreen();
  v.door.SetColour(9);
  WriteColouredLine(v, "       Gullwrack: ");
  WriteColouredLine(v, "`7" + DividerText("=+"));
  WriteColouredLine(v, "`7       You have never visited this Island before.  Do you care to join?");
  WriteColouredLine(v, "");
  WriteColouredLine(v, "`7       `%(`@Y`%)`7es");
  WriteColouredLine(v, "`7       `%(`@N`%)`7o");
  WriteColouredLine(v, "");
  char answer = 0;
  while (answer != 'Y' && answer != 'N') {
    WriteColoured(v, "`7       You respond: ");
    answer = UpperKey(v.door.WaitKey());
    WriteColouredLine(v, "");
  }
  if (answer == 'N') {
    v.leave = true;
    return;
  }

  int slot = FreeSlotForNewPlayer(v.roster);
  v.count = slot;
  v.slot = slot;
  FillNewPlayer(v, slot, first, last);
  EnterHandle(v, slot);
  ChooseFlag(v, slot);
  ChooseGender(v, slot);

  // The save puts the newcomer into the first free slot as the files stand
  // now (another node may have taken this one meanwhile); the left-overs of
  // that slot's former holder go under the same lock.  When the same caller
  // joined on another node meanwhile, that player is kept as it is on disk,
  // with its mailbox and island file: the other node may have played a
  // whole visit with it already.  When another node's newcomer took the
  // handle meanwhile, nothing is saved: the caller is told, as on the
  // handle screen, and chooses another, keeping the flag and gender.
  //
  // The record is saved with today's date as its LastPlayed, in the form
  // the new-day reset writes it: a record without a real date would look a
  // month old to the purge of another node's log-on.
  for (;;) {
    PlayerSlot newcomer = SlotOf(v.roster, slot);
    newcomer.names[static_cast<size_t>(NameField::LastPlayed)] = DateText(GameToday());
    SlotOf(v.roster, slot) = SlotOf(v.rosterAtLoad, slot);
    const std::string handle = NormaliseName(newcomer.names[static_cast<size_t>(NameField::Handle)]);
    bool placedHere = false;
    int placed = JoinNewPlayer(
        v, newcomer, [&](const PlayerRoster& disk) { return NewPlayerHandleTaken(disk, handle); }, &placedHere);
    v.firstDay = placedHere;
    if (placed != kJoinRefused) break;
    WriteColouredLine(v, kHandleTaken);
    Pause(v);
    // The roster is the fresh one now: the newcomer takes its first free
    // slot again, and the handle screen compares with the player who took
    // the name.
    slot = FreeSlotForNewPlayer(v.roster);
    if (slot == 0) break;
    SlotOf(v.roster, slot) = newcomer;
    SetStat(v.roster, slot, Stat::SlotNumber, slot);
    v.count = slot;
    v.slot = slot;
    EnterHandle(v, slot);
  }
  if (v.slot == 0) {
    // Every slot was taken on another node while this caller chose a name.
    v.door.ClearScreen();
    WriteColouredLine(v, "I am sorry, The current GAME is FULL!");
    WriteColouredLine(v, "RETURNING YOU TO THE GULLWRACK!");
    v.leave = true;
    Pause(v);
  }
}
