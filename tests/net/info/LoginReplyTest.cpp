#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/info/LoginReply.h"

namespace login_reply_test {

namespace {

using Bytes = std::vector<uint8_t>;

void PutU16(Bytes &b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(Bytes &b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void SetU32(Bytes &b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// The fixed 31 bytes of an accepted login reply.
Bytes Fixed(uint8_t flags, uint32_t session = 0x11223344, uint32_t expiry = 20301231) {
  Bytes b(31, 0);
  SetU32(b, 5, 0xA1A2A3A4);
  SetU32(b, 9, session);
  b[13] = 0x55;
  b[14] = 0x66;
  SetU32(b, 15, expiry);
  b[19] = flags;
  for (size_t i = 20; i < 31; ++i) b[i] = 0xEE;  // not read
  return b;
}

// Bytes of a LoginInfo for comparison.
Bytes RecordBytes(const LoginInfo &info) {
  const uint8_t *p = reinterpret_cast<const uint8_t *>(&info);
  return Bytes(p, p + sizeof info);
}

uint32_t U32At(const LoginInfo &info, size_t offset) {
  uint32_t v;
  std::memcpy(&v, reinterpret_cast<const uint8_t *>(&info) + offset, 4);
  return v;
}
uint16_t U16At(const LoginInfo &info, size_t offset) {
  uint16_t v;
  std::memcpy(&v, reinterpret_cast<const uint8_t *>(&info) + offset, 2);
  return v;
}

// A field of a packed record by value (never a reference to it).
template <class T>
T Value(T v) {
  return v;
}

LoginInfo Filled(uint8_t byte) {
  LoginInfo info;
  std::memset(&info, byte, sizeof info);
  return info;
}

TEST(LoginReplyTest, AcceptedReplyFillsFieldsAndEveryList) {
  Bytes b = Fixed(0x1F);
  PutU32(b, 2);  // market rights
  PutU16(b, 2000);
  PutU32(b, 0x80000001);
  PutU16(b, static_cast<uint16_t>(-3));
  PutU32(b, 0x40000000);
  PutU32(b, 3);  // information-type rights
  b.insert(b.end(), {0x80, 0x01, 0xFF});
  PutU32(b, 2);  // 32-bit values
  PutU32(b, 7);
  PutU32(b, 0xFFFFFFFE);
  PutU32(b, 1);  // 16-bit values
  PutU16(b, 0xBEEF);
  PutU32(b, 4);  // feature rights
  b.insert(b.end(), {0x0C, 0x00, 0x01, 0x80});

  LoginInfo info = Filled(0);
  const LoginReply reply = ParseLoginReply(3, b.data(), static_cast<int>(b.size()), &info);
  ASSERT_EQ(reply.kind, LoginReplyKind::kAccepted);
  EXPECT_EQ(U32At(info, 0), 0xA1A2A3A4u);
  EXPECT_EQ(U32At(info, 1000), 0x11223344u);
  EXPECT_EQ(U16At(info, 1004), 0x6655);
  EXPECT_EQ(U32At(info, 1006), 20301231u);
  EXPECT_EQ(Value(info.marketRights[0].marketCode), 2000);
  EXPECT_EQ(Value(info.marketRights[0].kindMask), 0x80000001u);
  EXPECT_EQ(Value(info.marketRights[1].marketCode), -3);
  EXPECT_EQ(Value(info.marketRights[1].kindMask), 0x40000000u);
  EXPECT_EQ(Value(info.marketRights[2].marketCode), 0);
  EXPECT_EQ(Bytes(info.infoTypeRights, info.infoTypeRights + 4), (Bytes{0x80, 0x01, 0xFF, 0}));
  EXPECT_EQ(U32At(info, 596), 7u);
  EXPECT_EQ(U32At(info, 600), 0xFFFFFFFEu);
  EXPECT_EQ(U16At(info, 796), 0xBEEF);
  EXPECT_EQ(Bytes(info.featureRights, info.featureRights + 5), (Bytes{0x0C, 0, 0x01, 0x80, 0}));
  // The server address is the connection's business, not the reply's.
  EXPECT_EQ(U32At(info, 996), 0u);
}

// A list longer than its table keeps the first items and the next list is
// still read after all of them.
TEST(LoginReplyTest, OverlongListsAreSkippedWholeAndLaterListsStayInPlace) {
  Bytes b = Fixed(kListMarketRights | kListFeatureRights);
  PutU32(b, 120);
  for (uint16_t i = 0; i < 120; ++i) {
    PutU16(b, static_cast<uint16_t>(1000 + i));
    PutU32(b, i);
  }
  PutU32(b, 101);
  for (int i = 0; i < 101; ++i) b.push_back(static_cast<uint8_t>(i + 1));

  LoginInfo info = Filled(0);
  ASSERT_EQ(ParseLoginReply(3, b.data(), static_cast<int>(b.size()), &info).kind,
            LoginReplyKind::kAccepted);
  EXPECT_EQ(Value(info.marketRights[0].marketCode), 1000);
  EXPECT_EQ(Value(info.marketRights[95].marketCode), 1095);
  EXPECT_EQ(Value(info.marketRights[95].kindMask), 95u);
  EXPECT_EQ(info.featureRights[0], 1);
  EXPECT_EQ(info.featureRights[99], 100);
  // The 101st feature byte goes nowhere: the server address after the table
  // is untouched.
  EXPECT_EQ(U32At(info, 996), 0u);
}

// Lists the flags do not announce keep what the record held; the bytes
// 20-30 are never read.
TEST(LoginReplyTest, UnannouncedListsKeepTheirEntries) {
  Bytes b = Fixed(kListInfoTypeRights);
  PutU32(b, 1);
  b.push_back(0x42);
  LoginInfo info = Filled(0x5A);
  ASSERT_EQ(ParseLoginReply(3, b.data(), static_cast<int>(b.size()), &info).kind,
            LoginReplyKind::kAccepted);
  EXPECT_EQ(info.infoTypeRights[0], 0x42);
  EXPECT_EQ(info.infoTypeRights[1], 0x5A);
  EXPECT_EQ(Value(info.marketRights[0].marketCode), 0x5A5A);
  EXPECT_EQ(info.featureRights[99], 0x5A);
  EXPECT_EQ(info.serverAddress[0], 0x5A);
}

TEST(LoginReplyTest, RedirectTakesOnlyTheAddress) {
  Bytes b = {1, 10, 20, 30, 40};
  LoginInfo info = Filled(0x33);
  const LoginReply reply = ParseLoginReply(3, b.data(), static_cast<int>(b.size()), &info);
  ASSERT_EQ(reply.kind, LoginReplyKind::kRedirected);
  EXPECT_EQ(Bytes(info.serverAddress, info.serverAddress + 4), (Bytes{10, 20, 30, 40}));
  LoginInfo expected = Filled(0x33);
  std::memcpy(expected.serverAddress, b.data() + 1, 4);
  EXPECT_EQ(RecordBytes(info), RecordBytes(expected));
}

// Replies that end before what they announce change nothing.
TEST(LoginReplyTest, ShortRepliesAreMalformedAndChangeNothing) {
  struct Case {
    const char *name;
    Bytes body;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"redirect without address", {1, 10, 20, 30}});
  {
    Bytes b = Fixed(0);
    b.resize(19);
    cases.push_back({"no list flags", b});
  }
  {
    Bytes b = Fixed(kListMarketRights);
    b.resize(25);
    cases.push_back({"lists announced, body ends in the unread bytes", b});
  }
  {
    Bytes b = Fixed(kListMarketRights);
    b.insert(b.end(), {2, 0, 0});
    cases.push_back({"count cut", b});
  }
  {
    Bytes b = Fixed(kListMarketRights);
    PutU32(b, 2);
    PutU16(b, 1);
    PutU32(b, 2);
    PutU16(b, 3);
    cases.push_back({"item cut", b});
  }
  {
    Bytes b = Fixed(kListMarketRights | kListValues16);
    PutU32(b, 0);
    cases.push_back({"second list missing", b});
  }
  {
    Bytes b = Fixed(kListValues32);
    PutU32(b, 0xFFFFFFFF);
    b.insert(b.end(), 64, 0);
    cases.push_back({"count near 2^32", b});
  }
  {
    Bytes b = Fixed(kListMarketRights);
    PutU32(b, 0x2AAAAAAB);  // x 6 wraps to 2 in 32 bits
    b.insert(b.end(), 2, 0);
    cases.push_back({"count whose size wraps in 32 bits", b});
  }
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    LoginInfo info = Filled(0x77);
    const LoginReply reply = ParseLoginReply(3, c.body.empty() ? nullptr : c.body.data(),
                                             static_cast<int>(c.body.size()), &info);
    EXPECT_EQ(reply.kind, LoginReplyKind::kMalformed);
    EXPECT_EQ(RecordBytes(info), RecordBytes(Filled(0x77)));
  }
}

TEST(LoginReplyTest, RefusalCopiesTheTextBoundedByBodyAndBuffer) {
  struct Case {
    const char *name;
    Bytes body;
    uint8_t code;
    std::string text;
  };
  const std::string chinese = "用户名或密码错误。";  // GBK bytes
  Bytes withNul = {0, 0, 7};
  withNul.insert(withNul.end(), chinese.begin(), chinese.end());
  withNul.push_back(0);
  withNul.insert(withNul.end(), {'x', 'y'});
  Bytes noNul = {0, 0, 9};
  noNul.insert(noNul.end(), 300, 'A');
  Bytes shortNoNul = {0, 0, 1, 'o', 'k'};
  const std::vector<Case> cases = {
      {"text with its NUL", withNul, 7, chinese},
      {"300 bytes without NUL", noNul, 9, std::string(255, 'A')},
      {"text ends with the body", shortNoNul, 1, "ok"},
      {"no text", {0, 0, 4}, 4, ""},
      {"no code", {0, 0}, 0, ""},
      {"empty", {}, 0, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    LoginInfo info = Filled(0x11);
    const LoginReply reply = ParseLoginReply(2, c.body.empty() ? nullptr : c.body.data(),
                                             static_cast<int>(c.body.size()), &info);
    EXPECT_EQ(reply.kind, LoginReplyKind::kRefused);
    EXPECT_EQ(reply.refusalCode, c.code);
    EXPECT_EQ(std::string(reply.refusalText), c.text);
    EXPECT_EQ(RecordBytes(info), RecordBytes(Filled(0x11)));
  }
}

TEST(LoginReplyTest, OtherFrameTypesAreUnknown) {
  const Bytes b = Fixed(0);
  for (uint8_t type : {0, 1, 4, 60, 70, 255}) {
    LoginInfo info = Filled(0);
    EXPECT_EQ(ParseLoginReply(type, b.data(), static_cast<int>(b.size()), &info).kind,
              LoginReplyKind::kUnknownType)
        << int(type);
  }
}

TEST(LoginReplyTest, LoginBodyLayout) {
  uint8_t body[kLoginBodySize];
  std::memset(body, 0xCC, sizeof body);
  BuildLoginBody("ab12345678901234567", "pw3456789012345", 10020003, body);
  Bytes expected(46, 0);
  const std::string user = "ab1234567890123";  // cut to 15
  const std::string password = "pw345678901";  // cut to 11
  std::memcpy(expected.data(), user.data(), user.size());
  std::memcpy(expected.data() + 16, password.data(), password.size());
  expected[28] = 1;
  SetU32(expected, 30, 10020003);
  std::memcpy(expected.data() + 34, "ZenkClient", 10);
  EXPECT_EQ(Bytes(body, body + 46), expected);

  BuildLoginBody("", "", 0, body);
  Bytes empty(46, 0);
  empty[28] = 1;
  std::memcpy(empty.data() + 34, "ZenkClient", 10);
  EXPECT_EQ(Bytes(body, body + 46), empty);
}

}  // namespace

}  // namespace login_reply_test
