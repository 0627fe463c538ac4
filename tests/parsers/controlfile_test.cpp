// The control file as the game reads it: keyword lines in any order and any
// case, comments, blanks, damaged lines, and the errors that stop the door.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "shared/controlfile.h"
#include "tests/parsers/settings_text.h"

namespace {

using tesk::DoorSettings;
using tesk::DropType;

// Feeds control files as strings to the parser and compares the resulting settings with the
// defaults changed by a case's expect function, so a case names just what its text should alter
// and any other change fails it. Further tests cover the files that must be refused, the keyword
// table against the parser, and the helpers for drop-type words, file names and line splitting. No
// file is opened; line ends and odd bytes are written out in the literals.
struct FileCase {
  const char* name;
  std::string text;
  std::function<void(DoorSettings&)> expect;   // applied to the defaults
};

// A literal with its NUL bytes kept.
template <size_t N>
std::string Bytes(const char (&text)[N]) {
  // N counts the literal's closing NUL, so N - 1 drops that one and keeps those inside: "a\0b" has
  // N = 4 and gives three bytes. Building from the pointer alone would stop at the first NUL.
  return std::string(text, N - 1);
}

std::string Lines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

// A file whose point is not the drop-file type still needs one: without a
// BBSTYPE line the door stops.  LOCAL leaves the setting at its default.
std::string Local(const std::string& text) { return "BBSTYPE LOCAL\r\n" + text; }

TEST(ControlFile, ReadsEachCaseAsTheDoorWould) {
  const std::vector<FileCase> cases = {
      {"a file written by the editor with its defaults leaves every default but the type",
       Lines({"SYSOPFIRST Morgan", "SYSOPLAST Reyes", "BBSNAME Harbour Light", "BBSTYPE DOORSYS",
              ";Read standard comport from dropfile", ";internal Com Routines", ";LOCKPORT UNLOCKED PORT",
              ";MONO", ";COLOR1", ";MAXTIME NONE"}),
       [](DoorSettings& s) {
         // Four lines set these four fields; the six that begin with a semicolon set nothing, even
         // where a real keyword follows it.
         s.sysopFirst = "Morgan";
         s.sysopLast = "Reyes";
         s.bbsName = "Harbour Light";
         s.dropType = DropType::DoorSys;
       }},
      {"the editor's example sets com port, FOSSIL, a locked speed and the time limit",
       Lines({"BBSTYPE DOORSYS", "COMPORT 2", "FOSSIL", "LOCKBAUD 19200", ";MONO", ";COLOR1", "MAXTIME 60"}),
       [](DoorSettings& s) {
         s.dropType = DropType::DoorSys;
         s.comPort = 2;
         s.driver = tesk::SerialDriver::Fossil;
         s.lockBaud = 19200;
         s.maxTime = 60;
       }},
      {"keywords and the BBSTYPE word match in any case",
       "bbstype doorsys\r\nxfossil\r\n",
       [](DoorSettings& s) {
         s.dropType = DropType::DoorSys;
         s.driver = tesk::SerialDriver::XFossil;
       }},
      {"a comment with one blank before the semicolon is skipped, with two it is an unknown keyword",
       Local(" ;MONO\r\n  ;MONO\r\nX;MONO\r\n"),
       [](DoorSettings& s) { s.otherLines = {{";MONO", ""}}; }},
      {"the board name keeps its inner blanks and loses the outer ones",
       Local("BBSNAME    Harbour  Light BBS   \r\n"),
       [](DoorSettings& s) { s.bbsName = "Harbour  Light BBS"; }},
      {"texts keep their case, words after the keyword are read upper-cased",
       Local("sysopfirst mOrGaN\r\nStatus off\r\npausecode <more>\r\n"),
       [](DoorSettings& s) {
         // OFF is recognised from lower case, while the name and the pause code come back exactly
         // as written.
         s.sysopFirst = "mOrGaN";
         s.statusShown = false;
         s.pauseCode = "<more>";
       }},
      {"PORT2 takes a hexadecimal address and a decimal interrupt",
       Local("PORT2 2F8 3\r\nport4 02e8 5\r\nPORT1 zz 4x\r\n"),
       [](DoorSettings& s) {
         // The keyword's digit less one is the index, so PORT2 fills ports[1]. The address 2F8 is
         // read as hexadecimal without a prefix. A number with a stray character counts as bad as
         // a whole: 4x gives 0, not 4.
         s.ports[1] = {0x2F8, 3};
         s.ports[3] = {0x2E8, 5};
         s.ports[0] = {0, 0};
       }},
      {"a missing or bad number reads 0 and a too large one the largest the setting holds",
       Local("MAXTIME\r\nSTATFORE 12abc\r\nSTATBACK -3\r\nLOCKBAUD 99999999999\r\nCOMPORT 300\r\n"),
       [](DoorSettings& s) {
         // A number is taken whole or not at all, so 12abc gives 0 rather than 12, and -3 gives 0
         // as well. Too large values stop at the field's limit instead of wrapping: 99999999999
         // becomes 4294967295 and 300 becomes 255.
         s.maxTime = 0;
         s.statusFore = 0;
         s.statusBack = 0;
         s.lockBaud = 0xFFFFFFFFu;
         s.comPort = 255;
       }},
      {"a later line overrides an earlier one",
       Local("MAXTIME 30\r\nMONO\r\nMAXTIME 45\r\nCOLOR\r\nSTATUS OFF\r\nSTATUS ON\r\n"),
       [](DoorSettings& s) { s.maxTime = 45; }},
      {"unknown keywords are kept for the game, upper-cased, with the rest of their line",
       Local("privileged  Jane  Doe \r\nPRIVILEGED Bob\r\nNOVALUE\r\n"),
       [](DoorSettings& s) { s.otherLines = {{"PRIVILEGED", "Jane  Doe"}, {"PRIVILEGED", "Bob"}, {"NOVALUE", ""}}; }},
      {"our own keywords: DOOR32, a serial device path with its case, UTF-8 on the line, the mirror",
       "BBSTYPE door32\r\nSERIALDEVICE /dev/serial/by-id/USB-Modem\r\nUTF8LINE\r\nCOLOR1\r\nmirror\r\n",
       [](DoorSettings& s) {
         s.dropType = DropType::Door32;
         s.serialDevice = "/dev/serial/by-id/USB-Modem";
         s.utf8Line = true;
         s.sysopMirror = true;
         s.dorinfoColour = true;
       }},
      {"the cellar's password, with its case as written (the game compares it upper-cased)",
       Local("CELLARPASS  Rooster \r\n"),
       [](DoorSettings& s) { s.cellarPassword = "Rooster"; }},
      {"bare LF line ends, tabs between words and a Ctrl-Z ending the file",
       "BBSTYPE\tRBBS\nMAXTIME 20\n\x1AMAXTIME 40\r\n",
       [](DoorSettings& s) {
         // The Ctrl-Z stands before the second MAXTIME and ends the reading there, so 20 stays
         // although a later line would otherwise win.
         s.dropType = DropType::RBBS;
         s.maxTime = 20;
       }},
      {"blank lines, a last line without its line end and lone CRs",
       Local("\r\n   \r\n\r\rMONO\rMAXTIME 5"),
       [](DoorSettings& s) {
         // A CR without LF ends a line too, which is why MONO and MAXTIME are seen as two keywords
         // here.
         s.colourAllowed = false;
         s.maxTime = 5;
       }},
      {"texts are cut to 80 characters, a device path only at the end of the line",
       Local("BBSNAME " + std::string(100, 'b') + "\r\nSYSOPFIRST " + std::string(10000, 'x') +
             "\r\nSERIALDEVICE /dev/" + std::string(300, 'd') + "\r\n"),
       [](DoorSettings& s) {
         // The path has no limit of 80 but shares the line's 255 characters with its keyword:
         // "SERIALDEVICE " takes 13 and "/dev/" 5, which leaves 237 for the d's. The tail of an
         // overlong line is dropped; read as a new line it would turn up in otherLines.
         s.bbsName = std::string(80, 'b');
         s.sysopFirst = std::string(80, 'x');
         s.serialDevice = "/dev/" + std::string(255 - 18, 'd');
       }},
      {"a line is read to 255 characters, so a word further out is not seen",
       Local("MAXTIME" + std::string(250, ' ') + "60\r\nCOMPORT" + std::string(246, ' ') + "2\r\n"),
       [](DoorSettings& s) {
         // MAXTIME and its 250 blanks fill 257 characters, so the 60 lies past the limit and the
         // keyword counts as having no number. COMPORT with 246 blanks fills 253, and its 2 is
         // character 254, still inside.
         s.maxTime = 0;
         s.comPort = 2;
       }},
      {"NUL bytes and binary junk are read as text and change nothing they do not name",
       Local(Bytes("MAXTIME 3\0 0\r\n\xff\xfe\x01\x02 \x80\r\nMAXTIM")),
       [](DoorSettings& s) {
         // The NUL belongs to the word, so "3\0" is no valid number and gives 0. MAXTIM is kept as
         // an unknown keyword: a keyword has to match in full, not by its beginning.
         s.maxTime = 0;
         s.otherLines = {{"\xff\xfe\x01\x02", "\x80"}, {"MAXTIM", ""}};
       }},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    DoorSettings read;
    tesk::ReadResult result = tesk::ReadControlFile(c.text, read);
    EXPECT_TRUE(result.ok) << result.error;
    DoorSettings expected;
    c.expect(expected);
    // The text comparison comes first because its failure prints both sides readably; the
    // comparison of the structs after it is the one that decides equality.
    EXPECT_EQ(SettingsText(read), SettingsText(expected));
    EXPECT_TRUE(read == expected);
  }
}

TEST(ControlFile, StopsWithInvalidParameterOnABadTypeOrStatus) {
  // The literals are split after \x1a and \x81 because B is a hexadecimal digit and would be taken
  // into the escape. The misspelt BBSTYP is no error in itself, as unknown keywords are kept; the
  // file fails because it then names no type.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"an unknown BBSTYPE word", "BBSTYPE FIDO\r\n"},
      {"a BBSTYPE line without a word, as the editor writes when no type was chosen", "BBSTYPE \r\n"},
      {"a BBSTYPE word that is only a prefix of a real one", "BBSTYPE DOOR\r\n"},
      {"a STATUS that is neither ON nor OFF", "STATUS MAYBE\r\n"},
      {"a STATUS without a word", "STATUS\r\n"},
      {"a bad line after good ones", "MAXTIME 30\r\nBBSTYPE PCB16\r\n"},
      // No BBSTYPE at all must not mean the local log-on: a caller on the
      // board's line would be asked to name any player.
      {"an empty file", ""},
      {"a file of blank lines and comments", "\r\n  \r\n;BBSTYPE LOCAL\r\n ;BBSTYPE DOORSYS\r\n"},
      {"a file with every other setting but no BBSTYPE", "SYSOPFIRST Anne\r\nMAXTIME 30\r\nMONO\r\n"},
      {"a BBSTYPE line cut off after a Ctrl-Z", "SYSOPFIRST Anne\r\n\x1a" "BBSTYPE DOORSYS\r\n"},
      {"binary junk", Bytes("\x00\x01\xfe\xff\r\n\x80\x81" "BBSTYP\r\n")},
      {"a misspelt keyword", "BBSTYP DOORSYS\r\n"},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    DoorSettings settings;
    tesk::ReadResult result = tesk::ReadControlFile(text, settings);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "Invalid parameter");
  }
}

// The table's defaults are what teskcfg and the docs show; they must agree
// with what the door does when the file is silent.
TEST(ControlFile, EachKeywordsDefaultIsWhatTheDoorHasWithoutIt) {
  // The row has to be a reference: the address check at the end of the loop compares with the
  // table's own element, and a copy would never match.
  for (const tesk::ControlKeyword& row : tesk::kControlKeywords) {
    SCOPED_TRACE(std::string(row.keyword));
    if (row.type == tesk::KeywordType::DropType) continue;   // no default: a file must name it
    DoorSettings settings;
    std::string line(row.keyword);
    // Keywords of type Set act by being present and take no value, so just the others get their
    // default written after them.
    if (row.type != tesk::KeywordType::Set) line += " " + std::string(row.defaultValue);
    ASSERT_TRUE(tesk::ReadControlFile(Local(line), settings).ok);
    // Writing a valued keyword with its default must change nothing. For a Set keyword that holds
    // only when the table says yes; with any other default, writing it has to alter the settings,
    // which catches a row that the parser ignores.
    bool asDefault = row.type != tesk::KeywordType::Set || row.defaultValue == "yes";
    EXPECT_EQ(settings == DoorSettings{}, asDefault) << SettingsText(settings);
    // Comparing addresses also rules out two rows with the same keyword, since the lookup could
    // return just one of them.
    EXPECT_EQ(tesk::FindControlKeyword(row.keyword), &row);
  }
  EXPECT_EQ(tesk::FindControlKeyword("NOSUCH"), nullptr);
}

TEST(ControlFile, DropTypeWordsGoBothWays) {
  const std::vector<std::pair<DropType, const char*>> words = {
      {DropType::Local, "LOCAL"},    {DropType::DoorSys, "DOORSYS"}, {DropType::WC30, "WC30"},
      {DropType::RBBS, "RBBS"},      {DropType::Quick, "QUICK"},     {DropType::PCB12, "PCB12"},
      {DropType::PCB14, "PCB14"},    {DropType::PCB15, "PCB15"},     {DropType::Phoenix, "PHOENIX"},
      {DropType::Spitfire, "SPITFIRE"}, {DropType::WWIV, "WWIV"},    {DropType::TwoAM, "2AM"},
      {DropType::TriBBS, "TRIBBS"},  {DropType::CallInfo, "CALLINFO"}, {DropType::Door32, "DOOR32"},
  };
  for (const auto& [type, word] : words) {
    EXPECT_EQ(tesk::DropTypeWord(type), word);
    EXPECT_EQ(tesk::DropTypeFromWord(word), type) << word;
  }
  EXPECT_EQ(tesk::DropTypeFromWord("callInfo"), DropType::CallInfo);
  // No word and a word with a trailing blank both give no type. The lookup does not trim, so a
  // caller has to cut the word out of its line first.
  EXPECT_EQ(tesk::DropTypeFromWord(""), std::nullopt);
  EXPECT_EQ(tesk::DropTypeFromWord("DOORSYS "), std::nullopt);
}

TEST(ControlFile, TheNameGetsTheSuffixBetweenBaseAndExtension) {
  const std::string long100(100, 'n');
  // The suffix goes before the last dot of the file name; a dot in a directory, as in
  // /srv/v1.0/thetesk, does not count. The result holds at most 80 characters and the suffix
  // survives the cut: 100 n's keep 79 and gain the 2, while 77 n's with .ctl come to 77 + 1 + 2,
  // leaving .c of the extension.
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"thetesk.ctl", "", "thetesk.ctl"},
      {"THETESK.CTL", "2", "THETESK2.CTL"},
      {"thetesk.ctl", "AB", "theteskAB.ctl"},
      {"/srv/tesk/thetesk.ctl", "7", "/srv/tesk/thetesk7.ctl"},
      {"/srv/v1.0/thetesk", "7", "/srv/v1.0/thetesk7"},
      {"archive.tar.ctl", "1", "archive.tar1.ctl"},
      {long100, "2", std::string(79, 'n') + "2"},
      {std::string(77, 'n') + ".ctl", "2", std::string(77, 'n') + "2.c"},
  };
  for (const auto& [handed, suffix, built] : cases) {
    EXPECT_EQ(tesk::ControlFileName(handed, suffix), built) << handed << " + " << suffix;
  }
}

TEST(ControlFile, TextFilesSplitIntoLinesTheDosWay) {
  // CR LF counts as one line end, and a lone CR or LF as one each, so a\r\rb has an empty line in
  // the middle. An end after the last line adds no empty line. Ctrl-Z drops itself and what
  // follows. With a limit of 3, abcdef gives abc and the rest is lost, not carried into the next
  // line.
  const std::vector<std::tuple<std::string, size_t, std::vector<std::string>>> cases = {
      {"a\r\nb\r\n", 255, {"a", "b"}},
      {"a\nb", 255, {"a", "b"}},
      {"a\n\n\nb\n", 255, {"a", "", "", "b"}},
      {"a\r\rb", 255, {"a", "", "b"}},
      {"a\r\n\x1A\r\nb", 255, {"a"}},
      {"\x1A", 255, {}},
      {"", 255, {}},
      {"abcdef\r\ngh", 3, {"abc", "gh"}},
      {std::string("x\0y\r\n", 5), 255, {std::string("x\0y", 3)}},
  };
  for (const auto& [text, most, lines] : cases) {
    // PrintToString shows the control characters as escapes, so a failing case can be told from
    // the others.
    EXPECT_EQ(tesk::SplitTextLines(text, most), lines) << testing::PrintToString(text);
  }
}

}  // namespace
