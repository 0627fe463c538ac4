// The control file as the editor writes and reads it, and what the game
// makes of it.
#include <gtest/gtest.h>

#include "config/teskcfg.h"
#include "config_fixture.h"
#include "shared/controlfile.h"

namespace {

using cfgtest::Dos;
using teskcfg::EditorValues;

// Checks the round trip between the editor's values and the control file's text, and what the game
// then takes from that text. WriteEditorControl turns an EditorValues into lines,
// ReadEditorControl fills one from lines, and tesk::ReadControlFile reads the same text as the
// door does. Tests of the editor's own layout compare text built with Dos, line ends included;
// tests of hand-written files compare the game's settings before and after a save. A recurring
// check is that reading a saved file and writing it again gives the same bytes.
EditorValues Values(std::string dropType, std::string comPort, std::string driver, std::string speed,
                    std::string time, bool colour = false) {
  EditorValues v;
  v.sysopFirst = "Anna";
  v.sysopLast = "Kowalski";
  v.bbsName = "Harbour Light";
  v.dropType = std::move(dropType);
  v.comPort = std::move(comPort);
  v.driver = std::move(driver);
  v.lockSpeed = std::move(speed);
  v.maxTime = std::move(time);
  v.dorinfoColour = colour;
  return v;
}

// One row: the values handed to the writer and the exact text it must give. The name holds blanks
// and punctuation, which GoogleTest does not allow in a test name, so it goes to the trace and the
// test itself is named by its index.
struct WrittenCase {
  const char* name;
  EditorValues values;
  std::string file;
};

// GoogleTest finds this through argument-dependent lookup and prints the row's name where it would
// otherwise dump the object's bytes.
void PrintTo(const WrittenCase& c, std::ostream* os) { *os << c.name; }

class ControlFileWritten : public testing::TestWithParam<WrittenCase> {};

TEST_P(ControlFileWritten, HasTheTenLinesAndReadsBackToTheSameFile) {
  const WrittenCase& c = GetParam();
  SCOPED_TRACE(c.name);
  std::string written = teskcfg::WriteEditorControl(c.values);
  EXPECT_EQ(written, c.file);

  // Opening the editor again and saving at once changes nothing.
  EditorValues back;
  // The two texts are compared, not the two EditorValues, because a value may come back spelled
  // differently. "Read Standard Comport from dropfile" is written as ";Read standard comport from
  // dropfile", and "CALLINFOX" is cut to "CALLINFO"; only the text has to be stable.
  teskcfg::ReadEditorControl(written, back);
  EXPECT_EQ(teskcfg::WriteEditorControl(back), written);
}

// A default choice is recognised by its exact spelling and written as a comment line. Speed
// "UNLOCKED PORT" gives ";LOCKPORT UNLOCKED PORT", but "unlocked port" is taken for a speed and
// gives "LOCKBAUD unlocked port"; time "NONE" gives ";MAXTIME NONE", but "none" gives "MAXTIME
// none". The colour flag decides whether COLOR1 carries its semicolon.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControlFileWritten,
    testing::Values(
        WrittenCase{"the example set: DOOR.SYS, port 2, FOSSIL, 19200, an hour",
                    Values("DOORSYS", "COMPORT 2", "FOSSIL", "19200", "60"),
                    Dos({"SYSOPFIRST Anna", "SYSOPLAST Kowalski", "BBSNAME Harbour Light", "BBSTYPE DOORSYS",
                         "COMPORT 2", "FOSSIL", "LOCKBAUD 19200", ";MONO", ";COLOR1", "MAXTIME 60"})},
        WrittenCase{"nothing chosen yet: keys with their blank, menus 5 to 7 at their default choice",
                    EditorValues{},
                    Dos({"SYSOPFIRST ", "SYSOPLAST ", "BBSNAME ", "BBSTYPE ", ";Read standard comport from dropfile",
                         ";internal Com Routines", ";LOCKPORT UNLOCKED PORT", ";MONO", ";COLOR1", "MAXTIME "})},
        WrittenCase{"the default choices become comment lines",
                    Values("RBBS", "Read Standard Comport from dropfile", "Internal Com Routines", "UNLOCKED PORT",
                           "NONE"),
                    Dos({"SYSOPFIRST Anna", "SYSOPLAST Kowalski", "BBSNAME Harbour Light", "BBSTYPE RBBS",
                         ";Read standard comport from dropfile", ";internal Com Routines", ";LOCKPORT UNLOCKED PORT",
                         ";MONO", ";COLOR1", ";MAXTIME NONE"})},
        WrittenCase{"QUICK with its colour flag, a nonstandard port, XFOSSIL at 57600",
                    Values("QUICK", "PORT1 03F8 4", "XFOSSIL", "57600", "30", true),
                    Dos({"SYSOPFIRST Anna", "SYSOPLAST Kowalski", "BBSNAME Harbour Light", "BBSTYPE QUICK",
                         "PORT1 03F8 4", "XFOSSIL", "LOCKBAUD 57600", ";MONO", "COLOR1", "MAXTIME 30"})},
        WrittenCase{"the tests on the values are case-sensitive and the type is cut to 8 characters",
                    Values("CALLINFOX", "read it", "internal com", "unlocked port", "none"),
                    Dos({"SYSOPFIRST Anna", "SYSOPLAST Kowalski", "BBSNAME Harbour Light", "BBSTYPE CALLINFO",
                         "read it", "internal com", "LOCKBAUD unlocked port", ";MONO", ";COLOR1", "MAXTIME none"})}),
    [](const testing::TestParamInfo<WrittenCase>& param) { return "case" + std::to_string(param.index); });

TEST(ControlFileRead, TakesEveryValueFromItsPlace) {
  EditorValues v;
  // The lines stand in the editor's own order. For a default choice the reader drops the
  // semicolon, and for the speed the keyword too, so ";LOCKPORT UNLOCKED PORT" yields "UNLOCKED
  // PORT".
  teskcfg::ReadEditorControl(Dos({"SYSOPFIRST Anna Maria", "SYSOPLAST Kowalski", "BBSNAME Harbour  Light ",
                                  "BBSTYPE DOOR32", ";Read standard comport from dropfile",
                                  ";internal Com Routines", ";LOCKPORT UNLOCKED PORT", ";MONO", "COLOR1",
                                  ";MAXTIME NONE"}),
                             v);
  EXPECT_EQ(v.sysopFirst, "Anna Maria");
  EXPECT_EQ(v.sysopLast, "Kowalski");
  // The value is everything after the single blank behind the keyword, so the double blank inside
  // and the one at the end must both survive.
  EXPECT_EQ(v.bbsName, "Harbour  Light ");
  EXPECT_EQ(v.dropType, "DOOR32");
  EXPECT_EQ(v.comPort, "Read standard comport from dropfile");
  EXPECT_EQ(v.driver, "internal Com Routines");
  EXPECT_EQ(v.lockSpeed, "UNLOCKED PORT");
  EXPECT_TRUE(v.dorinfoColour);
  EXPECT_EQ(v.maxTime, "NONE");
  // All ten lines belong to fields of the editor, so none may be left over here; a leftover would
  // be written a second time on the next save.
  EXPECT_TRUE(v.extraControlLines.empty());
}

TEST(ControlFileRead, MissingLinesReadAsEmptyText) {
  EditorValues v;
  // Set beforehand, so the test shows that a missing COLOR1 line clears the flag and does not
  // leave the old value standing.
  v.dorinfoColour = true;
  teskcfg::ReadEditorControl(Dos({"SYSOPFIRST ", "SYSOPLAST Lee", "BBSNAME ", "BBSTYPE DOORSYS"}), v);
  EXPECT_EQ(v.sysopFirst, "");
  EXPECT_EQ(v.sysopLast, "Lee");
  EXPECT_EQ(v.dropType, "DOORSYS");
  EXPECT_EQ(v.comPort, "");
  EXPECT_EQ(v.lockSpeed, "");
  EXPECT_EQ(v.maxTime, "");
  EXPECT_FALSE(v.dorinfoColour);
}

// A file the sysop wrote by hand, as the install guide shows, is read by
// keyword; saving it must not change what the game makes of it.
TEST(ControlFileRead, AHandWrittenFileMeansTheSameToTheGameAfterASave) {
  // The files cover keywords in small letters, a comment line, a doubled MAXTIME, a BBSTYPE
  // without a value and no BBSTYPE at all. Some of them may be refused by the game; then the saved
  // file must be refused in the same way.
  for (const std::string& file :
       {Dos({"BBSTYPE DOOR32"}), Dos({"bbstype doorsys", "UTF8LINE", "SERIALDEVICE /dev/ttyS0", "MONO", "STATUS OFF"}),
        Dos({"; my board", "SYSOPFIRST Anna Maria", "BBSNAME  Harbour  Light ", "BBSTYPE QUICK", "COLOR1",
             "COMPORT 2", "XFOSSIL", "LOCKBAUD 38400", "MAXTIME 45", "PORT2 2F8 3", "PAUSECODE @WAIT@",
             "PRIVILEGED Anna", "CELLARPASS Rooster"}),
        Dos({"BBSTYPE RBBS", "MAXTIME 30", "maxtime 60", "FOSSIL"}), Dos({"STATUS OFF"}), Dos({"BBSTYPE"}),
        Dos({"BBSTYPE DOOR32", "MIRROR", "STATUS OFF"})}) {
    SCOPED_TRACE(file);
    EditorValues v;
    teskcfg::ReadEditorControl(file, v);
    std::string saved = teskcfg::WriteEditorControl(v);
    // Both start from the door's defaults, so a keyword lost or altered by the save shows as a
    // difference between them.
    tesk::DoorSettings before, after;
    tesk::ReadResult a = tesk::ReadControlFile(file, before);
    tesk::ReadResult b = tesk::ReadControlFile(saved, after);
    EXPECT_EQ(a.ok, b.ok);
    EXPECT_EQ(a.error, b.error);
    // After a refused read the settings are not compared; the same outcome and the same error text
    // are enough.
    if (a.ok) {
      EXPECT_TRUE(before == after) << saved;
    }

    // The saved text is now in the editor's layout, so this second pass checks that it settles
    // after one save.
    EditorValues again;
    teskcfg::ReadEditorControl(saved, again);
    EXPECT_EQ(teskcfg::WriteEditorControl(again), saved);
  }
  EditorValues v;
  teskcfg::ReadEditorControl(Dos({"BBSTYPE DOOR32", "UTF8LINE"}), v);
  EXPECT_EQ(v.dropType, "DOOR32");
  // This file has no speed line and gets the default choice, while the four-line file in
  // MissingLinesReadAsEmptyText, which begins like the editor's own, gives empty text.
  EXPECT_EQ(v.lockSpeed, "UNLOCKED PORT");
  EXPECT_EQ(v.extraControlLines, std::vector<std::string>{"UTF8LINE"});

  // A file that names no drop-file type stops the door; the save must not
  // turn it into the local log-on.
  EditorValues untyped;
  teskcfg::ReadEditorControl(Dos({"SYSOPFIRST Anne", "MAXTIME 30"}), untyped);
  EXPECT_EQ(untyped.dropType, "");
  // The line breaks in the search text pin the whole line: the keyword, its one blank and no
  // value.
  EXPECT_NE(teskcfg::WriteEditorControl(untyped).find("\r\nBBSTYPE \r\n"), std::string::npos);
}

TEST(ControlFileRead, LinesTheSysopAddedAfterTheTenSurviveASave) {
  std::string file = Dos({"SYSOPFIRST Anna", "SYSOPLAST Lee", "BBSNAME Harbour", "BBSTYPE DOORSYS", "COMPORT 1",
                          ";internal Com Routines", ";LOCKPORT UNLOCKED PORT", ";MONO", ";COLOR1", "MAXTIME 45",
                          "STATUS OFF", "MIRROR", "PORT2 2F8 3", "", "PAUSECODE @WAIT@", "PRIVILEGED Anna Lee",
                          "CELLARPASS ROOSTER"});
  EditorValues v;
  teskcfg::ReadEditorControl(file, v);
  // One of the ten values is changed, so the save has to rewrite its own line and still carry the
  // added ones along.
  v.maxTime = "60";
  std::string saved = teskcfg::WriteEditorControl(v);
  // Comparing from MAXTIME to the end of the text fixes the order of the added lines, keeps the
  // empty one between them and rules out anything appended.
  EXPECT_EQ(saved.substr(saved.find("MAXTIME")), Dos({"MAXTIME 60", "STATUS OFF", "MIRROR", "PORT2 2F8 3", "",
                                                      "PAUSECODE @WAIT@", "PRIVILEGED Anna Lee",
                                                      "CELLARPASS ROOSTER"}));
}

// The sysop's side's keywords, in a hand-written file and in the editor's
// own: a save keeps them, and the door reads them as written.
TEST(ControlFileRead, TheBulletinDoorLogAndFrontDoorKeywordsSurviveASave) {
  const std::vector<std::string> kept = {"DOORLOG OFF",        "DOORLOGSIZE 64",          "BULLETINS ON",
                                         "BULLETINANSI /srv/bbs/tesk.ans", "LISTENADDRESS ::1",
                                         "LISTENPORT 2424",    "LISTENNODES 3",           "LISTENMINUTES 30",
                                         "IDLEMINUTES 4",      "LISTENPASSWORDS callers.pw"};
  // The same keywords follow a single BBSTYPE line in the first round and the full ten lines in
  // the second, because both kinds of file have to keep them.
  for (bool handWritten : {true, false}) {
    SCOPED_TRACE(handWritten ? "hand-written" : "the editor's layout");
    std::string file = handWritten ? "BBSTYPE DOOR32\r\n"
                                   : Dos({"SYSOPFIRST Anna", "SYSOPLAST Lee", "BBSNAME Harbour", "BBSTYPE DOOR32",
                                          ";Read standard comport from dropfile", ";internal Com Routines",
                                          ";LOCKPORT UNLOCKED PORT", ";MONO", ";COLOR1", ";MAXTIME NONE"});
    for (const std::string& line : kept) file += line + "\r\n";
    EditorValues v;
    teskcfg::ReadEditorControl(file, v);
    const std::string saved = teskcfg::WriteEditorControl(v);
    // The line end is part of the search, so "LISTENNODES 3" would not be satisfied by a longer
    // number such as 30.
    for (const std::string& line : kept) EXPECT_NE(saved.find(line + "\r\n"), std::string::npos) << line;
    tesk::DoorSettings s;
    ASSERT_TRUE(tesk::ReadControlFile(saved, s).ok);
    EXPECT_FALSE(s.doorLog);
    EXPECT_EQ(s.doorLogKilobytes, 64);
    EXPECT_EQ(s.bulletinAnsi, "/srv/bbs/tesk.ans");
    EXPECT_EQ(s.listenAddress, "::1");
    EXPECT_EQ(s.listenPort, 2424);
    EXPECT_EQ(s.listenNodes, 3);
    EXPECT_EQ(s.listenMinutes, 30);
    EXPECT_EQ(s.idleMinutes, 4);
    EXPECT_EQ(s.listenPasswords, "callers.pw");
  }
}

// The game reads the editor's file by keyword; the comment lines leave the
// door's own defaults in place.
TEST(ControlFileAsTheGameReadsIt, ChosenValuesReachTheDoor) {
  // The text comes from the writer and is not typed out here, so a change of layout that the game
  // cannot follow fails this test.
  EditorValues v = Values("DOORSYS", "COMPORT 2", "FOSSIL", "19200", "60");
  tesk::DoorSettings s;
  ASSERT_TRUE(tesk::ReadControlFile(teskcfg::WriteEditorControl(v), s).ok);
  EXPECT_EQ(s.sysopFirst, "Anna");
  EXPECT_EQ(s.bbsName, "Harbour Light");
  EXPECT_EQ(s.dropType, tesk::DropType::DoorSys);
  EXPECT_EQ(s.comPort, 2);
  EXPECT_EQ(s.driver, tesk::SerialDriver::Fossil);
  EXPECT_EQ(s.lockBaud, 19200u);
  EXPECT_EQ(s.maxTime, 60);
  EXPECT_TRUE(s.colourAllowed);
  EXPECT_FALSE(s.dorinfoColour);
}

TEST(ControlFileAsTheGameReadsIt, DefaultChoicesLeaveTheDoorsDefaults) {
  EditorValues v = Values("DOOR32", "Read Standard Comport from dropfile", "Internal Com Routines",
                          "UNLOCKED PORT", "NONE", true);
  tesk::DoorSettings s;
  ASSERT_TRUE(tesk::ReadControlFile(teskcfg::WriteEditorControl(v), s).ok);
  tesk::DoorSettings defaults;
  EXPECT_EQ(s.dropType, tesk::DropType::Door32);
  EXPECT_EQ(s.comPort, defaults.comPort);
  EXPECT_EQ(s.driver, tesk::SerialDriver::Internal);
  // With "UNLOCKED PORT" the speed line is a comment, and the door then holds 0 for the locked
  // speed.
  EXPECT_EQ(s.lockBaud, 0u);
  // ";MAXTIME NONE" sets no limit of its own, which leaves the door at 999.
  EXPECT_EQ(s.maxTime, 999);
  EXPECT_TRUE(s.dorinfoColour);
}

TEST(ControlFileAsTheGameReadsIt, AFileSavedBeforeATypeWasChosenStopsTheGame) {
  tesk::DoorSettings s;
  // Untouched values write "BBSTYPE " with nothing behind it, and the game refuses that line
  // instead of falling back to some type.
  tesk::ReadResult result = tesk::ReadControlFile(teskcfg::WriteEditorControl(EditorValues{}), s);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, "Invalid parameter");
}

}  // namespace
