// The creatures of the three wild terrains: jungle, caverns and sea.
//
// For each terrain and level 1..10 there are five creature names and one
// level record of twelve figures (hit points, attack and defence ranges,
// rewards, the creature's armour class and attack table).  The visit holds
// the names of the current player's level and every record; whoever changes
// Level loads them again.  The sea's record is read by the sea fights with
// its own meaning of the two gold figures.
#include "game/combat/combat.h"

#include <algorithm>

#include "game/visit/visit.h"

// These two constant tables feed BuildCreatureTables, which picks one level's names and copies
// every level's figures for each terrain, and LoadCreatureTables puts the result in the visit.
// Both tables are indexed by Terrain value, then by level minus 1, so their blocks must stay in
// enum order and their rows in level order. Figures are matched to CreatureLevelRecord by position
// alone. High ends are exclusive: jungle level 1 has 30 to 34 hit points, and its defence pair 0,
// 1 gives just 0. In the sea rows the seventh figure is tied to the order of names in
// CreatureNames.
const std::array<CreatureLevelRecords, 3> CreatureRecords = {{
    // Jungle
    {{
        { 30,  35,  40,  50,   0,   1,  10,  50,  50, 200,   5,   2},  // level 1
        { 30,  50,  40,  60,   0,   5,  20, 100,  50, 200,   5,   2},  // level 2
        { 50,  75,  55,  90,   5,  10,  30, 100,  50, 200,   3,   4},  // level 3
        { 70, 100,  80, 100,  10,  15,  40, 100,  50, 200,   3,   4},  // level 4
        { 80, 100, 100, 150,  15,  20,  50, 200,  50, 200,   2,   3},  // level 5
        { 55,  75,  90, 130,  25,  30,  60, 300,  50, 200,   2,   3},  // level 6
        { 70,  85, 100, 150,  30,  35,  70, 300,  50, 200,   2,   3},  // level 7
        { 70,  90, 100, 145,  35,  40,  80, 400,  50, 200,   1,   3},  // level 8
        { 75, 100, 110, 150,  40,  45,  90, 500,  50, 200,   1,   3},  // level 9
        { 80, 130, 125, 190,  45,  50, 100, 500,  50, 200,   1,   3},  // level 10
    }},
    // Cavern
    {{
        { 30,  35,  40,  50,   0,   1,  10,  50,  50, 200,   5,   1},  // level 1
        { 30, 100,  40,  60,   0,   5,  20, 100,  50, 200,   5,   2},  // level 2
        { 80, 100,  55,  90,   5,  10,  30, 100,  50, 200,   3,   3},  // level 3
        { 80, 100,  80, 100,  10,  15,  40, 100,  50, 200,   3,   3},  // level 4
        { 80, 100, 100, 150,  15,  20,  50, 200,  50, 200,   2,   3},  // level 5
        { 55,  75,  90, 130,  25,  30,  60, 300,  50, 200,   2,   3},  // level 6
        { 70,  85, 100, 150,  30,  35,  70, 300,  50, 200,   2,   3},  // level 7
        { 70,  90, 100, 145,  35,  40,  80, 400,  50, 200,   1,   3},  // level 8
        { 75, 100, 110, 150,  40,  45,  90, 500,  50, 200,   1,   3},  // level 9
        { 80, 130, 125, 190,  45,  50, 100, 500,  50, 200,   1,   3},  // level 10
    }},
    // Sea
    {{
        {  5,  30,  30,  55,   5,  10,  45,   2,  20, 150,   2,   2},  // level 1
        { 20,  70,  40,  70,   5,  10,   1,   4,  20, 150,   2,   2},  // level 2
        { 30, 100,  40,  70,   5,  10,  23,   5,  20, 150,   2,   2},  // level 3
        { 60, 120,  50,  70,   5,  10,   0,   8,  20, 150,   2,   2},  // level 4
        { 50, 150,  50,  75,   5,  15,   0,  10,   2, 150,   2,   2},  // level 5
        { 80, 150,  50,  70,   5,  15,   0,  10,  20, 150,   2,   4},  // level 6
        { 80, 150,  50,  70,   5,  15,   5,  20,  20, 150,   2,   4},  // level 7
        { 80, 150,  50,  80,   5,  20,   3,  20,  20, 150,   2,   4},  // level 8
        { 80, 150,  50,  80,   5,  20,   3,  30,  20, 150,   2,   4},  // level 9
        { 80, 150,  60,  90,   5,  20,  15,  30,  20, 150,   2,   4},  // level 10
    }},
}};

// The order within a sea row matters, because the digits of goldBase count its entries from 1.
// Level 1 has 45, naming Giant Stingray and Great White Shark; level 3 has 23, naming Berzerk
// Whale and Giant Sea Turtle; a 0 names no entry. Moving a sea name therefore means changing that
// digit too. Names are not unique keys: Giant Leech is in both the jungle and the cavern, and Huge
// Squid is at two sea levels. Each row needs all five names, since a left-out one would be a null
// pointer.
const std::array<CreatureLevelNames, 3> CreatureNames = {{
    // Jungle
    {{
        {"Hungry Alligator", "Starving Vulture", "Frenzied Jackel", "Wild Boar", "Drunken Native"},
        {"Crocodile", "Boa Constrictor", "Jaguar", "Gorilla", "Native Scout"},
        {"Cheeta", "Tiger", "Cobra", "Wood Troll", "Native Warrior"},
        {"Head Hunter", "Aztec Warrior", "Lunatic Adventurer", "Boogie Man", "Spanish Soldier"},
        {"Rustwhiskers Ghost", "Coalwhisker", "Lost Japanese Soldier", "Time Traveler", "Tarzan"},
        {"Giant Snail", "Vampire Bat", "Rabid Monkey", "Wild Dog", "Giant Frog"},
        {"Gremlin", "Lost Viking", "Goblin", "Small Demon", "Giant Leech"},
        {"David the Gnome", "Skeleton", "Lizard Man", "Werewolf", "Wererat"},
        {"Hob goblin", "Noble Spaniard", "Forest Giant", "Air Elemental", "Black Dragon"},
        {"Gargoyle", "Chuckie Doll", "Minotaur", "Night-Mare", "Huge Ogre"},
    }},
    // Cavern
    {{
        {"Wolf", "Treasure Hunter", "Aggravated Bear", "Small Bat", "Huge Rat"},
        {"Huge Scorpion", "Orc", "Cave Ogre", "Rock Troll", "Giant Crab"},
        {"Phantom", "Werebat", "Demonic Imp", "Lesser Golum", "Goblin Leader"},
        {"Ghoul", "Sinister Bat", "Zombie", "Basilisk", "Spectre"},
        {"Shadow Walker", "Weeping Ghost", "Stone Giant", "Evil Mage", "Vampiric Mist"},
        {"Wyvern", "English Teacher", "Living Wall", "Earth Elemental", "Hippo Giff"},
        {"Hydra", "Doppleganger", "Baby Dragon", "Brubbock", "Giant Leech"},
        {"Bilbo Baggins", "Beholder", "Death Knight", "Hound of Hell", "Red Dragon"},
        {"Banshee", "Skeleton Warrior", "Brother of Sauron", "Quimbleton", "Sleestack"},
        {"Lost Chinaman", "Satans Secretary", "Lava Man", "Door Guard of Hell", "Death"},
    }},
    // Sea
    {{
        {"Native Outrigger", "Native War Canoe", "Barge", "Giant Stingray", "Great White Shark"},
        {"Killer Whale", "Spanish Cargo Pinnace", "Spanish Exploring Sloop", "French War Sloop", "English Pinnace"},
        {"Spanish War Sloop", "Berzerk Whale", "Giant Sea Turtle", "Ruvovo Hunting Pinnace", "Dutch Barque"},
        {"French Barque", "Ruvovo Hunting Sloop", "Whaling Galley", "Dutch Cargo Fluyt", "Egyptian War Galley"},
        {"Ruvovo Hunting Barque", "Chinese Junk", "English Merchant Ship", "French Merchant Ship", "Spanish Merchant Ship"},
        {"Ruvovo Merchant Ship", "Viking Long Boat", "English Frigate", "Spanish Galleon", "Ruvovo Hunting Galleon"},
        {"Dutch Frigate", "French Frigate", "Ruvovo Fast Galleon", "Spanish Fast Galleon", "Huge Squid"},
        {"Ruvovo Hunting Frigate", "Ruvovo Hunting Galleon", "Huge Squid", "Spanish Galleon", "English Merchant Ship"},
        {"Ruvovo Hunting Frigate", "Rustwhiskers Galleon", "Sea Serpent", "Ghost Ship", "Spanish War Galleon"},
        {"Sea Dragon", "Coalwhiskers Frigate", "Ruvovo War Galleon", "Spanish Treasure Galleon", "Neptune, God of the Seas"},
    }},
}};

// Builds a complete, independent set by value and touches no visit. The stored level is the
// clamped one, so 0 becomes 1 and 14 becomes 10, and a built set can't be mistaken for the
// unloaded state, whose level is 0.
CreatureTables BuildCreatureTables(int level) {
  CreatureTables tables;
  tables.level = std::clamp(level, 1, kCreatureLevels);
  // Clamping has to come first: a level of 0 would otherwise give -1, which wraps to a huge index
  // when cast to size_t.
  const size_t row = static_cast<size_t>(tables.level - 1);
  auto fill = [row](CreatureTable& table, Terrain terrain) {
    const size_t t = static_cast<size_t>(terrain);
    // Each name is copied into a std::string, which requires a non-null pointer in the table.
    for (size_t k = 0; k < table.names.size(); ++k) table.names[k] = CreatureNames[t][row][k];
    // All ten levels are copied here, not just `row`, because an encounter picks its record by the
    // player's current Level.
    table.records = CreatureRecords[t];
  };
  // Each member must be paired with its own terrain; the three tables share one type, so a mix-up
  // would still compile.
  fill(tables.jungle, Terrain::Jungle);
  fill(tables.cavern, Terrain::Cavern);
  fill(tables.sea, Terrain::Sea);
  return tables;
}

// Replaces all three terrains at once. Without this call after a change of Level, encounters would
// use the new level's figures under the old level's names. Don't hold a view or pointer into the
// visit's names across it, as the strings are overwritten.
void LoadCreatureTables(Visit& v, int level) { v.creatures = BuildCreatureTables(level); }
