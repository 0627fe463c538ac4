// The roster in memory and on disk: the byte layout of the three files,
// blank and new-player slots, the count, the saturating accessors, item
// bonuses, the bounds applied at load and the level repair.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "game/data/roster.h"

namespace {

// ---------------------------------------------------------------- layout

struct ByteCase {
  const char* rule;
  // Applied to a fresh blank roster for each case. The lambdas capture nothing, so they convert to
  // this plain function pointer.
  void (*set)(PlayerRoster&);
  int file;        // 0 names, 1 stats, 2 purse
  // Counted in bytes from the start of the file, with slots numbered from 1. Name j of slot s is
  // at (s-1)*315 + j*21, a length byte and 20 characters each; word w is at (s-1)*160 + 2*w; long
  // l is at (s-1)*20 + 4*l. Word 79 of slot 50 is thus at 7840 + 158 = 7998.
  size_t offset;
  // Only these bytes are compared, so a case may give just the start of a field. The blank after
  // "Ann" shows that the unused part of a name is written as blanks.
  std::vector<uint8_t> bytes;
};

TEST(RosterLayout, EachFieldLandsAtItsOffsetLittleEndian) {
  const ByteCase cases[] = {
      {"a name of slot 1 begins the file with its length",
       [](PlayerRoster& r) { SetName(r, 1, NameField::FirstName, "Ann"); }, 0, 0, {3, 'A', 'n', 'n', ' '}},
      {"name 13 of slot 3 is at 2*315 + 13*21",
       [](PlayerRoster& r) { SetName(r, 3, NameField::Handle, "Xy"); }, 0, 2 * 315 + 13 * 21, {2, 'X', 'y'}},
      {"the last name of slot 50 ends the file",
       [](PlayerRoster& r) { SetPaddedName(r, 50, NameField::LastPlayed, "12312026"); }, 0, 15750 - 21,
       {20, '1', '2', '3', '1', '2', '0', '2', '6', ' '}},
      {"word 7 of slot 2 is at 160 + 14, low byte first",
       [](PlayerRoster& r) { SetStat(r, 2, Stat::ThrownOutOfTownHall, -2); }, 1, 160 + 14, {0xFE, 0xFF}},
      {"word 79 of slot 50 ends the stats file",
       [](PlayerRoster& r) { SetStat(r, 50, Stat::Reserved79, 0x1234); }, 1, 7998, {0x34, 0x12}},
      {"long 4 of slot 50 ends the purse file",
       [](PlayerRoster& r) { SetPurse(r, 50, Purse::IslandLocation, 0x12345678); }, 2, 996,
       {0x78, 0x56, 0x34, 0x12}},
      {"a negative long is two's complement",
       [](PlayerRoster& r) { SetPurse(r, 2, Purse::Gold, -1); }, 2, 20, {0xFF, 0xFF, 0xFF, 0xFF}},
  };
  // All three files are encoded for every case, though each case looks into one of them.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    PlayerRoster r = BlankRoster();
    c.set(r);
    std::array<uint8_t, kNamesFileBytes> names{};
    std::array<uint8_t, kStatsFileBytes> stats{};
    std::array<uint8_t, kPurseFileBytes> purse{};
    EncodeNames(r, names);
    EncodeStats(r, stats);
    EncodePurse(r, purse);
    const uint8_t* data = c.file == 0 ? names.data() : c.file == 1 ? stats.data() : purse.data();
    // The slice is taken through raw pointers with no bounds check, so offset plus length must
    // stay inside the chosen file. The last purse case just fits: 996 + 4 = 1000 bytes, which is
    // 50 slots of 20.
    std::vector<uint8_t> got(data + c.offset, data + c.offset + c.bytes.size());
    EXPECT_EQ(got, c.bytes);
  }
}

// Fills every name, word and long with varied values, sends them through the three encoders and
// decoders, and compares whole rosters, so a field that one side skips or misplaces shows up.
TEST(RosterLayout, EncodeAndDecodeRoundTripEveryField) {
  PlayerRoster r = BlankRoster();
  uint32_t x = 12345;
  // A linear congruential generator with a fixed seed: the values look random but are the same on
  // every run, so a failure can be repeated. Unsigned overflow wraps by definition.
  auto next = [&x] { return x = x * 1103515245u + 12345u; };
  for (int s = 1; s <= kSlotCount; ++s) {
    for (int j = 0; j < kNameCount; ++j) {
      // The remainder gives lengths 0 to 20, so empty and full names can both come up.
      std::string text(next() % 21, ' ');
      // The lowest bits of such a generator repeat after a few steps, the low byte after 256, so
      // the character is taken from higher bits.
      for (char& ch : text) ch = static_cast<char>(next() >> 8);   // any byte, CP437
      SlotOf(r, s).names[static_cast<size_t>(j)] = text;
    }
    // The cast keeps 16 bits of the shifted number, so negative words occur as well as positive
    // ones.
    for (auto& w : SlotOf(r, s).stats) w = static_cast<int16_t>(next() >> 7);
    for (auto& l : SlotOf(r, s).purse) l = static_cast<int32_t>(next());
  }
  std::array<uint8_t, kNamesFileBytes> names{};
  std::array<uint8_t, kStatsFileBytes> stats{};
  std::array<uint8_t, kPurseFileBytes> purse{};
  EncodeNames(r, names);
  EncodeStats(r, stats);
  EncodePurse(r, purse);
  // Each decoder fills only its own part of this roster, so all three must run before the
  // comparison.
  PlayerRoster back;
  DecodeNames(names.data(), back);
  DecodeStats(stats.data(), back);
  DecodePurse(purse.data(), back);
  EXPECT_EQ(back, r);
}

// A name lives inside its slot: what it holds reads back as stored (any
// byte, NUL among them), longer text is cut to 20 as the files cut it, and
// two names are equal exactly when their texts are.
TEST(RosterLayout, ANameInsideItsSlotKeepsUpTo20CharactersOfAnyByte) {
  struct Case {
    // The text with a NUL inside is built with an explicit length of 4; from the bare literal the
    // string would end after "a".
    std::string text;
    std::string kept;
  } cases[] = {
      {"", ""},
      {"Jane", "Jane"},
      {std::string(20, 'x'), std::string(20, 'x')},
      {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrst"},
      {std::string("a\0b\xB0", 4), std::string("a\0b\xB0", 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kept);
    RosterName n = c.text;
    EXPECT_EQ(n.size(), c.kept.size());
    EXPECT_EQ(std::string(n), c.kept);
    EXPECT_TRUE(n == c.kept);
    EXPECT_TRUE(n == RosterName(c.kept));
    // For the names of 20 characters this compares with a text of 21, which must differ. Cutting
    // the text to 20 before comparing would wrongly make them equal.
    EXPECT_FALSE(n == c.kept + "!");
  }
  RosterName longer = "Mark";
  // Assigning over a longer name must also drop the old "rk", or equality could still see it.
  longer = "Ma";
  EXPECT_TRUE(longer == RosterName("Ma")) << "a shorter text leaves nothing of the longer one behind";
  PlayerRoster r = BlankRoster();
  // The two characters "`4" count towards the 20 like any others, which leaves 18 for the rest of
  // the handle.
  SetName(r, 1, NameField::Handle, "`4Blackbeard the Terrible");
  EXPECT_EQ(GetName(r, 1, NameField::Handle), "`4Blackbeard the Ter");
}

// Bytes 0, 21 and 42 are the length bytes of the first three names of slot 1: far above the limit,
// one above it, and exactly on it. An uncut length of 255 would run on into the names that follow.
TEST(RosterLayout, DecodingCutsALengthByteAbove20To20) {
  std::array<uint8_t, kNamesFileBytes> names{};
  // The fill also sets every other length byte to 'x', which is 120, so the rest of the file is
  // over the limit too.
  names.fill('x');
  names[0] = 255;
  names[21] = 21;
  names[42] = 20;
  PlayerRoster r;
  DecodeNames(names.data(), r);
  EXPECT_EQ(GetName(r, 1, NameField::FirstName), std::string(20, 'x'));
  EXPECT_EQ(GetName(r, 1, NameField::LastName).size(), 20u);
  EXPECT_EQ(GetName(r, 1, NameField::WeaponName).size(), 20u);
}

TEST(RosterLayout, ABlankSlotHasBlanksZerosFortress3000AndItsNumber) {
  // The first slot, one in the middle and the last.
  for (int s : {1, 27, 50}) {
    SCOPED_TRACE(s);
    PlayerSlot b = BlankSlot(s);
    for (const auto& n : b.names) EXPECT_EQ(n, std::string(20, ' '));
    for (int w = 0; w < kStatCount; ++w) {
      // A blank slot is not all zeros: word 48 holds 3000 and word 49 the slot's own number, 27
      // for slot 27.
      int want = w == 48 ? 3000 : w == 49 ? s : 0;
      EXPECT_EQ(b.stats[static_cast<size_t>(w)], want) << "word " << w;
    }
    for (auto l : b.purse) EXPECT_EQ(l, 0);
  }
}

TEST(RosterLayout, ANewPlayerStartsWithTheNewValues) {
  PlayerSlot s = NewPlayerSlot(8, "Bartholomew Roberts the Elder", "Roberts", "England", "Black Bart", 1, 1500);
  PlayerRoster r = BlankRoster();
  SlotOf(r, 8) = s;
  EXPECT_EQ(GetName(r, 8, NameField::FirstName), "Bartholomew Roberts ");   // cut to 20
  EXPECT_EQ(GetName(r, 8, NameField::LastName), "Roberts");                // as given
  EXPECT_EQ(GetName(r, 8, NameField::WeaponName), "Dagger              ");
  EXPECT_EQ(GetName(r, 8, NameField::Title), "Land Lubber         ");
  EXPECT_EQ(GetName(r, 8, NameField::Handle), "Black Bart          ");
  EXPECT_EQ(GetName(r, 8, NameField::LastPlayed), "99999999            ");
  // Later tests count from these starting values: Skill 70 plus a charm of 12 gives 82, and
  // Defence 10 plus a shield of 7 gives 17. Changing one here means changing the sums there.
  struct { Stat f; int v; } want[] = {
      {Stat::Level, 1},        {Stat::HitPoints, 60},        {Stat::Skill, 70},
      {Stat::Knowledge, 200},  {Stat::Defence, 10},          {Stat::JungleFightsLeft, 20},
      {Stat::JungleFightsMax, 10}, {Stat::ArmourClass, 5},   {Stat::Item2BonusField, 36},
      {Stat::Item1BonusField, 39}, {Stat::FortressHitPoints, 0}, {Stat::SlotNumber, 8},
      {Stat::Gender, 1},       {Stat::MailRequestsPerDay, 2}, {Stat::HoldCapacity, 0},
  };
  for (const auto& w : want) EXPECT_EQ(GetStat(r, 8, w.f), w.v) << static_cast<int>(w.f);
  EXPECT_EQ(GetPurse(r, 8, Purse::Gold), 1500);
  EXPECT_EQ(GetPurse(r, 8, Purse::Experience), 2);
}

// ---------------------------------------------------------------- count and keys

TEST(RosterCount, TheCountIsTheFirstFreeSlotMinusOne) {
  // The slot for a new player is the count plus one, until the roster is full; then it is 0, which
  // means no slot.
  struct Case {
    const char* rule;
    int players;
    int count;
    int newSlot;
  } cases[] = {
      {"an empty roster", 0, 0, 1},
      {"slots 1..7 in use", 7, 7, 8},
      {"all 50 in use: the game is full", 50, 50, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    PlayerRoster r = BlankRoster();
    for (int s = 1; s <= c.players; ++s) SlotOf(r, s) = NewPlayerSlot(s, "P" + std::to_string(s), "X", "", "", 0, 0);
    EXPECT_EQ(CountPlayers(r), c.count);
    EXPECT_EQ(FreeSlotForNewPlayer(r), c.newSlot);
  }
}

// Counting ends at the first free slot, here slot 2, so the result is 1 although slot 3 holds a
// name. Players must therefore stand in an unbroken row from slot 1.
TEST(RosterCount, ASlotIsFreeOnlyWhenBothNamesAreBlank) {
  PlayerRoster r = BlankRoster();
  SetPaddedName(r, 1, NameField::LastName, "Teach");   // first name blank, last not
  SetPaddedName(r, 3, NameField::FirstName, "Ann");    // after the gap: not counted
  EXPECT_FALSE(SlotIsFree(SlotOf(r, 1)));
  EXPECT_EQ(CountPlayers(r), 1);
}

// Case and trailing blanks are ignored on both sides, in the stored "Read  " as in the searched
// "mary  ". Both names must match in full and in the same slot, so "Ann" with "Read" finds nothing
// and gives 0.
TEST(RosterKeys, PlayersAreFoundByNameWithoutCaseOrTrailingBlanks) {
  PlayerRoster r = BlankRoster();
  SlotOf(r, 1) = NewPlayerSlot(1, "Ann", "Bonny", "", "", 0, 0);
  SlotOf(r, 2) = NewPlayerSlot(2, "Mary", "Read  ", "", "", 0, 0);
  EXPECT_EQ(FindPlayerSlot(r, "ANN", "bonny"), 1);
  EXPECT_EQ(FindPlayerSlot(r, "mary  ", "READ"), 2);
  EXPECT_EQ(FindPlayerSlot(r, "Ann", "Read"), 0);
  EXPECT_EQ(FindPlayerSlot(r, "An", "Bonny"), 0);
  EXPECT_EQ(FindPlayerSlot(r, " Ann", "Bonny"), 0);   // leading blanks count
}

// ---------------------------------------------------------------- saturation

TEST(RosterAccessors, WordArithmeticSaturatesAt16Bits) {
  // Held in 64 bits, like the deltas. The last case moves by -32768 - 32767 = -65535, the widest
  // step between two words, and lands exactly on the bottom.
  constexpr int64_t kMax = std::numeric_limits<int16_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int16_t>::min();
  struct Case {
    const char* rule;
    int16_t start;
    // Wider than the word so that large amounts arrive whole: 2 to the 40th cut to 32 bits would
    // be 0, and the result 5 instead of 32767.
    int64_t delta;
    int want;
  } cases[] = {
      {"an ordinary gain", 200, 15, 215},
      {"a gain past the top stops at 32767", 32000, 1000, 32767},
      {"already at the top stays there", 32767, 1, 32767},
      {"a loss past the bottom stops at -32768", -32000, -1000, -32768},
      {"a delta larger than 32 bits", 5, int64_t{1} << 40, 32767},
      {"the widest negative delta", 5, std::numeric_limits<int64_t>::min(), -32768},
      {"the widest positive delta", -5, std::numeric_limits<int64_t>::max(), 32767},
      {"a loss from the top to the bottom", kMax, kMin - kMax, -32768},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    PlayerRoster r = BlankRoster();
    SetStat(r, 4, Stat::Knowledge, c.start);
    // The add returns the value after clamping; the next line checks that the same value was
    // stored.
    EXPECT_EQ(AddStat(r, 4, Stat::Knowledge, c.delta), c.want);
    EXPECT_EQ(GetStat(r, 4, Stat::Knowledge), c.want);
  }
}

// Setting clamps instead of wrapping: 70000 cut to 16 bits would read as 4464, and 2 to the 33rd
// cut to 32 bits as 0.
TEST(RosterAccessors, SetStoresClampedValues) {
  PlayerRoster r = BlankRoster();
  SetStat(r, 1, Stat::HitPoints, 70000);
  EXPECT_EQ(GetStat(r, 1, Stat::HitPoints), 32767);
  SetStat(r, 1, Stat::HitPoints, -70000);
  EXPECT_EQ(GetStat(r, 1, Stat::HitPoints), -32768);
  SetPurse(r, 1, Purse::Gold, int64_t{1} << 33);
  EXPECT_EQ(GetPurse(r, 1, Purse::Gold), std::numeric_limits<int32_t>::max());
  // Access by word number follows the same clamping; 79 is the last word.
  SetWord(r, 1, 79, 40000);
  EXPECT_EQ(GetWord(r, 1, 79), 32767);
}

// The same rule with the limits of a long. The first case already starts above what a word can
// hold.
TEST(RosterAccessors, PurseSumsSaturateAt32Bits) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  struct Case {
    const char* rule;
    int32_t start;
    int64_t delta;
    int32_t want;
  } cases[] = {
      {"a win beyond 16 bits", 40000, 100000, 140000},
      {"a win past the top", kMax - 10, 1000, kMax},
      {"a loss past the bottom", kMin + 10, -1000, kMin},
      {"the widest negative delta", 0, std::numeric_limits<int64_t>::min(), kMin},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    PlayerRoster r = BlankRoster();
    SetPurse(r, 2, Purse::BuriedGold, c.start);
    EXPECT_EQ(AddPurse(r, 2, Purse::BuriedGold, c.delta), c.want);
  }
}

// Values are clamped, but positions are not: slots run from 1 to 50 and words from 0 to 79, and
// one step outside throws.
TEST(RosterAccessors, ASlotOutsideTheRosterIsARangeError) {
  PlayerRoster r = BlankRoster();
  EXPECT_THROW((void)GetStat(r, 0, Stat::Level), std::out_of_range);
  EXPECT_THROW(SetStat(r, 51, Stat::Level, 1), std::out_of_range);
  EXPECT_THROW((void)GetWord(r, 1, 80), std::out_of_range);
}

// ---------------------------------------------------------------- item bonuses

TEST(RosterItems, PuttingAnItemMovesItsBonusFromTheOldWordToTheNew) {
  PlayerRoster r = BlankRoster();
  SlotOf(r, 1) = NewPlayerSlot(1, "Ann", "Bonny", "", "", 0, 0);
  PutItem(r, 1, 1, "Lucky Charm", 12, 3);   // Skill
  EXPECT_EQ(GetStat(r, 1, Stat::Skill), 82);
  EXPECT_EQ(GetName(r, 1, NameField::Item1), "Lucky Charm         ");
  // The old bonus comes off before the new one goes on: Skill 82 - 12 = 70, Defence 10 + 7 = 17.
  PutItem(r, 1, 1, "Silver Shield", 7, 5);   // Defence: the charm's 12 comes off Skill
  EXPECT_EQ(GetStat(r, 1, Stat::Skill), 70);
  EXPECT_EQ(GetStat(r, 1, Stat::Defence), 17);
  // This asks what the items add to a word, not what the word holds: code 3 gives 0 while Skill
  // itself is still 70.
  EXPECT_EQ(ItemBonusFor(r, 1, 5), 7);
  EXPECT_EQ(ItemBonusFor(r, 1, 3), 0);
  PutItem(r, 1, 2, "Map Fragment", 30, 4);   // Knowledge, in the second slot
  EXPECT_EQ(GetStat(r, 1, Stat::Knowledge), 230);
  EXPECT_EQ(GetStat(r, 1, Stat::Item2BonusField), 4);
}

// The codes are the nearest ones outside the range on both sides, a negative one, and the extremes
// that a stored word can hold.
TEST(RosterItems, ABonusCodeOutside1To80TouchesNoWord) {
  for (int code : {0, -1, 81, 32767, -32768}) {
    SCOPED_TRACE(code);
    PlayerRoster r = BlankRoster();
    SlotOf(r, 1) = NewPlayerSlot(1, "Ann", "Bonny", "", "", 0, 0);
    SetStat(r, 1, Stat::Item1Bonus, 9);
    SetStat(r, 1, Stat::Item1BonusField, static_cast<int16_t>(code));   // a damaged stored code
    PlayerSlot before = SlotOf(r, 1);
    AddBonus(r, 1, code, 500);
    // The whole slot is compared, so a stray write to any of its fields would show.
    EXPECT_EQ(SlotOf(r, 1), before);
    PutItem(r, 1, 1, "Rope", 4, 3);   // the damaged old code takes nothing off
    // The expected slot is the old one with exactly four changes. The old bonus of 9 is
    // overwritten but not subtracted, so Skill goes from 70 to 74, not 65.
    PlayerSlot want = before;
    want.names[static_cast<size_t>(NameField::Item1)] = PaddedName("Rope");
    want.stats[static_cast<size_t>(Stat::Item1Bonus)] = 4;
    want.stats[static_cast<size_t>(Stat::Item1BonusField)] = 3;
    want.stats[static_cast<size_t>(Stat::Skill)] += 4;
    EXPECT_EQ(SlotOf(r, 1), want);
  }
}

// The call gets only the new bonus, so the old one must come from the slot: Skill goes 70, 78,
// then 78 - 8 + 30 = 100, and Defence 10, 30, then 30 - 20 + 5 = 15.
TEST(RosterItems, ChangingWeaponOrArmourSwapsItsBonus) {
  PlayerRoster r = BlankRoster();
  SlotOf(r, 1) = NewPlayerSlot(1, "Ann", "Bonny", "", "", 0, 0);
  ChangeWeaponBonus(r, 1, 8);
  ChangeWeaponBonus(r, 1, 30);
  EXPECT_EQ(GetStat(r, 1, Stat::Skill), 100);
  EXPECT_EQ(GetStat(r, 1, Stat::WeaponBonus), 30);
  ChangeArmourBonus(r, 1, 20);
  ChangeArmourBonus(r, 1, 5);
  EXPECT_EQ(GetStat(r, 1, Stat::Defence), 15);
  EXPECT_EQ(GetStat(r, 1, Stat::ArmourBonus), 5);
}

// ---------------------------------------------------------------- bounds and repair

// The gift armour's index 20 lies past the armour table and is kept as
// stored; the table lookups read it as entry 1.
TEST(RosterBounds, StoredIndexesOutsideTheirTablesReadAsEntryOne) {
  // The fallback depends on the field: weapon, armour and ship indexes fall back to 1, the fort
  // index to 0, the weapon class to 3, the armour class to 5, and the slot number to the slot's
  // own. A ship index of 0 is valid and stays.
  struct Case {
    Stat field;
    int16_t stored;
    int reads;
  } cases[] = {
      {Stat::WeaponIndex, 0, 1},  {Stat::WeaponIndex, 14, 1},  {Stat::WeaponIndex, 13, 13},
      {Stat::ArmourIndex, -3, 1}, {Stat::ArmourIndex, 20, 20},  {Stat::ArmourIndex, 16, 16},
      {Stat::ShipIndex, 0, 0},    {Stat::ShipIndex, 11, 1},    {Stat::ShipIndex, -1, 1},
      {Stat::FortIndex, 7, 0},    {Stat::FortIndex, -1, 0},    {Stat::FortIndex, 6, 6},
      {Stat::WeaponClass, 0, 3},  {Stat::WeaponClass, 5, 3},   {Stat::WeaponClass, 4, 4},
      {Stat::ArmourClass, 0, 5},  {Stat::ArmourClass, 6, 5},   {Stat::ArmourClass, 1, 1},
      {Stat::SlotNumber, 9, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "word " << static_cast<int>(c.field) << " stored " << c.stored);
    PlayerRoster r = BlankRoster();
    SlotOf(r, 1) = NewPlayerSlot(1, "Ann", "Bonny", "", "", 0, 0);
    // The damaged value goes into slot 2, so that the slot number case expects 2 and cannot be met
    // by a fallback of 1. Slot 1 is filled first because counting stops at a free slot.
    SlotOf(r, 2) = NewPlayerSlot(2, "Mary", "Read", "", "", 0, 0);
    SetStat(r, 2, c.field, c.stored);
    BoundStoredValues(r);
    EXPECT_EQ(GetStat(r, 2, c.field), c.reads);
  }
}

// A free slot is not bounded like a used one: its weapon class stays 0 where a player's would
// become 3. Only the slot number is put right, here from 0 to 30.
TEST(RosterBounds, FreeSlotsKeepTheirZerosAndGetTheirOwnNumber) {
  PlayerRoster r = BlankRoster();
  SetStat(r, 30, Stat::SlotNumber, 0);
  BoundStoredValues(r);
  EXPECT_EQ(SlotOf(r, 30), BlankSlot(30));
}

// Only a level outside the range starts a repair. Negative experience then resets both values, to
// level 1 and 0; otherwise the level moves to the nearer limit and the experience stays, even when
// it does not fit that level.
TEST(RosterLevel, ALevelOutside1To10IsRepairedAtLogOn) {
  struct Case {
    const char* rule;
    int16_t level;
    int32_t experience;
    int wantLevel;
    int32_t wantExperience;
    // What the repair returns: true only when it altered the slot.
    bool changed;
  } cases[] = {
      {"a good level is left alone", 4, 35000, 4, 35000, false},
      {"a good level with negative experience is left to the new day", 4, -5, 4, -5, false},
      {"level 0 with negative experience restarts at 1 with 0", 0, -10, 1, 0, true},
      {"level 12 with negative experience restarts at 1 with 0", 12, -1, 1, 0, true},
      {"level 12 with experience is clamped to 10", 12, 150000, 10, 150000, true},
      {"level -3 with experience is clamped to 1", -3, 50, 1, 50, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    PlayerRoster r = BlankRoster();
    SlotOf(r, 1) = NewPlayerSlot(1, "Ann", "Bonny", "", "", 0, 0);
    SetStat(r, 1, Stat::Level, c.level);
    SetPurse(r, 1, Purse::Experience, c.experience);
    EXPECT_EQ(RepairLevel(r, 1), c.changed);
    EXPECT_EQ(GetStat(r, 1, Stat::Level), c.wantLevel);
    EXPECT_EQ(GetPurse(r, 1, Purse::Experience), c.wantExperience);
  }
}

// The floor rises by 10000 a level up to 40000 at level 5, then by 20000 a level up to 140000 at
// level 10.
TEST(RosterLevel, TheExperienceFloorsFollowTheLevels) {
  const int32_t want[] = {0, 10000, 20000, 30000, 40000, 60000, 80000, 100000, 120000, 140000};
  for (int level = 1; level <= 10; ++level) EXPECT_EQ(LevelExperienceFloor(level), want[level - 1]);
  // A level past the last one has no floor and gives 0 instead of an error.
  EXPECT_EQ(LevelExperienceFloor(11), 0);
}

}  // namespace
