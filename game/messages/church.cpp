// The church on the main street, kept by a gentle old man.
//
// A visitor may confess (a line added to the church's board, CHURCH.TXT,
// whose eighteen newest confessions are seen only here), read one of the
// thirteen passages written on the walls, or look through the holy items on
// his table.  The first look at the table in a visit may instead bring the
// old man's gift of a fine suit of armour (two chances in ten); once he has
// offered it, accepted or not, he offers none again this visit
// (Visit::churchVisited), unless the hidden "|" key of the church's menu
// makes him forget.  The gift armours are recorded with ArmourIndex 20,
// beyond the armour table, which the shops read as worth nothing.  A holy
// item goes into a carried slot through the one swap question (ItemOffer)
// and counts as the day's trade at the old man's table (OldManTradedToday).
#include "game/messages/messages.h"

#include <array>

#include "game/console/console.h"
#include "game/data/roster.h"
#include "game/town/town.h"
#include "game/visit/visit.h"

namespace {

// ---------------------------------------------------------------- the walls

constexpr std::string_view kPassage0[] = {
    "         \"For God so loved the world, that he gave his only begotten Son,",
    "          that whosoever believeth in him should not perish, but have",
    "          everlasting life. For God sent not his Son into the world to",
    "          condemn the world; but that the world through him might be saved.\"",
    "       John 3:16-17",
};
constexpr std::string_view kPassage1[] = {
    "         \"As it is written, There is none righteous, no, not one:\"",
    "       Romans 3:10",
};
constexpr std::string_view kPassage2[] = {
    "         \"Behold, I stand at the door, and knock: if any man hear my voice,",
    "          and open the door, I will come in to him, and will sup with him,",
    "          and he with me.\"",
    "       Revelation 3:20",
};
constexpr std::string_view kPassage3[] = {
    "         \"That if thou shalt confess with thy mouth the Lord Jesus, and",
    "          shalt believe in thine heart that God hath raised him from the",
    "          dead, thou shalt be saved.\"",
    "       Romans 10:9",
};
constexpr std::string_view kPassage4[] = {
    "         \"This is my commandment, That ye love one another, as I have loved",
    "          you.\"",
    "       John 15:12",
};
constexpr std::string_view kPassage5[] = {
    "         \"I know thy works, that thou art neither cold nor hot: I would",
    "          thou wert cold or hot. So then because thou art lukewarm, and",
    "          neither cold nor hot, I will spue thee out of my mouth.\"",
    "       Revelation 3:15-16",
};
constexpr std::string_view kPassage6[] = {
    "         \"For all have sinned and come short of the glory of God.\"",
    "       Romans 3:23",
};
constexpr std::string_view kPassage7[] = {
    "         \"It is better to dwell in the wilderness, than with a contentious",
    "          and an angry woman.\"",
    "       Proverbs 21:19",
};
constexpr std::string_view kPassage8[] = {
    "         \"And why beholdest thou the mote that is in thy brother's eye, but",
    "          considerest not the beam that is in thine own eye? Or how wilt",
    "          thou say to thy brother, Let me pull out the mote out of thine",
    "          eye; and, behold, a beam is in thine own eye? Thou hypocrite,",
    "          first cast out the beam out of thine own eye; and then shalt thou",
    "          see clearly to cast out the mote out of thy brother's eye.\"",
    "       Matthew 7:3-5",
};
constexpr std::string_view kPassage9[] = {
    "         \"Enter ye in at the strait gate: for wide is the gate, and broad",
    "          is the way, that leadeth to destruction, and many there be which",
    "          go in thereat: Because strait is the gate, and narrow is the way,",
    "          which leadeth unto life, and few there be that find it.\"",
    "       Matthew 7:13-14",
};
constexpr std::string_view kPassage10[] = {
    "         \"Therefore whosoever heareth these sayings of mine, and doeth",
    "          them, I will liken him unto a wise man, which built his house upon",
    "          a rock: And the rain descended, and the floods came, and the winds",
    "          blew, and beat upon that house; and it fell not: for it was",
    "          founded upon a rock. And every one that heareth these sayings of",
    "          mine, and doeth them not, shall be likened unto a foolish man,",
    "          which built his house upon the sand: And the rain descended, and",
    "          the floods came, and the winds blew, and beat upon that house; and",
    "          it fell: and great was the fall of it.\"",
    "       Matthew 7:24-27",
};
constexpr std::string_view kPassage11[] = {
    "         \"But the day of the Lord will come as a thief in the night; in the",
    "          which the heavens shall pass away with a great noise, and the",
    "          elements shall melt with fervent heat, the earth also and the",
    "          works that are therein shall be burned up.\"",
    "       II Peter 3:10",
};
constexpr std::string_view kPassage12[] = {
    "         \"For by grace are ye saved through faith; and that not of",
    "          yourselves: it is the gift of God: Not of works, lest any man",
    "          should boast.\"",
    "       Ephesians 2:8-9",
};

constexpr std::array<std::span<const std::string_view>, kScripturePassages> kPassages{
    kPassage0, kPassage1, kPassage2,  kPassage3,  kPassage4,  kPassage5, kPassage6,
    kPassage7, kPassage8, kPassage9, kPassage10, kPassage11, kPassage12,
};

// ---------------------------------------------------------------- the table

// The old man's gifts: all of the heaviest class, worth 10 Defence.
constexpr std::string_view kGiftArmours[] = {
    "`$Armour of light   ", "Righeous Brestplate ", "Armour of God       ",
    "King David's Armour",  "Armour of Truth     ",
};
constexpr int16_t kGiftArmourIndex = 20;
constexpr int16_t kGiftArmourClass = 1;
constexpr int16_t kGiftArmourBonus = 10;

struct HolyItem {
  std::string_view line;   // as the table shows it
  std::string_view name;
  int16_t bonus;
  int16_t code;
};
constexpr HolyItem kHolyItems[] = {
    {"`7        1: `%Holy Bible           ", "`%Holy Bible        ", 15, 5},
    {"`7        2: `!Holy Water           ", "`!Holy Water        ", 3, 43},
    {"`7        3: `%Dove Necklace        ", "`%Dove Necklace     ", 10, 28},
    {"`7        4: `7Sheild of Faith      ", "`7Shield of Faith   ", 10, 5},
    {"`7        5: `6Helmet of Salvation  ", "Helmet of Salvation ", 10, 5},
    {"`7        6: `7Filthy Rags          ", "`7Filthy Rags       ", 15, 3},
};

void ChurchHeader(Visit& v) {
  Header(v, "CHURCH");
  WriteColouredLine(v, "`%" + DividerText("=+"));
}

void ChurchGift(Visit& v) {
  const std::string_view armour = kGiftArmours[Random(v, 5)];
  v.door.ClearScreen();
  WriteColouredLine(v, "`$       \"My son, I would like you to have this...\" `!He says to you");
  WriteColouredLine(v, "       as he hands you a grand peice of armour.");
  WriteColouredLine(v, "`$       \"May it protect you on your journies.\"");
  WriteColouredLine(v, "       He hands you `%" + std::string(armour));
  WriteColouredLine(v, "`!       It appears to be virtually untouched. Possibly due to its");
  WriteColouredLine(v, "       excellent craftsmanship.");
  WriteColouredLine(v, "");
  WriteColoured(v, "`7       (`4S`7)`!wap it for your armour a ");
  v.door.SetColour(15);
  WriteColouredLine(v, GetName(v, NameField::ArmourName));
  WriteColouredLine(v, "`7       (`4L`7)`!eave it for someone else");
  WriteColouredLine(v, "");
  WriteColoured(v, "       Enter Choice: (s/L)");
  if (UpperKey(v.door.WaitKey()) != 'S') {
    WriteColouredLine(v, "");
    WriteColouredLine(v, "       You decide to leave it for someone else");
    return;
  }
  SetPaddedName(v, NameField::ArmourName, armour);
  SetStat(v, Stat::ArmourIndex, kGiftArmourIndex);
  SetStat(v, Stat::ArmourClass, kGiftArmourClass);
  ChangeArmourBonus(v.roster, v.slot, kGiftArmourBonus);
}

void ChurchTable(Visit& v) {
  v.door.ClearScreen();
  WriteColouredLine(v, "`9       Gullwrack: ");
  WriteColouredLine(v, "`3" + DividerText("=+"));
  WriteColouredLine(v, "`7       You discover the following items on the table...");
  WriteColouredLine(v, "");
  for (const HolyItem& item : kHolyItems) WriteColouredLine(v, item.line);
  WriteColouredLine(v, "");
  char key = 0;
  do {
    WriteColoured(v, "`7       You decide you are interested in : (N for none) : ");
    key = UpperKey(v.door.WaitKey());
    WriteColouredLine(v, "");
  } while (!KeyInSet("123456N", key));
  if (key == 'N') return;
  const HolyItem& holy = kHolyItems[key - '1'];
  const OfferedItem item{std::string(holy.name), holy.bonus, holy.code};
  if (ItemOffer(v, item, ItemOfferUse::TradeWithOldMan) != 0) SetStat(v, Stat::OldManTradedToday, 1);
}

// ---------------------------------------------------------------- the menu

void ChurchConfess(Visit& v) {
  Header(v, "CHURCH");
  Divider(v, "=+", 6);
  v.door.SetColour(14);
  WriteColouredLine(v, "       What would you like to confess my friend: ");
  AddToBoard(v, Board::Church);
}

void ChurchScripture(Visit& v) {
  ChurchHeader(v);
  v.door.SetColour(15);
  for (std::string_view line : ScripturePassage(Random(v, kScripturePassages))) WriteColouredLine(v, line);
  Pause(v);
}

void ChurchHolyItems(Visit& v) {
  if (!v.churchVisited && Random(v, 10) + 1 >= 9) {
    v.churchVisited = true;
    ChurchGift(v);
    return;
  }
  ChurchTable(v);
}

// The hidden key: the old man forgets that he has given armour away.
void ChurchForgetGift(Visit& v) { v.churchVisited = false; }

void ChurchDraw(Visit& v) {
  ChurchHeader(v);
  WriteColouredLine(v, "`7       You timidly enter the church and look around.  A wise and gentle");
  WriteColouredLine(v, "       looking old man approaches you, places his hand gently on your");
  WriteColouredLine(v, "       shoulder and begins to speak:");
  WriteColouredLine(v, "");
  WriteColouredLine(v, "`%             \"I love you, my brother, whomever you are....");
  WriteColouredLine(v, "              You are welcome here as long as you like.  May you find");
  WriteColouredLine(v, "              it to be a place of refuge.\"");
  WriteColouredLine(v, "");
}

// The church's rows: the key light blue unless the row gives its own colour;
// the hidden "|" is not shown.
void ChurchRow(Visit& v, const MenuItem& row) {
  if (row.label.empty()) return;
  const std::string key = row.key.front() == '`' ? std::string(row.key) : "`!" + std::string(row.key);
  WriteColouredLine(v, "       `7(" + key + "`7)`7" + std::string(row.label));
}

constexpr MenuItem kChurchRows[] = {
    {.key = "C", .label = "onfess your sins", .handler = ChurchConfess},
    {.key = "R", .label = "ead the writing on the walls", .handler = ChurchScripture},
    {.key = "L", .label = "ook through the Holy Items", .handler = ChurchHolyItems},
    {.key = "|", .label = "", .handler = ChurchForgetGift},   // not shown
    {.key = "`@D", .label = "epart from this place", .leaves = true},
};

constexpr Menu kChurchMenu{.draw = ChurchDraw, .rows = kChurchRows, .writeRow = ChurchRow};

}  // namespace

std::span<const std::string_view> ScripturePassage(int number) {
  return kPassages[static_cast<size_t>(number) % kPassages.size()];
}

void Church(Visit& v) { (void)RunMenu(v, kChurchMenu); }
