// The control file's check: every line the door would ignore, refuse or
// read otherwise than written, with its line number; and the notes that
// give every keyword of the table its meaning and range.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "shared/controlfile.h"

namespace {

using testing::HasSubstr;

// Each string becomes one line ending in CR LF, and its position, counted from 1, is the line
// number the checks report. An empty string still makes a line that counts.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

TEST(CheckControlFile, NamesAMisspeltKeywordAndTheValuesTheDoorWouldNotTakeWithTheirLines) {
  // Exactly three problems: a BBSTYPE line with a bad value is reported for that value and not a
  // second time as missing.
  const std::vector<tesk::ControlProblem> problems =
      tesk::CheckControlFile(Lines({"LISTENPROT 2323", "DOORLOG MAYBE", "BBSTYPE FOO"}));
  ASSERT_EQ(problems.size(), 3u);
  // The description is compared whole here: line number, the line as written, then the message,
  // with the nearest known keyword as a suggestion.
  EXPECT_EQ(tesk::DescribeProblem(problems[0]),
            "line 1: LISTENPROT 2323: unknown keyword (LISTENPORT?): the door ignores the line");
  EXPECT_EQ(problems[1].line, 2);
  EXPECT_THAT(tesk::DescribeProblem(problems[1]), HasSubstr("DOORLOG MAYBE: MAYBE is not ON or OFF"));
  // A value that is neither ON nor OFF stops the door, unlike the unknown keyword above, which is
  // merely ignored.
  EXPECT_TRUE(problems[1].stopsDoor);
  EXPECT_EQ(problems[2].line, 3);
  EXPECT_THAT(tesk::DescribeProblem(problems[2]), HasSubstr("BBSTYPE FOO: FOO is not a drop-file type"));
}

TEST(CheckControlFile, EachKindOfLine) {
  // Rows sit at the edges of the rules where they can: 16 is one above STATFORE's limit, 0 one
  // below LISTENNODES', and 81 characters one more than a name may have. Keywords are accepted in
  // either case, and messages show the value in capitals, so "sixty" comes back as SIXTY.
  struct Case {
    std::string line;
    const char* problem;   // empty: the line is fine
  } cases[] = {
      {"MAXTIME 60", ""},
      {"maxtime 60", ""},
      {"MAXTIME 70000", "70000 is outside 0..65535"},
      {"MAXTIME sixty", "SIXTY is not a number: the door reads 0"},
      {"MAXTIME", "no number: the door reads 0"},
      {"STATFORE 16", "16 is outside 0..15"},
      {"LISTENNODES 0", "0 is outside 1..255"},
      {"STATUS maybe", "MAYBE is not ON or OFF: the door stops"},
      {"BULLETINS", "no value: ON or OFF is needed"},
      {"PORT2 2F8 3", ""},
      {"PORT2 2G8 3", "the address 2G8 is not hexadecimal"},
      {"PORT2 2F8", "the interrupt is missing"},
      {"MONO", ""},
      {"PRIVILEGED Anne Bonny", ""},           // the game's own
      {"PRIVILEDGED Anne Bonny", "unknown keyword (PRIVILEGED?)"},
      {"FROBNICATE 1", "unknown keyword: the door ignores the line"},
      {";LISTENPROT 1", ""},                   // a comment
      {" ;LISTENPROT 1", ""},
      {"SYSOPFIRST " + std::string(81, 'x'), "longer than 80 characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::vector<tesk::ControlProblem> problems = tesk::CheckControlFile(Lines({"BBSTYPE LOCAL", c.line}));
    if (std::string(c.problem).empty()) {
      // The message is built only when the check fails, that is when there is a first problem to
      // describe; on an empty list front() is not reached.
      EXPECT_TRUE(problems.empty()) << tesk::DescribeProblem(problems.front());
    } else {
      // ASSERT, since problems[0] is read next. A failure leaves the whole test, so the rows after
      // it are not tried.
      ASSERT_EQ(problems.size(), 1u);
      EXPECT_EQ(problems[0].line, 2);
      EXPECT_THAT(problems[0].message, HasSubstr(c.problem));
    }
  }
}

TEST(CheckControlFile, AFileWithoutADropFileTypeStopsTheDoor) {
  const std::vector<tesk::ControlProblem> problems = tesk::CheckControlFile(Lines({"MAXTIME 60"}));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_TRUE(problems[0].stopsDoor);
  EXPECT_EQ(problems[0].line, 0);
  EXPECT_THAT(tesk::DescribeProblem(problems[0]), HasSubstr("no BBSTYPE line"));
}

// The door's own refusal names the line too, after the line boards know.
TEST(ReadControlFile, InvalidParameterSaysWhichLineKeywordAndValue) {
  struct Case {
    std::string text;
    const char* detail;
  } cases[] = {
      {Lines({"BBSTYPE FOO"}), "line 1: BBSTYPE FOO: FOO is not a drop-file type"},
      {Lines({"BBSTYPE LOCAL", "STATUS MAYBE"}), "line 2: STATUS MAYBE: MAYBE is not ON or OFF"},
      {Lines({"BBSTYPE LOCAL", "", "DOORLOG MAYBE"}), "line 3: DOORLOG MAYBE"},
      {Lines({"BBSTYPE LOCAL", "BULLETINS MAYBE"}), "line 2: BULLETINS MAYBE"},
      {Lines({"SYSOPFIRST Anne"}), "no BBSTYPE line"},
      {Lines({"BBSTYPE"}), "line 1: BBSTYPE: no drop-file type"},
  };
  for (const Case& c : cases) {
    // Fresh settings for each row, so nothing read from one text carries over to the next.
    tesk::DoorSettings settings;
    const tesk::ReadResult r = tesk::ReadControlFile(c.text, settings);
    EXPECT_FALSE(r.ok);
    // The error text is the same for every row; what went wrong, and where, is told in detail
    // alone.
    EXPECT_EQ(r.error, "Invalid parameter");
    EXPECT_THAT(r.detail, testing::StartsWith(c.detail)) << c.text;
  }
}

// Every row of the table, new ones too, has a note and a range in words.
TEST(KeywordNotes, EveryKeywordOfTheTableHasAMeaningAndARange) {
  for (const tesk::ControlKeyword& row : tesk::kControlKeywords) {
    // Rows without a keyword have nothing to explain and are passed over.
    if (row.keyword.empty()) continue;
    SCOPED_TRACE(std::string(row.keyword));
    const tesk::KeywordNote note = tesk::NoteForKeyword(row);
    EXPECT_FALSE(note.meaning.empty()) << "a keyword without its note in shared/controlcheck.cpp";
    EXPECT_FALSE(tesk::KeywordRange(row).empty());
    // Only numeric keywords are held to their bounds; low may equal high but not exceed it.
    if (row.type == tesk::KeywordType::Number) {
      EXPECT_LE(note.low, note.high);
    }
  }
}

}  // namespace
