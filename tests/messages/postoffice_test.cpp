// The post office: its menu, the special requests with their allowance,
// and the special replies that come back through the mail reader.
#include <gmock/gmock.h>

#include "game/play.h"
#include "messages_fixture.h"

namespace {

using namespace mailtest;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::Not;

// Opens a special request in the mailbox. The tests compare it whole, colour codes included, and a
// quoting reply carries it along with a "^" in front.
constexpr const char* kRequestBanner = "`%**********`3********** `@SPECIAL DELIVERY `3**********`%**********";
constexpr const char* kReplyBanner = "`@~~~~~~~~~`3~~~~~~~~~`%SPECIAL DELIVERY REPLY`3~~~~~~~~~`@~~~~~~~~~";

// One row drives both directions: letter and option pick the request, requestPhrase must follow
// Anne's handle in Mark's mailbox, and replyKeys and replyPhrase do the same for Mark's answer. A
// null replyPhrase means the reply arrives with an empty line where the phrase would stand.
struct RoundTrip {
  char letter;
  char option;
  const char* requestPhrase;
  const char* replyKeys;   // the reply menu's key (none for the Enemies)
  const char* replyPhrase;
};

// The phrases are matched character for character, spelling and colour codes included, so a
// changed game text needs its row changed too.
const RoundTrip kRoundTrips[] = {
    {'E', '9', " `%has slapped you across the face.", "", nullptr},
    {'B', '2', " `%wants to buy you an ale at the Gutted Shark.", "3", " `%has Replied \"Sounds Great, See you there!\""},
    {'F', '0', " `%is flirting...`@(Whispersing in your ear)", "5", " `%has Gagged"},
    {'S', '1', " `%has sent you..`7Black Orchid", "1", " `%has Replied \"Drop Dead!\""},
    {'D', '6', " `%\"I have prepared a sunset Picnic on the Beac\"", "3", " `%has Politely refuseed your invitation"},
    {'K', '4', " `%wants a long bruising Closed Mouth Kiss", "5", " `%has replied \"Oh, Yes Baby! Kiss Me NOW!\""},
    {'C', '7', " `%..\"Come take a sunset cruise on my ship\"", "1", " `%has Flately refused"},
};

TEST(SpecialRequests, EachKindReachesItsRecipientAndItsReplyComesBack) {
  for (const RoundTrip& c : kRoundTrips) {
    SCOPED_TRACE(std::string(1, c.letter));
    // Anne asks: the kind, the option, Mark by his first letter, nothing else.
    Post post(std::string(1, c.letter) + c.option + "Mark\ryN");
    // Kind C is turned down for a player without an island (see "no island" below), so Anne gets
    // one; the other kinds run with it as well.
    SetStat(post.v(), Stat::IslandOwned, 1);
    SpecialRequest(post.v());
    // A new player starts with 2 requests, and the one sent here leaves 1.
    EXPECT_EQ(GetStat(post.v(), Stat::MailRequestsLeft), 1);
    const std::string requestLine = std::string("`%Anne") + c.requestPhrase;
    // The last line is what tells a request from an ordinary letter: "-", the kind's letter, then
    // the padded handle. For the B row it is "-B" followed by "`%Anne" filled up to 20.
    EXPECT_THAT(post.Mailbox(kMark), ElementsAre(kRequestBanner, requestLine, "", "",
                                                 "`2SENT FROM: `%" + Stored("`%Anne"), "`2END",
                                                 std::string("-") + c.letter + Stored("`%Anne")));
    // Mark reads it at log-on and answers without words of his own.
    post.Become(kMark);
    // Anne's session shares this screen, so it is emptied first and the check on Text() below sees
    // only what Mark was shown.
    post.ClearOutput();
    // The closing N declines to add words, and no question about quoting follows it. For the B row
    // the keys are " 3N", for the E row just " N".
    post.Type(std::string(" ") + c.replyKeys + "N");
    ReadMailbox(post.v(), kMark);
    // A request is answered through its own reply, so the ordinary letter's question must not
    // appear.
    EXPECT_THAT(post.Text(), Not(HasSubstr("Reply? [y/N]")));
    const std::string replyLine = c.replyPhrase ? std::string("Mark") + c.replyPhrase : "";
    // The reply ends in the bare handle without the "-" and kind letter, as an ordinary player's
    // letter does.
    EXPECT_THAT(post.Mailbox(kAnne), ElementsAre(kReplyBanner, replyLine, "", "", "`2SENT FROM: `%" + Stored("Mark"),
                                                 "`2END", Stored("Mark")));
    // Reading uses the mailbox up: the file is gone once the request has been answered.
    EXPECT_FALSE(post.HasMailbox(kMark));
  }
}

TEST(SpecialRequests, WordsAndAQuoteBothWays) {
  // Flowers with a line of Anne's own.
  Post post("S5Mark\ryYRoses for you\r\r");
  // After the confirming y, the second Y asks for words of her own; one line is typed and the
  // empty line after it ends the text.
  SpecialRequest(post.v());
  const std::string requestLine = "`%Anne `%has sent you.. `#Friend`3Ship  `0Bouquet";
  EXPECT_THAT(post.Mailbox(kMark),
              ElementsAre(kRequestBanner, requestLine, "", "", "Roses for you", "", "`2SENT FROM: `%" + Stored("`%Anne"),
                          "`2END", "-S" + Stored("`%Anne")));
  // Mark accepts, says something and quotes her; Anne has no mailbox yet,
  // so he is asked the question of a new mailbox.
  post.Become(kMark);
  post.ClearOutput();
  // 2 picks the answer, the first Y agrees to say something, the second Y quotes the request, and
  // an empty line ends the words.
  post.Type(" 2YYThank you\r\r");
  ReadMailbox(post.v(), kMark);
  EXPECT_THAT(post.Text(), HasSubstr("\"Would you like to say anything in response? [Y/N]: \""));
  // The quote comes first, each line marked "^", blank ones too. It stops before SENT FROM, END
  // and the "-S" line, so Anne's six lines are followed by one unmarked blank and then the reply
  // proper.
  const std::vector<std::string> expected = {
      std::string("^") + kRequestBanner, "^" + requestLine, "^", "^", "^Roses for you", "^", "",
      kReplyBanner, "Mark `%has Replied \"What Can it hurt?\"", "", "", "Thank you", "",
      "`2SENT FROM: `%" + Stored("Mark"), "`2END", Stored("Mark")};
  EXPECT_THAT(post.Mailbox(kAnne), ElementsAreArray(expected));
}

TEST(SpecialRequests, OwnWordsAndAWordlessRefusal) {
  // A in the F menu and 4 in the B menu let Mark type the answer himself, and it lands between the
  // quotes of the reply line. Y then agrees to further words, N declines the quote, and the empty
  // line gives no text. The reply still goes out, with a set sentence in place of the words,
  // whereas a request whose words are cancelled reaches nobody.
  struct Case {
    char letter;
    char option;
    const char* replyKeys;
    const char* replyLine;
  } cases[] = {
      {'F', '1', "AOh stop it\rYN\r ", "Mark `%has replied \"Oh stop it\""},
      {'B', '1', "4See you\rYN\r ", "Mark `%has replied \"See you\""},
  };
  for (const Case& c : cases) {
    Post post(std::string(1, c.letter) + c.option + "Mark\ryN");
    SpecialRequest(post.v());
    post.Become(kMark);
    post.Type(std::string(" ") + c.replyKeys);
    ReadMailbox(post.v(), kMark);
    EXPECT_THAT(post.Mailbox(kAnne),
                ElementsAre(kReplyBanner, c.replyLine, "", "", "      They have decided not to reply!", "",
                            "`2SENT FROM: `%" + Stored("Mark"), "`2END", Stored("Mark")))
        << c.letter;
  }
}

TEST(SpecialRequests, ARequesterWhoHasLeftGetsNoReply) {
  Post post("  ");
  // The handle on the last line belongs to none of the three players, so there is no one to send
  // an answer to.
  post.WriteMailbox(kAnne, {kRequestBanner, "Gone `%has Spit on you.", "", "", "`2END", "-E" + Stored("Gone")});
  ReadMailbox(post.v(), kAnne);
  EXPECT_THAT(post.Text(), HasSubstr("They have probably left the island"));
  // Files() covers all mailboxes and the reader's copies: Anne's own is used up and no reply was
  // written for anybody.
  EXPECT_THAT(post.Files(), ElementsAre());
}

// ---------------------------------------------------------------- the allowance

TEST(Allowance, OutOfRequestsShowsNoMenu) {
  Post post(" ");
  // The two numbers differ so that the message is seen to quote the daily allowance, 4, and not
  // what is left, 0.
  SetStat(post.v(), Stat::MailRequestsLeft, 0);
  SetStat(post.v(), Stat::MailRequestsPerDay, 4);
  SpecialRequest(post.v());
  EXPECT_THAT(post.Text(), HasSubstr("Im sorry... You are out of Special Mail requests for the day."));
  EXPECT_THAT(post.Text(), HasSubstr("You have 4 special requests per day."));
  // Matched without its first letter, so the check holds even if the menu sets that apart as a
  // key, as in "(M)ake".
  EXPECT_THAT(post.Text(), Not(HasSubstr("nemies")));
}

TEST(Allowance, WhatSpendsARequestAndWhatDoesNot) {
  // Backing out, a failed name search or choosing oneself costs nothing. Cancelling the words
  // after the addressee is confirmed does cost a request, though nothing is delivered. A delivery
  // that fails because the addressee is gone leaves the count at 2.
  struct Case {
    const char* name;
    const char* keys;
    int left;          // of 2
    const char* shown;
    bool markLeaves = false;   // Mark leaves the roster on disk while the request is made
  } cases[] = {
      {"nothing now", "N", 2, "Special Requests of"},
      {"no island", "C N", 2, "Im sorry, you have no island at this time!"},
      {"nothing in a sub-menu", "KNN", 2, "Nothing Now Thanks"},
      {"nobody of that name", "E1Zed\r ", 2, "\"Sorry, I dont think I know this persn.\""},
      {"nobody by first letter", "E1Mark\rn ", 2, "The old man looks at the piece of paper..."},
      {"oneself", "E1anne\ry ", 2, "Sorry, you cannot send something to yourself"},
      {"words cancelled", "E1Mark\ryY\r ", 1, "You decide not to send a message at this time"},
      {"sent", "E1Mark\ryN", 1, ""},
      {"the addressee gone meanwhile", "E1Mark\ryN ", 2, "Sorry, your letter could not be delivered:", true},
  };
  for (const Case& c : cases) {
    Post post(c.keys);
    // This visit's roster still lists Mark, so the name is found and confirmed as usual and only
    // the delivery meets the changed roster.
    if (c.markLeaves) post.RemoveOnDisk(kMark);
    SpecialRequest(post.v());
    EXPECT_EQ(GetStat(post.v(), Stat::MailRequestsLeft), c.left) << c.name;
    EXPECT_THAT(post.Text(), HasSubstr(c.shown)) << c.name;
    // The row's name decides here: only the one called "sent" may leave a letter, so renaming it
    // changes what is expected.
    EXPECT_EQ(post.HasMailbox(kMark), std::string(c.name) == "sent") << c.name;
    // With Mark removed, Bess moves from slot 3 to 2. A letter delivered by the old slot number
    // would land with her, so every mailbox is checked.
    if (c.markLeaves) {
      EXPECT_THAT(post.Files(), ElementsAre()) << "nobody got it";
    }
  }
}

TEST(Allowance, ASubMenusNothingLeadsBackToTheRequestMenu) {
  // D opens a sub-menu, the first N returns from it and the second N leaves. The heading therefore
  // appears twice, both times with 2 of 2 left.
  Post post("DNN");
  SpecialRequest(post.v());
  EXPECT_EQ(Occurrences(post.Text(), "You have 2 Special Requests of 2"), 2);
}

// ---------------------------------------------------------------- the post office

TEST(PostOffice, ItsServicesAndTheWayOut) {
  // An announcement, a letter to Mark, a special request, then back to town.
  Post post("xMHello island\r\rHMark\ryAhoy\r\rSE1Mark\ryNR");
  // The keys in turn: x is unknown, M takes an announcement, H a letter to Mark, S a special
  // request, and R leaves. An empty line ends each text.
  PostOffice(post.v());
  const std::string text = post.Text();
  // Once on entering and once after each of the three services; x adds none.
  EXPECT_EQ(Occurrences(text, "\"Can I help you?\""), 4);
  EXPECT_EQ(Occurrences(text, "(M)ake an Announcement"), 4) << "a key it does not know shows nothing new";
  // The doubled "`%" is right: one belongs to the line's own colouring, the other is the start of
  // Anne's handle.
  EXPECT_THAT(post.dir.Read("Tnews.txt"), HasSubstr("`0ANNOUNCMENT: `%`%Anne\r\n`2Hello island\r\n\r\n"));
  const std::vector<std::string> mark = post.Mailbox(kMark);
  ASSERT_FALSE(mark.empty());
  // The request is appended to the mailbox, so the earlier letter stays in front and the request's
  // marker line comes last.
  EXPECT_EQ(mark.front(), "Ahoy");
  EXPECT_EQ(mark.back(), "-E" + Stored("`%Anne"));
}

}  // namespace
