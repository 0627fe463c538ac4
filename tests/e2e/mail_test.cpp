// Mail between nodes, through the real door: a letter written on one node
// while its addressee plays on another, read and answered at the next
// log-on; a game letter sent the way the fights will send it; a dropped
// line in the middle of a letter; a torn mailbox; the special requests'
// daily allowance across visits; and hostile bytes in the news.
#include <unistd.h>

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
