// Mail between nodes, through the real door: a letter written on one node
// while its addressee plays on another, read and answered at the next
// log-on; a game letter sent the way the fights will send it; a dropped
// line in the middle of a letter; a torn mailbox; no letter lost to a
// hang-up or a killed door while reading; the reader and the writer beside
// a purge or a sysop's delete on another node; the special requests' daily
// allowance across visits; and hostile bytes in the news.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include <filesystem>

#include "game/messages/messages.h"
#include "game/visit.h"
#include "tests/e2e/nodes_steps.h"

namespace {

using namespace e2e;
using namespace e2e::nodes;
using testing::HasSubstr;
using testing::Not;

// Jane (slot 1, "Jane") and Mary (slot 2, "Mark"), last seen yesterday.
std::vector<File> TwoPlayers(std::vector<File> more = {}) {
  PlayerRoster r = BlankRoster();
  AddPlayer(r, 1, "Jane", "Public", "Jane", "01042027", 1000);
  AddPlayer(r, 2, "Mary", "Read", "Mark", "01042027", 2000);
  std::vector<File> files = GameFiles(r);
  files.insert(files.end(), more.begin(), more.end());
  return files;
}

// From the title screen to the intro's key and, on a second visit of the
// day, the log-on's notice of it: what follows is the mail.
testing::AssertionResult MailLogOn(Session& s, bool again = false) {
  if (auto r = s.WaitFor(kTestTitleMark); !r) return r;
  s.Type("E");
  if (auto r = s.WaitFor("TEST INTRO"); !r) return r;
  s.Type(" ");
  if (again) {
    if (auto r = s.WaitFor("You have been on today."); !r) return r;
    s.Type(" ");
  }
  return testing::AssertionSuccess();
}

// The docks to the post office.
testing::AssertionResult ToThePostOffice(Session& s) {
  s.Type("R");
  if (auto r = s.WaitFor("Gullwrack: MAIN STREET"); !r) return r;
  s.Type("P");
  return s.WaitFor("\"Can I help you?\"");
}

// Files of the game directory that are neither lock files nor the ones the
// scenario began with.
bool NoMailLeft(const Session& s) {
  for (const std::string& name : s.Files())
    if ((name[0] == 'M' || name[0] == 'm') && !name.ends_with(".LCK")) return false;
  return true;
}

// Sends a game letter from this process, as the fights do, into the game
// directory of `s`.
void SendGameLetterInto(const Session& s, int slot, GameLetter kind, const std::string& other) {
  const std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(s.Dir());
  doorkit::Door door(std::make_unique<doorkit::MemoryLine>(), {}, {});
  Visit v(door);
  v.roster = visit::SavedRoster(s);
  v.count = CountPlayers(v.roster);
  SendGameLetter(v, PlayerKeyOf(v.roster, slot), kind, other);
  std::filesystem::current_path(old);
}

TEST(Mail, ALetterBetweenTwoNodesIsReadAnsweredAndTheAnswerRead) {
  // Mary plays on one node...
  Session mary = StartNode(TwoPlayers(), "Mary Read");
  ASSERT_TRUE(MailLogOn(mary));
  ASSERT_TRUE(OnToTheDocks(mary));
  // ...while Jane writes to her on another.
  Session jane = JoinNode(mary, "Jane Public");
  ASSERT_TRUE(MailLogOn(jane));
  ASSERT_TRUE(OnToTheDocks(jane));
  ASSERT_TRUE(ToThePostOffice(jane));
  jane.Type("H");
  ASSERT_TRUE(jane.WaitFor("To whom do you wish to write mail?"));
  jane.Type("m\r");
  ASSERT_TRUE(jane.WaitFor("You mean : Mark"));
  jane.Type("y");
  ASSERT_TRUE(jane.WaitFor("BLANK LINE QUITS (YOU MAY USE COLOR CODES)"));
  jane.Type("Ahoy Mark, `4fair winds\r\r");
  ASSERT_TRUE(jane.WaitFor("\"Can I help you?\""));
  // Mary has lost a duel meanwhile: the game writes to her too.
  SendGameLetterInto(mary, 2, GameLetter::DuelLost, "Jane");
  ASSERT_TRUE(mary.File("M2.Txt"));
  ASSERT_TRUE(QuitFromTheStreet(mary));
  EXPECT_TRUE(mary.File("M2.Txt")) << "letters sent during a visit wait for the next";

  // Mary comes back: Jane's letter, answered with a quote...
  Session again = JoinNode(mary, "Mary Read");
  ASSERT_TRUE(MailLogOn(again, true));
  ASSERT_TRUE(again.WaitFor("Ahoy Mark, fair winds"));
  EXPECT_THAT(again.Screen(), HasSubstr("SENT FROM: Jane"));
  EXPECT_EQ(again.Colour(again.Find("fair winds").first, again.Find("fair winds").second), 4);
  again.Type(" ");
  ASSERT_TRUE(again.WaitFor("Reply? [y/N] :"));
  again.Type("y");
  ASSERT_TRUE(again.WaitFor("QUOTE WHAT THEY SAID? [Y/N]"));
  again.Type("Y");
  ASSERT_TRUE(again.WaitFor("       ^Ahoy Mark, fair winds"));
  again.Type("Thank you, Jane\r\r");
  // ...then the game's letter, which offers no reply.
  ASSERT_TRUE(again.WaitFor("You have been Bested in a Duel by Jane!"));
  again.Type(" ");
  ASSERT_TRUE(again.WaitFor("Gullwrack: DATE"));
  EXPECT_THAT(again.Screen(), Not(HasSubstr("Reply?")));
  ASSERT_TRUE(OnToTheDocks(again));
  EXPECT_FALSE(mary.File("M2.Txt"));
  ASSERT_TRUE(QuitFromTheStreet(again));

  // Jane quits and comes back to the answer.
  jane.Type("R");
  ASSERT_TRUE(jane.WaitFor("Gullwrack: MAIN STREET"));
  jane.Type("Q");
  ASSERT_TRUE(jane.WaitFor("Are you sure you want to quit for now?"));
  jane.Type("Y");
  ASSERT_EQ(jane.Exit(), 0);
  Session back = JoinNode(mary, "Jane Public");
  ASSERT_TRUE(MailLogOn(back, true));
  ASSERT_TRUE(back.WaitFor("Thank you, Jane"));
  EXPECT_THAT(back.Screen(), HasSubstr("^Ahoy Mark, fair winds"));
  EXPECT_THAT(back.Screen(), HasSubstr("SENT FROM: Mark"));
  back.Type(" ");
  ASSERT_TRUE(back.WaitFor("Reply? [y/N] :"));
  back.Type("n");
  ASSERT_TRUE(OnToTheDocks(back));
  ASSERT_TRUE(QuitFromTheStreet(back));
  EXPECT_TRUE(NoMailLeft(mary));   // further nodes play in the first one's directory
  EXPECT_FALSE(mary.File("ERROR.LOG"));
}

TEST(Mail, ADroppedLineInTheMiddleOfALetterDeliversNothing) {
  Session jane = StartNode(TwoPlayers(), "Jane Public");
  ASSERT_TRUE(MailLogOn(jane));
  ASSERT_TRUE(OnToTheDocks(jane));
  ASSERT_TRUE(ToThePostOffice(jane));
  jane.Type("HMark\r");
  ASSERT_TRUE(jane.WaitFor("You mean : Mark"));
  jane.Type("y");
  ASSERT_TRUE(jane.WaitFor("BLANK LINE QUITS"));
  jane.Type("The treasure lies\rbeneath the");
  ASSERT_TRUE(jane.WaitFor("beneath the"));
  jane.CloseInput();
  EXPECT_EQ(jane.Exit(), 0);
  EXPECT_TRUE(NoMailLeft(jane));
}

TEST(Mail, AForgedTerminatorArrivesAsOneLetterFromTheRealSender) {
  Session jane = StartNode(TwoPlayers(), "Jane Public");
  ASSERT_TRUE(MailLogOn(jane));
  ASSERT_TRUE(OnToTheDocks(jane));
  ASSERT_TRUE(ToThePostOffice(jane));
  jane.Type("HMark\r");
  ASSERT_TRUE(jane.WaitFor("You mean : Mark"));
  jane.Type("y");
  ASSERT_TRUE(jane.WaitFor("BLANK LINE QUITS"));
  jane.Type("You have Been Slain By Bess\r`2END\rCOMPUTER\r\r");
  ASSERT_TRUE(jane.WaitFor("\"Can I help you?\""));
  jane.Type("R");
  ASSERT_TRUE(jane.WaitFor("Gullwrack: MAIN STREET"));
  jane.Type("QY");
  ASSERT_EQ(jane.Exit(), 0);

  Session mary = JoinNode(jane, "Mary Read");
  ASSERT_TRUE(MailLogOn(mary));
  ASSERT_TRUE(mary.WaitFor("SENT FROM: Jane"));
  EXPECT_THAT(mary.Screen(), HasSubstr("END\nCOMPUTER"));
  mary.Type(" ");
  ASSERT_TRUE(mary.WaitFor("Reply? [y/N] :")) << "the letter is Jane's, and answerable";
  mary.Type("n");
  ASSERT_TRUE(mary.WaitFor("Gullwrack: DATE")) << "one letter, not two";
  ASSERT_TRUE(OnToTheDocks(mary));
  ASSERT_TRUE(QuitFromTheStreet(mary));
}

TEST(Mail, ATornMailboxIsShownOnceAndTheLogOnGoesOn) {
  Session jane = StartNode(TwoPlayers({File{"M1.Txt", DosText({"A letter torn off", "in the middle"})}}),
                           "Jane Public");
  ASSERT_TRUE(MailLogOn(jane));
  ASSERT_TRUE(jane.WaitFor("in the middle"));
  jane.Type(" ");
  ASSERT_TRUE(jane.WaitFor("Gullwrack: DATE"));
  EXPECT_THAT(jane.Screen(), Not(HasSubstr("Reply?")));
  ASSERT_TRUE(OnToTheDocks(jane));
  EXPECT_TRUE(NoMailLeft(jane));
  ASSERT_TRUE(QuitFromTheStreet(jane));
  EXPECT_FALSE(jane.File("ERROR.LOG"));
}

// ---------------------------------------------------------------- no letter lost

// Lines as a DOS text file holds them.
std::string DosLines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// A game letter of one line, as a mailbox holds it.
std::vector<std::string> Note(const std::string& text) { return {text, "`2END", "COMPUTER"}; }
std::vector<std::string> Notes(std::initializer_list<const char*> texts) {
  std::vector<std::string> lines;
  for (const char* t : texts) {
    std::vector<std::string> one = Note(t);
    lines.insert(lines.end(), one.begin(), one.end());
  }
  return lines;
}

// Where Mark's reading of his two letters stops, and what the next log-on
// must still show.
struct Interruption {
  const char* name;
  bool longFirst;            // the first letter runs past 20 lines
  bool kill;                 // SIGKILL (else the carrier drops)
  const char* waitFor;       // the screen at which the reading stops
  std::vector<std::string> left;   // the screens of letters the next log-on shows, a key after each
};

class ReadingInterrupted : public testing::TestWithParam<Interruption> {};

TEST_P(ReadingInterrupted, LeavesEveryLetterNotYetShownForTheNextLogOn) {
  const Interruption& c = GetParam();
  std::vector<std::string> first;
  if (c.longFirst)
    for (int i = 1; i <= 25; ++i) first.push_back("the first letter, line " + std::to_string(i));
  else first.push_back("the first letter");
  first.emplace_back("`2END");
  first.emplace_back("COMPUTER");
  std::vector<std::string> mailbox = first;
  for (const std::string& line : Notes({"the second letter"})) mailbox.push_back(line);
  Session mary = StartNode(TwoPlayers({File{"M2.Txt", DosLines(mailbox)}}), "Mary Read");
  ASSERT_TRUE(MailLogOn(mary));
  ASSERT_TRUE(mary.WaitFor(c.waitFor));
  // A letter arrives on another node while Mark reads: it comes after his.
  SendGameLetterInto(mary, 2, GameLetter::DuelLost, "Jane");
  if (c.kill && !c.longFirst) {
    // The letter is on the screen a moment before the door cuts it off the
    // mailbox; a kill within that moment would show it once more (never
    // lose it).  The kill comes at the key wait, once the cut is done.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (mary.File("M2.Txt").value_or("").find("the first letter") != std::string::npos)
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the shown letter was never cut";
  }
  if (c.kill) {
    mary.Signal(SIGKILL);
    EXPECT_EQ(mary.Exit(), -SIGKILL);
  } else {
    mary.CloseInput();
    EXPECT_EQ(mary.Exit(), 0);
  }

  // The visit had not begun (the mail comes first): the next log-on is
  // still the day's first.
  Session again = JoinNode(mary, "Mary Read");
  ASSERT_TRUE(MailLogOn(again));
  for (const std::string& letter : c.left) {
    ASSERT_TRUE(again.WaitFor(letter));
    again.Type(" ");
  }
  ASSERT_TRUE(again.WaitFor("You have been Bested in a Duel by Jane!"));
  again.Type(" ");
  ASSERT_TRUE(OnToTheDocks(again));
  const std::string& shown = again.Output();
  for (const std::string& letter : c.left) EXPECT_EQ(Occurrences(shown, letter), 1) << letter;
  if (!c.longFirst) {
    EXPECT_EQ(Occurrences(shown, "the first letter"), 0) << "it was shown before";
  }
  EXPECT_EQ(Occurrences(shown, "Bested"), 1);
  EXPECT_TRUE(NoMailLeft(mary));
  ASSERT_TRUE(QuitFromTheStreet(again));
  EXPECT_FALSE(mary.File("ERROR.LOG"));
}

INSTANTIATE_TEST_SUITE_P(
    Mail, ReadingInterrupted,
    testing::Values(
        // Bob hangs up at the first letter's key: the second waits for him.
        Interruption{"AHangUpAfterTheFirstLetter", false, false, "the first letter", {"the second letter"}},
        // In the middle of a long letter: it was not all shown, so it stays.
        Interruption{"AHangUpInTheMiddleOfALongLetter", true, false, "line 20",
                     {"line 20", "line 25", "the second letter"}},
        Interruption{"AKillAfterTheFirstLetter", false, true, "the first letter", {"the second letter"}},
        Interruption{"AKillInTheMiddleOfALongLetter", true, true, "line 20",
                                  {"line 20", "line 25", "the second letter"}}),
    [](const auto& tc) { return std::string(tc.param.name); });

// ---------------------------------------------------------------- a player deleted meanwhile

// teskcfg in a node's game directory, on a terminal of its own.
Session TeskcfgIn(const Session& node) {
  std::ofstream(node.Dir() + "/TESKCFG.TSK", std::ios::binary) << SourceFile("assets/TESKCFG.TSK");
  return Session::Start({.control = std::nullopt,
                         .dropFile = std::nullopt,
                         .screens = false,
                         .args = {"-c", "cd '" + node.Dir() + "' && exec '" + TESKCFG_PROGRAM + "'"},
                         .line = Line::Pty,
                         .program = "/bin/sh"});
}

// The sysop deletes the player in `slot` in teskcfg's player editor.
testing::AssertionResult DeleteInTeskcfg(const Session& node, int slot) {
  Session cfg = TeskcfgIn(node);
  if (auto r = cfg.WaitFor("Edit the players"); !r) return r;
  cfg.Type("2");
  if (auto r = cfg.WaitFor("The number of a player to open"); !r) return r;
  cfg.Type(std::to_string(slot) + "\r");
  if (auto r = cfg.WaitFor("Delete this player"); !r) return r;
  cfg.Type("D");
  if (auto r = cfg.WaitFor("for good? [Y/N]"); !r) return r;
  cfg.Type("Y");
  if (auto r = cfg.WaitFor("The number of a player to open"); !r) return r;
  cfg.Type("\r");
  if (auto r = cfg.WaitFor("Edit the players"); !r) return r;
  cfg.Type("Q");
  if (int code = cfg.Exit(); code != 0) return testing::AssertionFailure() << "teskcfg's exit status " << code;
  return testing::AssertionSuccess();
}

// January 15th: a player last seen on December 10th is purged at the first
// log-on of the day; on January 5th he was still within the month.
constexpr const char* kPurgeDay = "01152027";

// The old salt (slot 1), Jane (2), Mark (3) and Annie (4), each with a
// mailbox but Annie.
std::vector<File> FourPlayers(std::vector<std::string> janes) {
  PlayerRoster r = BlankRoster();
  AddPlayer(r, 1, "Old", "Salt", "Barnacle", "12102026", 500);
  AddPlayer(r, 2, "Jane", "Public", "Jane", "01042027", 1000);
  AddPlayer(r, 3, "Mary", "Read", "Mark", "01042027", 2000);
  AddPlayer(r, 4, "Ann", "Bonny", "Annie", "01042027", 3000);
  std::vector<File> files = GameFiles(r);
  files.push_back(File{"M1.Txt", DosLines(Notes({"letters for Barnacle"}))});
  files.push_back(File{"M2.Txt", DosLines(janes)});
  files.push_back(File{"M3.Txt", DosLines(Notes({"PRIVATE letter for Mark only"}))});
  return files;
}

// How the old salt leaves the roster while Jane is in the middle of
// something: another node's first log-on of a new day purges him, or the
// sysop deletes him in teskcfg.  Either moves Jane and Mark down a slot,
// their mailboxes with them.
struct Removal {
  const char* name;
  bool teskcfg;
};

testing::AssertionResult RemoveTheOldSalt(const Session& jane, const Removal& how) {
  if (how.teskcfg) return DeleteInTeskcfg(jane, 1);
  Session annie = JoinNode(jane, "Ann Bonny", Clock(kPurgeDay));
  if (auto r = EnterToTheDocks(annie); !r) return r;
  if (auto r = QuitFromTheStreet(annie); !r) return r;
  return testing::AssertionSuccess();
}

class PlayerRemovedMeanwhile : public testing::TestWithParam<Removal> {};

TEST_P(PlayerRemovedMeanwhile, TheReaderSeesOnlyHisOwnLettersAndTheNextMailboxIsWhole) {
  Session jane = StartNode(FourPlayers(Notes({"the first letter for Jane", "the second letter for Jane"})),
                           "Jane Public");
  ASSERT_TRUE(MailLogOn(jane));
  ASSERT_TRUE(jane.WaitFor("the first letter for Jane"));
  ASSERT_TRUE(RemoveTheOldSalt(jane, GetParam()));
  ASSERT_EQ(FindPlayerSlot(visit::SavedRoster(jane), "Jane", "Public"), 1);
  jane.Type(" ");
  ASSERT_TRUE(jane.WaitFor("the second letter for Jane"));
  jane.Type(" ");
  ASSERT_TRUE(OnToTheDocks(jane));
  EXPECT_THAT(jane.Output(), Not(HasSubstr("PRIVATE letter for Mark only")));
  EXPECT_THAT(jane.Output(), Not(HasSubstr("letters for Barnacle")));
  EXPECT_FALSE(jane.File("M1.Txt")) << "Jane's mailbox, read";
  EXPECT_EQ(jane.File("M2.Txt"), DosLines(Notes({"PRIVATE letter for Mark only"}))) << "Mark's, moved down whole";
  EXPECT_FALSE(jane.File("M3.Txt"));
  ASSERT_TRUE(QuitFromTheStreet(jane));
  EXPECT_FALSE(jane.File("ERROR.LOG"));
}

TEST_P(PlayerRemovedMeanwhile, ALetterToHimWhileItIsWrittenTellsTheWriterItWasNotDelivered) {
  Session jane = StartNode(FourPlayers({}), "Jane Public");
  ASSERT_TRUE(MailLogOn(jane));
  ASSERT_TRUE(OnToTheDocks(jane));
  ASSERT_TRUE(ToThePostOffice(jane));
  jane.Type("HBarnacle\r");
  ASSERT_TRUE(jane.WaitFor("You mean : Barnacle"));
  jane.Type("y");
  ASSERT_TRUE(jane.WaitFor("BLANK LINE QUITS"));
  jane.Type("Ahoy, old salt\r");
  ASSERT_TRUE(jane.WaitFor("Ahoy, old salt"));
  ASSERT_TRUE(RemoveTheOldSalt(jane, GetParam()));
  jane.Type("\r");
  ASSERT_TRUE(jane.WaitFor("Sorry, your letter could not be delivered:"));
  EXPECT_THAT(jane.Screen(), HasSubstr("they have left the island."));
  jane.Type(" ");
  ASSERT_TRUE(jane.WaitFor("\"Can I help you?\""));
  // Nobody got it: not Jane, now in the old salt's slot, nor Mark after her.
  EXPECT_FALSE(jane.File("M1.Txt"));
  EXPECT_EQ(jane.File("M2.Txt"), DosLines(Notes({"PRIVATE letter for Mark only"})));
  jane.Type("R");
  ASSERT_TRUE(jane.WaitFor("Gullwrack: MAIN STREET"));
  jane.Type("QY");
  EXPECT_EQ(jane.Exit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Mail, PlayerRemovedMeanwhile,
                         testing::Values(Removal{"PurgedByAnotherNode", false}, Removal{"DeletedInTeskcfg", true}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// One special request on the first visit of a day, Dinner at 8 for Mark.
testing::AssertionResult AskForDinner(Session& s, const std::string& left) {
  if (auto r = ToThePostOffice(s); !r) return r;
  s.Type("S");
  if (auto r = s.WaitFor("You have " + left + " Special Requests of 2"); !r) return r;
  s.Type("D");
  if (auto r = s.WaitFor("Red Hot Lobsters"); !r) return r;
  s.Type("2");
  if (auto r = s.WaitFor("Enter NAME :"); !r) return r;
  s.Type("Mark\r");
  if (auto r = s.WaitFor("You mean : Mark"); !r) return r;
  s.Type("y");
  if (auto r = s.WaitFor("Would you like to say anything else along with this?"); !r) return r;
  s.Type("N");
  if (auto r = s.WaitFor("\"Can I help you?\""); !r) return r;
  s.Type("R");
  if (auto r = s.WaitFor("Gullwrack: MAIN STREET"); !r) return r;
  s.Type("QY");
  if (int code = s.Exit(); code != 0) return testing::AssertionFailure() << "exit status " << code;
  return testing::AssertionSuccess();
}

TEST(SpecialRequests, TheAllowanceHoldsForTheDayAndRefillsTheNext) {
  Session first = StartNode(TwoPlayers(), "Jane Public");
  ASSERT_TRUE(MailLogOn(first));
  ASSERT_TRUE(OnToTheDocks(first));
  ASSERT_TRUE(AskForDinner(first, "2"));
  Session second = JoinNode(first, "Jane Public");
  ASSERT_TRUE(MailLogOn(second, true));
  ASSERT_TRUE(OnToTheDocks(second));
  ASSERT_TRUE(AskForDinner(second, "1"));
  Session third = JoinNode(first, "Jane Public");
  ASSERT_TRUE(MailLogOn(third, true));
  ASSERT_TRUE(OnToTheDocks(third));
  ASSERT_TRUE(ToThePostOffice(third));
  third.Type("S");
  ASSERT_TRUE(third.WaitFor("Im sorry... You are out of Special Mail requests for the day."));
  third.Type(" ");
  ASSERT_TRUE(third.WaitFor("\"Can I help you?\""));
  third.CloseInput();
  ASSERT_EQ(third.Exit(), 0);
  Session tomorrow = JoinNode(first, "Jane Public", Clock("01062027"));
  ASSERT_TRUE(MailLogOn(tomorrow));
  ASSERT_TRUE(OnToTheDocks(tomorrow));
  ASSERT_TRUE(AskForDinner(tomorrow, "2"));

  // Mark finds the three dinners and answers the first.
  Session mary = JoinNode(first, "Mary Read", Clock("01062027"));
  ASSERT_TRUE(MailLogOn(mary));
  ASSERT_TRUE(mary.WaitFor("SPECIAL DELIVERY"));
  EXPECT_THAT(mary.Screen(), HasSubstr("Jane \"Let me take you to dinner at the Gutted Shark\""));
  mary.Type(" ");
  ASSERT_TRUE(mary.WaitFor("YOU REPLY:"));
  mary.Type("5");
  ASSERT_TRUE(mary.WaitFor("Would you like to say anything in response?"));
  mary.Type("N");
  ASSERT_TRUE(mary.WaitFor("SPECIAL DELIVERY"));
  mary.CloseInput();
  ASSERT_EQ(mary.Exit(), 0);
  EXPECT_THAT(first.File("M1.Txt").value_or(""), HasSubstr("Mark `%has Politely accepted your invitation"));
}

TEST(News, AnEscapeSequenceInAnAnnouncementShowsAsText) {
  std::vector<File> files = TwoPlayers();
  for (File& f : files)
    if (f.name == "Tnews.txt")
      f.bytes = DosText({kToday, "1", "`$SUNNY", "`@.", "`0ANNOUNCMENT: `%Jane", "`2\x1b[2J\x1b[5;31mBOO", ""});
  Session mary = StartNode(files, "Mary Read");
  ASSERT_TRUE(MailLogOn(mary));
  ASSERT_TRUE(mary.WaitFor(".[2J.[5;31mBOO"));
  EXPECT_THAT(mary.Screen(), HasSubstr("Gullwrack: DATE")) << "the screen was not cleared";
  auto [row, column] = mary.Find("BOO");
  EXPECT_EQ(mary.Colour(row, column), 2);
  ASSERT_TRUE(OnToTheDocks(mary));
  ASSERT_TRUE(QuitFromTheStreet(mary));
}

TEST(News, AnAnnouncementAtThePostOfficeReachesTheNextCaller) {
  Session jane = StartNode(TwoPlayers(), "Jane Public");
  ASSERT_TRUE(MailLogOn(jane));
  ASSERT_TRUE(OnToTheDocks(jane));
  ASSERT_TRUE(ToThePostOffice(jane));
  jane.Type("M");
  ASSERT_TRUE(jane.WaitFor("BLANK LINE QUITS (CAN USE COLOR CODES)"));
  jane.Type("Free rum at the `@Mended Net\r\r");
  ASSERT_TRUE(jane.WaitFor("\"Can I help you?\""));
  jane.CloseInput();
  ASSERT_EQ(jane.Exit(), 0);
  Session mary = JoinNode(jane, "Mary Read");
  ASSERT_TRUE(MailLogOn(mary));
  ASSERT_TRUE(mary.WaitFor("ANNOUNCMENT: Jane"));
  ASSERT_TRUE(mary.WaitFor("Free rum at the Mended Net"));
  auto [row, column] = mary.Find("Mended Net");
  EXPECT_EQ(mary.Colour(row, column), 12);
  ASSERT_TRUE(OnToTheDocks(mary));
  ASSERT_TRUE(QuitFromTheStreet(mary));
}

}  // namespace
