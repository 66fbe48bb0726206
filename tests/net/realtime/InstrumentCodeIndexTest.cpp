// The code index of the real-time client answers as the scan of the name
// table does, also after the names were rewritten in place or grew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "market/store/MarketLookup.h"
#include "net/realtime/InstrumentCodeIndex.h"
#include "tests/net/realtime/RealtimeTestSupport.h"

namespace {

using namespace rttest;

class InstrumentCodeIndexTest : public RealtimeTest {
 protected:
  static void Rename(int market, uint32_t index, const char *code) {
    StkNameRecord &r = Store(market).names[index];
    std::memset(r.code, 0, sizeof r.code);
    std::memcpy(r.code, code, std::strlen(code));
  }

  InstrumentCodeIndex index;
};

std::string Cased(const char *code, int (*change)(int)) {
  std::string s(code);
  for (char &c : s) c = static_cast<char>(change(static_cast<unsigned char>(c)));
  return s;
}

// Every code of every market, as held, in upper and in lower case, finds
// what the scan finds.
TEST_F(InstrumentCodeIndexTest, FindsWhatTheScanFinds) {
  for (int m = 0; m < GetMarketCount(); ++m) {
    const TMarketData &store = Store(m);
    for (uint32_t i = 0; i < store.instrumentCount; ++i) {
      const char *code = store.names[i].code;
      for (const std::string &asked : {std::string(code), Cased(code, toupper), Cased(code, tolower)}) {
        EXPECT_EQ(index.Find(static_cast<uint8_t>(m), asked.c_str()), FindInstrumentByCode(asked.c_str(), m))
            << m << " " << asked;
      }
    }
  }
}

TEST_F(InstrumentCodeIndexTest, UnknownCodesAndMarketsFindNothing) {
  const char *known = Store(kSH).names[0].code;
  EXPECT_EQ(index.Find(kSH, "NOSUCHCODE"), nullptr);
  EXPECT_EQ(index.Find(kSH, ""), nullptr);
  EXPECT_EQ(index.Find(kSH, nullptr), nullptr);
  EXPECT_EQ(index.Find(static_cast<uint8_t>(GetMarketCount()), known), nullptr);
  EXPECT_EQ(index.Find(kNoMarket, known), nullptr);
}

// Codes as the wire carries them: bytes after the first NUL are not part of
// the code, a field without a NUL is a code of 21 characters, and a
// double-byte character's trail byte is compared as it is, also when it is
// an ASCII letter.
TEST_F(InstrumentCodeIndexTest, WireFieldsCompareAsTheScanCompares) {
  TMarketData &store = Store(kSHFE);
  ASSERT_GE(store.instrumentCount, 3);
  Rename(kSHFE, 0, "\x81" "A1");
  Rename(kSHFE, 1, "abcdefghijklmnopqrstu");  // the whole field
  Rename(kSHFE, 2, "\x81" "B" "x");
  const auto field = [](const char *code, const char *after) {
    std::string f(kCodeSize, '\0');
    std::memcpy(f.data(), code, std::strlen(code));
    if (after != nullptr) std::memcpy(f.data() + std::strlen(code) + 1, after, std::strlen(after));
    return f;
  };
  struct Case {
    std::string field;
    const StkNameRecord *expected;
  } cases[] = {
      {field("\x81" "A1", nullptr), &store.names[0]},
      {field("\x81" "a1", nullptr), nullptr},  // another trail byte
      {field("\x81" "bX", nullptr), nullptr},
      {field("\x81" "BX", nullptr), &store.names[2]},  // the letter after the character folds
      {field("\x81" "A1", "garbage"), &store.names[0]},
      {field("ABCDEFGHIJKLMNOPQRSTU", nullptr), &store.names[1]},
      {field("abcdefghijklmnopqrst", nullptr), nullptr},  // one character short
      {field("", "\x81" "A1"), nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.field.c_str());
    EXPECT_EQ(index.FindField(kSHFE, c.field.data()), c.expected);
    // The scan, on the field's text.
    std::string text(c.field.data(), strnlen(c.field.data(), kCodeSize));
    EXPECT_EQ(FindInstrumentByCode(text.c_str(), kSHFE), c.expected);
    EXPECT_EQ(index.Find(kSHFE, text.c_str()), c.expected);
  }
  // A text longer than any code is no code of the market.
  EXPECT_EQ(index.Find(kSHFE, "abcdefghijklmnopqrstuv"), nullptr);
}

// Codes that differ only where a hash may fold them together (a byte and
// the one 0x20 above it that is no letter of the other case), or only in
// the last bytes of a long field, still find each their own instrument, as
// the scan does.
TEST_F(InstrumentCodeIndexTest, NearCodesFindEachTheirOwn) {
  const char *codes[] = {"AB@1",
                         "AB`1",
                         "X[Y",
                         "X{Y",
                         "\xC1" "Z",
                         "\xE1" "Z",
                         "ABCDEFGHIJKLMN",
                         "ABCDEFGHIJKLMNO",
                         "ABCDEFGHIJKLMNOPQ",
                         "ABCDEFGHIJKLMNOPR",
                         "ABCDEFGHIJKLMNOPQRSTU",
                         "ABCDEFGHIJKLMNOPQRSTV"};
  constexpr uint32_t kCount = sizeof codes / sizeof codes[0];
  // The market with the most instruments.
  int market = 0;
  for (int m = 1; m < GetMarketCount(); ++m) {
    if (Store(m).instrumentCount > Store(market).instrumentCount) market = m;
  }
  const auto at = static_cast<uint8_t>(market);
  TMarketData &store = Store(market);
  ASSERT_GE(store.instrumentCount, kCount);
  for (uint32_t i = 0; i < kCount; ++i) Rename(market, i, codes[i]);
  for (uint32_t i = 0; i < kCount; ++i) {
    SCOPED_TRACE(codes[i]);
    char field[kCodeSize] = {};
    std::memcpy(field, codes[i], std::strlen(codes[i]));
    EXPECT_EQ(index.FindField(at, field), &store.names[i]);
    EXPECT_EQ(index.Find(at, codes[i]), &store.names[i]);
    EXPECT_EQ(FindInstrumentByCode(codes[i], at), &store.names[i]);
  }
  // A field whose bytes after its NUL are not zero is the code before them.
  char field[kCodeSize];
  std::memset(field, 'Q', sizeof field);
  std::memcpy(field, "ABCDEFGHIJKLMNO", 16);
  EXPECT_EQ(index.FindField(at, field), &store.names[7]);
}

// Names rewritten in place (same array, same count): a code that moved is
// found where it is now, the old place answers no more for it.
TEST_F(InstrumentCodeIndexTest, FollowsNamesRewrittenInPlace) {
  TMarketData &store = Store(kSHFE);
  ASSERT_GE(store.instrumentCount, 2);
  const std::string first = store.names[0].code;
  const std::string second = store.names[1].code;
  ASSERT_EQ(index.Find(kSHFE, first.c_str()), &store.names[0]);
  ASSERT_EQ(index.Find(kSHFE, second.c_str()), &store.names[1]);

  Rename(kSHFE, 0, second.c_str());
  Rename(kSHFE, 1, first.c_str());
  EXPECT_EQ(index.Find(kSHFE, first.c_str()), &store.names[1]);
  EXPECT_EQ(index.Find(kSHFE, second.c_str()), &store.names[0]);

  Rename(kSHFE, 1, "ZZ9999");
  EXPECT_EQ(index.Find(kSHFE, first.c_str()), nullptr);
  EXPECT_EQ(index.Find(kSHFE, "zz9999"), &store.names[1]);
}

// An instrument added behind the others is found; a later duplicate of a
// code leaves the first holder of the code the answer.
TEST_F(InstrumentCodeIndexTest, FollowsAddedInstrumentsAndKeepsTheFirstMatch) {
  TMarketData &store = Store(kSHFE);
  ASSERT_LT(store.instrumentCount + 2, store.capacity);
  const std::string first = store.names[0].code;
  ASSERT_EQ(index.Find(kSHFE, first.c_str()), &store.names[0]);

  const uint32_t added = store.instrumentCount;
  store.names[added] = store.names[0];
  Rename(kSHFE, added, "NEW2701");
  store.names[added + 1] = store.names[0];
  Rename(kSHFE, added + 1, Cased(first.c_str(), toupper).c_str());
  store.instrumentCount = static_cast<uint16_t>(added + 2);

  EXPECT_EQ(index.Find(kSHFE, "new2701"), &store.names[added]);
  EXPECT_EQ(index.Find(kSHFE, first.c_str()), &store.names[0]);
  EXPECT_EQ(index.Find(kSHFE, first.c_str()), FindInstrumentByCode(first.c_str(), kSHFE));
  store.instrumentCount = static_cast<uint16_t>(added);
}

// A wire field of a code, as the push carries it.
struct Field {
  char bytes[kCodeSize] = {};
  explicit Field(const std::string &code) { std::memcpy(bytes, code.data(), std::min(code.size(), sizeof bytes)); }
};

// Fields found twice (the second time by where they were found before),
// then the names rewritten in place: each code is found where it is now.
TEST_F(InstrumentCodeIndexTest, FieldsFoundAgainFollowNamesRewrittenInPlace) {
  TMarketData &store = Store(kSHFE);
  ASSERT_GE(store.instrumentCount, 2);
  const std::string first = store.names[0].code;
  const std::string second = store.names[1].code;
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(index.FindField(kSHFE, Field(first).bytes), &store.names[0]);
    ASSERT_EQ(index.FindField(kSHFE, Field(second).bytes), &store.names[1]);
  }
  Rename(kSHFE, 0, second.c_str());
  Rename(kSHFE, 1, first.c_str());
  EXPECT_EQ(index.FindField(kSHFE, Field(first).bytes), &store.names[1]);
  EXPECT_EQ(index.FindField(kSHFE, Field(second).bytes), &store.names[0]);
  Rename(kSHFE, 1, "ZZ9999");
  EXPECT_EQ(index.FindField(kSHFE, Field(first).bytes), nullptr);
}

// A field found twice, then the market's names replaced by another array
// that holds the code in another case ahead of its old place: the first
// holder answers, as the scan says, also when another code was looked up
// (and the index built again) in between.
TEST_F(InstrumentCodeIndexTest, FieldFoundAgainAfterTheNamesWereReplaced) {
  TMarketData &store = Store(kSHFE);
  ASSERT_GE(store.instrumentCount, 3);
  const std::string code = store.names[2].code;
  const std::string upper = Cased(code.c_str(), toupper);
  const std::string lower = Cased(code.c_str(), tolower);
  ASSERT_NE(upper, lower);
  const std::string otherCase = code == upper ? lower : upper;
  const std::string other = store.names[1].code;
  for (const bool otherFirst : {false, true}) {
    SCOPED_TRACE(otherFirst);
    InstrumentCodeIndex fresh;
    ASSERT_EQ(fresh.FindField(kSHFE, Field(code).bytes), &store.names[2]);
    ASSERT_EQ(fresh.FindField(kSHFE, Field(code).bytes), &store.names[2]);

    std::vector<StkNameRecord> replaced(store.names, store.names + store.instrumentCount);
    std::memset(replaced[0].code, 0, sizeof replaced[0].code);
    std::memcpy(replaced[0].code, otherCase.data(), otherCase.size());
    StkNameRecord *held = store.names;
    store.names = replaced.data();
    if (otherFirst) {
      EXPECT_EQ(fresh.FindField(kSHFE, Field(other).bytes), &store.names[1]);
    }
    EXPECT_EQ(fresh.FindField(kSHFE, Field(code).bytes), &store.names[0]);
    EXPECT_EQ(FindInstrumentByCode(code.c_str(), kSHFE), &store.names[0]);
    store.names = held;
  }
}

// Through the client: after a rename the push goes to the instrument that
// now carries the code.
TEST_F(InstrumentCodeIndexTest, PushAfterRenameMergesIntoTheRenamedInstrument) {
  TMarketData &store = Store(kSHFE);
  const std::string first = store.names[0].code;
  const std::string second = store.names[1].code;
  Quote q;
  q.market = GetMarketCode(kSHFE);
  q.code = first;
  q.last = 4100;
  q.volume = 10;
  Push(Quote1(q));
  ASSERT_EQ(V(store.quotes[0].last), 4100);

  Rename(kSHFE, 0, second.c_str());
  Rename(kSHFE, 1, first.c_str());
  q.last = 4200;
  q.volume = 20;
  Push(Quote1(q));
  EXPECT_EQ(V(store.quotes[1].last), 4200);
  EXPECT_EQ(V(store.quotes[0].last), 4100);
  ASSERT_FALSE(Notices().empty());
  EXPECT_EQ(Notices().back().content.instrument.index, 1);
}

}  // namespace
