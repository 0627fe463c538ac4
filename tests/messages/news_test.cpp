// The news as players make and read it: the announcement and the news
// read on request.
#include <gmock/gmock.h>

#include "messages_fixture.h"

namespace {

using namespace mailtest;
using testing::HasSubstr;
using testing::Not;

// Runs the announcement writer and the news reader on real files in a temporary directory and
// checks the screen as well as the bytes on disk. Keys are typed ahead through Post, so their
// order has to follow the prompts. The announcement tests seed Tnews.txt with this text and
// compare the whole file afterwards, which also shows that the old news stays in front.
const std::string kToday = "01052027\r\n1\r\n`$SUNNY\r\n`@.\r\n";

TEST(Announcement, OneLineIsStoredAsThreeAfterTheSeparator) {
  Post post("`4Free rum at noon\r\r");
  post.dir.Write("Tnews.txt", kToday);
  MakeAnnouncement(post.v());
  EXPECT_THAT(post.Text(), HasSubstr("Gullwrack: ANNOUNCEMENT"));
  EXPECT_THAT(post.Text(), HasSubstr("BLANK LINE QUITS (CAN USE COLOR CODES)"));
  // The first `% belongs to the heading, the second to the handle itself. The `2 stands before the
  // first typed line, so the caller's own `4 comes after it.
  EXPECT_EQ(post.dir.Read("Tnews.txt"),
            kToday + "`@.\r\n`0ANNOUNCMENT: `%`%Anne\r\n`2`4Free rum at noon\r\n\r\n");
}

TEST(Announcement, EveryLineAsTyped) {
  Post post("first\rsecond\rthird\r\r");
  post.dir.Write("Tnews.txt", kToday);
  MakeAnnouncement(post.v());
  EXPECT_EQ(post.dir.Read("Tnews.txt"),
            kToday + "`@.\r\n`0ANNOUNCMENT: `%`%Anne\r\n`2first\r\nsecond\r\nthird\r\n\r\n");
}

TEST(Announcement, ABlankFirstLineMakesNone) {
  Post post("\r ");
  post.dir.Write("Tnews.txt", kToday);
  MakeAnnouncement(post.v());
  EXPECT_THAT(post.Text(), HasSubstr("You decide not to make an announcement"));
  EXPECT_EQ(post.dir.Read("Tnews.txt"), kToday);
}

TEST(Announcement, ADroppedLineWhileTypingAnnouncesNothing) {
  Post post("half an announ");
  post.dir.Write("Tnews.txt", kToday);
  // The keys run out before the first return and the visit ends by exception, so nothing may reach
  // the file while typing goes on.
  EXPECT_THROW(MakeAnnouncement(post.v()), doorkit::VisitEnded);
  EXPECT_EQ(post.dir.Read("Tnews.txt"), kToday);
}

TEST(ReadingTheNews, TodayAndYesterdayWithThePager) {
  Post post("  ");
  post.dir.Write("Tnews.txt", kToday + "`%Anne`2 has gone adventuring today\r\n");
  post.dir.Write("Ynews.txt", "01042027\r\n1\r\n`$RAIN\r\n`@.\r\n`%Mark`2 has gone adventuring today\r\n");
  ReadNews(post.v(), kTodayNews);
  std::string text = post.Text();
  EXPECT_THAT(text, HasSubstr("Gullwrack: DATE"));
  EXPECT_THAT(text, HasSubstr("       Anne has gone adventuring today"));
  EXPECT_THAT(text, Not(HasSubstr("01052027")));
  // Today's output names Anne and has to go before yesterday's is checked for her absence.
  post.ClearOutput();
  ReadNews(post.v(), kYesterdayNews);
  text = post.Text();
  EXPECT_THAT(text, HasSubstr("       Mark has gone adventuring today"));
  EXPECT_THAT(text, Not(HasSubstr("Anne")));
  EXPECT_EQ(post.Reads().size(), 2u);
}

TEST(ReadingTheNews, NoFileShowsAClearedScreenAndWaitsForNothing) {
  Post post;
  ReadNews(post.v(), kYesterdayNews);
  EXPECT_EQ(post.Text(), "");
  EXPECT_TRUE(post.Reads().empty());
}

TEST(ReadingTheNews, AnEscapeSequenceInAnAnnouncementShowsAsText) {
  Post post(" ");
  post.dir.Write("Tnews.txt", kToday + "`0ANNOUNCMENT: `%Mark\r\n`2\x1b[2J\x1b[5mBOO\r\n\r\n");
  ReadNews(post.v(), kTodayNews);
  // Escape sequences are counted in the raw output, not in the decoded text.
  const std::string out = post.visit.Output();
  EXPECT_THAT(out, HasSubstr(".[2J.[5mBOO"));
  EXPECT_EQ(Occurrences(out, "\x1b[2J"), 2) << "the reader's two clear screens, no third";
  EXPECT_EQ(out.find("\x1b[5m"), std::string::npos);
}

}  // namespace
