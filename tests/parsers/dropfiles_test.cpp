// The drop-file readers against the sample file of each layout, against the
// lines boards write differently, and against damaged files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "doorkit/doorkit.h"
#include "doorkit/dropfiles.h"

namespace {

using doorkit::CallerInfo;
using tesk::DoorSettings;
using tesk::DropType;

// Opens in binary mode so that CR LF pairs and Ctrl-Z reach the readers as they are on disk. A
// file that can't be opened is reported with its path but doesn't stop the test, and the result is
// then an empty string.
std::string Fixture(const std::string& path) {
  std::ifstream in(std::string(TESK_FIXTURES_DIR) + "/dropfiles/" + path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Flattens a CallerInfo to one line so that a single EXPECT_EQ compares the whole record and a
// failure shows which field differs. The brackets make stray blanks in the texts visible. A field
// added to CallerInfo needs a place here too, or these comparisons pass over it.
std::string CallerText(const CallerInfo& c) {
  std::ostringstream out;
  out << "[" << c.firstName << "|" << c.lastName << "] alias=[" << c.alias << "] local=" << c.local
      << " ansi=" << c.ansi << " minutes=" << c.minutesLeft << " node=" << c.node << " com=" << c.comPort
      << " commType=" << c.commType << " handle=" << c.socketHandle << " security=" << c.security
      << " rows=" << c.screenLength << " bbs=[" << c.bbsName << "] sysop=[" << c.sysopName << "]";
  return out.str();
}

// Default settings apart from the node and the COLOR1 flag. The node is stored in eight bits, so
// values above 255 would wrap.
DoorSettings Node(int node, bool colour1 = false) {
  DoorSettings settings;
  settings.node = static_cast<uint8_t>(node);
  settings.dorinfoColour = colour1;
  return settings;
}

// Each fixture's file, with its BBSTYPE words.
struct Sample {
  // Relative to the dropfiles directory under TESK_FIXTURES_DIR, as Fixture() expects.
  const char* path;
  // The types that must all accept this same file. Tests that need just one reading take types[0],
  // so the list may not be empty.
  std::vector<DropType> types;
};

// The order matters: the expected values and the node numbers in the first two tests are matched
// to this table by position. A new sample goes into all three tables at the same place, and a new
// file name also raises the count that ends the exit-code test.
const std::vector<Sample> kSamples = {
    {"doorsys/DOOR.SYS", {DropType::DoorSys, DropType::WC30}},
    {"dorinfo/DORINFO3.DEF", {DropType::RBBS, DropType::Quick}},
    {"pcboard/PCBOARD.SYS", {DropType::PCB15, DropType::PCB14}},
    {"pcb12/PCBOARD.SYS", {DropType::PCB12}},
    {"infobbs/INFO.BBS", {DropType::Phoenix}},
    {"sfdoors/SFDOORS.DAT", {DropType::Spitfire}},
    {"chain/CHAIN.TXT", {DropType::WWIV}},
    {"jumper/JUMPER.DAT", {DropType::TwoAM}},
    {"tribbs/TRIBBS.SYS", {DropType::TriBBS}},
    {"callinfo/CALLINFO.BBS", {DropType::CallInfo}},
    {"door32/door32.sys", {DropType::Door32}},
};

// Fields set neither here nor by fill keep the CallerInfo defaults, so a reader that fills in
// something its layout lacks fails the comparison.
CallerInfo Expected(std::function<void(CallerInfo&)> fill) {
  // What every sample shares: remote, 45 minutes, ANSI, node 3.
  CallerInfo c;
  c.local = false;
  c.minutesLeft = 45;
  c.ansi = true;
  c.node = 3;
  // Runs last so that a sample can override a shared value.
  fill(c);
  return c;
}

// Reads each sample as each of its types, with the COLOR1 flag off and on. The expected record is
// the same in both passes, so the flag may not disturb any sample, including the DORINFO one that
// already counts as colour without it.
TEST(DropFiles, EachSampleGivesTheValuesItsReadmeLists) {
  const std::vector<std::pair<const char*, CallerInfo>> expected = {
      {"doorsys/DOOR.SYS", Expected([](CallerInfo& c) {
         c.firstName = "Jane", c.lastName = "Public", c.comPort = 2, c.security = 30;
         c.alias = "Jane P", c.sysopName = "Morgan Reyes";
       })},
      {"dorinfo/DORINFO3.DEF", Expected([](CallerInfo& c) {
         c.firstName = "ROBERT", c.lastName = "ROE", c.comPort = 1, c.security = 30;
         c.bbsName = "HARBOUR LIGHT BBS", c.sysopName = "MORGAN REYES";
       })},
      {"pcboard/PCBOARD.SYS", Expected([](CallerInfo& c) {
         c.firstName = "CAROL", c.lastName = "JENSEN", c.comPort = 2;
       })},
      {"pcb12/PCBOARD.SYS", Expected([](CallerInfo& c) { c.firstName = "DAVID", c.lastName = "MILLER"; })},
      {"infobbs/INFO.BBS", Expected([](CallerInfo& c) {
         c.firstName = "Ellen", c.lastName = "Harper", c.comPort = 2, c.security = 20;
       })},
      {"sfdoors/SFDOORS.DAT", Expected([](CallerInfo& c) {
         c.firstName = "Frank", c.lastName = "Castillo", c.comPort = 2, c.security = 25;
       })},
      {"chain/CHAIN.TXT", Expected([](CallerInfo& c) {
         c.firstName = "GRACE", c.lastName = "HOPKINS", c.comPort = 1, c.security = 40, c.screenLength = 25;
         c.alias = "GRACE HOPKINS", c.bbsName = "Harbour Light BBS", c.sysopName = "Morgan Reyes";
       })},
      {"jumper/JUMPER.DAT", Expected([](CallerInfo& c) {
         c.firstName = "Henry", c.lastName = "Walsh", c.comPort = 2, c.alias = "HENRY WALSH";
         c.bbsName = "Harbour Light BBS", c.sysopName = "Morgan Reyes";
       })},
      {"tribbs/TRIBBS.SYS", Expected([](CallerInfo& c) {
         c.firstName = "Irene", c.lastName = "Novak", c.comPort = 2, c.security = 30, c.alias = "Irene";
         c.bbsName = "Harbour Light BBS", c.sysopName = "Morgan Reyes";
       })},
      {"callinfo/CALLINFO.BBS", Expected([](CallerInfo& c) {
         c.firstName = "Kevin", c.lastName = "Brandt", c.comPort = 2, c.security = 30;
       })},
      {"door32/door32.sys", Expected([](CallerInfo& c) {
         // The one sample with a socket: commType 2 goes with handle 488, and comPort stays at its
         // default.
         c.firstName = "Laura", c.lastName = "Kim", c.commType = 2, c.socketHandle = 488;
         c.security = 50, c.alias = "Skipper";
       })},
  };
  // Guards the indexing below; a shorter table would be read past its end.
  ASSERT_EQ(expected.size(), kSamples.size());
  for (size_t i = 0; i < kSamples.size(); ++i) {
    // Catches two tables that have drifted out of step before a wrong record is blamed on a
    // reader. One side is made a std::string so that the text is compared, not the pointers.
    ASSERT_EQ(std::string(expected[i].first), kSamples[i].path);
    std::string bytes = Fixture(kSamples[i].path);
    for (DropType type : kSamples[i].types) {
      for (bool colour1 : {false, true}) {
        SCOPED_TRACE(std::string(kSamples[i].path) + " as " + std::string(tesk::DropTypeWord(type)) +
                     (colour1 ? " with COLOR1" : ""));
        // The switch gives node 3, the same as the shared expected node, so layouts without a node
        // of their own match too. The next test tells the two sources apart.
        std::optional<CallerInfo> read = doorkit::ParseDropFile(type, bytes, Node(3, colour1));
        // Leaves the test on an empty result, because dereferencing an empty optional is
        // undefined.
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(CallerText(*read), CallerText(expected[i].second));
      }
    }
  }
}

// The samples that hold a node say 3 and the switch says 9, so the number that comes back shows
// its source. DORINFO3.DEF has a 3 in its name but still gives 9: the reader gets the bytes, not
// the file name.
TEST(DropFiles, TheNodeComesFromTheFileWhereItHasOneAndFromTheSwitchElsewhere) {
  const std::vector<std::pair<const char*, int>> nodes = {
      {"doorsys/DOOR.SYS", 3},   {"dorinfo/DORINFO3.DEF", 9}, {"pcboard/PCBOARD.SYS", 3},
      {"pcb12/PCBOARD.SYS", 9},  {"infobbs/INFO.BBS", 9},     {"sfdoors/SFDOORS.DAT", 3},
      {"chain/CHAIN.TXT", 9},    {"jumper/JUMPER.DAT", 9},    {"tribbs/TRIBBS.SYS", 3},
      {"callinfo/CALLINFO.BBS", 3}, {"door32/door32.sys", 3},
  };
  // Pairs nodes with kSamples by position; the paths in nodes are there for the human reader and
  // are not compared.
  for (size_t i = 0; i < kSamples.size(); ++i) {
    SCOPED_TRACE(kSamples[i].path);
    std::optional<CallerInfo> read = doorkit::ParseDropFile(kSamples[i].types[0], Fixture(kSamples[i].path), Node(9));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->node, nodes[i].second);
  }
}

// A sample with one of its lines replaced, as another board would write it.
std::string WithLine(const std::string& bytes, size_t number, const std::string& text) {
  std::vector<std::string> lines = tesk::SplitTextLines(bytes, 100000);
  // Numbers count from 1, so 0 is not allowed. A file with fewer lines is padded with empty ones,
  // which keeps the index on the next line in range.
  if (lines.size() < number) lines.resize(number);
  lines[number - 1] = text;
  std::string out;
  // The result has CR LF after every line, the last included, whatever line ends came in.
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

// One line of one sample swapped for another text. The check looks at just the fields that line
// should affect.
struct LineCase {
  const char* name;
  const char* path;
  DropType type;
  // Counts from 1, as WithLine() does.
  size_t line;
  std::string text;
  // Called once the file has been accepted, so it can take a filled record for granted.
  std::function<void(const CallerInfo&)> check;
};

TEST(DropFiles, LinesBoardsWriteTheirOwnWayAreRead) {
  // These helpers build the checks for the table. The wanted value is captured by copy because the
  // helper's own parameter is gone by the time the check runs.
  auto local = [](bool want) { return [want](const CallerInfo& c) { EXPECT_EQ(c.local, want); }; };
  auto ansi = [](bool want) { return [want](const CallerInfo& c) { EXPECT_EQ(c.ansi, want); }; };
  // CHAIN.TXT gives seconds, so its cases test the division as well: 2700 / 60 is 45, and 2759.99
  // / 60 is just under 46 and must still come out as 45, which rules out rounding to the nearest
  // minute.
  auto minutes = [](int want) { return [want](const CallerInfo& c) { EXPECT_EQ(c.minutesLeft, want); }; };
  auto names = [](std::string first, std::string last) {
    return [first, last](const CallerInfo& c) {
      EXPECT_EQ(c.firstName, first);
      EXPECT_EQ(c.lastName, last);
    };
  };
  const char* doorsys = "doorsys/DOOR.SYS";
  const char* dorinfo = "dorinfo/DORINFO3.DEF";
  const char* chain = "chain/CHAIN.TXT";
  const char* door32 = "door32/door32.sys";
  const std::vector<LineCase> cases = {
      {"DOOR.SYS COM0: is local", doorsys, DropType::DoorSys, 1, "COM0:", local(true)},
      {"DOOR.SYS as WWIV writes it, without the colon", doorsys, DropType::DoorSys, 1, "COM1",
       [](const CallerInfo& c) { EXPECT_FALSE(c.local); EXPECT_EQ(c.comPort, 1); }},
      {"DOOR.SYS COM0:STDIO is a caller on standard input", doorsys, DropType::DoorSys, 1, "COM0:STDIO", local(false)},
      {"DOOR.SYS COM0:SOCKET names the socket", doorsys, DropType::DoorSys, 1, "COM0:SOCKET17",
       [](const CallerInfo& c) { EXPECT_FALSE(c.local); EXPECT_EQ(c.commType, 2); EXPECT_EQ(c.socketHandle, 17); }},
      {"DOOR.SYS NG is no colour", doorsys, DropType::DoorSys, 20, "NG", ansi(false)},
      {"DOOR.SYS 7E is no colour", doorsys, DropType::DoorSys, 20, "7E", ansi(false)},
      {"DOOR.SYS RIP implies ANSI", doorsys, DropType::DoorSys, 20, "RIP", ansi(true)},
      {"DOOR.SYS minutes with blanks around", doorsys, DropType::DoorSys, 19, "    45   ", minutes(45)},
      {"DOOR.SYS minutes that are not a number read 0", doorsys, DropType::DoorSys, 19, "lots", minutes(0)},
      {"DOOR.SYS negative minutes read 0", doorsys, DropType::DoorSys, 19, "-20", minutes(0)},
      {"DOOR.SYS a name with a middle part and extra blanks", doorsys, DropType::DoorSys, 10,
       "  Jane   Q  Public  ", names("Jane", "Q  Public")},
      {"DOOR.SYS a one-word name", doorsys, DropType::DoorSys, 10, "Cher", names("Cher", "")},
      {"DOOR.SYS a silly screen length falls back to 24", doorsys, DropType::DoorSys, 21, "0",
       [](const CallerInfo& c) { EXPECT_EQ(c.screenLength, 24); }},
      {"DORINFO COM0 is local", dorinfo, DropType::RBBS, 4, "COM0", local(true)},
      {"DORINFO 0 BAUD is local", dorinfo, DropType::RBBS, 5, "0 BAUD,N,8,1", local(true)},
      {"DORINFO LOCAL as the rate is local", dorinfo, DropType::RBBS, 5, "LOCAL", local(true)},
      {"DORINFO an error-free rate is remote", dorinfo, DropType::RBBS, 5, "19200 BAUD-R,N,8,1", local(false)},
      {"DORINFO a first-name line holding two words stays whole", dorinfo, DropType::RBBS, 7, "Mary Ann ",
       names("Mary Ann", "ROE")},
      {"DORINFO the whole sysop name on line 2", dorinfo, DropType::RBBS, 3, "",
       [](const CallerInfo& c) { EXPECT_EQ(c.sysopName, "MORGAN"); }},
      {"INFO.BBS TRUE on line 5 is local", "infobbs/INFO.BBS", DropType::Phoenix, 5, "TRUE", local(true)},
      {"INFO.BBS FALSE on line 8 is no colour", "infobbs/INFO.BBS", DropType::Phoenix, 8, "FALSE", ansi(false)},
      {"SFDOORS rate 0 is local", "sfdoors/SFDOORS.DAT", DropType::Spitfire, 5, "0", local(true)},
      {"SFDOORS port 0 is local", "sfdoors/SFDOORS.DAT", DropType::Spitfire, 6, "0", local(true)},
      {"SFDOORS ANSI FALSE", "sfdoors/SFDOORS.DAT", DropType::Spitfire, 10, "FALSE", ansi(false)},
      {"CHAIN remote 0 is local", chain, DropType::WWIV, 15, "0", local(true)},
      {"CHAIN rate KB is local", chain, DropType::WWIV, 20, "KB", local(true)},
      {"CHAIN ANSI 0", chain, DropType::WWIV, 14, "0", ansi(false)},
      {"CHAIN seconds as a whole number", chain, DropType::WWIV, 16, "2700", minutes(45)},
      {"CHAIN seconds round down to whole minutes", chain, DropType::WWIV, 16, "    2759.99", minutes(45)},
      {"CHAIN an empty user name falls back to the real name", chain, DropType::WWIV, 2, "",
       [](const CallerInfo& c) { EXPECT_EQ(c.firstName, "GRACE"); EXPECT_EQ(c.alias, ""); }},
      {"CHAIN the user name is the name", chain, DropType::WWIV, 2, "SEA DOG",
       [](const CallerInfo& c) { EXPECT_EQ(c.firstName, "SEA"); EXPECT_EQ(c.lastName, "DOG"); }},
      {"JUMPER port 0 is local", "jumper/JUMPER.DAT", DropType::TwoAM, 9, "0", local(true)},
      {"JUMPER ANSI FALSE", "jumper/JUMPER.DAT", DropType::TwoAM, 16, "FALSE", ansi(false)},
      {"TRIBBS port 0 is local", "tribbs/TRIBBS.SYS", DropType::TriBBS, 12, "0", local(true)},
      {"TRIBBS connect rate 0 is local", "tribbs/TRIBBS.SYS", DropType::TriBBS, 13, "0", local(true)},
      {"TRIBBS ANSI N", "tribbs/TRIBBS.SYS", DropType::TriBBS, 6, "N", ansi(false)},
      {"CALLINFO LOCAL", "callinfo/CALLINFO.BBS", DropType::CallInfo, 28, "LOCAL", local(true)},
      {"CALLINFO rate code 5 is local", "callinfo/CALLINFO.BBS", DropType::CallInfo, 2, "5", local(true)},
      {"CALLINFO MONO", "callinfo/CALLINFO.BBS", DropType::CallInfo, 6, "MONO", ansi(false)},
      {"DOOR32 comm type 0 is local", door32, DropType::Door32, 1, "0",
       [](const CallerInfo& c) { EXPECT_TRUE(c.local); EXPECT_EQ(c.socketHandle, -1); }},
      {"DOOR32 a serial line hands no socket", door32, DropType::Door32, 1, "1",
       [](const CallerInfo& c) { EXPECT_FALSE(c.local); EXPECT_EQ(c.commType, 1); EXPECT_EQ(c.socketHandle, -1); }},
      {"DOOR32 emulation 0 is plain", door32, DropType::Door32, 10, "0", ansi(false)},
      {"DOOR32 Avatar implies ANSI", door32, DropType::Door32, 10, "2", ansi(true)},
      {"DOOR32 an empty real name falls back to the alias", door32, DropType::Door32, 6, "  ",
       names("Skipper", "")},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The sample is loaded afresh for each case, so one replaced line can't carry over into the
    // next case.
    std::optional<CallerInfo> read = doorkit::ParseDropFile(c.type, WithLine(Fixture(c.path), c.line, c.text), Node(3));
    // A refused file ends the whole test here, so the cases after it don't run.
    ASSERT_TRUE(read.has_value());
    c.check(*read);
  }
}

// Values of 2 and above count as colour for both types; the case with 3 shows that the reader may
// not test for 2 exactly. A text that is no number, or a negative one, means no colour even where
// 1 would be enough.
TEST(DropFiles, DorinfoGraphicsMeanColourByTheBoardsConvention) {
  // RBBS: 2 is colour, 1 is graphics characters only unless COLOR1 says
  // the board means colour by it.  QUICK always means colour by 1.
  const std::vector<std::tuple<DropType, bool, const char*, bool>> cases = {
      {DropType::RBBS, false, "0", false}, {DropType::RBBS, false, "1", false},
      {DropType::RBBS, false, "2", true},  {DropType::RBBS, false, "3", true},
      {DropType::RBBS, true, "0", false},  {DropType::RBBS, true, "1", true},
      {DropType::RBBS, true, "2", true},   {DropType::Quick, false, "0", false},
      {DropType::Quick, false, "1", true}, {DropType::Quick, false, "2", true},
      {DropType::RBBS, true, "x", false},  {DropType::Quick, false, "-5", false},
  };
  std::string sample = Fixture("dorinfo/DORINFO3.DEF");
  for (const auto& [type, colour1, graphics, colour] : cases) {
    SCOPED_TRACE(std::string(tesk::DropTypeWord(type)) + (colour1 ? " COLOR1 " : " ") + graphics);
    std::optional<CallerInfo> read = doorkit::ParseDropFile(type, WithLine(sample, 10, graphics), Node(3, colour1));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->ansi, colour);
  }
}

// A Microsoft BASIC single for whole numbers of seconds, built the long way
// so that it checks the reader rather than mirrors it.
std::string Mbf(double value) {
  // Zero is four zero bytes. It has to leave here, since doubling zero in the loop below would
  // never reach 1. Negative values would not get out of that loop either, so the argument must be
  // zero or more.
  if (value == 0) return std::string(4, '\0');
  // 129 is the exponent byte for values from 1 up to 2. The loops bring the value into that range
  // and count the steps: 10 becomes 5, 2.5, then 1.25 after three halvings, so the exponent is
  // 132, or 0x84.
  int exponent = 129;
  while (value >= 2.0) value /= 2, ++exponent;
  while (value < 1.0) value *= 2, --exponent;
  // The leading 1 is implied by the format and not stored; the fraction is scaled to 23 bits. For
  // 10 that is 0.25 * 8388608 = 2097152, or 0x200000, hence the bytes 00 00 20 84. Whole numbers
  // up to 2^24 fit without rounding.
  auto mantissa = static_cast<uint32_t>(std::llround((value - 1.0) * 8388608.0));
  std::string out(4, '\0');
  out[0] = static_cast<char>(mantissa & 0xFF);
  out[1] = static_cast<char>((mantissa >> 8) & 0xFF);
  // The top bit of this byte is the sign in this format; the mask leaves it clear for a positive
  // number.
  out[2] = static_cast<char>((mantissa >> 16) & 0x7F);
  out[3] = static_cast<char>(exponent);
  return out;
}

// The counterpart of LineCase for the binary layouts, where a field is found by its offset and not
// by its line.
struct BinaryCase {
  const char* name;
  const char* path;
  DropType type;
  // Changes the bytes in place, with offsets from 0. A replacement must be as long as what it
  // replaces, or the fields behind it move; only a case about the file's length may change the
  // size.
  std::function<void(std::string&)> edit;
  std::function<void(const CallerInfo&)> check;
};

// Covers both PCBOARD.SYS layouts: which field wins when two disagree, how numbers are put
// together from bytes, and where results are clamped.
TEST(DropFiles, PcboardFieldsAreReadByOffset) {
  // Checks the helper against known bytes before the cases rely on it. The explicit length of 4 is
  // needed because the literal begins with NUL bytes and would otherwise end at once.
  ASSERT_EQ(Mbf(1.0), std::string("\x00\x00\x00\x81", 4));
  ASSERT_EQ(Mbf(10.0), std::string("\x00\x00\x20\x84", 4));
  const char* pcb = "pcboard/PCBOARD.SYS";
  const char* pcb12 = "pcb12/PCBOARD.SYS";
  // Two-byte numbers are low byte first: 0x2C, 0x01 is 44 + 256 = 300, and 0xF6, 0xFF is -10 as a
  // signed number, which reads 0. In the midnight case, 400 + 86400 - 86000 gives 800 seconds gone
  // and 3600 - 800 leaves 2800; that is 46.67 minutes, and 47 is expected, so this reader doesn't
  // cut the fraction off as the CHAIN.TXT one does. Byte 128 decides on ANSI where the file has
  // it; a file of just 128 bytes ends before it, so byte 11 decides.
  const std::vector<BinaryCase> cases = {
      {"a connect rate of Local is local", pcb, DropType::PCB15, [](std::string& b) { b.replace(18, 5, "Local"); },
       [](const CallerInfo& c) { EXPECT_TRUE(c.local); }},
      {"com port 0 is local", pcb, DropType::PCB15, [](std::string& b) { b[125] = '0'; },
       [](const CallerInfo& c) { EXPECT_TRUE(c.local); EXPECT_EQ(c.comPort, 0); }},
      {"the use-ANSI byte off wins over the graphics flag", pcb, DropType::PCB15, [](std::string& b) { b[128] = 0; },
       [](const CallerInfo& c) { EXPECT_FALSE(c.ansi); }},
      {"the use-ANSI byte as the digit 1", pcb, DropType::PCB14,
       [](std::string& b) { b[11] = 'N', b[128] = '1'; }, [](const CallerInfo& c) { EXPECT_TRUE(c.ansi); }},
      {"a 128-byte file takes the graphics flag", pcb, DropType::PCB14,
       [](std::string& b) { b.resize(128), b[11] = 'N'; }, [](const CallerInfo& c) { EXPECT_FALSE(c.ansi); }},
      {"node 255 sends the reader to the last two bytes", pcb, DropType::PCB15,
       [](std::string& b) { b[111] = '\xff', b[142] = 0x2C, b[143] = 0x01; },
       [](const CallerInfo& c) { EXPECT_EQ(c.node, 300); }},
      {"negative minutes left read 0", pcb, DropType::PCB15, [](std::string& b) { b[109] = '\xf6', b[110] = '\xff'; },
       [](const CallerInfo& c) { EXPECT_EQ(c.minutesLeft, 0); }},
      {"a blank full name falls back to the first-name field", pcb, DropType::PCB15,
       [](std::string& b) { b.replace(84, 25, std::string(25, ' ')); },
       [](const CallerInfo& c) { EXPECT_EQ(c.firstName, "CAROL"); EXPECT_EQ(c.lastName, ""); }},
      {"names padded with NUL bytes", pcb, DropType::PCB15,
       [](std::string& b) { b.replace(84, 25, std::string("ANN LEE") + std::string(18, '\0')); },
       [](const CallerInfo& c) { EXPECT_EQ(c.firstName, "ANN"); EXPECT_EQ(c.lastName, "LEE"); }},
      {"old layout: a rate of Loca is local", pcb12, DropType::PCB12, [](std::string& b) { b.replace(10, 4, "Loca"); },
       [](const CallerInfo& c) { EXPECT_TRUE(c.local); }},
      {"old layout: graphics off", pcb12, DropType::PCB12, [](std::string& b) { b.replace(56, 2, " 0"); },
       [](const CallerInfo& c) { EXPECT_FALSE(c.ansi); }},
      {"old layout: a call that crossed midnight before the door opened", pcb12, DropType::PCB12,
       [](std::string& b) { b.replace(72, 4, Mbf(86000)), b.replace(76, 4, Mbf(3600)), b.replace(80, 4, Mbf(400)); },
       [](const CallerInfo& c) { EXPECT_EQ(c.minutesLeft, 47); }},
      {"old layout: time used up reads 0", pcb12, DropType::PCB12,
       [](std::string& b) { b.replace(76, 4, Mbf(600)); }, [](const CallerInfo& c) { EXPECT_EQ(c.minutesLeft, 0); }},
      {"old layout: a huge allowance stops at 255 minutes", pcb12, DropType::PCB12,
       [](std::string& b) { b.replace(76, 4, Mbf(1e9)); }, [](const CallerInfo& c) { EXPECT_EQ(c.minutesLeft, 255); }},
  };
  for (const BinaryCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy each time, because the edit changes it in place.
    std::string bytes = Fixture(c.path);
    c.edit(bytes);
    std::optional<CallerInfo> read = doorkit::ParseDropFile(c.type, bytes, Node(3));
    ASSERT_TRUE(read.has_value());
    c.check(*read);
  }
}

// Leading blanks are dropped, a tab splits like a blank, and blanks inside the rest are kept while
// those at its ends go. The limit of 30 characters applies to each part after the split; cutting
// the full text first would lose the last name in the final case.
TEST(DropFiles, TheNameRuleSplitsAtTheFirstBlank) {
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"Jane Q Public", "Jane", "Q Public"},
      {"   Jane    Q   Public   ", "Jane", "Q   Public"},
      {"Cher", "Cher", ""},
      {"", "", ""},
      {"     ", "", ""},
      {"van\tDyke", "van", "Dyke"},
      {std::string(40, 'F') + " " + std::string(40, 'L'), std::string(30, 'F'), std::string(30, 'L')},
  };
  for (const auto& [full, first, last] : cases) {
    // Filled beforehand so that a splitter which leaves its outputs alone on an empty name is
    // caught.
    std::string gotFirst = "x", gotLast = "y";
    doorkit::SplitFullName(full, gotFirst, gotLast);
    EXPECT_EQ(gotFirst, first) << full;
    EXPECT_EQ(gotLast, last) << full;
  }
}

// The lists are compared whole, so a wrong order or an extra name fails as well as a missing one.
TEST(DropFiles, CandidateNamesFollowTheSearchOrder) {
  using Names = std::vector<std::string>;
  // From node 10 to 35 a letter stands for the node, and boards count it in two ways: node 12 is C
  // when A is 10, and B when A is 11, so both are tried with the plain number between them. Node
  // 10 has no letter in the second count and gets 0, node 36 has one only in the second and gets Z
  // after its number, and node 200 has none. DORINFO1.DEF comes last for higher nodes, and node 0
  // is treated as node 1.
  const std::vector<std::tuple<DropType, int, Names>> cases = {
      {DropType::RBBS, 1, {"DORINFO1.DEF"}},
      {DropType::RBBS, 0, {"DORINFO1.DEF"}},
      {DropType::Quick, 3, {"DORINFO3.DEF", "DORINFO1.DEF"}},
      {DropType::RBBS, 10, {"DORINFOA.DEF", "DORINFO10.DEF", "DORINFO0.DEF", "DORINFO1.DEF"}},
      {DropType::RBBS, 12, {"DORINFOC.DEF", "DORINFO12.DEF", "DORINFOB.DEF", "DORINFO1.DEF"}},
      {DropType::RBBS, 35, {"DORINFOZ.DEF", "DORINFO35.DEF", "DORINFOY.DEF", "DORINFO1.DEF"}},
      {DropType::RBBS, 36, {"DORINFO36.DEF", "DORINFOZ.DEF", "DORINFO1.DEF"}},
      {DropType::RBBS, 200, {"DORINFO200.DEF", "DORINFO1.DEF"}},
      {DropType::Local, 1, {}},
      {DropType::DoorSys, 4, {"DOOR.SYS"}},
      {DropType::WC30, 4, {"DOOR.SYS"}},
      {DropType::PCB12, 4, {"PCBOARD.SYS"}},
      {DropType::PCB14, 4, {"PCBOARD.SYS"}},
      {DropType::PCB15, 4, {"PCBOARD.SYS"}},
      {DropType::Phoenix, 4, {"INFO.BBS"}},
      {DropType::Spitfire, 4, {"SFDOORS.DAT"}},
      {DropType::WWIV, 4, {"CHAIN.TXT"}},
      {DropType::TwoAM, 4, {"JUMPER.DAT"}},
      {DropType::TriBBS, 4, {"TRIBBS.SYS"}},
      {DropType::CallInfo, 4, {"CALLINFO.BBS"}},
      {DropType::Door32, 4, {"DOOR32.SYS"}},
  };
  for (const auto& [type, node, names] : cases) {
    EXPECT_EQ(doorkit::DropFileCandidates(type, node), names) << tesk::DropTypeWord(type) << " node " << node;
  }
}

// Types that share a file name share a code, and different file names have different codes.
TEST(DropFiles, AMissingFileHasItsOwnExitCode) {
  EXPECT_EQ(doorkit::MissingDropFileExitCode(DropType::RBBS), 4);
  EXPECT_EQ(doorkit::MissingDropFileExitCode(DropType::Quick), 4);
  EXPECT_EQ(doorkit::MissingDropFileExitCode(DropType::DoorSys), 9);
  EXPECT_EQ(doorkit::MissingDropFileExitCode(DropType::WC30), 9);
  // One code per file name, 10 and up, so that the log tells them apart.
  std::map<int, std::string> fileOfCode;
  for (const Sample& sample : kSamples) {
    for (DropType type : sample.types) {
      int code = doorkit::MissingDropFileExitCode(type);
      // Taking the front needs a list that isn't empty. That holds for the types in kSamples;
      // Local, which has no candidates, is not among them.
      std::string file = doorkit::DropFileCandidates(type, 1).front();
      // These four have the fixed codes 4 and 9 checked above, so the lower limit of 10 doesn't
      // apply to them.
      if (type != DropType::RBBS && type != DropType::Quick && type != DropType::DoorSys && type != DropType::WC30) {
        EXPECT_GE(code, 10) << file;
      }
      // emplace keeps the entry already there, so when a code turns up again the next check
      // compares this file with the first one that had it.
      auto [it, added] = fileOfCode.emplace(code, file);
      EXPECT_EQ(it->second, file) << "code " << code;
    }
  }
  // Eleven samples, but both PCBOARD.SYS layouts have one name, which leaves ten. Since no code
  // stands for two files, ten codes also mean that no file has two.
  EXPECT_EQ(fileOfCode.size(), 10u);
}

// Flattens kSamples, so a type added there is picked up by the tests for empty and junk input.
// Local has no sample and is left out.
std::vector<DropType> AllFileTypes() {
  std::vector<DropType> types;
  for (const Sample& sample : kSamples) types.insert(types.end(), sample.types.begin(), sample.types.end());
  return types;
}

// A file without a caller's name must give an empty result, not a record with blank names that a
// door might go on to use.
TEST(DropFiles, FilesThatNameNobodyAreRefused) {
  const std::vector<std::pair<const char*, std::string>> inputs = {
      {"an empty file", ""},
      {"only a Ctrl-Z", "\x1A"},
      {"only line ends", "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"},
      {"blanks where every line should be", std::string(40, ' ') + "\r\n"},
  };
  for (const auto& [name, bytes] : inputs) {
    for (DropType type : AllFileTypes()) {
      SCOPED_TRACE(std::string(name) + " as " + std::string(tesk::DropTypeWord(type)));
      EXPECT_FALSE(doorkit::ParseDropFile(type, bytes, Node(3)).has_value());
    }
  }
  // Local has no drop file, so even a well-formed one is refused under that type.
  EXPECT_FALSE(doorkit::ParseDropFile(DropType::Local, Fixture("doorsys/DOOR.SYS"), Node(3)).has_value());
}

// The limit is tested from both sides: 127 bytes are refused and 128 accepted, for the three types
// alike.
TEST(DropFiles, ATruncatedPcboardFileIsRefusedRatherThanReadPastItsEnd) {
  for (const auto& [path, type] : {std::pair{"pcboard/PCBOARD.SYS", DropType::PCB15},
                                   std::pair{"pcboard/PCBOARD.SYS", DropType::PCB14},
                                   std::pair{"pcb12/PCBOARD.SYS", DropType::PCB12}}) {
    std::string bytes = Fixture(path);
    for (size_t size : {0, 1, 30, 100, 127}) {
      SCOPED_TRACE(std::string(path) + " cut to " + std::to_string(size));
      // A copy of exactly that size, so that the sanitizers see any read past it.
      std::vector<char> cut(bytes.begin(), bytes.begin() + static_cast<long>(size));
      // The view carries its own length, as the buffer has no NUL behind it. For size 0 the
      // pointer may be null, and the reader has to refuse on the length alone.
      EXPECT_FALSE(doorkit::ParseDropFile(type, std::string_view(cut.data(), cut.size()), Node(3)).has_value());
    }
    // 128 bytes are enough for PCB15 too, although its use-ANSI byte and the wide node number lie
    // beyond that; those fields must be treated as absent.
    EXPECT_TRUE(doorkit::ParseDropFile(type, bytes.substr(0, 128), Node(3)).has_value());
  }
}

// The line that carries the caller's (first) name in each text layout.
size_t NameLine(DropType type) {
  // Counts from 1, for use with WithLine(). The default covers INFO.BBS and CALLINFO.BBS. The
  // PCBOARD types would land there as well, but they have no lines, so callers must skip them
  // first.
  switch (type) {
    case DropType::DoorSys: case DropType::WC30: return 10;
    case DropType::RBBS: case DropType::Quick: return 7;
    case DropType::Spitfire: case DropType::WWIV: case DropType::TriBBS: return 2;
    case DropType::TwoAM: return 5;
    case DropType::Door32: return 6;
    default: return 1;
  }
}

TEST(DropFiles, AHugeNameLineIsCutToTheNameSize) {
  for (const Sample& sample : kSamples) {
    for (DropType type : sample.types) {
      // The binary layouts have name fields of fixed width, so there is no line to make longer.
      if (type == DropType::PCB12 || type == DropType::PCB14 || type == DropType::PCB15) continue;
      SCOPED_TRACE(std::string(tesk::DropTypeWord(type)));
      std::string huge = std::string(5000, 'A') + " " + std::string(5000, 'B');
      std::optional<CallerInfo> read =
          doorkit::ParseDropFile(type, WithLine(Fixture(sample.path), NameLine(type), huge), Node(3));
      ASSERT_TRUE(read.has_value());
      EXPECT_EQ(read->firstName, std::string(30, 'A'));
      // An upper limit and not thirty Bs, because DORINFO and JUMPER.DAT take the last name from
      // the following line, which still holds the sample's own.
      EXPECT_LE(read->lastName.size(), 30u);
      EXPECT_EQ(read->minutesLeft, 45);   // the lines after it are where they were
    }
  }
}

// A board that lets a caller register a name with an Escape or a bell in
// it must not hand the game a name that moves cursors wherever it is shown.
TEST(DropFiles, ControlBytesInTheNamesBecomeDots) {
  for (const Sample& sample : kSamples) {
    for (DropType type : sample.types) {
      if (type == DropType::PCB12 || type == DropType::PCB14 || type == DropType::PCB15) continue;
      SCOPED_TRACE(std::string(tesk::DropTypeWord(type)));
      // DORINFO and JUMPER.DAT keep the two names on two lines.
      bool twoLines = type == DropType::RBBS || type == DropType::Quick || type == DropType::TwoAM;
      std::string bytes = Fixture(sample.path);
      if (twoLines) {
        // The inner call replaces the first name and the outer one the last name on the line below
        // it.
        bytes = WithLine(WithLine(bytes, NameLine(type), "Anne\x1b[2J\a"), NameLine(type) + 1, "Bo\x7fn\x01ny");
      } else {
        // The blank between the names is the split point, so the bell before it must end up in the
        // first name.
        bytes = WithLine(bytes, NameLine(type), "Anne\x1b[2J\a Bo\x7fn\x01ny");
      }
      std::optional<CallerInfo> read = doorkit::ParseDropFile(type, bytes, Node(3));
      ASSERT_TRUE(read.has_value());
      // One dot for each control byte, so the length stays the same: the Escape and the bell here,
      // and 0x7F and 0x01 in the last name. The printable "[2J" is left as it was.
      EXPECT_EQ(read->firstName, "Anne.[2J.");
      EXPECT_EQ(read->lastName, "Bo.n.ny");
    }
  }
  // The binary layout's name field too.
  std::string pcb = Fixture("pcboard/PCBOARD.SYS");
  // Twelve bytes of text and thirteen blanks fill the 25-byte field exactly, so the fields after
  // it stay where they are.
  pcb.replace(84, 25, std::string("ANN\x1b[2J LEE\x7f") + std::string(13, ' '));
  std::optional<CallerInfo> read = doorkit::ParseDropFile(DropType::PCB15, pcb, Node(3));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->firstName, "ANN.[2J");
  EXPECT_EQ(read->lastName, "LEE.");
}

// The expected value is the reading of the untouched sample, so this test holds just the
// differences in line ends and padding against the reader, not the sample's contents.
TEST(DropFiles, BareLineFeedsTrailingBlanksAndACtrlZReadTheSame) {
  for (const Sample& sample : kSamples) {
    DropType type = sample.types[0];
    if (type == DropType::PCB12 || type == DropType::PCB14 || type == DropType::PCB15) continue;
    SCOPED_TRACE(sample.path);
    std::string dos = Fixture(sample.path);
    std::string loose;
    // Drops the CR and puts three blanks behind each line, the empty ones included, so a reader
    // has to trim before it decides that a field is empty.
    for (const std::string& line : tesk::SplitTextLines(dos, 1000)) loose += line + "   \n";
    loose += "\x1A\x1A";
    std::optional<CallerInfo> a = doorkit::ParseDropFile(type, dos, Node(3));
    std::optional<CallerInfo> b = doorkit::ParseDropFile(type, loose, Node(3));
    // Both must be present before either is dereferenced below.
    ASSERT_TRUE(a && b);
    EXPECT_EQ(CallerText(*b), CallerText(*a));
  }
}

TEST(DropFiles, AFileCutShortAfterTheNameKeepsTheDefaultsForTheRest) {
  std::vector<std::string> lines = tesk::SplitTextLines(Fixture("doorsys/DOOR.SYS"), 255);
  std::string first10;
  for (size_t i = 0; i < 10; ++i) first10 += lines[i] + "\r\n";
  std::optional<CallerInfo> read = doorkit::ParseDropFile(DropType::DoorSys, first10, Node(3));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->firstName, "Jane");
  // Compared with a fresh record, so the test follows if the default changes.
  EXPECT_EQ(read->minutesLeft, CallerInfo{}.minutesLeft);
  EXPECT_EQ(read->screenLength, 24);
  EXPECT_EQ(read->sysopName, "");
}

TEST(DropFiles, BinaryJunkNeverCrashesAReader) {
  // A fixed stream of bytes with line ends and Ctrl-Z among them; what the
  // readers make of it does not matter, only that they stay in bounds.
  uint32_t state = 12345;
  for (int round = 0; round < 200; ++round) {
    // The lengths run from 0 in steps of 7 and wrap at 600: round 85 gives 595 bytes and round 86
    // gives 2. They fall on both sides of the 128 bytes that the PCBOARD readers need.
    std::string junk(static_cast<size_t>(round * 7 % 600), '\0');
    for (char& c : junk) {
      // The seed is fixed and the state runs on from round to round, so a failure repeats while
      // each round gets other bytes. Unsigned overflow is defined to wrap, which the generator
      // depends on.
      state = state * 1103515245u + 12345u;
      // Takes the top byte because the low bits of such a generator repeat after a short period.
      c = static_cast<char>(state >> 24);
    }
    for (DropType type : AllFileTypes()) {
      std::optional<CallerInfo> read = doorkit::ParseDropFile(type, junk, Node(3));
      // Junk may be refused or accepted; an accepted record still has to keep the name limit and
      // may not have negative minutes.
      if (read) {
        EXPECT_LE(read->firstName.size(), 30u);
        EXPECT_LE(read->lastName.size(), 30u);
        EXPECT_GE(read->minutesLeft, 0);
      }
    }
  }
}

}  // namespace
