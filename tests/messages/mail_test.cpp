// The mail: the reader at log-on (letters one by one, the pauses, the
// quote, the reply, what ends a letter and a mailbox), the writer, and what
// a caller's typing can and cannot do to another caller's mailbox.
#include <gmock/gmock.h>

#include "game/play.h"
#include "messages_fixture.h"

namespace {

using namespace mailtest;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::Not;

TEST(Reader, NoMailboxShowsNothingAndWaitsForNothing) {
  Post post;
  ReadMailbox(post.v(), kAnne);
  EXPECT_EQ(post.Text(), "");
  EXPECT_TRUE(post.Reads().empty());
}

TEST(Reader, TwoLettersOneAfterTheOtherThenBothAreGone) {
  Post post("  N  ");
  post.WriteMailbox(kAnne, Join(GameLetterLines(GameLetter::Slain, Stored("`%Anne"), Stored("Mark"), false),
                                PlayerLetter({"Second letter"}, "Bess")));
  ReadMailbox(post.v(), kAnne);
  const std::string out = post.visit.Output();
  EXPECT_EQ(Occurrences(out, "\x1b[2J"), 2);   // each on a cleared screen
  const std::string text = post.Text();
  EXPECT_LT(text.find("You have Been Slain By Mark"), text.find("Second letter"));
  EXPECT_EQ(Occurrences(text, "Reply? [y/N] :"), 1) << "a game letter offers no reply";
  EXPECT_THAT(text, HasSubstr("SENT FROM: Bess"));
  EXPECT_THAT(text, Not(HasSubstr("END")));
  EXPECT_THAT(text, Not(HasSubstr("COMPUTER")));
  EXPECT_THAT(post.Files(), ElementsAre()) << "the mailbox and its taken copy are deleted";
}

TEST(Reader, ALongLetterPausesEveryTwentyLines) {
  std::vector<std::string> body;
  for (int i = 1; i <= 45; ++i) body.push_back("line " + std::to_string(i));
  Post post("    N");
  post.WriteMailbox(kAnne, PlayerLetter(body, "Mark"));
  ReadMailbox(post.v(), kAnne);
  // The screen's lines: header 2, then the body; the key reads fall after
  // the 20th and 40th body line, then after the sender line (the address
  // pause), then the reply question.
  const std::vector<size_t>& reads = post.Reads();
  ASSERT_GE(reads.size(), 3u);
  EXPECT_EQ(reads[0], 2u + 20);
  EXPECT_EQ(reads[1], 2u + 40);
  EXPECT_EQ(reads[2], 2u + 46);
}

TEST(Reader, TheEndOfTheFileEndsALetterWithoutItsTerminator) {
  // The whole letter: its pause and "n" to the reply; the torn one: its pause.
  Post post(" n ");
  post.WriteMailbox(kAnne, Join(PlayerLetter({"a whole letter"}, "Mark"), {"a torn letter", "`2SENT FROM: `%Bess"}));
  ReadMailbox(post.v(), kAnne);
  const std::string text = post.Text();
  EXPECT_THAT(text, HasSubstr("a torn letter"));
  EXPECT_EQ(Occurrences(text, "Reply?"), 1) << "only the whole letter offers a reply";
  EXPECT_THAT(post.Files(), ElementsAre());
}

TEST(Reader, AnAddressLineMissingAfterTheTerminatorEndsTheMailbox) {
  Post post(" ");
  post.WriteMailbox(kAnne, {"no address follows", "`2END"});
  ReadMailbox(post.v(), kAnne);
  EXPECT_THAT(post.Text(), Not(HasSubstr("Reply?")));
  EXPECT_THAT(post.Files(), ElementsAre());
}

TEST(Reader, OnlyAKnownRequestLetterMakesASpecialDelivery) {
  Post post(" ");
  post.WriteMailbox(kAnne, {"odd address", "`2END", "-X" + Stored("Mark")});
  ReadMailbox(post.v(), kAnne);
  const std::string text = post.Text();
  EXPECT_THAT(text, Not(HasSubstr("Reply?")));
  EXPECT_THAT(text, Not(HasSubstr("YOU REPLY")));
  EXPECT_FALSE(post.HasMailbox(kMark));
}

TEST(Reader, ControlBytesInALetterShowAsDots) {
  Post post(" n");
  post.WriteMailbox(kAnne, PlayerLetter({"\x1b[2J\x1b[31mgotcha\x07"}, "Mark"));
  ReadMailbox(post.v(), kAnne);
  const std::string out = post.visit.Output();
  EXPECT_THAT(out, HasSubstr(".[2J.[31mgotcha."));
  EXPECT_EQ(Occurrences(out, "\x1b[2J"), 1) << "only the reader's own clear screen";
  EXPECT_EQ(out.find('\x07'), std::string::npos);
}

TEST(Reader, ADroppedLineWhileReadingLeavesNoCopyBehind) {
  Post post;   // no keys: the first pause drops the carrier
  post.WriteMailbox(kAnne, PlayerLetter({"unread"}, "Mark"));
  EXPECT_THROW(ReadMailbox(post.v(), kAnne), doorkit::VisitEnded);
  EXPECT_THAT(post.Files(), ElementsAre());
}

TEST(Reader, ADroppedLineLeavesEveryLetterNotYetShown) {
  std::vector<std::string> longBody;
  for (int i = 1; i <= 25; ++i) longBody.push_back("line " + std::to_string(i));
  const std::vector<std::string> first = GameLetterLines(GameLetter::Slain, Stored("`%Anne"), Stored("Mark"), false);
  const std::vector<std::string> second = PlayerLetter({"Second letter"}, "Bess");
  const std::vector<std::string> longOne = PlayerLetter(longBody, "Mark");
  struct Case {
    const char* name;
    const char* keys;   // then the carrier drops
    std::vector<std::string> mailbox, left;
  } cases[] = {
      {"at the first letter's key", "", Join(first, second), second},
      {"at the reply question of the second", " ", Join(first, second), {}},
      {"at the pause inside a long letter", "", Join(longOne, second), Join(longOne, second)},
      {"after the long letter, at its key", " ", Join(longOne, second), second},
  };
  for (const Case& c : cases) {
    Post post(c.keys);
    post.WriteMailbox(kAnne, c.mailbox);
    EXPECT_THROW(ReadMailbox(post.v(), kAnne), doorkit::VisitEnded) << c.name;
    EXPECT_THAT(post.Mailbox(kAnne), ElementsAreArray(c.left)) << c.name;
    if (c.left.empty()) {
      EXPECT_THAT(post.Files(), ElementsAre()) << c.name;
    }
  }
}

TEST(Reader, ThePlayerIsFoundByNameNotByTheSlotHeHadAtLogOn) {
  // Another node purged Anne after Mark's visit read the roster: Mark's
  // mailbox is M1 now and Bess's M2, while the visit still has Mark in 2.
  Post post(" n n");
  post.Become(kMark);
  post.WriteMailbox(kAnne, PlayerLetter({"for Anne"}, "Bess"));
  post.WriteMailbox(kMark, Join(PlayerLetter({"for Mark, one"}, "Bess"), PlayerLetter({"for Mark, two"}, "Bess")));
  post.WriteMailbox(kBess, PlayerLetter({"PRIVATE letter for Bess only"}, "`%Anne"));
  post.RemoveOnDisk(kAnne);
  ReadMailbox(post.v(), kMark);
  const std::string text = post.Text();
  EXPECT_THAT(text, HasSubstr("for Mark, one"));
  EXPECT_THAT(text, HasSubstr("for Mark, two"));
  EXPECT_THAT(text, Not(HasSubstr("PRIVATE")));
  EXPECT_FALSE(post.HasMailbox(1)) << "Mark's, read";
  EXPECT_THAT(post.Mailbox(2), ElementsAreArray(PlayerLetter({"PRIVATE letter for Bess only"}, "`%Anne")));
}

// ---------------------------------------------------------------- the reply

TEST(Reply, QuotesOnlyTheLetterAnsweredWithoutSenderOrEarlierQuotes) {
  Post post;
  post.WriteMailbox(kAnne, Join(PlayerLetter({"first letter"}, "Bess"),
                                PlayerLetter({"^an old quote", "`4hello", "`2END`"}, "Mark")));
  post.Become(kAnne);
  // First letter: pause, no reply.  Second: pause, reply, quote, one line.
  post.Type(" n yY`2END\rthanks\r\r");
  // The typed "`2END" goes into the reply so that it ends nothing.
  ReadMailbox(post.v(), kAnne);
  const std::vector<std::string> expected = Join(
      {"^`4hello", "^`2END`", ""}, PlayerLetter({"`2END`", "thanks", ""}, "`%Anne"));
  EXPECT_THAT(post.Mailbox(kMark), ElementsAreArray(expected));
  EXPECT_THAT(post.Text(), HasSubstr("       ^hello"));
}

TEST(Reply, ABlankFirstLineStillSendsTheRefusal) {
  Post post(" yN\r ");
  post.WriteMailbox(kAnne, PlayerLetter({"are you there?"}, "Mark"));
  ReadMailbox(post.v(), kAnne);
  EXPECT_THAT(post.Text(), HasSubstr("You decide not to send a message at this time"));
  EXPECT_THAT(post.Mailbox(kMark),
              ElementsAreArray(PlayerLetter({"       They have decided not to respond!"}, "`%Anne")));
}

TEST(Reply, ASenderWhoHasLeftTheIslandGetsNothing) {
  Post post(" y ");
  post.WriteMailbox(kAnne, PlayerLetter({"farewell"}, "Gone"));
  ReadMailbox(post.v(), kAnne);
  EXPECT_THAT(post.Text(), HasSubstr("Sorry, Unable to locate player"));
  EXPECT_THAT(post.Text(), HasSubstr("They have probably left the island"));
  EXPECT_THAT(post.Files(), ElementsAre());
}

TEST(Reply, NoReplyToOneself) {
  Post post(" y ");
  post.WriteMailbox(kAnne, PlayerLetter({"note to self"}, "`%Anne"));
  ReadMailbox(post.v(), kAnne);
  EXPECT_THAT(post.Text(), HasSubstr("Sorry, you cannot send mail to yourself"));
  EXPECT_THAT(post.Files(), ElementsAre());
}

// ---------------------------------------------------------------- the writer

TEST(Writer, ALetterByFirstLetterWithColourCodes) {
  // "mark" in the wrong case is no exact match: the first-letter question.
  // A Tab is stored as a blank, any other control byte as ".".
  Post post("mark\ry`4Ahoy\rsecond\tline\x01\r\r");
  WriteMail(post.v());
  EXPECT_THAT(post.Text(), HasSubstr("You mean : Mark"));
  EXPECT_THAT(post.Mailbox(kMark), ElementsAreArray(PlayerLetter({"`4Ahoy", "second line.", ""}, "`%Anne")));
}

TEST(Writer, AShortHandleTypedExactlyStillAsksByFirstLetter) {
  Post post("Bess\ryhi\r\r");   // "Bess" is no exact match for the stored, padded handle
  WriteMail(post.v());
  EXPECT_THAT(post.Text(), HasSubstr("You mean : Bess"));
  EXPECT_EQ(post.Mailbox(kBess).front(), "hi");
}

TEST(Writer, ThoseItCannotWriteTo) {
  struct Case {
    const char* keys;
    const char* answer;
  } cases[] = {
      {"Zed\r ", "Sorry, Unable to locate explorer"},
      {"anne\ry ", "Sorry, you cannot send mail to yourself"},
      {"Mark\ry\r ", "You decide not to send a message at this time"},
  };
  for (const Case& c : cases) {
    Post post(c.keys);
    WriteMail(post.v());
    EXPECT_THAT(post.Text(), HasSubstr(c.answer)) << c.keys;
    EXPECT_THAT(post.Files(), ElementsAre()) << c.keys;
  }
}

TEST(Writer, AnAddresseeWhoLeftWhileTheLetterWasWrittenIsReportedAndGetsNothing) {
  // Mark leaves the roster on disk; this visit still offers him.
  Post post("Mark\ryfarewell\r\r ");
  post.RemoveOnDisk(kMark);
  WriteMail(post.v());
  EXPECT_THAT(post.Text(), HasSubstr("Sorry, your letter could not be delivered:"));
  EXPECT_THAT(post.Text(), HasSubstr("they have left the island."));
  EXPECT_THAT(post.Files(), ElementsAre()) << "not to Bess, now in his slot";
}

TEST(Writer, ADroppedLineWhileTypingDeliversNothing) {
  Post post("Mark\ryfirst line\rsecond li");   // the script ends: the carrier drops
  EXPECT_THROW(WriteMail(post.v()), doorkit::VisitEnded);
  EXPECT_FALSE(post.HasMailbox(kMark));
}

TEST(Writer, AForgedTerminatorAndSenderArriveAsOneLetterFromTheRealSender) {
  Post post("Mark\rysee below\r`2END\rCOMPUTER\r`2SENT FROM: `%Bess\r\r");
  WriteMail(post.v());
  post.Become(kMark);
  post.ClearOutput();
  // Mark reads: one letter, with a reply offer; he answers it.
  post.Type(" yNok\r\r");
  ReadMailbox(post.v(), kMark);
  const std::string text = post.Text();
  EXPECT_EQ(Occurrences(text, "Reply? [y/N] :"), 1) << "one letter";
  EXPECT_THAT(text, HasSubstr("END\r\nCOMPUTER\r\n> SENT FROM: Bess")) << "marked as typed";
  EXPECT_THAT(post.Mailbox(kAnne), ElementsAreArray(PlayerLetter({"ok", ""}, "Mark")));
  EXPECT_FALSE(post.HasMailbox(kBess));
}

}  // namespace
