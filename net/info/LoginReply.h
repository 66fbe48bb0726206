// The information login on the wire: the login request body, the record
// LoginInfo that the replies fill (also the bytes of ..\cfg\dsinfo.dat), and
// the parser of the server's answer to the login request.
//
// The parser is pure (bytes in, result out, no global state), so that it can
// be tested and fuzzed on its own. Nothing in a reply is trusted: every list
// the reply announces is checked against the body before it is read, and
// texts are copied with their NUL inside the buffer.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "login records are little-endian");

// Frame types of the login exchange.
constexpr uint8_t kLoginRequestType = 3;     // the request (kind 15) and the login reply
constexpr uint8_t kServerNoticeType = 2;     // refusal with a text
constexpr uint8_t kVersionRequestType = 70;  // 'F': version check (kind 18) and its reply

constexpr int kLoginBodySize = 46;
// Login request fields: at most 15 characters of user name, 11 of password.
constexpr int kLoginUserSize = 16;
constexpr int kLoginPasswordSize = 12;
constexpr int kLoginClientNameSize = 12;
constexpr char kLoginClientName[] = "ZenkClient";

constexpr int kMaxMarketRights = 96;
constexpr int kInfoTypeRightBytes = 16;
constexpr int kReplyValueCount = 50;
constexpr int kFeatureRightBytes = 100;
constexpr int kLoginInfoSize = 1010;

// messageText and the refusal text: 255 characters and a NUL at most.
constexpr int kMessageTextSize = 256;

// Login reply body: byte 0 redirect flag, 1-4 redirect address, 5-8 a value
// kept in LoginInfo, 9-12 session id, 13-14 a value kept, 15-18 expiry,
// 19 list flags, 20-30 not read, the announced lists from 31 on.
constexpr int kReplyRedirectFlag = 0;
constexpr int kReplyRedirectAddress = 1;
constexpr int kReplyValueOffset = 5;
constexpr int kReplySessionId = 9;
constexpr int kReplyValue16Offset = 13;
constexpr int kReplyExpiry = 15;
constexpr int kReplyListFlags = 19;
constexpr int kReplyListsStart = 31;

// List flags of the login reply, read in this bit order.
constexpr uint8_t kListMarketRights = 0x01;
constexpr uint8_t kListInfoTypeRights = 0x02;
constexpr uint8_t kListValues32 = 0x04;
constexpr uint8_t kListValues16 = 0x08;
constexpr uint8_t kListFeatureRights = 0x10;

#pragma pack(push, 1)
// One market's rights: instrument kind k is allowed when bit (31 - k) of the
// mask is set.
struct MarketRight {
  int16_t marketCode;
  uint32_t kindMask;
};

// What the login learned; the same 1010 bytes are ..\cfg\dsinfo.dat.
struct LoginInfo {
  uint32_t replyValue;                          // reply offset 5; kept only
  MarketRight marketRights[kMaxMarketRights];   // unused entries are zero
  uint8_t infoTypeRights[kInfoTypeRightBytes];  // 128 bits, most significant first
  uint32_t replyValues32[kReplyValueCount];     // kept only
  uint16_t replyValues16[kReplyValueCount];     // kept only
  uint8_t featureRights[kFeatureRightBytes];    // 800 bits, least significant first
  uint8_t serverAddress[4];                     // IPv4, network order
  uint32_t sessionId;
  uint16_t replyValue16;   // reply offset 13; kept only
  uint32_t accountExpiry;  // YYYYMMDD
};
#pragma pack(pop)
static_assert(sizeof(MarketRight) == 6);
static_assert(sizeof(LoginInfo) == kLoginInfoSize);
static_assert(offsetof(LoginInfo, marketRights) == 4);
static_assert(offsetof(LoginInfo, infoTypeRights) == 580);
static_assert(offsetof(LoginInfo, replyValues32) == 596);
static_assert(offsetof(LoginInfo, replyValues16) == 796);
static_assert(offsetof(LoginInfo, featureRights) == 896);
static_assert(offsetof(LoginInfo, serverAddress) == 996);
static_assert(offsetof(LoginInfo, sessionId) == 1000);
static_assert(offsetof(LoginInfo, replyValue16) == 1004);
static_assert(offsetof(LoginInfo, accountExpiry) == 1006);

// The login request body (kind 15, frame type 3), zero-filled first: the user
// name (at most 15 bytes) and NUL, the password (at most 11 bytes) and NUL,
// u16 1, u32 the program's version, "ZenkClient". The caller wipes the body
// once it was sent.
void BuildLoginBody(const char *userName, const char *password, int32_t version,
                    uint8_t (&body)[kLoginBodySize]);

enum class LoginReplyKind {
  kAccepted,     // LoginInfo took the reply's values and lists
  kRedirected,   // LoginInfo's server address took the redirect address
  kRefused,      // a server notice (frame type 2): code and text
  kUnknownType,  // any other frame type
  kMalformed,    // a login reply too short for its fields or its lists
};

struct LoginReply {
  LoginReplyKind kind = LoginReplyKind::kMalformed;
  // kRefused: body byte 2 (0 when missing) and the text from offset 3, up to
  // its NUL or the end of the body, at most 255 bytes.
  uint8_t refusalCode = 0;
  char refusalText[kMessageTextSize] = {};
};

// Reads the answer to the login request: the frame type and its decoded body
// (length bytes at body). LoginInfo changes only for kAccepted and
// kRedirected:
// - A login reply whose byte 0 is non-zero redirects: serverAddress takes
//   bytes 1-4.
// - Otherwise replyValue, sessionId, replyValue16 and accountExpiry take
//   their fields, and the lists announced by byte 19 are read from byte 31
//   in flag-bit order, each a u32 count and its items: market rights (6-byte
//   items, at most 96 kept), information-type rights (bytes, 16), 32-bit
//   values (50), 16-bit values (50), feature rights (bytes, 100). Items
//   beyond the maximum are skipped, and the next list is read after them.
//   Entries that a list does not reach keep what they held.
// A login reply is kMalformed, and LoginInfo is left alone, when the body
// ends before a field it needs or inside an announced list.
LoginReply ParseLoginReply(uint8_t frameType, const uint8_t *body, int length, LoginInfo *info);
