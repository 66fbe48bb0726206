// The in-memory hand-over of dropped instruments: numbers, taking once, the
// window check, revoking, the size limit, and the text's two fields.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "views/DropHandOver/DropHandOver.h"

namespace drophandovertest {
namespace {

// Fake handles that are never real windows serve only as keys; the tests rely on PutDropText
// accepting them.
HWND DropWindow(uintptr_t n) { return reinterpret_cast<HWND>(n * 16); }

std::string DropBytes(const char *folder, const char *code) {
  // Appending '\0' as a char keeps the NUL inside the string, giving folder NUL code NUL.
  return std::string(folder) + '\0' + code + '\0';
}

class DropHandOverTest : public ::testing::Test {
 protected:
  // Both test windows are revoked after each test, so texts left waiting do not carry over into
  // later PendingDropTexts counts.
  void TearDown() override {
    RevokeDropTexts(DropWindow(1));
    RevokeDropTexts(DropWindow(2));
  }
};

TEST_F(DropHandOverTest, ATextIsTakenOnceByItsWindowOnly) {
  const std::string text = DropBytes("SHFE", "cu1509");
  const uint32_t number = PutDropText(DropWindow(1), text.data(), text.size());
  ASSERT_NE(number, 0u);
  std::string taken = "junk";
  // A take by the wrong window fails and clears the output ("junk" becomes empty). A second take
  // by the right window fails because a text can be taken only once, and an unknown number fails
  // too.
  EXPECT_FALSE(TakeDropText(DropWindow(2), number, taken));
  EXPECT_TRUE(taken.empty());
  ASSERT_TRUE(TakeDropText(DropWindow(1), number, taken));
  EXPECT_EQ(taken, text);
  EXPECT_FALSE(TakeDropText(DropWindow(1), number, taken));
  EXPECT_FALSE(TakeDropText(DropWindow(1), number + 1000, taken));
}

TEST_F(DropHandOverTest, NumbersAreUniqueWhileTextsWait) {
  const std::string text = DropBytes("SH", "600000");
  const uint32_t a = PutDropText(DropWindow(1), text.data(), text.size());
  const uint32_t b = PutDropText(DropWindow(1), text.data(), text.size());
  const uint32_t c = PutDropText(DropWindow(2), text.data(), text.size());
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  EXPECT_NE(a, c);
  std::string taken;
  ASSERT_TRUE(TakeDropText(DropWindow(1), a, taken));
  // Once a is taken, a new put still must not reuse b, because b is still waiting.
  EXPECT_NE(PutDropText(DropWindow(1), text.data(), text.size()), b);
}

TEST_F(DropHandOverTest, RevokingAWindowDropsItsTextsAndNoOthers) {
  const std::string text = DropBytes("SH", "600000");
  // Counts are checked relative to before, not as absolute values.
  const size_t before = PendingDropTexts();
  const uint32_t mine = PutDropText(DropWindow(1), text.data(), text.size());
  const uint32_t other = PutDropText(DropWindow(2), text.data(), text.size());
  EXPECT_EQ(PendingDropTexts(), before + 2);
  RevokeDropTexts(DropWindow(1));
  EXPECT_EQ(PendingDropTexts(), before + 1);
  std::string taken;
  EXPECT_FALSE(TakeDropText(DropWindow(1), mine, taken));
  EXPECT_TRUE(TakeDropText(DropWindow(2), other, taken));
}

TEST_F(DropHandOverTest, PutRefusesNoWindowNoTextAndTooLongATextKeepingNothing) {
  // Exactly kDropTextMaxBytes is accepted and one byte more is refused. A null window, zero length
  // or null data also returns 0, and no refused put leaves anything pending.
  const std::string longest(kDropTextMaxBytes, 'a');
  const std::string tooLong(kDropTextMaxBytes + 1, 'a');
  const size_t before = PendingDropTexts();
  EXPECT_EQ(PutDropText(nullptr, longest.data(), longest.size()), 0u);
  EXPECT_EQ(PutDropText(DropWindow(1), longest.data(), 0), 0u);
  EXPECT_EQ(PutDropText(DropWindow(1), nullptr, 4), 0u);
  EXPECT_EQ(PutDropText(DropWindow(1), tooLong.data(), tooLong.size()), 0u);
  EXPECT_EQ(PendingDropTexts(), before);
  EXPECT_NE(PutDropText(DropWindow(1), longest.data(), longest.size()), 0u);
}

struct DropParseCase {
  std::string bytes;
  bool ok;
  const char *folder;
  const char *code;
};

TEST(DropTextTest, BothFieldsAreNeededAndANulIsForcedAtTheEnd) {
  // 40 + 1 + (kDropTextMaxBytes - 42) + 1 comes to exactly kDropTextMaxBytes. Adding "x" makes it
  // one byte over, so that text is refused.
  const std::string longest = std::string(40, 'F') + '\0' + std::string(kDropTextMaxBytes - 42, 'c') + '\0';
  const DropParseCase cases[] = {
      {DropBytes("SHFE", "cu1509"), true, "SHFE", "cu1509"},
      // The forced NUL ends a code sent without its own.
      {std::string("SH\0" "600000", 9), true, "SH", "600000"},
      // A second comma stays inside the code; bytes after its NUL are not read.
      {DropBytes("SHFE", "a,b") + "junk", true, "SHFE", "a,b"},
      {longest, true, nullptr, nullptr},
      {longest + "x", false, "", ""},
      {"SHFEcu1509", false, "", ""},
      {std::string("SHFE\0", 5), false, "", ""},
      {std::string("SHFE\0\0", 6), false, "", ""},
      {std::string("\0cu1509\0", 8), false, "", ""},
      {"SHFE,cu1509", false, "", ""},
      {"", false, "", ""},
  };
  for (const DropParseCase &c : cases) {
    DroppedInstrumentText text;
    // folder starts as "stale", so each failing case, which expects "" in both fields, shows the
    // fields are reset. A null folder in a case skips the field checks.
    text.folder = "stale";
    EXPECT_EQ(ParseDropText(c.bytes.data(), c.bytes.size(), text), c.ok) << c.bytes.size();
    if (c.folder != nullptr) {
      EXPECT_EQ(text.folder, c.folder);
      EXPECT_EQ(text.code, c.code);
    }
  }
}

// Dropped text becomes the hand-over text: the first comma parts folder
// and code; the text's NUL must be within reach and within the limit.
TEST(DropTextTest, DroppedTextBecomesTheHandOverText) {
  // "SHFE," plus 78 c's gives 83 characters before the NUL, which is accepted. One more c makes 84
  // characters, which is refused. A made text is as long as the dropped text because the comma
  // becomes a NUL.
  const std::string code78(78, 'c');
  struct Case {
    const char *name;
    std::string dropped;
    size_t readable;  // bytes that may be read; npos: all of dropped
    std::string made;  // empty: refused
  } cases[] = {
      {"folder and code", std::string("SHFE,cu1509\0", 12), std::string::npos, std::string("SHFE\0cu1509\0", 12)},
      {"only the first comma", std::string("SHFE,a,b\0", 9), std::string::npos, std::string("SHFE\0a,b\0", 9)},
      {"bytes after the NUL are not read", std::string("S,c\0,,,", 7), std::string::npos, std::string("S\0c\0", 4)},
      {"a comma first", std::string(",cu1509\0", 8), std::string::npos, std::string("\0cu1509\0", 8)},
      {"83 characters", "SHFE," + code78 + '\0', std::string::npos, "SHFE" + std::string(1, '\0') + code78 + '\0'},
      {"84 characters", "SHFE," + code78 + "c" + '\0', std::string::npos, ""},
      {"no comma", std::string("SHFEcu1509\0", 11), std::string::npos, ""},
      {"a comma after the NUL only", std::string("SHFE\0,cu", 9), std::string::npos, ""},
      {"no NUL", "SHFE,cu1509", std::string::npos, ""},
      {"the NUL out of reach", std::string("SHFE,cu1509\0", 12), 11, ""},
      {"nothing readable", std::string("S,c\0", 4), 0, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    char out[kDropTextMaxBytes];
    // The buffer is filled with 'z' so that a refusal can be seen to write nothing: out[0] stays
    // 'z'.
    std::memset(out, 'z', sizeof out);
    // readable limits how many bytes may be read. With 11 readable bytes the NUL at index 11 is
    // out of reach, and with 0 nothing can be read.
    const size_t readable = c.readable == std::string::npos ? c.dropped.size() : c.readable;
    const size_t length = MakeDropText(c.dropped.data(), readable, out);
    EXPECT_EQ(std::string(out, length), c.made);
    if (length == 0) {
      EXPECT_EQ(out[0], 'z');
    }
  }
  char out[kDropTextMaxBytes];
  // A null source is refused whatever length is given.
  EXPECT_EQ(MakeDropText(nullptr, 10, out), 0u);
}

}  // namespace
}  // namespace drophandovertest
