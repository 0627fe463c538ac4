// The attack rule: the open-ended roll and ResolveAttack with its four
// tables.  The tables are checked against the reference tables below, copied
// row for row as they are published (totals, row, classes 1 to 5), so that a
// mistyped value or a shifted row break in the game's own data shows up.
#include <gtest/gtest.h>

#include <array>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "game/combat/combat.h"
#include "tests/support/dice_script.h"

namespace {

// ParseReference splits this text at its newlines, and the line layout is what it goes by. A row
// line holds the totals, the row number and the values of classes 1 to 5, with single spaces
// around each bar. The line starting "Totals above" closes a table, so the rows of table 2 begin
// right after the one for table 1. Row numbers start at 0 and have no gaps, because the doubled
// bands use them to find their row by position.
const char* const kReferenceTables = R"(
| 8 or less | 0 | 0 | 0 | 0 | 0 | 0 |
| 9..45 | 1 | 0 | 0 | 0 | 0 | 0 |
| 46..50 | 2 | 1 | 0 | 0 | 0 | 0 |
| 51..55 | 3 | 1 | 1 | 0 | 0 | 0 |
| 56..60 | 4 | 2 | 1 | 0 | 0 | 0 |
| 61..65 | 5 | 2 | 2 | 0 | 0 | 0 |
| 66..70 | 6 | 3 | 3 | 2 | 3 | 0 |
| 71..75 | 7 | 3 | 4 | 3 | 5 | 0 |
| 76..80 | 8 | 4 | 5 | 5 | 7 | 7 |
| 81..85 | 9 | 5 | 6 | 6 | 9 | 9 |
| 86..90 | 10 | 5 | 7 | 7 | 10 | 10 |
| 91..95 | 11 | 6 | 8 | 9 | 12 | 11 |
| 96..100 | 12 | 6 | 9 | 10 | 13 | 13 |
| 101..105 | 13 | 7 | 10 | 11 | 14 | 15 |
| 106..110 | 14 | 8 | 11 | 12 | 15 | 17 |
| 111..115 | 15 | 8 | 12 | 13 | 17 | 19 |
| 116..120 | 16 | 9 | 13 | 15 | 18 | 20 |
| 121..125 | 17 | 9 | 13 | 16 | 19 | 21 |
| 126..130 | 18 | 10 | 14 | 17 | 20 | 23 |
| 131..135 | 19 | 11 | 15 | 18 | 22 | 25 |
| 136..140 | 20 | 11 | 16 | 20 | 23 | 27 |
| 141..145 | 21 | 12 | 17 | 21 | 24 | 28 |
| 146..150 | 22 | 12 | 18 | 22 | 25 | 30 |
| 151..200 | 23 | 15 | 20 | 25 | 28 | 33 |
| 201..210 | 24 | 16 | 21 | 26 | 29 | 34 |
| 211..220 | 25 | 17 | 22 | 27 | 30 | 35 |
| 221..230 | 26 | 18 | 23 | 28 | 31 | 36 |
| 231..240 | 27 | 19 | 24 | 29 | 32 | 37 |
| 241..250 | 28 | 20 | 25 | 30 | 33 | 38 |
| 251..260 | 29 | 21 | 26 | 31 | 34 | 39 |
| 261..270 | 30 | 22 | 27 | 32 | 35 | 40 |
| 271..280 | 31 | 23 | 28 | 33 | 36 | 41 |
| 281..290 | 32 | 24 | 29 | 34 | 37 | 42 |
| 291..300 | 33 | 30 | 35 | 40 | 43 | 45 |
| 301..310 | 34 | 40 | 45 | 50 | 55 | 60 |
Totals above 310 in table 1 reuse earlier rows at double value: 311..320: row 25; 321..330: row 26; 331..340: row 27; 341..350: row 28; 351..360: row 29; 361..370: row 30; 371..380: row 31; 381..390: row 32; 391..400: row 33; 401 and above (up to the clamp of 32000): row 34
| 8 or less | 0 | 0 | 0 | 0 | 0 | 0 |
| 9..35 | 1 | 0 | 0 | 0 | 0 | 0 |
| 36..40 | 2 | 1 | 0 | 0 | 0 | 0 |
| 41..45 | 3 | 1 | 1 | 0 | 0 | 0 |
| 46..50 | 4 | 2 | 2 | 0 | 0 | 0 |
| 51..55 | 5 | 3 | 3 | 0 | 0 | 0 |
| 56..60 | 6 | 3 | 4 | 0 | 0 | 0 |
| 61..65 | 7 | 4 | 5 | 0 | 0 | 0 |
| 66..70 | 8 | 5 | 6 | 2 | 3 | 0 |
| 71..75 | 9 | 5 | 7 | 3 | 5 | 0 |
| 76..80 | 10 | 6 | 8 | 4 | 6 | 0 |
| 81..85 | 11 | 7 | 9 | 6 | 7 | 6 |
| 86..90 | 12 | 8 | 10 | 7 | 8 | 8 |
| 91..95 | 13 | 8 | 11 | 8 | 9 | 9 |
| 96..100 | 14 | 9 | 12 | 9 | 10 | 10 |
| 101..105 | 15 | 10 | 13 | 10 | 11 | 12 |
| 106..110 | 16 | 10 | 14 | 11 | 12 | 13 |
| 111..115 | 17 | 11 | 15 | 12 | 13 | 14 |
| 116..120 | 18 | 12 | 16 | 13 | 14 | 15 |
| 121..125 | 19 | 13 | 17 | 15 | 15 | 17 |
| 126..130 | 20 | 13 | 18 | 16 | 16 | 18 |
| 131..135 | 21 | 14 | 19 | 17 | 17 | 19 |
| 136..140 | 22 | 15 | 20 | 18 | 18 | 21 |
| 141..145 | 23 | 16 | 21 | 19 | 19 | 22 |
| 146..150 | 24 | 16 | 22 | 20 | 20 | 23 |
| 151..200 | 25 | 20 | 25 | 23 | 23 | 26 |
| 201..210 | 26 | 21 | 26 | 24 | 24 | 27 |
| 211..220 | 27 | 22 | 27 | 25 | 25 | 28 |
| 221..230 | 28 | 23 | 28 | 26 | 26 | 29 |
| 231..240 | 29 | 24 | 25 | 27 | 27 | 30 |
| 241..250 | 30 | 25 | 30 | 28 | 29 | 31 |
| 251..270 | 31 | 26 | 31 | 29 | 30 | 32 |
| 271..280 | 32 | 27 | 32 | 30 | 32 | 33 |
| 281..290 | 33 | 28 | 33 | 31 | 33 | 34 |
| 291..300 | 34 | 34 | 39 | 37 | 39 | 40 |
| 301..310 | 35 | 50 | 60 | 55 | 58 | 45 |
Totals above 310 in table 2 reuse earlier rows at double value: 311..320: row 27; 321..330: row 28; 331..340: row 29; 341..350: row 30; 351..370: row 31; 371..380: row 32; 381..390: row 33; 391 and above (up to the clamp of 32000): row 34
| 8 or less | 0 | 0 | 0 | 0 | 0 | 0 |
| 9..55 | 1 | 0 | 0 | 0 | 0 | 0 |
| 56..60 | 2 | 2 | 0 | 0 | 0 | 0 |
| 61..65 | 3 | 3 | 0 | 0 | 0 | 0 |
| 66..70 | 4 | 4 | 3 | 0 | 6 | 0 |
| 71..75 | 5 | 5 | 5 | 2 | 8 | 0 |
| 76..80 | 6 | 6 | 7 | 4 | 10 | 0 |
| 81..85 | 7 | 7 | 9 | 7 | 13 | 10 |
| 86..90 | 8 | 8 | 11 | 9 | 15 | 13 |
| 91..95 | 9 | 9 | 12 | 12 | 17 | 16 |
| 96..100 | 10 | 11 | 14 | 14 | 20 | 19 |
| 101..105 | 11 | 12 | 16 | 17 | 22 | 22 |
| 106..110 | 12 | 13 | 18 | 19 | 24 | 25 |
| 111..115 | 13 | 14 | 20 | 22 | 27 | 28 |
| 116..120 | 14 | 15 | 22 | 24 | 29 | 31 |
| 121..125 | 15 | 16 | 24 | 27 | 31 | 33 |
| 126..130 | 16 | 17 | 26 | 29 | 33 | 36 |
| 131..135 | 17 | 19 | 28 | 32 | 36 | 39 |
| 136..140 | 18 | 20 | 29 | 34 | 38 | 42 |
| 141..145 | 19 | 21 | 31 | 37 | 40 | 45 |
| 146..150 | 20 | 22 | 33 | 40 | 43 | 48 |
| 151..200 | 21 | 25 | 35 | 40 | 45 | 50 |
| 201..210 | 22 | 26 | 37 | 43 | 48 | 53 |
| 211..220 | 23 | 27 | 39 | 46 | 51 | 56 |
| 221..230 | 24 | 28 | 41 | 49 | 54 | 59 |
| 231..240 | 25 | 29 | 43 | 52 | 57 | 62 |
| 241..250 | 26 | 30 | 45 | 55 | 60 | 65 |
| 251..260 | 27 | 31 | 47 | 58 | 63 | 68 |
| 261..270 | 28 | 32 | 49 | 61 | 66 | 71 |
| 271..280 | 29 | 33 | 51 | 64 | 69 | 74 |
| 281..290 | 30 | 34 | 53 | 67 | 72 | 77 |
| 291..300 | 31 | 40 | 60 | 75 | 80 | 85 |
| 301..310 | 32 | 55 | 65 | 75 | 85 | 95 |
Totals above 310 in table 3 reuse earlier rows at double value: 311..320: row 23; 321..330: row 24; 331..340: row 25; 341..350: row 26; 351..360: row 27; 361..370: row 28; 371..380: row 29; 381..390: row 30; 391..400: row 31; 401 and above (up to the clamp of 32000): row 32
| 8 or less | 0 | 0 | 0 | 0 | 0 | 0 |
| 9..70 | 1 | 0 | 0 | 0 | 0 | 0 |
| 71..75 | 2 | 1 | 0 | 0 | 0 | 0 |
| 76..80 | 3 | 2 | 2 | 0 | 4 | 0 |
| 81..85 | 4 | 3 | 4 | 3 | 6 | 0 |
| 86..90 | 5 | 4 | 6 | 5 | 8 | 0 |
| 91..95 | 6 | 5 | 7 | 7 | 10 | 8 |
| 96..100 | 7 | 6 | 8 | 9 | 12 | 10 |
| 101..105 | 8 | 7 | 10 | 10 | 13 | 11 |
| 106..110 | 9 | 8 | 13 | 12 | 14 | 13 |
| 111..115 | 10 | 9 | 14 | 13 | 16 | 15 |
| 116..120 | 11 | 10 | 16 | 15 | 17 | 16 |
| 121..125 | 12 | 11 | 17 | 17 | 19 | 18 |
| 126..130 | 13 | 11 | 19 | 19 | 20 | 20 |
| 131..135 | 14 | 12 | 20 | 21 | 22 | 22 |
| 136..140 | 15 | 13 | 22 | 23 | 23 | 23 |
| 141..145 | 16 | 14 | 23 | 25 | 25 | 25 |
| 146..150 | 17 | 15 | 25 | 26 | 26 | 27 |
| 151..200 | 18 | 18 | 28 | 30 | 30 | 32 |
| 201..210 | 19 | 19 | 30 | 31 | 31 | 34 |
| 211..220 | 20 | 20 | 32 | 32 | 32 | 34 |
| 221..230 | 21 | 21 | 34 | 33 | 33 | 38 |
| 231..240 | 22 | 22 | 36 | 34 | 34 | 40 |
| 241..250 | 23 | 23 | 38 | 35 | 35 | 42 |
| 251..260 | 24 | 24 | 40 | 36 | 36 | 44 |
| 261..270 | 25 | 25 | 43 | 37 | 37 | 46 |
| 271..280 | 26 | 26 | 44 | 38 | 38 | 48 |
| 281..290 | 27 | 27 | 46 | 39 | 39 | 50 |
| 291..300 | 28 | 33 | 53 | 45 | 45 | 57 |
| 301..310 | 29 | 60 | 70 | 75 | 75 | 80 |
Totals above 310 in table 4 reuse earlier rows at double value: 311..320: row 20; 321..330: row 21; 331..340: row 22; 341..350: row 23; 351..360: row 24; 361..370: row 25; 371..380: row 26; 381..390: row 27; 391..400: row 28; 401 and above (up to the clamp of 32000): row 29
)";

// One printed row: both ends of the range belong to it, and values[0] is class 1, so class c is
// read at values[c - 1].
struct ReferenceRow {
  int low, high, row;
  std::array<int, 5> values;
};
// A range of totals above 310 that has no values of its own. Its row is an index into the rows of
// the same table, whose values count double there: in table 1 a total of 315 falls in 311..320,
// row 25, so class 5 gives 2 * 35 = 70.
struct ReferenceBand {
  int low, high, row;
};
// The rows are kept in printed order, so that rows[n] is the row numbered n and a band can look up
// its source row directly.
struct ReferenceTable {
  std::vector<ReferenceRow> rows;
  std::vector<ReferenceBand> above;
};

// Fills the last element of the vector with rows until a "Totals above" line adds its bands and
// opens the next table. The result is in table order, so table t is at index t - 1. A line that
// fits neither form is passed over without an error, the blank first line among them, which is why
// the caller checks the number of tables and rows.
std::vector<ReferenceTable> ParseReference() {
  std::vector<ReferenceTable> tables(1);
  std::istringstream in(kReferenceTables);
  std::string line;
  // Group 1 is the whole range, groups 2 and 3 are its ends, group 4 is the row number and groups
  // 5 to 9 are the five classes. With "8 or less" groups 2 and 3 stay unmatched.
  const std::regex rowPattern(R"(\| (8 or less|(\d+)\.\.(\d+)) \| (\d+) \| (\d+) \| (\d+) \| (\d+) \| (\d+) \| (\d+) \|)");
  // Group 2 is unmatched for the open band. There the [^:]* runs over the bracketed remark up to
  // the colon, so "401 and above (up to the clamp of 32000): row 34" gives 401 and 34.
  const std::regex bandPattern(R"((\d+)(?:\.\.(\d+)| and above[^:]*): row (\d+))");
  while (std::getline(in, line)) {
    std::smatch m;
    if (std::regex_match(line, m, rowPattern)) {
      ReferenceRow r{};
      // "8 or less" has no lower end, so it gets one far below any total looked up. The test
      // raises it to 1 before using it.
      r.low = m[2].matched ? std::stoi(m[2]) : -100000;
      r.high = m[3].matched ? std::stoi(m[3]) : 8;
      r.row = std::stoi(m[4]);
      // Groups 5 to 9 go to values[0] to values[4], so the column for class 1 comes first.
      for (int c = 0; c < 5; ++c) r.values[c] = std::stoi(m[5 + c]);
      tables.back().rows.push_back(r);
    } else if (line.rfind("Totals above", 0) == 0) {
      // The first ": " ends the introduction, after "double value", so the rest starts at
      // "311..320". It needs a variable of its own: the regex iterator and its matches point into
      // the string and would dangle on a temporary.
      std::string rest = line.substr(line.find(": ") + 2);
      for (std::sregex_iterator it(rest.begin(), rest.end(), bandPattern), end; it != end; ++it) {
        const std::smatch& b = *it;
        tables.back().above.push_back(
            {std::stoi(b[1]), b[2].matched ? std::stoi(b[2]) : kAttackTotalMax, std::stoi(b[3])});
      }
      // The Totals line is the only mark that a table has ended, so the next rows must go into a
      // new one.
      tables.emplace_back();
    }
  }
  // The Totals line of table 4 has opened a fifth table that gets no rows, so it is dropped here.
  tables.pop_back();
  return tables;
}

// One blow with a roll of exactly 50 (no open end) and the given Random(5),
// against a defence of 50, so that the total is the attack.
Blow StrikeAt(int16_t& table, int total, int armourClass, int random5 = 0) {
  // The roll of 50 opens neither upwards nor downwards, and it cancels the defence of 50 passed
  // below: total + 50 - 50 = total.
  DiceScript script;
  script.Roll(50).Expect(5, random5);
  Blow blow = ResolveAttack(table, armourClass, total, 50, Scripted(script));
  // Done shows that the blow used up the scripted draws, Random(5) included.
  EXPECT_TRUE(script.Done());
  return blow;
}

// ResolveAttack may write to the table number it is given, so a local copy takes that change. With
// random5 left at 0 the damage is the table value plus 1, with the value doubled for totals above
// 310.
int DamageAt(int table, int total, int armourClass, int random5 = 0) {
  int16_t t = static_cast<int16_t>(table);
  return StrikeAt(t, total, armourClass, random5).damage;
}

}  // namespace

// A first draw above 95 opens upwards and one below 6 opens downwards. Later draws are added or
// subtracted up to the first that is not above 95, that one included: 100 + 100 + 30 = 230, with
// the 90 left out. A result below 0 is raised to 0, as with 3 - 50 = -47.
TEST(OpenEndedRoll, OpensUpwardsAndDownwardsAsTheDrawsSay) {
  struct Case {
    std::array<int, 4> draws;
    int roll;
  } cases[] = {
      {{50, 99, 99, 99}, 50},      // no open end: the later draws are ignored
      {{100, 100, 30, 90}, 230},   // high, high, then a stop
      {{96, 96, 96, 96}, 384},     // all four add
      {{97, 95, 100, 100}, 192},   // the second is not above 95: stops there
      {{95, 100, 100, 100}, 95},   // 95 is not high
      {{6, 100, 100, 100}, 6},     // 6 is not low
      {{3, 50, 99, 99}, 0},        // 3 - 50 raised to 0
      {{3, 98, 40, 99}, 0},        // 3 - 98 - 40 raised to 0
      {{5, 1, 99, 99}, 4},         // low, small subtraction
      {{1, 96, 96, 96}, 0},
  };
  for (const Case& c : cases) {
    DiceScript script;
    // The four draws are scripted even where the roll stops early, since OpenEndedRoll takes them
    // all and only leaves the later ones out of the sum.
    script.Roll(c.draws[0], c.draws[1], c.draws[2], c.draws[3]);
    EXPECT_EQ(OpenEndedRoll(Scripted(script)), c.roll)
        << c.draws[0] << "," << c.draws[1] << "," << c.draws[2] << "," << c.draws[3];
    EXPECT_TRUE(script.Done()) << "all four values are drawn every time";
  }
}

TEST(ResolveAttack, EveryRowOfEveryTableMatchesTheReferenceAtBothEnds) {
  std::vector<ReferenceTable> reference = ParseReference();
  // An ASSERT, because the loop below indexes the reference up to table 4.
  ASSERT_EQ(reference.size(), 4u);
  // Counted with row 0, so table 1 with rows 0 to 34 has 35. A reference line the parser passed
  // over shows up here as a missing row.
  const size_t rowCounts[] = {35, 36, 33, 30};
  for (int t = 1; t <= 4; ++t) {
    const ReferenceTable& ref = reference[t - 1];
    ASSERT_EQ(ref.rows.size(), rowCounts[t - 1]) << "table " << t;
    EXPECT_EQ(AttackTables[t - 1].rowCount, static_cast<int>(rowCounts[t - 1]));
    for (const ReferenceRow& r : ref.rows) {
      // Both ends are tried so that a break shifted by one shows: in table 1 class 1 gives 0 at 45
      // and 1 at 46. The low end of row 0 becomes 1, the smallest total the lookup uses.
      for (int total : {std::max(r.low, 1), r.high}) {
        for (int c = 1; c <= 5; ++c) {
          EXPECT_EQ(AttackTableValue(t, total, c), r.values[c - 1])
              << "table " << t << " total " << total << " class " << c;
          // The extra 1 is the fixed point added to Random(5), which is 0 here.
          EXPECT_EQ(DamageAt(t, total, c), r.values[c - 1] + 1);
        }
      }
    }
    for (const ReferenceBand& b : ref.above) {
      // Taken by position, which holds because the rows are numbered from 0 and their count was
      // checked above.
      const ReferenceRow& r = ref.rows[b.row];
      for (int total : {b.low, b.high}) {
        for (int c = 1; c <= 5; ++c) {
          // With Random(5) = 4 the 5 is 4 + 1, and it must stay outside the doubling. Table 1 at
          // 311 against class 5 gives 2 * 35 + 5 = 75; doubling the whole sum would give 80.
          EXPECT_EQ(DamageAt(t, total, c, 4), 2 * r.values[c - 1] + 5)
              << "table " << t << " total " << total << " class " << c;
        }
      }
    }
  }
}

// These totals sit on either side of the row breaks and of the change to doubled rows. Damage can
// drop there: in table 1 class 1 gives 40 at 310 but 2 * 17 = 34 at 311. Table 2 has its last band
// from 391, on row 34 and not on its last row 35, so 400 and 401 give the same values.
TEST(ResolveAttack, TheNamedTotalsGiveTheTableValuesInEachTable) {
  struct Case {
    int table;
    int total;
    // Totals above 310 are entered already doubled, so the check below adds only the 1.
    std::array<int, 5> values;   // classes 1..5, before Random(5)+1
  } cases[] = {
    {1,     8, {  0,   0,   0,   0,   0}},
    {1,     9, {  0,   0,   0,   0,   0}},
    {1,    45, {  0,   0,   0,   0,   0}},
    {1,    46, {  1,   0,   0,   0,   0}},
    {1,   150, { 12,  18,  22,  25,  30}},
    {1,   151, { 15,  20,  25,  28,  33}},
    {1,   200, { 15,  20,  25,  28,  33}},
    {1,   201, { 16,  21,  26,  29,  34}},
    {1,   300, { 30,  35,  40,  43,  45}},
    {1,   301, { 40,  45,  50,  55,  60}},
    {1,   310, { 40,  45,  50,  55,  60}},
    {1,   311, { 34,  44,  54,  60,  70}},
    {1,   400, { 60,  70,  80,  86,  90}},
    {1,   401, { 80,  90, 100, 110, 120}},
    {1, 32000, { 80,  90, 100, 110, 120}},
    {2,     8, {  0,   0,   0,   0,   0}},
    {2,     9, {  0,   0,   0,   0,   0}},
    {2,    45, {  1,   1,   0,   0,   0}},
    {2,    46, {  2,   2,   0,   0,   0}},
    {2,   150, { 16,  22,  20,  20,  23}},
    {2,   151, { 20,  25,  23,  23,  26}},
    {2,   200, { 20,  25,  23,  23,  26}},
    {2,   201, { 21,  26,  24,  24,  27}},
    {2,   300, { 34,  39,  37,  39,  40}},
    {2,   301, { 50,  60,  55,  58,  45}},
    {2,   310, { 50,  60,  55,  58,  45}},
    {2,   311, { 44,  54,  50,  50,  56}},
    {2,   400, { 68,  78,  74,  78,  80}},
    {2,   401, { 68,  78,  74,  78,  80}},
    {2, 32000, { 68,  78,  74,  78,  80}},
    {3,     8, {  0,   0,   0,   0,   0}},
    {3,     9, {  0,   0,   0,   0,   0}},
    {3,    45, {  0,   0,   0,   0,   0}},
    {3,    46, {  0,   0,   0,   0,   0}},
    {3,   150, { 22,  33,  40,  43,  48}},
    {3,   151, { 25,  35,  40,  45,  50}},
    {3,   200, { 25,  35,  40,  45,  50}},
    {3,   201, { 26,  37,  43,  48,  53}},
    {3,   300, { 40,  60,  75,  80,  85}},
    {3,   301, { 55,  65,  75,  85,  95}},
    {3,   310, { 55,  65,  75,  85,  95}},
    {3,   311, { 54,  78,  92, 102, 112}},
    {3,   400, { 80, 120, 150, 160, 170}},
    {3,   401, {110, 130, 150, 170, 190}},
    {3, 32000, {110, 130, 150, 170, 190}},
    {4,     8, {  0,   0,   0,   0,   0}},
    {4,     9, {  0,   0,   0,   0,   0}},
    {4,    45, {  0,   0,   0,   0,   0}},
    {4,    46, {  0,   0,   0,   0,   0}},
    {4,   150, { 15,  25,  26,  26,  27}},
    {4,   151, { 18,  28,  30,  30,  32}},
    {4,   200, { 18,  28,  30,  30,  32}},
    {4,   201, { 19,  30,  31,  31,  34}},
    {4,   300, { 33,  53,  45,  45,  57}},
    {4,   301, { 60,  70,  75,  75,  80}},
    {4,   310, { 60,  70,  75,  75,  80}},
    {4,   311, { 40,  64,  64,  64,  68}},
    {4,   400, { 66, 106,  90,  90, 114}},
    {4,   401, {120, 140, 150, 150, 160}},
    {4, 32000, {120, 140, 150, 150, 160}},
  };
  for (const Case& c : cases) {
    for (int armour = 1; armour <= 5; ++armour) {
      EXPECT_EQ(DamageAt(c.table, c.total, armour), c.values[armour - 1] + 1)
          << "table " << c.table << " total " << c.total << " class " << armour;
    }
  }
}

// The first case in full: 70 + 50 - 0 = 120 falls in row 16 of table 1, class 5 gives 20, and 20 +
// 0 + 1 = 21. In the last one 0 + 50 - 100 = -50 reads row 0, and only the fixed point is left.
TEST(ResolveAttack, WorkedExamplesGiveTheirDamage) {
  struct Case {
    const char* what;
    int table, armourClass, attack, defence, roll, random5, damage;
  } cases[] = {
      {"skill 70 with a dagger against level 1 jungle clothing", 1, 5, 70, 0, 50, 0, 21},
      {"the same blow at the top of its range", 1, 5, 70, 0, 50, 4, 25},
      {"total 315 in table 1 doubles row 25", 1, 5, 265, 0, 50, 0, 71},
      {"total 305 in table 1 uses row 34", 1, 5, 255, 0, 50, 0, 61},
      {"total 305 in table 2 against clothing", 2, 5, 255, 0, 50, 0, 46},
      {"total 305 in table 2 against class 4", 2, 4, 255, 0, 50, 0, 59},
      {"a total of 8 or less still does a point", 3, 1, 0, 100, 50, 0, 1},
  };
  for (const Case& c : cases) {
    DiceScript script;
    script.Roll(c.roll).Expect(5, c.random5);
    int16_t table = static_cast<int16_t>(c.table);
    Blow blow = ResolveAttack(table, c.armourClass, c.attack, c.defence, Scripted(script));
    EXPECT_EQ(blow.damage, c.damage) << c.what;
    // The blow reports the plain sum, even when it is negative as in the last case.
    EXPECT_EQ(blow.total, c.attack + c.roll - c.defence) << c.what;
  }
}

// Table 1 gives 2 * 60 + 1 = 121 at the top and 0 + 1 = 1 at the bottom, so the damage shows which
// end the lookup was held to while blow.total keeps the full sum. In 16 bits 32767 + 50 would wrap
// to a negative number and land in row 0.
TEST(ResolveAttack, TheTotalIsSummedInThirtyTwoBitsAndClampedOnlyForTheLookup) {
  struct Case {
    int attack, defence, roll;
    int32_t total;
    int damage;   // table 1, class 5, Random(5) = 0
  } cases[] = {
      {32767, 0, 50, 32817, 121},        // beyond 16 bits: the 401-and-above row, doubled
      {32767, -32768, 384, 65919, 121},  // both ends of the words
      {-32768, 32767, 50, -65485, 1},    // far below: row 0
      {0, 0, 0, 0, 1},                   // a total of 0 reads as 1: row 0
      {31950, 0, 50, 32000, 121},
  };
  for (const Case& c : cases) {
    DiceScript script;
    // The script takes single draws, so a roll beyond them has to be built up: 4 * 96 = 384, and 1
    // - 50 = -49, which is raised to 0.
    if (c.roll == 384)
      script.Roll(96, 96, 96, 96);
    else if (c.roll == 0)
      script.Roll(1, 50);
    else
      script.Roll(c.roll);
    script.Expect(5, 0);
    int16_t table = 1;
    Blow blow = ResolveAttack(table, 5, c.attack, c.defence, Scripted(script));
    EXPECT_EQ(blow.total, c.total) << c.attack << " vs " << c.defence;
    EXPECT_EQ(blow.damage, c.damage) << c.attack << " vs " << c.defence;
  }
}

TEST(ResolveAttack, ATableNumberOutsideOneToFourBecomesThreeInTheCallersField) {
  struct Case {
    int16_t given;
    int16_t after;
  } cases[] = {{0, 3}, {-1, 3}, {5, 3}, {32767, 3}, {1, 1}, {2, 2}, {3, 3}, {4, 4}};
  for (const Case& c : cases) {
    // A copy, since ResolveAttack corrects the number in place and the case must keep what was
    // given.
    int16_t table = c.given;
    // Total 60 against class 1: table 3 gives 2, table 1 gives 2, table 2
    // gives 3, table 4 gives 0.
    Blow blow = StrikeAt(table, 60, 1);
    // The damage alone would not tell table 3 from table 1, which gives the same value at this
    // total, so the field is checked too.
    EXPECT_EQ(table, c.after) << "given " << c.given;
    EXPECT_EQ(blow.damage, AttackTableValue(c.after, 60, 1) + 1);
  }
  // The loop compares the damage with the game's own lookup; this line ties that lookup to the
  // printed value.
  EXPECT_EQ(AttackTableValue(3, 60, 1), 2);
}

// At 305 the classes of table 1 give 40, 45, 50, 55 and 60, so 60 can only come from class 5, the
// clothing column.
TEST(ResolveAttack, AnArmourClassOutsideOneToFiveReadsAsClothing) {
  for (int armour : {0, 6, -3}) {
    EXPECT_EQ(AttackTableValue(1, 305, armour), 60) << armour;
  }
}
