// The creature tables: every level record and name of the three terrains
// against the reference lists below (copied as they are published), and
// what LoadCreatureTables hands the visit.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "game/combat/combat.h"

namespace {

// The expected values, kept as text so that they can be compared with the lists by eye.
// ParseReference reads it by line shape: a heading picks the terrain, a line starting with "| " is
// one level's figures, and a line starting with "- Level" is one level's names. Rows are stored in
// the order they stand, so levels must run from 1 to 10 under each heading, and a heading must
// come before its first row.
const char* const kReference = R"(
Jungle:
| 1 | 30 | 35 | 40 | 50 | 0 | 1 | 10 | 50 | 50 | 200 | 5 | 2 |
| 2 | 30 | 50 | 40 | 60 | 0 | 5 | 20 | 100 | 50 | 200 | 5 | 2 |
| 3 | 50 | 75 | 55 | 90 | 5 | 10 | 30 | 100 | 50 | 200 | 3 | 4 |
| 4 | 70 | 100 | 80 | 100 | 10 | 15 | 40 | 100 | 50 | 200 | 3 | 4 |
| 5 | 80 | 100 | 100 | 150 | 15 | 20 | 50 | 200 | 50 | 200 | 2 | 3 |
| 6 | 55 | 75 | 90 | 130 | 25 | 30 | 60 | 300 | 50 | 200 | 2 | 3 |
| 7 | 70 | 85 | 100 | 150 | 30 | 35 | 70 | 300 | 50 | 200 | 2 | 3 |
| 8 | 70 | 90 | 100 | 145 | 35 | 40 | 80 | 400 | 50 | 200 | 1 | 3 |
| 9 | 75 | 100 | 110 | 150 | 40 | 45 | 90 | 500 | 50 | 200 | 1 | 3 |
| 10 | 80 | 130 | 125 | 190 | 45 | 50 | 100 | 500 | 50 | 200 | 1 | 3 |
Cavern:
| 1 | 30 | 35 | 40 | 50 | 0 | 1 | 10 | 50 | 50 | 200 | 5 | 1 |
| 2 | 30 | 100 | 40 | 60 | 0 | 5 | 20 | 100 | 50 | 200 | 5 | 2 |
| 3 | 80 | 100 | 55 | 90 | 5 | 10 | 30 | 100 | 50 | 200 | 3 | 3 |
| 4 | 80 | 100 | 80 | 100 | 10 | 15 | 40 | 100 | 50 | 200 | 3 | 3 |
| 5 | 80 | 100 | 100 | 150 | 15 | 20 | 50 | 200 | 50 | 200 | 2 | 3 |
| 6 | 55 | 75 | 90 | 130 | 25 | 30 | 60 | 300 | 50 | 200 | 2 | 3 |
| 7 | 70 | 85 | 100 | 150 | 30 | 35 | 70 | 300 | 50 | 200 | 2 | 3 |
| 8 | 70 | 90 | 100 | 145 | 35 | 40 | 80 | 400 | 50 | 200 | 1 | 3 |
| 9 | 75 | 100 | 110 | 150 | 40 | 45 | 90 | 500 | 50 | 200 | 1 | 3 |
| 10 | 80 | 130 | 125 | 190 | 45 | 50 | 100 | 500 | 50 | 200 | 1 | 3 |
Sea:
| 1 | 5 | 30 | 30 | 55 | 5 | 10 | 45 | 2 | 20 | 150 | 2 | 2 |
| 2 | 20 | 70 | 40 | 70 | 5 | 10 | 1 | 4 | 20 | 150 | 2 | 2 |
| 3 | 30 | 100 | 40 | 70 | 5 | 10 | 23 | 5 | 20 | 150 | 2 | 2 |
| 4 | 60 | 120 | 50 | 70 | 5 | 10 | 0 | 8 | 20 | 150 | 2 | 2 |
| 5 | 50 | 150 | 50 | 75 | 5 | 15 | 0 | 10 | 2 | 150 | 2 | 2 |
| 6 | 80 | 150 | 50 | 70 | 5 | 15 | 0 | 10 | 20 | 150 | 2 | 4 |
| 7 | 80 | 150 | 50 | 70 | 5 | 15 | 5 | 20 | 20 | 150 | 2 | 4 |
| 8 | 80 | 150 | 50 | 80 | 5 | 20 | 3 | 20 | 20 | 150 | 2 | 4 |
| 9 | 80 | 150 | 50 | 80 | 5 | 20 | 3 | 30 | 20 | 150 | 2 | 4 |
| 10 | 80 | 150 | 60 | 90 | 5 | 20 | 15 | 30 | 20 | 150 | 2 | 4 |
names Jungle:
- Level 1: "Hungry Alligator", "Starving Vulture", "Frenzied Jackel", "Wild Boar", "Drunken Native"
- Level 2: "Crocodile", "Boa Constrictor", "Jaguar", "Gorilla", "Native Scout"
- Level 3: "Cheeta", "Tiger", "Cobra", "Wood Troll", "Native Warrior"
- Level 4: "Head Hunter", "Aztec Warrior", "Lunatic Adventurer", "Boogie Man", "Spanish Soldier"
- Level 5: "Rustwhiskers Ghost", "Coalwhisker", "Lost Japanese Soldier", "Time Traveler", "Tarzan"
- Level 6: "Giant Snail", "Vampire Bat", "Rabid Monkey", "Wild Dog", "Giant Frog"
- Level 7: "Gremlin", "Lost Viking", "Goblin", "Small Demon", "Giant Leech"
- Level 8: "David the Gnome", "Skeleton", "Lizard Man", "Werewolf", "Wererat"
- Level 9: "Hob goblin", "Noble Spaniard", "Forest Giant", "Air Elemental", "Black Dragon"
- Level 10: "Gargoyle", "Chuckie Doll", "Minotaur", "Night-Mare", "Huge Ogre"
names Caverns:
- Level 1: "Wolf", "Treasure Hunter", "Aggravated Bear", "Small Bat", "Huge Rat"
- Level 2: "Huge Scorpion", "Orc", "Cave Ogre", "Rock Troll", "Giant Crab"
- Level 3: "Phantom", "Werebat", "Demonic Imp", "Lesser Golum", "Goblin Leader"
- Level 4: "Ghoul", "Sinister Bat", "Zombie", "Basilisk", "Spectre"
- Level 5: "Shadow Walker", "Weeping Ghost", "Stone Giant", "Evil Mage", "Vampiric Mist"
- Level 6: "Wyvern", "English Teacher", "Living Wall", "Earth Elemental", "Hippo Giff"
- Level 7: "Hydra", "Doppleganger", "Baby Dragon", "Brubbock", "Giant Leech"
- Level 8: "Bilbo Baggins", "Beholder", "Death Knight", "Hound of Hell", "Red Dragon"
- Level 9: "Banshee", "Skeleton Warrior", "Brother of Sauron", "Quimbleton", "Sleestack"
- Level 10: "Lost Chinaman", "Satans Secretary", "Lava Man", "Door Guard of Hell", "Death"
names Sea:
- Level 1: "Native Outrigger", "Native War Canoe", "Barge", "Giant Stingray", "Great White Shark"
- Level 2: "Killer Whale", "Spanish Cargo Pinnace", "Spanish Exploring Sloop", "French War Sloop", "English Pinnace"
- Level 3: "Spanish War Sloop", "Berzerk Whale", "Giant Sea Turtle", "Ruvovo Hunting Pinnace", "Dutch Barque"
- Level 4: "French Barque", "Ruvovo Hunting Sloop", "Whaling Galley", "Dutch Cargo Fluyt", "Egyptian War Galley"
- Level 5: "Ruvovo Hunting Barque", "Chinese Junk", "English Merchant Ship", "French Merchant Ship", "Spanish Merchant Ship"
- Level 6: "Ruvovo Merchant Ship", "Viking Long Boat", "English Frigate", "Spanish Galleon", "Ruvovo Hunting Galleon"
- Level 7: "Dutch Frigate", "French Frigate", "Ruvovo Fast Galleon", "Spanish Fast Galleon", "Huge Squid"
- Level 8: "Ruvovo Hunting Frigate", "Ruvovo Hunting Galleon", "Huge Squid", "Spanish Galleon", "English Merchant Ship"
- Level 9: "Ruvovo Hunting Frigate", "Rustwhiskers Galleon", "Sea Serpent", "Ghost Ship", "Spanish War Galleon"
- Level 10: "Sea Dragon", "Coalwhiskers Frigate", "Ruvovo War Galleon", "Spanish Treasure Galleon", "Neptune, God of the Seas"
)";

// One terrain's share of the reference. Index 0 in both lists is level 1. A record holds twelve
// figures without the level number, in the order Figures gives them.
struct ReferenceTerrain {
  std::vector<std::vector<int>> records;
  std::vector<std::vector<std::string>> names;
};

// Walks the text once, keeping the terrain of the last heading in hand. Figures and names come in
// separate blocks, so each terrain is picked twice, first to fill its records and later its names.
// Lines of no known shape, such as the empty one after the opening R"(, are passed over.
std::vector<ReferenceTerrain> ParseReference() {
  // Sized before the loop and not grown after, so the pointer kept in current stays valid. The
  // positions 0, 1 and 2 must agree with the terrain index of CreatureRecords and CreatureNames,
  // since the test uses one index for both.
  std::vector<ReferenceTerrain> terrains(3);
  const std::string order[] = {"Jungle", "Cavern", "Sea"};
  // The names block is headed "Caverns" where the figures block has "Cavern", so the two kinds of
  // heading need their own lists.
  const std::string nameOrder[] = {"Jungle", "Caverns", "Sea"};
  std::istringstream in(kReference);
  std::string line;
  ReferenceTerrain* current = nullptr;
  // Captures the text between a pair of quotes. Splitting at commas would break "Neptune, God of
  // the Seas" in two.
  const std::regex quoted("\"([^\"]*)\"");
  while (std::getline(in, line)) {
    for (int t = 0; t < 3; ++t) {
      // The whole line is compared, so "names Sea:" is not mistaken for "Sea:".
      if (line == order[t] + ":") current = &terrains[t];
      if (line == "names " + nameOrder[t] + ":") current = &terrains[t];
    }
    if (line.rfind("| ", 0) == 0) {
      std::vector<int> cells;
      std::istringstream row(line);
      std::string cell;
      // The row starts with a bar, which makes the first piece empty, and the blank check keeps it
      // away from stoi, which would throw. Spaces around a number do no harm: " 30 " gives 30.
      while (std::getline(row, cell, '|'))
        if (cell.find_first_not_of(' ') != std::string::npos) cells.push_back(std::stoi(cell));
      // A row has thirteen numbers. Jungle level 1 becomes 30, 35, 40, 50, 0, 1, 10, 50, 50, 200,
      // 5, 2 once the leading 1 is gone.
      cells.erase(cells.begin());   // the level
      current->records.push_back(cells);
    } else if (line.rfind("- Level", 0) == 0) {
      std::vector<std::string> names;
      // The default-built iterator marks the end of the matches. Group 1 of each match is the name
      // without its quotes.
      for (std::sregex_iterator it(line.begin(), line.end(), quoted), end; it != end; ++it)
        names.push_back((*it)[1]);
      current->names.push_back(names);
    }
  }
  return terrains;
}

// Lays a record out as a list so that one comparison covers all twelve figures and a failure
// prints both rows. The order must follow the columns of kReference; a field added to the record
// goes unchecked until it is added here and there.
std::vector<int> Figures(const CreatureLevelRecord& r) {
  return {r.hitPointsLow, r.hitPointsHigh, r.attackLow,      r.attackHigh,
          r.defenceLow,   r.defenceHigh,   r.goldBase,       r.goldSpread,
          r.experienceBase, r.experienceSpread, r.armourClass, r.attackTable};
}

}  // namespace

TEST(CreatureTables, EveryRecordAndNameMatchesTheReference) {
  std::vector<ReferenceTerrain> reference = ParseReference();
  for (size_t t = 0; t < 3; ++t) {
    // ASSERT rather than EXPECT: a short list ends the test here instead of being indexed past its
    // end below.
    ASSERT_EQ(reference[t].records.size(), 10u);
    ASSERT_EQ(reference[t].names.size(), 10u);
    for (size_t level = 0; level < 10; ++level) {
      EXPECT_EQ(Figures(CreatureRecords[t][level]), reference[t].records[level])
          << "terrain " << t << " level " << level + 1;
      // Also catches a lost quote mark in the reference, which would change how many names the
      // pattern finds.
      ASSERT_EQ(reference[t].names[level].size(), 5u);
      for (size_t k = 0; k < 5; ++k)
        EXPECT_EQ(std::string(CreatureNames[t][level][k]), reference[t].names[level][k])
            << "terrain " << t << " level " << level + 1 << " entry " << k + 1;
    }
  }
  // Written out apart from the reference, so that "correcting" the 2 to 20 in both the table and
  // the text still fails. The neighbouring sea levels do give 20.
  EXPECT_EQ(CreatureRecords[2][4].experienceBase, 2) << "the sea's level 5 gives 2, not 20";
}

// Names are held for one level, records for all ten. Each case checks the first jungle name and
// the fifth cavern and sea names, and then cavern level 2, whose upper hit points of 100 differ
// from the 35 of level 1 and the 50 of jungle level 2.
TEST(CreatureTables, LoadingALevelHoldsThatLevelsNamesOnly) {
  struct Case {
    int level;
    // The level the tables should report after a level outside 1 to 10 is brought to the nearest
    // end: 0 becomes 1 and 11 becomes 10.
    int heldLevel;
    const char* jungle1;
    const char* cavern5;
    const char* sea5;
  } cases[] = {
      {1, 1, "Hungry Alligator", "Huge Rat", "Great White Shark"},
      {7, 7, "Gremlin", "Giant Leech", "Huge Squid"},
      {10, 10, "Gargoyle", "Death", "Neptune, God of the Seas"},
      {0, 1, "Hungry Alligator", "Huge Rat", "Great White Shark"},   // a damaged Level
      {11, 10, "Gargoyle", "Death", "Neptune, God of the Seas"},
  };
  for (const Case& c : cases) {
    CreatureTables tables = BuildCreatureTables(c.level);
    EXPECT_EQ(tables.level, c.heldLevel);
    EXPECT_EQ(tables.jungle.names[0], c.jungle1) << c.level;
    EXPECT_EQ(tables.cavern.names[4], c.cavern5) << c.level;
    EXPECT_EQ(tables.sea.names[4], c.sea5) << c.level;
    // Every level's record stays available; an encounter reads the current one.
    EXPECT_EQ(tables.cavern.records[1].hitPointsHigh, 100);
  }
}
