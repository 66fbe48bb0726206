// The information server's side of the login exchange: the login request it
// reads and the answers it builds (refusal, redirect, login reply).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quotesim {

// Frame types of the information connection that the simulator knows.
constexpr uint8_t kHeartbeatType = 1;  // client to server, empty; never answered
constexpr uint8_t kNoticeType = 2;     // server to client: refusal or notice
constexpr uint8_t kLoginType = 3;      // login request and login reply

// Login request body: user[16], password[12], u16 1, u32 file version,
// client name[12].
constexpr size_t kLoginRequestSize = 46;
constexpr size_t kLoginUserSize = 16;
constexpr size_t kLoginPasswordSize = 12;
constexpr size_t kLoginVersionOffset = 30;

// Login reply: the fixed part before the lists.
constexpr size_t kLoginReplyFixedSize = 31;
// List flags of the login reply (byte 19).
constexpr uint8_t kListMarketRights = 0x01;
constexpr uint8_t kListInfoTypeRights = 0x02;
constexpr uint8_t kListFeatureRights = 0x10;
constexpr size_t kInfoTypeRightsSize = 16;
constexpr size_t kFeatureRightsSize = 100;

// The markets of the demo market; the login grants every kind of each.
constexpr std::array<uint16_t, 11> kDemoMarketCodes = {1000, 2000, 2001, 2100, 2101, 2200,
                                                       2201, 2300, 2301, 4100, 1001};

// A notice body carries its text from offset 3 and a terminating NUL; the
// text is cut so that the body always fits into one uncompressed frame.
constexpr size_t kMaxNoticeText = 8192 - 4;

// The refusal of an unknown user or a wrong password.
extern const char kBadAccountText[];

struct LoginRequest {
  std::string user;      // up to the first NUL of its field
  std::string password;  // up to the first NUL of its field
  uint32_t clientVersion = 0;  // the client's file version
};

// Reads a login request body; false when its length is not that of a login.
bool ParseLoginRequest(const uint8_t *body, size_t length, LoginRequest *request);

// Type-2 body: bytes 0-1 zero, the code at 2, the text from 3 with a NUL.
std::vector<uint8_t> BuildNotice(uint8_t code, std::string_view text);

// Type-3 body telling the client to log in again at `address` (network order).
std::vector<uint8_t> BuildRedirectReply(const std::array<uint8_t, 4> &address);

// The kick-out notice (reply type 52): the session id at byte 0, the text
// (code page 936) from byte 20, cut at a character boundary so that a NUL
// always ends it within the 148 bytes.
constexpr uint8_t kKickOutType = 52;
constexpr size_t kKickOutSize = 148;
constexpr size_t kKickOutTextOffset = 20;
std::vector<uint8_t> BuildKickOutNotice(uint32_t sessionId, std::string_view text);

// Type-3 body of an accepted login: session id, expiry and the market,
// information-type and feature rights lists, all rights granted.
std::vector<uint8_t> BuildLoginReply(uint32_t sessionId, uint32_t expiryYmd);

}  // namespace quotesim
