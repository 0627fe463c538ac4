#include <gtest/gtest.h>

#include "doorkit/doorkit.h"

using namespace doorkit;

TEST(Cp437, EveryPrintableByteSurvivesTheRoundTripThroughUtf8) {
  std::string all;
  for (int b = 32; b < 256; ++b) all.push_back(static_cast<char>(b));
  std::string utf8 = Cp437ToUtf8(all);
  EXPECT_NE(utf8, all);
  EXPECT_EQ(Utf8ToCp437(utf8), all);
}

TEST(Cp437, ControlCharactersAndAnsiSequencesPassUnchanged) {
  std::string s = "\x1b[0;1;31m\r\n\a\b";
  EXPECT_EQ(Cp437ToUtf8(s), s);
}

TEST(Cp437, KnownCharactersTranslate) {
  struct Case {
    unsigned char byte;
    const char* utf8;
  } cases[] = {
      {0x82, "\u00e9"},   // e acute
      {0xB0, "\u2591"},   // light shade
      {0xC4, "\u2500"},   // box horizontal
      {0xDB, "\u2588"},   // full block
      {0xE1, "\u00df"},   // sharp s
      {0xFF, "\u00a0"},   // no-break space
      {0x7F, "\u2302"},   // house
      {0x15, "\u00a7"},   // section sign, drawn by teskcfg's header
      {0x14, "\u00b6"},   // pilcrow
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.byte));
    EXPECT_EQ(Cp437ToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8);
    EXPECT_EQ(Utf8ToCp437(c.utf8), std::string(1, static_cast<char>(c.byte)));
  }
}

TEST(Cp437, TypedCharactersTheCodePageLacksBecomeADot) {
  struct Case {
    const char* typed;
    const char* cp437;
  } cases[] = {
      {"\u20ac", "."},            // euro sign
      {"a\U0001F600b", "a.b"},    // a four-byte emoji between letters
      {"\x80", "."},              // a stray continuation byte
      {"\xc3", "."},              // a sequence cut off at the end
      {"\xc3" "A", "."},          // ... or broken by a plain byte, which is lost with it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(Utf8ToCp437(c.typed), c.cp437);
  }
}

TEST(Cp437, TheByteFeederWaitsForACompleteCharacter) {
  Utf8Reader r;
  EXPECT_EQ(Utf8FeedByte(r, 0xE2), -1);
  EXPECT_EQ(Utf8FeedByte(r, 0x96), -1);
  EXPECT_EQ(Utf8FeedByte(r, 0x91), 0xB0);   // U+2591 light shade
  EXPECT_EQ(Utf8FeedByte(r, 'x'), 'x');
}
