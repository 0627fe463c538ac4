// The town's offices: Sharky's cottage, the guild training area and the
// town hall.
//
// Sharky grants the ten social positions.  A request raises Level by one
// step at most, when Experience has reached the next position's amount; the
// promotion adds its fixed gains and the allowances of the new level,
// rebuilds the creature tables for it and goes into the news.  The step to
// Ship Master carries the island claim.  Because the new level is set before
// the claim screen waits for its keys, a dropped line there would cost the
// player the only chance of an island; so the claim stays open until it is
// either made (IslandOwned 1) or really declined with "D" (recorded in
// PlayerStats word 68), and every later status request at Sharky's offers
// it again to a Ship Master or better who still has neither.
//
// The training area gives a little Skill once a day (TrainedToday).  At the
// town hall Iris answers questions and keeps the players' records; while
// she is out the player may rob her purse or peek at a record, and a player
// caught at it, or who gets too familiar, is thrown out for the rest of the
// day (ThrownOutOfTownHall).  Both flags are cleared by the new-day reset.
//
#include "game/town/town.h"

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "doorkit/doorkit.h"
#include "game/combat/combat.h"
#include "game/console/console.h"
#include "game/data/roster.h"
#include "game/messages/messages.h"
#include "game/play.h"
#include "game/visit.h"

namespace {

// The social positions: title and the experience that reaches the level.
struct Position {
  // The title stored in the player's record by Promote and returned by TitleOfLevel; the help
  // screen prints helpTitle instead.
  std::string_view title;
  // The least experience for the level, inclusive: StatusChange compares with >=, so exactly 10000
  // is enough for level 2.
  int32_t experience;
  // Plain text, not derived from experience. If an amount changes, this row's range and the upper
  // end of the row before it have to be edited by hand to agree.
  std::string_view range;   // as the help shows it
  // Differs from title in the fourth row alone, where the help shows "Cannonier" and the record
  // gets "Cannoniere".
  std::string_view helpTitle;
};
// The index is the level less one, so level 6 is kPositions[5]. Rows must stay in rising order of
// experience. The count of ten is also written as a literal 10 in ExperienceForLevel, TitleOfLevel
// and StatusChange, so a new row means changing those too.
constexpr std::array<Position, 10> kPositions{{
    {"Land Lubber", 0, "000000 - 009999", "Land Lubber"},
    {"Cabin Boy", 10000, "010000 - 019999", "Cabin Boy"},
    {"Swabbie", 20000, "020000 - 029999", "Swabbie"},
    {"Cannoniere", 30000, "030000 - 039999", "Cannonier"},
    {"Mate", 40000, "040000 - 059999", "Mate"},
    {"Ship Master", 60000, "060000 - 079999", "Ship Master"},
    {"Lieutenant", 80000, "080000 - 099999", "Lieutenant"},
    {"Journeyman", 100000, "100000 - 119999", "Journeyman"},
    {"Swashbuckler", 120000, "120000 - 139999", "Swashbuckler"},
    {"Captain", 140000, "140000 - xxxxxx", "Captain"},
}};

// Ties two things to the same level: the extra mail and identification allowances in Promote, and
// the lowest level at which IslandClaimOpen can be true.
constexpr int kIslandLevel = 6;

void OfficeScreen(Visit& v, std::string_view title) {
  Header(v, title);
  Divider(v, "=+", 6);
}

void OfficeLines(Visit& v, int colour, std::span<const std::string_view> lines) {
  v.door.SetColour(colour);
  for (std::string_view line : lines) WriteColouredLine(v, line);
}

// ---------------------------------------------------------------- Sharky

constexpr std::string_view kSharkyWelcome[] = {
    "       Sharky sits on a small bed in the corner of his cottage.  He looks",
    "       up as you come in and asks: \"Have you come for more help, mate, or",
    "       do you feel worthy of a change in title?\"",
};

// A topic's answer: one or more pages, each waited on.
struct SharkyTopic {
  // Both the key that picks the topic and the first character shown on its menu row. It must be
  // unique, because AskSharky stops at the first match, and it may not be 'R', which ends the
  // questions.
  char key;
  // Printed right after the key, so it leaves out the first letter: 'H' and "imself" make one word
  // on the screen.
  std::string_view label;
  // The outer vector holds pages and the inner one the lines of a page. It is empty for 'W' and
  // 'B', whose text is built at run time by SharkyPositions and SharkyBlackIsle.
  std::vector<std::vector<std::string_view>> pages;
};

// The table is a function-local static, built once on the first call, because its vectors allocate
// memory and so cannot be a constexpr table like the others here. The caller gets a reference to
// that one copy, and the order of the entries is the order of the menu rows.
const std::vector<SharkyTopic>& SharkyTopics() {
  static const std::vector<SharkyTopic> kTopics = {
      {'H', "imself",
       {{"       \"Me?  I have sailed with Ridev Iverid Eduroro longer than any man",
         "       on this island.  I am his crewman and his closest friend, and he",
         "       trusts me to grant a raise in status to those who deserve one.\""}}},
      {'S', "harky, how does this whole combat thing work?",
       {{"       \"Combat here is not what you might expect.  A lower level player",
         "       can beat a better ranked one, and often does.  What counts is",
         "       your SKILL and your DEFENSE, not the type of weapon you swing or",
         "       the type of armor you wear.",
         "",
         "       SKILL tops out at 250 and DEFENSE at 200 through training and",
         "       status, but the items you carry can raise either one beyond",
         "       that.\""},
        {"       \"Every blow is settled the same way:",
         "",
         "       TOTAL HIT NUMBER:= YOUR ROLL + YOUR SKILL - OPPONENTS DEFENSE",
         "",
         "       Your roll is from 1 to 100, but it is open ended: roll over 95",
         "       and you roll again and add it on; roll under 5 and you roll",
         "       again and take it off.  The total is then looked up in a chart",
         "       by the type of weapon that strikes and the type of armor that",
         "       is struck, and the chart gives the damage.\""},
        {"       \"There are five types of armor:",
         "         PLATE, CHAIN, LEATHER, PADDED and plain CLOTHING.",
         "       And there are four types of weapon:",
         "         EDGED, CRUSHING, TWO HANDED and PROJECTILE.",
         "",
         "       Each weapon type has its own chart, and each armor type its own",
         "       column in it.  Heavy armor turns more blows, but a skilled",
         "       fighter gets through any of it.\""}}},
      {'D', "o you know anything about these items I keep finding?",
       {{"       \"Nobody knows what all the junk lying around this island does,",
         "       but mark my words, every item does something.  There is an old",
         "       man on the island who knows about such things.  Find him and he",
         "       may tell you what you carry.\""}}},
      {'W', "hat are the social positions on the island?", {}},
      {'I', "Keep getting Lost.. Help!",
       {{"       \"The more knowledge you have of the island, the less often you",
         "       will get lost.  And never fear: the search party always brings",
         "       a lost explorer back to town.\""}}},
      {'A', "Duel?  What happens in a Duel?",
       {{"       \"A duel is a matter of honour, and you may ask one of anyone.",
         "       If you win, you gain experience and gold, and your opponent",
         "       loses nothing.  If you lose, you lose experience, and your",
         "       opponent gains experience and some of your gold.\""}}},
      {'T', "ell me about how I can get my own island.",
       {{"       \"Nobody I know of ever set out to claim an island before being",
         "       at least a SHIP MASTER.  And a strong island base takes money,",
         "       talent, experience and age.\""}}},
      {'B', "lack Island! Tell me more about it..", {}},
  };
  return kTopics;
}

void SharkyPositions(Visit& v) {
  WriteColouredLine(v, "`$       So you want to know about the social positions?  Well, there are ten");
  WriteColouredLine(v, "`$       Social positions on the island and everyone falls into one of them.");
  WriteColouredLine(v, "`$       They are as follows with experience:");
  WriteColouredLine(v, "");
  WriteColouredLine(v, "     LEVEL      STATUS              EXPERIENCE    ");
  for (size_t i = 0; i < kPositions.size(); ++i) {
    // A copy is needed because the table holds views, which cannot be padded. Resizing to 18 adds
    // blanks so that the range column lines up: "Mate" gets 14 of them. A title longer than 18
    // would be cut.
    std::string title(kPositions[i].helpTitle);
    title.resize(18, ' ');
    // The row index counts from 0 and levels from 1, hence i + 1.
    WriteColouredLine(v, "`$       " + PadNumber(static_cast<int64_t>(i + 1), 5) + "`7" + title + "`@" +
                             std::string(kPositions[i].range) + " ");
  }
}

void SharkyBlackIsle(Visit& v) {
  // Looked up when the question is asked, so the answer names the present ruler; this is why the
  // text cannot sit in the static topic table.
  const std::string ruler = BlackIsleRulerNow();
  v.door.SetColour(14);
  WriteColouredLine(v, "       \"The Black Island!  Stay away from it, mate, if you value your");
  WriteColouredLine(v, "       life.  It lies far out to sea, and its fortress is held by");
  WriteColoured(v, "       ");
  WriteColoured(v, ruler);
  // The ruler's name goes through the colour-code writer and may change the colour, so 14 is set
  // again before the sentence goes on.
  v.door.SetColour(14);
  WriteColouredLine(v, ".  Many a captain has sailed there to storm it, and");
  WriteColouredLine(v, "       few have come back.  Only the most experienced of pirates should");
  WriteColouredLine(v, "       even think of it.\"");
}

// ---------------------------------------------------------------- promotion

void PromotionGain(Visit& v, std::string_view amount, std::string_view text) {
  // Prints one gain and changes nothing. The amount is written without a trailing blank, so text
  // has to begin with one.
  v.door.SetColour(9);
  WriteColoured(v, "       You gain ");
  v.door.SetColour(15);
  WriteColoured(v, amount);
  v.door.SetColour(9);
  WriteColouredLine(v, text);
}

// The 1 in these five lines is fixed text. It is true only while the matching AddStat calls in
// Promote add 1.
constexpr std::string_view kCavernLine = "       `9You gain `%1 `9Cavern Fights per day";
constexpr std::string_view kJungleLine = "       `9You gain `%1 `9Jungle Fights per day";
constexpr std::string_view kSeaLine = "       `9You gain `%1 `9Sea Battle per day";
constexpr std::string_view kMailLine = "       `9You gain `%1 `9Special Mail request per day";
constexpr std::string_view kIdentifyLine = "       `9You gain `%1 `9Item Identification per day";

// Here level is the new level, not the old one, and it is used unchecked as a table index, so the
// caller must pass 1 to 10; StatusChange passes 2 to 10. Before any limits apply, a full climb
// from level 1 to 10 adds 45 Skill, 27 Defence, 270 hit points, 7 cavern fights, 7 jungle fights,
// 5 sea battles, 3 mail requests and 1 identification.
void Promote(Visit& v, int level) {
  SetStat(v, Stat::Level, level);
  // Must come before the news call at the end, which reads the title back from the record and
  // would otherwise announce the old one.
  SetPaddedName(v, NameField::Title, kPositions[static_cast<size_t>(level - 1)].title);

  v.door.SetColour(9);
  WriteColouredLine(v, "       You have done well according to the islanders.  I now grant");
  WriteColoured(v, "       You the title of..... ");
  v.door.SetColour(15);
  WriteColouredLine(v, kPositions[static_cast<size_t>(level - 1)].title);
  // These three lines are display only. The same 5, 3 and 30 are applied by the AddStat calls
  // further down, so the two places have to be changed together.
  PromotionGain(v, "5", " Skill Points");
  PromotionGain(v, "3", " Defence Points");
  PromotionGain(v, "30", " Hit Points");

  // The daily fights follow the level: 2 and 3 add a cavern fight, 4 and 5 a jungle fight, and
  // from 6 upwards a promotion adds one of each along with a sea battle.
  if (level == 2 || level == 3) {
    WriteColouredLine(v, kCavernLine);
    AddStat(v, Stat::CavernFightsMax, 1);
  } else if (level == 4 || level == 5) {
    WriteColouredLine(v, kJungleLine);
    AddStat(v, Stat::JungleFightsMax, 1);
  } else {
    WriteColouredLine(v, kCavernLine);
    WriteColouredLine(v, kJungleLine);
    WriteColouredLine(v, kSeaLine);
    AddStat(v, Stat::CavernFightsMax, 1);
    AddStat(v, Stat::JungleFightsMax, 1);
    AddStat(v, Stat::ShipEncountersMax, 1);
  }
  // A separate chain, since these allowances come on top of the fights above. Level 3 gets a
  // cavern fight and a mail request, level 9 all three fights and a mail request, while level 7
  // gets the fights alone.
  if (level == 3 || level == 9) {
    WriteColouredLine(v, kMailLine);
    AddStat(v, Stat::MailRequestsPerDay, 1);
  } else if (level == kIslandLevel) {
    WriteColouredLine(v, kMailLine);
    WriteColouredLine(v, kIdentifyLine);
    AddStat(v, Stat::MailRequestsPerDay, 1);
    AddStat(v, Stat::IdentificationsPerDay, 1);
  }

  AddStat(v, Stat::Skill, 5);
  AddStat(v, Stat::Defence, 3);
  // Current and maximum hit points rise by the same amount, so a promotion does not heal old
  // wounds: 40 of 60 becomes 70 of 90, still 20 short.
  AddStat(v, Stat::HitPoints, 30);
  AddStat(v, Stat::MaxHitPoints, 30);

  // Takes the new level as an argument, and has to run on promotion because tables loaded earlier
  // belong to the old level.
  LoadCreatureTables(v, level);
  NewsTitleGranted(v, GetName(v, NameField::Handle), GetName(v, NameField::Title));
}

// The claim and, when it was made, its news entry.
void OfferIsland(Visit& v) {
  // Call this only when IslandClaimOpen is true. IslandOwned is then 0 on entry, so a 1 after the
  // claim can only come from this claim; called for an owner, the check below could put old news
  // in the paper again.
  ClaimIsland(v);
  // ClaimIsland's outcome is taken from the record. The island's name is also read only now, after
  // the claim has returned.
  if (GetStat(v, Stat::IslandOwned) == 1)
    NewsIslandClaimed(v, GetName(v, NameField::Handle), GetName(v, NameField::IslandName));
}

// ---------------------------------------------------------------- town hall

void TownHallScreen(Visit& v) { OfficeScreen(v, "TOWN HALL"); }

void ThrownOut(Visit& v, std::string_view first, std::string_view second) {
  // The flag is set in the first function and the scene told in the second, so the penalty does
  // not hang on the player staying to read it. The last line of the scene is fixed, so the
  // caller's second line has to lead into "into the street."
  ApplyThenTell(v, [&] { SetStat(v, Stat::ThrownOutOfTownHall, 1); },
                [&] {
                  TownHallScreen(v);
                  WriteColouredLine(v, "");
                  WriteColouredLine(v, "");
                  WriteColouredLine(v, first);
                  WriteColouredLine(v, second);
                  WriteColouredLine(v, "       into the street.");
                });
}

void IrisRecordLine(Visit& v, std::string_view label, const std::string& value) {
  v.door.SetColour(10);
  WriteColoured(v, label);
  v.door.SetColour(15);
  WriteColoured(v, value);
  WriteColouredLine(v, "");
}

void IrisPeek(Visit& v) {
  v.door.ClearScreen();
  v.door.SetColour(10);
  WriteColouredLine(v, "       What player would you like to look up in the file?");
  WriteColouredLine(v, "");
  WriteColoured(v, "       Enter NAME to look for: ");
  // At most 20 characters are read, and they are upper-cased before the search.
  const std::string typed = UpperText(v.door.ReadLine(20));
  std::optional<int> found = FindPlayerByTyped(v, v.count, typed);
  if (!found) {
    // The screen is not cleared on a miss, so the blank lines set the message apart from the typed
    // name.
    WriteColouredLine(v, "");
    WriteColouredLine(v, "");
    v.door.SetColour(14);
    WriteColouredLine(v, "       You can not seem to locate that player in the file");
    Pause(v);
    return;
  }
  // From here on the fields are read with the roster and the found slot. The forms of GetName and
  // GetStat that take the visit read the visiting player's own record, so using one here would mix
  // that player's figures into the page.
  const PlayerRoster& r = v.roster;
  const int s = *found;
  TownHallScreen(v);
  v.door.SetColour(10);
  WriteColouredLine(v, "       You locate the player record for:");
  WriteColoured(v, "       ");
  WriteColouredLine(v, GetName(r, s, NameField::Handle));
  IrisRecordLine(v, "       Level         : ", LongToText(GetStat(r, s, Stat::Level)));
  IrisRecordLine(v, "       Experience    : ", LongToText(GetPurse(r, s, Purse::Experience)));
  IrisRecordLine(v, "       Sailing Under : ", GetName(r, s, NameField::Flag) + " Flag");
  // Shows the maximum, not the current hit points, so the file does not tell whether the player is
  // wounded now.
  IrisRecordLine(v, "       Hit points    : ", LongToText(GetStat(r, s, Stat::MaxHitPoints)));
  IrisRecordLine(v, "       Weapon        : ", GetName(r, s, NameField::WeaponName));
  IrisRecordLine(v, "       Armor         : ", GetName(r, s, NameField::ArmourName));
  IrisRecordLine(v, "       Ship          : ", GetName(r, s, NameField::ShipName));
  IrisRecordLine(v, "       Item 1        : ", GetName(r, s, NameField::Item1));
  IrisRecordLine(v, "       Item 2        : ", GetName(r, s, NameField::Item2));
  IrisRecordLine(v, "       Skill         : ", LongToText(GetStat(r, s, Stat::Skill)));
  Pause(v);
}

}  // namespace

// ---------------------------------------------------------------- Sharky's cottage

namespace {

// Puts ViewStats into the plain form the menu rows use for their handlers; both the cottage and
// the town hall use it.
void OfficeViewStats(Visit& v) { ViewStats(v); }

// A: the questions, until R; then the cottage is left.
void SharkyQuestions(Visit& v) {
  // The body is empty because AskSharky does the whole round itself and hands back the key. A key
  // that names no topic simply brings the list up again.
  while (AskSharky(v) != 'R') {
  }
}

// A true in the fourth place makes the row leave the menu when it is done. Row A has it because
// the questions end with "Return to town", so a player who picks that is not shown the cottage
// menu again. A status request, a duel or a look at the stats comes back here.
constexpr MenuItem kSharkyRows[] = {
    {"S", "harky, I deserve a better title and Social Position", StatusChange},
    {"I", "would Like to challenge another player to a `4DUEL`2, Sharky!", PickDuelOpponent},
    {"A", "sk sharky a question", SharkyQuestions, true},
    {"`%V", "iew Yourself", OfficeViewStats},
    {"`@R", "eturn to town", nullptr, true},
};

void SharkyScreen(Visit& v) {
  OfficeScreen(v, "SHARKYS");
  OfficeLines(v, 14, kSharkyWelcome);
  WriteColouredLine(v, "");
}

constexpr Menu kSharkyMenu{SharkyScreen, kSharkyRows};

}  // namespace

char SharkyMenu(Visit& v) { return ShowMenu(v, kSharkyMenu); }

void Sharkys(Visit& v) { (void)RunMenu(v, kSharkyMenu); }

// One round of questions: draws the list, reads a key, shows the answer if there is one and
// returns the key as read. 'R' is drawn apart from the topics and matches none of them, so it
// falls through both loops to the caller.
char AskSharky(Visit& v) {
  OfficeScreen(v, "SHARKYS");
  v.door.SetColour(2);
  WriteColouredLine(v, "       Ask sharky about: ");
  WriteColouredLine(v, "");
  for (const SharkyTopic& t : SharkyTopics()) MenuRow(v, std::string(1, t.key), t.label, 2);
  MenuRow(v, "`@R", "eturn to town", 2);
  const char key = Prompt(v);
  for (const SharkyTopic& t : SharkyTopics()) {
    if (t.key != key) continue;
    // These two have no pages in the table, so without this branch the page loop below would show
    // nothing for them.
    if (key == 'W' || key == 'B') {
      OfficeScreen(v, "SHARKY");
      if (key == 'W') SharkyPositions(v);
      else SharkyBlackIsle(v);
      Pause(v);
      break;
    }
    // The screen is drawn afresh for each page and waits before the next: 'S' runs through three
    // screens, 'H' through one.
    for (const auto& page : t.pages) {
      OfficeScreen(v, "SHARKY");
      OfficeLines(v, 14, page);
      Pause(v);
    }
    break;
  }
  return key;
}

// Level 7 reads index 6 and gives 80000. Outside 1 to 10 the result is 0, which is also the true
// amount for level 1, so a caller has to check the range itself: compared blindly, level 11 would
// look like one that anybody has reached.
int32_t ExperienceForLevel(int level) {
  if (level < 1 || level > 10) return 0;
  return kPositions[static_cast<size_t>(level - 1)].experience;
}

// Gives an empty view outside 1 to 10. The views point at string literals, so the caller may keep
// one for as long as it likes.
std::string_view TitleOfLevel(int level) {
  if (level < 1 || level > 10) return {};
  return kPositions[static_cast<size_t>(level - 1)].title;
}

// Looks at the stored record alone and not at whether a promotion has just happened. That lets
// StatusChange use the same test for a fresh Ship Master and for one who comes back later.
bool IslandClaimOpen(const Visit& v) {
  return GetStat(v, Stat::Level) >= kIslandLevel && GetStat(v, Stat::IslandOwned) == 0 &&
         GetStat(v, kIslandClaimDeclined) == 0;
}


void StatusChange(Visit& v) {
  OfficeScreen(v, "SHARKYS");
  v.door.SetColour(9);
  WriteColouredLine(v, "       \"Besides Zarer himself, I am the only one on this island who can");
  WriteColouredLine(v, "       give you a status change.  Let me go and ask the crew and the");
  WriteColouredLine(v, "       town members whether you are ready for it.\"");
  WriteColouredLine(v, "       Sharky leaves out the front door. About 15 minutes later he returns");
  WriteColouredLine(v, "       and anounces....");
  WriteColouredLine(v, "");

  // Read once, before Promote changes the stored level; the tests below and the level + 1 handed
  // to Promote all rest on this old value.
  const int level = GetStat(v, Stat::Level);
  bool granted = false;
  // The top level is ruled out before the experience test, because ExperienceForLevel(11) is 0 and
  // would let the request through. The level >= 1 test does the same for level 0, whose next
  // amount is also 0.
  if (level >= 10) {
    WriteColouredLine(v, "");
    WriteColouredLine(v, "       There is no greater status offered than the one you posses!");
  } else if (level >= 1 && GetPurse(v, Purse::Experience) >= ExperienceForLevel(level + 1)) {
    // One request gives one step however much experience there is. A level 2 player with 45000
    // passes the 20000 for level 3 and becomes a Swabbie; levels 4 and 5, at 30000 and 40000, take
    // two more requests.
    granted = true;
  }
  if (!granted) {
    WriteColouredLine(v, "       Im sorry, The islanders Dont feel you have acomplished enough");
    WriteColouredLine(v, "       under your current status to warrant another.");
  } else {
    Promote(v, level + 1);
  }
  // The new Ship Master's claim, or one still open from an earlier request
  // that never reached an answer.
  if (IslandClaimOpen(v)) OfferIsland(v);
  Pause(v);
}

// ---------------------------------------------------------------- guild training


void GuildTraining(Visit& v) {
  // Tested before the screen is drawn, so on a second visit the refusal appears below whatever is
  // already shown.
  if (GetStat(v, Stat::TrainedToday) == 1) {
    WriteColouredLine(v, "       No one seems willing to train with you now.");
    Pause(v);
    return;
  }
  OfficeScreen(v, "GUILDS");
  v.door.SetColour(14);
  WriteColouredLine(v, "       The training area is busy.  All around you people practise their");
  WriteColouredLine(v, "       weapon skills, and several of the practice areas are still free.");
  WriteColouredLine(v, "");
  v.door.SetColour(2);
  WriteColouredLine(v, "       After watching the trainers, you decide to");
  WriteColouredLine(v, "");
  MenuRow(v, "T", "ry to find someone to train with", 2);
  MenuRow(v, "`@R", "eturn to the Guild area", 2);
  // Any key but T leaves before the flag is set, so looking in does not use up the day's training.
  if (Prompt(v) != 'T') return;

  // Set before the search is rolled and before the first wait for a key. A search that finds
  // nobody therefore uses up the day as well, and a line dropped during the spar cannot be used to
  // try again.
  SetStat(v, Stat::TrainedToday, 1);
  // Random(v, 3) + 1 runs from 1 to 3, so one search in three finds no partner.
  if (Random(v, 3) + 1 == 1) {
    v.door.SetColour(14);
    WriteColouredLine(v, "       You can not seem to find anyone who is willing to spar with you.");
    WriteColouredLine(v, "       After a while you decide to give up the search.");
    Pause(v);
    return;
  }
  v.door.SetColour(14);
  WriteColouredLine(v, "       After looking around you finally find someone who is");
  WriteColouredLine(v, "       willing to spar with you.  You head towards the training");
  WriteColouredLine(v, "       area and begin to practice.");
  Pause(v);
  // A second roll, made only when a partner was found: a 3 gives 2 Skill, a 1 or 2 gives 1. With
  // even rolls a day's training brings nothing in 3 cases of 9, 1 point in 4 and 2 points in 2.
  if (Random(v, 3) + 1 == 3) {
    ApplyThenTell(v, [&] { AddStat(v, Stat::Skill, 2); },
                  [&] {
                    WriteColouredLine(v, "       You realize that your opponent is quite skilled.");
                    WriteColouredLine(v, "       After the spar, you feel that you have learned");
                    WriteColouredLine(v, "       much from him.");
                  });
  } else {
    ApplyThenTell(v, [&] { AddStat(v, Stat::Skill, 1); },
                  [&] {
                    WriteColouredLine(v, "       Halfway into the training you realize your opponent");
                    WriteColouredLine(v, "       is not very skilled.  A child could probably beat");
                    WriteColouredLine(v, "       this clown.");
                  });
  }
}

// ---------------------------------------------------------------- the town hall

namespace {

// The entry check, and the one place that tells a banned player why the door is shut. It waits for
// a key before it answers false, so the message can be read.
bool TownHallOpen(Visit& v) {
  if (GetStat(v, Stat::ThrownOutOfTownHall) != 1) return true;
  v.door.SetColour(14);
  WriteColouredLine(v, "       Iris is still mad at you.  Maybe you should come back tommorow.");
  Pause(v);
  return false;
}

// The same test as TownHallOpen but silent: a player thrown out during this visit has just read
// the scene and needs no second message.
bool TownHallStays(Visit& v) { return GetStat(v, Stat::ThrownOutOfTownHall) != 1; }

// Passes the visitor's own slot, so the change applies to the player's own record.
void TownHallNameChange(Visit& v) { EnterHandle(v, v.slot); }
void TownHallList(Visit& v) { ListPlayers(v); }

// The rows for Iris do not leave by themselves. When a player is thrown out inside one of her
// menus, it is the TownHallStays check that closes this one too.
constexpr MenuItem kTownHallRows[] = {
    {"I", "ris, who else is on the Island", TownHallList},
    {"A", "sk Iris for an official name change", TownHallNameChange},
    {"G", "et more personal with Iris", TalkToIris},
    {"W", "ait until Iris has her back turned...", IrisAway},
    {"`%V", "iew Yourself", OfficeViewStats},
    {"`@R", "eturn to town", nullptr, true},
};

void TownHallDraw(Visit& v) {
  OfficeScreen(v, "TOWN HALL");
  v.door.SetColour(14);
  WriteColouredLine(v, "       Iris, Ridev Iverid Eduroro' personal secretary, looks up from her");
  WriteColouredLine(v, "       desk and greets you with a friendly smile.  \"Feel free to look");
  WriteColouredLine(v, "       around while I finish my work,\" she says.");
  WriteColouredLine(v, "");
  v.door.SetColour(2);
  WriteColouredLine(v, "       You decide to");
  WriteColouredLine(v, "");
}

// The values are positional: label colour, prompt, entry check, and the check for staying. The
// last two have the same signature, so swapping them would still compile, but the ban message
// would then appear at the wrong moment.
constexpr Menu kTownHallMenu{TownHallDraw, kTownHallRows, 2, Prompt, TownHallOpen, TownHallStays};

// Iris's answers to the four friendly questions.
constexpr std::array<std::array<std::string_view, 4>, 4> kIrisAnswers{{
    {"       \"Zavured captured the ship I was sailing on.  He could have done",
     "       anything with us, but he spared me, and in time he gave me this",
     "       post.  I have been here ever since.\"", ""},
    {"       \"Heavens, no!  He is a married man.  He lives with his wife, who",
     "       is somewhat of a healer, in the elaborate house at the edge of",
     "       town.\"", ""},
    {"       \"Everyone fears him, and he is rich beyond counting, yet he is a",
     "       chivalrous man.  He founded this community, he buried his loot",
     "       all over the island, and he is free with his gold to those who",
     "       serve him well.\""},
    {"       \"Sharky is Zavured' best friend.  He is loyal to him, and he",
     "       would do anything for him.\"", "", ""},
}};

// The answer's index is a template argument so that each answer becomes a plain function taking
// only the visit, which a constexpr menu row can hold. IrisAnswer<1> shows the second entry of
// kIrisAnswers.
template <size_t Answer>
void IrisAnswer(Visit& v) {
  OfficeScreen(v, "TOWN HALL");
  v.door.SetColour(14);
  // Shorter answers are filled up to four lines with empty strings, and those are skipped. An
  // empty string therefore cannot be used to put a blank line inside an answer.
  for (std::string_view line : kIrisAnswers[Answer])
    if (!line.empty()) WriteColouredLine(v, line);
  Pause(v);
}

// Sets the same flag as ThrownOut but tells its own scene, whose wording does not fit that
// function's fixed ending.
void IrisSlap(Visit& v) {
  ApplyThenTell(v, [&] { SetStat(v, Stat::ThrownOutOfTownHall, 1); },
                [&] {
                  OfficeScreen(v, "TOWN HALL");
                  v.door.SetColour(14);
                  WriteColouredLine(v, "       You scoundrel, Im not that kind of girl! (SLAP) \"Help!! HELP!!!\"");
                  WriteColouredLine(v, "       Several of Ridev Iverid Eduroro Crew come to Iris rescue and");
                  WriteColouredLine(v, "       bodily throw you into the street.");
                });
}

// The index in each IrisAnswer must match the order of kIrisAnswers. The four answers return to
// this list; the slap leaves it, since the player is no longer in the room.
constexpr MenuItem kIrisTalkRows[] = {
    {"H", "ow did a pretty girl like you end up on this island?", IrisAnswer<0>},
    {"A", "re you and Ridev Iverid Eduroro seeing each other?", IrisAnswer<1>},
    {"T", "ell me about Ridev Iverid Eduroro...", IrisAnswer<2>},
    {"W", "hat about Sharky?...", IrisAnswer<3>},
    {"I", "ris, Were alone... Will you sleep with me?", IrisSlap, true},
    {"`@R", "eturn to town hall", nullptr, true},
};

void IrisTalkDraw(Visit& v) {
  OfficeScreen(v, "TOWN HALL");
  v.door.SetColour(14);
  WriteColouredLine(v, "       Iris is such an interesting person, you feel that you would");
  WriteColouredLine(v, "       like to know more about her.  But, what do you say....");
  WriteColouredLine(v, "");
}

// Needs no check for staying, because the one row here that can get the player thrown out already
// leaves the menu.
constexpr Menu kIrisTalkMenu{IrisTalkDraw, kIrisTalkRows};

void IrisPurse(Visit& v) {
  // An even chance of being caught, rolled anew at each attempt. A player who is caught gets no
  // gold from that attempt but keeps what earlier ones brought.
  if (Random(v, 2) == 0) {
    ThrownOut(v, "       You Scoundrel, get out of my purse! Help!! HELP!!  Several of Zarer",
              "       Ruvovo Zavured Crew come to her rescue and bodily throw you out ");
    return;
  }
  // Random(v, 1000) runs from 0 to 999, so the find is 1 to 1000 gold and never nothing.
  const int sum = Random(v, 1000) + 1;
  v.door.SetColour(14);
  WriteColouredLine(v, "You find " + LongToText(sum) + " gold pieces in her purse");
  // Credited before the wait for a key, so a line dropped at the pause does not lose the gold.
  AddPurse(v, Purse::Gold, sum);
  Pause(v);
}

void IrisFiles(Visit& v) {
  // One chance in three of being caught. The roll comes before the name is asked for, so a search
  // that finds no such player has run the same risk.
  if (Random(v, 3) == 0) {
    ThrownOut(v, "       You Scoundrel, get out of my files! Help!! HELP!! Several of Zarer",
              "       Ruvovo Zavured Crew come to her rescue and bodily throw you out");
    return;
  }
  IrisPeek(v);
}

// P and T come back to this list, so the player may go on trying until caught or until W is
// chosen.
constexpr MenuItem kIrisAwayRows[] = {
    {"P", "lunder through her purse", IrisPurse},
    {"T", "ake a peak at information on other players", IrisFiles},
    {"W", "ait until Iris returns", nullptr, true},
};

void IrisAwayDraw(Visit& v) {
  OfficeScreen(v, "TOWN HALL");
  v.door.SetColour(14);
  WriteColouredLine(v, "       \"I have to run out for a minute. Keep an eye on things for me.\"");
  WriteColouredLine(v, "       Iris leaves the office.  Now is your chance! You decide to");
  WriteColouredLine(v, "");
}

// There is no entry check, as the town hall menu that leads here has made it already.
// TownHallStays is needed because P and T do not leave by themselves, and without it a player just
// thrown out could go on robbing the purse.
constexpr Menu kIrisAwayMenu{IrisAwayDraw, kIrisAwayRows, 2, Prompt, nullptr, TownHallStays};

}  // namespace

// A banned player gets the message and the answer 'R', the same key as choosing to return to town,
// so the caller needs no separate case for a closed door.
char TownHallMenu(Visit& v) { return TownHallOpen(v) ? ShowMenu(v, kTownHallMenu) : 'R'; }

void TalkToIris(Visit& v) { (void)RunMenu(v, kIrisTalkMenu); }

// The menu's result is dropped here and in TalkToIris; that the player was thrown out is passed on
// through the ThrownOutOfTownHall flag, not through a return value.
void IrisAway(Visit& v) { (void)RunMenu(v, kIrisAwayMenu); }

void TownHall(Visit& v) { (void)RunMenu(v, kTownHallMenu); }
