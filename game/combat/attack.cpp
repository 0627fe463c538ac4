// The attack rule: the open-ended roll, the four attack tables and the blow.
//
// A blow's total is the attacker's skill plus an open-ended percentile roll
// less the defender's defence.  The total picks a row of the attack table
// of the attacker's weapon class (a creature's own table), the defender's
// armour class picks the column, and the value found plus Random(5)+1 is the
// damage.  Totals up to 310 have rows of their own; higher totals fall back
// on earlier rows at double value, up to a clamp of 32000.
//
// The tables are const data: the rows as they stand, and the bands that map
// totals to rows.  The total is summed in 32 bits, so that a skill or
// defence near the ends of its 16-bit word cannot wrap it.
#include "game/combat/combat.h"

#include <algorithm>

#include "game/visit/random.h"
#include "game/visit/visit.h"

namespace {

// Rows are reached by index from kAttackBands1, so inserting or moving a row means renumbering the
// bands. Columns are armour classes 1 to 5 from left to right. Class 1 starts to yield a value at
// total 46, class 5 only at 76, yet from 101 up class 5 has the highest value in its row.
constexpr std::array<AttackRow, 35> kAttackRows1 = {{
    { 0,  0,  0,  0,  0},  // 8 or less
    { 0,  0,  0,  0,  0},  // 9..45
    { 1,  0,  0,  0,  0},  // 46..50
    { 1,  1,  0,  0,  0},  // 51..55
    { 2,  1,  0,  0,  0},  // 56..60
    { 2,  2,  0,  0,  0},  // 61..65
    { 3,  3,  2,  3,  0},  // 66..70
    { 3,  4,  3,  5,  0},  // 71..75
    { 4,  5,  5,  7,  7},  // 76..80
    { 5,  6,  6,  9,  9},  // 81..85
    { 5,  7,  7, 10, 10},  // 86..90
    { 6,  8,  9, 12, 11},  // 91..95
    { 6,  9, 10, 13, 13},  // 96..100
    { 7, 10, 11, 14, 15},  // 101..105
    { 8, 11, 12, 15, 17},  // 106..110
    { 8, 12, 13, 17, 19},  // 111..115
    { 9, 13, 15, 18, 20},  // 116..120
    { 9, 13, 16, 19, 21},  // 121..125
    {10, 14, 17, 20, 23},  // 126..130
    {11, 15, 18, 22, 25},  // 131..135
    {11, 16, 20, 23, 27},  // 136..140
    {12, 17, 21, 24, 28},  // 141..145
    {12, 18, 22, 25, 30},  // 146..150
    {15, 20, 25, 28, 33},  // 151..200
    {16, 21, 26, 29, 34},  // 201..210
    {17, 22, 27, 30, 35},  // 211..220
    {18, 23, 28, 31, 36},  // 221..230
    {19, 24, 29, 32, 37},  // 231..240
    {20, 25, 30, 33, 38},  // 241..250
    {21, 26, 31, 34, 39},  // 251..260
    {22, 27, 32, 35, 40},  // 261..270
    {23, 28, 33, 36, 41},  // 271..280
    {24, 29, 34, 37, 42},  // 281..290
    {30, 35, 40, 43, 45},  // 291..300
    {40, 45, 50, 55, 60},  // 301..310
}};
// Each band holds the last total it covers, the row to read and whether to double it. The search
// takes the first band that reaches the total, so the bands must stay in ascending order. From 311
// on they go back to row 25 (211..220): class 1 reads 17 there and gets 34. Above 400 the top row
// is doubled, 80 for class 1.
constexpr std::array<AttackBand, 45> kAttackBands1 = {{
    {8, 0, false},
    {45, 1, false},
    {50, 2, false},
    {55, 3, false},
    {60, 4, false},
    {65, 5, false},
    {70, 6, false},
    {75, 7, false},
    {80, 8, false},
    {85, 9, false},
    {90, 10, false},
    {95, 11, false},
    {100, 12, false},
    {105, 13, false},
    {110, 14, false},
    {115, 15, false},
    {120, 16, false},
    {125, 17, false},
    {130, 18, false},
    {135, 19, false},
    {140, 20, false},
    {145, 21, false},
    {150, 22, false},
    {200, 23, false},
    {210, 24, false},
    {220, 25, false},
    {230, 26, false},
    {240, 27, false},
    {250, 28, false},
    {260, 29, false},
    {270, 30, false},
    {280, 31, false},
    {290, 32, false},
    {300, 33, false},
    {310, 34, false},
    {320, 25, true},
    {330, 26, true},
    {340, 27, true},
    {350, 28, true},
    {360, 29, true},
    {370, 30, true},
    {380, 31, true},
    {390, 32, true},
    {400, 33, true},
    {32000, 34, true},
}};

// This table starts earliest: class 1 has a value from total 36 on. One row, index 31, covers the
// twenty totals 251..270, so later row numbers do not line up with those of the first table.
constexpr std::array<AttackRow, 36> kAttackRows2 = {{
    { 0,  0,  0,  0,  0},  // 8 or less
    { 0,  0,  0,  0,  0},  // 9..35
    { 1,  0,  0,  0,  0},  // 36..40
    { 1,  1,  0,  0,  0},  // 41..45
    { 2,  2,  0,  0,  0},  // 46..50
    { 3,  3,  0,  0,  0},  // 51..55
    { 3,  4,  0,  0,  0},  // 56..60
    { 4,  5,  0,  0,  0},  // 61..65
    { 5,  6,  2,  3,  0},  // 66..70
    { 5,  7,  3,  5,  0},  // 71..75
    { 6,  8,  4,  6,  0},  // 76..80
    { 7,  9,  6,  7,  6},  // 81..85
    { 8, 10,  7,  8,  8},  // 86..90
    { 8, 11,  8,  9,  9},  // 91..95
    { 9, 12,  9, 10, 10},  // 96..100
    {10, 13, 10, 11, 12},  // 101..105
    {10, 14, 11, 12, 13},  // 106..110
    {11, 15, 12, 13, 14},  // 111..115
    {12, 16, 13, 14, 15},  // 116..120
    {13, 17, 15, 15, 17},  // 121..125
    {13, 18, 16, 16, 18},  // 126..130
    {14, 19, 17, 17, 19},  // 131..135
    {15, 20, 18, 18, 21},  // 136..140
    {16, 21, 19, 19, 22},  // 141..145
    {16, 22, 20, 20, 23},  // 146..150
    {20, 25, 23, 23, 26},  // 151..200
    {21, 26, 24, 24, 27},  // 201..210
    {22, 27, 25, 25, 28},  // 211..220
    {23, 28, 26, 26, 29},  // 221..230
    {24, 25, 27, 27, 30},  // 231..240
    {25, 30, 28, 29, 31},  // 241..250
    {26, 31, 29, 30, 32},  // 251..270
    {27, 32, 30, 32, 33},  // 271..280
    {28, 33, 31, 33, 34},  // 281..290
    {34, 39, 37, 39, 40},  // 291..300
    {50, 60, 55, 58, 45},  // 301..310
}};
// The doubled bands begin at row 27, the 211..220 row of this table. The twenty-point row 31 gives
// a twenty-point doubled band too, 351..370. Totals above 390 read row 34 doubled, so class 1 gets
// 68, and row 35 serves 301..310 alone.
constexpr std::array<AttackBand, 44> kAttackBands2 = {{
    {8, 0, false},
    {35, 1, false},
    {40, 2, false},
    {45, 3, false},
    {50, 4, false},
    {55, 5, false},
    {60, 6, false},
    {65, 7, false},
    {70, 8, false},
    {75, 9, false},
    {80, 10, false},
    {85, 11, false},
    {90, 12, false},
    {95, 13, false},
    {100, 14, false},
    {105, 15, false},
    {110, 16, false},
    {115, 17, false},
    {120, 18, false},
    {125, 19, false},
    {130, 20, false},
    {135, 21, false},
    {140, 22, false},
    {145, 23, false},
    {150, 24, false},
    {200, 25, false},
    {210, 26, false},
    {220, 27, false},
    {230, 28, false},
    {240, 29, false},
    {250, 30, false},
    {270, 31, false},
    {280, 32, false},
    {290, 33, false},
    {300, 34, false},
    {310, 35, false},
    {320, 27, true},
    {330, 28, true},
    {340, 29, true},
    {350, 30, true},
    {370, 31, true},
    {380, 32, true},
    {390, 33, true},
    {32000, 34, true},
}};

// Here the totals 9..55 yield nothing and class 5 joins in at 81. The last row holds the largest
// value of the four tables, 95 for class 5, which doubles to 190; that bounds the damage of a
// blow.
constexpr std::array<AttackRow, 33> kAttackRows3 = {{
    { 0,  0,  0,  0,  0},  // 8 or less
    { 0,  0,  0,  0,  0},  // 9..55
    { 2,  0,  0,  0,  0},  // 56..60
    { 3,  0,  0,  0,  0},  // 61..65
    { 4,  3,  0,  6,  0},  // 66..70
    { 5,  5,  2,  8,  0},  // 71..75
    { 6,  7,  4, 10,  0},  // 76..80
    { 7,  9,  7, 13, 10},  // 81..85
    { 8, 11,  9, 15, 13},  // 86..90
    { 9, 12, 12, 17, 16},  // 91..95
    {11, 14, 14, 20, 19},  // 96..100
    {12, 16, 17, 22, 22},  // 101..105
    {13, 18, 19, 24, 25},  // 106..110
    {14, 20, 22, 27, 28},  // 111..115
    {15, 22, 24, 29, 31},  // 116..120
    {16, 24, 27, 31, 33},  // 121..125
    {17, 26, 29, 33, 36},  // 126..130
    {19, 28, 32, 36, 39},  // 131..135
    {20, 29, 34, 38, 42},  // 136..140
    {21, 31, 37, 40, 45},  // 141..145
    {22, 33, 40, 43, 48},  // 146..150
    {25, 35, 40, 45, 50},  // 151..200
    {26, 37, 43, 48, 53},  // 201..210
    {27, 39, 46, 51, 56},  // 211..220
    {28, 41, 49, 54, 59},  // 221..230
    {29, 43, 52, 57, 62},  // 231..240
    {30, 45, 55, 60, 65},  // 241..250
    {31, 47, 58, 63, 68},  // 251..260
    {32, 49, 61, 66, 71},  // 261..270
    {33, 51, 64, 69, 74},  // 271..280
    {34, 53, 67, 72, 77},  // 281..290
    {40, 60, 75, 80, 85},  // 291..300
    {55, 65, 75, 85, 95},  // 301..310
}};
// The doubled part runs from row 23 (211..220) to row 31 for totals 311..400, then stays on row 32
// for all higher totals. A row number here must stay below 33, as the lookup does not check it.
constexpr std::array<AttackBand, 43> kAttackBands3 = {{
    {8, 0, false},
    {55, 1, false},
    {60, 2, false},
    {65, 3, false},
    {70, 4, false},
    {75, 5, false},
    {80, 6, false},
    {85, 7, false},
    {90, 8, false},
    {95, 9, false},
    {100, 10, false},
    {105, 11, false},
    {110, 12, false},
    {115, 13, false},
    {120, 14, false},
    {125, 15, false},
    {130, 16, false},
    {135, 17, false},
    {140, 18, false},
    {145, 19, false},
    {150, 20, false},
    {200, 21, false},
    {210, 22, false},
    {220, 23, false},
    {230, 24, false},
    {240, 25, false},
    {250, 26, false},
    {260, 27, false},
    {270, 28, false},
    {280, 29, false},
    {290, 30, false},
    {300, 31, false},
    {310, 32, false},
    {320, 23, true},
    {330, 24, true},
    {340, 25, true},
    {350, 26, true},
    {360, 27, true},
    {370, 28, true},
    {380, 29, true},
    {390, 30, true},
    {400, 31, true},
    {32000, 32, true},
}};

// The slowest table to start: up to total 70 every class reads zero, and class 5 does so up to 90.
constexpr std::array<AttackRow, 30> kAttackRows4 = {{
    { 0,  0,  0,  0,  0},  // 8 or less
    { 0,  0,  0,  0,  0},  // 9..70
    { 1,  0,  0,  0,  0},  // 71..75
    { 2,  2,  0,  4,  0},  // 76..80
    { 3,  4,  3,  6,  0},  // 81..85
    { 4,  6,  5,  8,  0},  // 86..90
    { 5,  7,  7, 10,  8},  // 91..95
    { 6,  8,  9, 12, 10},  // 96..100
    { 7, 10, 10, 13, 11},  // 101..105
    { 8, 13, 12, 14, 13},  // 106..110
    { 9, 14, 13, 16, 15},  // 111..115
    {10, 16, 15, 17, 16},  // 116..120
    {11, 17, 17, 19, 18},  // 121..125
    {11, 19, 19, 20, 20},  // 126..130
    {12, 20, 21, 22, 22},  // 131..135
    {13, 22, 23, 23, 23},  // 136..140
    {14, 23, 25, 25, 25},  // 141..145
    {15, 25, 26, 26, 27},  // 146..150
    {18, 28, 30, 30, 32},  // 151..200
    {19, 30, 31, 31, 34},  // 201..210
    {20, 32, 32, 32, 34},  // 211..220
    {21, 34, 33, 33, 38},  // 221..230
    {22, 36, 34, 34, 40},  // 231..240
    {23, 38, 35, 35, 42},  // 241..250
    {24, 40, 36, 36, 44},  // 251..260
    {25, 43, 37, 37, 46},  // 261..270
    {26, 44, 38, 38, 48},  // 271..280
    {27, 46, 39, 39, 50},  // 281..290
    {33, 53, 45, 45, 57},  // 291..300
    {60, 70, 75, 75, 80},  // 301..310
}};
// Row 20 is the 211..220 row here, so the doubled bands start from it. Total 315 against class 2
// reads 32 and gives 64; any total above 400 reads 70 from row 29 and gives 140.
constexpr std::array<AttackBand, 40> kAttackBands4 = {{
    {8, 0, false},
    {70, 1, false},
    {75, 2, false},
    {80, 3, false},
    {85, 4, false},
    {90, 5, false},
    {95, 6, false},
    {100, 7, false},
    {105, 8, false},
    {110, 9, false},
    {115, 10, false},
    {120, 11, false},
    {125, 12, false},
    {130, 13, false},
    {135, 14, false},
    {140, 15, false},
    {145, 16, false},
    {150, 17, false},
    {200, 18, false},
    {210, 19, false},
    {220, 20, false},
    {230, 21, false},
    {240, 22, false},
    {250, 23, false},
    {260, 24, false},
    {270, 25, false},
    {280, 26, false},
    {290, 27, false},
    {300, 28, false},
    {310, 29, false},
    {320, 20, true},
    {330, 21, true},
    {340, 22, true},
    {350, 23, true},
    {360, 24, true},
    {370, 25, true},
    {380, 26, true},
    {390, 27, true},
    {400, 28, true},
    {32000, 29, true},
}};

}  // namespace

// Table number n sits at index n - 1. Rows and bands of one entry must come from the same numbered
// pair, since the row indexes fit only their own table. The counts are taken from the arrays, so
// they follow a change in length.
const std::array<AttackTable, 4> AttackTables = {{
    {kAttackRows1.data(), static_cast<int>(kAttackRows1.size()), kAttackBands1.data(),
     static_cast<int>(kAttackBands1.size())},
    {kAttackRows2.data(), static_cast<int>(kAttackRows2.size()), kAttackBands2.data(),
     static_cast<int>(kAttackBands2.size())},
    {kAttackRows3.data(), static_cast<int>(kAttackRows3.size()), kAttackBands3.data(),
     static_cast<int>(kAttackBands3.size())},
    {kAttackRows4.data(), static_cast<int>(kAttackRows4.size()), kAttackBands4.data(),
     static_cast<int>(kAttackBands4.size())},
}};

// The returned function holds a reference to the visit, so it must not be kept longer than the
// visit lives.
Draw VisitDraw(Visit& v) {
  return [&v](int n) { return Random(v, n); };
}

// A first roll of 6..95 stands as it is. Above 95 further rolls are added, and below 6 they are
// subtracted, going on for as long as the added or subtracted roll is itself above 95. Rolls of
// 97, 98, 40 give 235, and four rolls of 100 give the ceiling, 400.
int OpenEndedRoll(const Draw& draw) {
  // All four are drawn first, whether or not they are used.
  std::array<int, 4> r{};
  // Drawing all four keeps the number of draws per roll fixed, so the draws that come after do not
  // shift with the outcome.
  for (int& value : r) value = draw(100) + 1;
  int roll = r[0];
  if (r[0] > 95) {
    for (size_t i = 1; i < r.size(); ++i) {
      roll += r[i];
      // The roll that ends the chain is counted before the break, so 96 followed by 1 gives 97.
      if (r[i] <= 95) break;
    }
  } else if (r[0] < 6) {
    // A low roll starts at 5 at most and loses at least 1, so this branch ends between 0 and 4
    // once floored: 5 less 1 is 4, while 3 less 50 becomes 0.
    for (size_t i = 1; i < r.size(); ++i) {
      roll -= r[i];
      if (r[i] <= 95) break;
    }
  }
  return std::max(roll, 0);
}

// Example: table 1, total 325, class 3. The first band reaching 325 ends at 330 and names row 26,
// column 2 holds 28, and the band is doubled, so the value is 56.
int AttackTableValue(int table, int32_t total, int armourClass) {
  // The clamp keeps the index within the four tables for a caller that passes an unchecked number.
  const AttackTable& t = AttackTables[static_cast<size_t>(std::clamp(table, 1, 4) - 1)];
  const int32_t clamped = std::clamp<int32_t>(total, kAttackTotalMin, kAttackTotalMax);
  // A class outside 1..5 cannot come from the tables, only from a damaged
  // record; it reads as plain clothing rather than outside the row.
  const int column = (armourClass >= 1 && armourClass <= 5) ? armourClass - 1 : 4;
  // The last band is the default, so the pointer is valid even if no band reaches the total.
  const AttackBand* band = t.bands + (t.bandCount - 1);
  for (int i = 0; i < t.bandCount; ++i) {
    if (clamped <= t.bands[i].lastTotal) {
      band = t.bands + i;
      break;
    }
  }
  const int value = t.rows[band->row][static_cast<size_t>(column)];
  return band->doubled ? value * 2 : value;
}

// Table is a reference because a number outside 1..4 is replaced in the caller's own variable, not
// just for this blow. Five draws are made in a fixed order: four for the roll, then one for the
// damage. Example: attack 60, roll 50 and defence 20 give total 90; table 2 against class 1 reads
// 8, and a draw of 3 adds 4, so the damage is 12.
Blow ResolveAttack(int16_t& table, int armourClass, int attack, int defence, const Draw& draw) {
  Blow blow;
  const int roll = OpenEndedRoll(draw);
  blow.total = static_cast<int32_t>(attack) + roll - static_cast<int32_t>(defence);
  // This must come before the lookup, whose own clamp would turn 0 into table 1 and 9 into table 4
  // instead of the fallback.
  if (table < 1 || table > 4) table = kFallbackAttackTable;
  // The added 1..5 applies even where the table reads zero, so a blow with a hopeless total still
  // does some damage.
  const int damage = AttackTableValue(table, blow.total, armourClass) + draw(5) + 1;
  // The largest sum is 190 + 5 = 195, so the narrowing to 16 bits loses nothing.
  blow.damage = static_cast<int16_t>(std::max(damage, 0));
  return blow;
}

// The table reference is passed straight through, so a replaced number reaches the caller here as
// well.
Blow ResolveAttack(Visit& v, int16_t& table, int armourClass, int attack, int defence) {
  return ResolveAttack(table, armourClass, attack, defence, VisitDraw(v));
}
