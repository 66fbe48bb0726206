/*
 * Reads the fixed-size login request and builds the information server's reply bodies as byte
 * vectors. Multi-byte numbers are written little-endian, either by appending (PutU16, PutU32) or
 * by overwriting bytes already zeroed in a fixed-size body (SetU32).
 */
#include "tools/quotesim/InfoLogin.h"

#include <cstring>

#include "platform/kernel/Gbk.h"

namespace quotesim {

const char kBadAccountText[] = "用户名或密码错误。";

namespace {

// Text up to the field's first NUL, or all `size` bytes when it has none; a 16-byte user field
// with no NUL gives 16 characters.
std::string FieldText(const uint8_t *field, size_t size) {
  const void *nul = std::memchr(field, 0, size);
  const size_t length = nul != nullptr ? static_cast<size_t>(static_cast<const uint8_t *>(nul) - field) : size;
  return std::string(reinterpret_cast<const char *>(field), length);
}

void PutU16(std::vector<uint8_t> &out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutU32(std::vector<uint8_t> &out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) {
    out.push_back(static_cast<uint8_t>(value >> shift));
  }
}

// Overwrites in place, so bytes `at` to `at + 3` must already exist.
void SetU32(std::vector<uint8_t> &out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    out[at + i] = static_cast<uint8_t>(value >> (8 * i));
  }
}

}  // namespace

bool ParseLoginRequest(const uint8_t *body, size_t length, LoginRequest *request) {
  // Only an exact-length body counts as a login; shorter or longer ones are refused whole.
  if (body == nullptr || length != kLoginRequestSize) {
    return false;
  }
  request->user = FieldText(body, kLoginUserSize);
  request->password = FieldText(body + kLoginUserSize, kLoginPasswordSize);
  // The version is copied as raw bytes, in the host's byte order.
  std::memcpy(&request->clientVersion, body + kLoginVersionOffset, sizeof request->clientVersion);
  return true;
}

std::vector<uint8_t> BuildKickOutNotice(uint32_t sessionId, std::string_view text) {
  std::vector<uint8_t> body(kKickOutSize, 0);
  SetU32(body, 0, sessionId);
  // 148 - 20 - 1 = 127 bytes at most, so byte 147 always stays zero as the terminator.
  const size_t n = GbkCutLength(text, kKickOutSize - kKickOutTextOffset - 1);
  if (n > 0) std::memcpy(body.data() + kKickOutTextOffset, text.data(), n);
  return body;
}

std::vector<uint8_t> BuildNotice(uint8_t code, std::string_view text) {
  // 3 header bytes + 8188 text bytes + the NUL make at most 8192 bytes.
  if (text.size() > kMaxNoticeText) {
    text = text.substr(0, kMaxNoticeText);
  }
  std::vector<uint8_t> body(3, 0);
  body[2] = code;
  body.insert(body.end(), text.begin(), text.end());
  body.push_back(0);
  return body;
}

std::vector<uint8_t> BuildRedirectReply(const std::array<uint8_t, 4> &address) {
  std::vector<uint8_t> body(kLoginReplyFixedSize, 0);
  // Byte 0 set to 1 marks a redirect; the four address bytes follow at 1-4.
  body[0] = 1;
  std::memcpy(body.data() + 1, address.data(), address.size());
  return body;
}

std::vector<uint8_t> BuildLoginReply(uint32_t sessionId, uint32_t expiryYmd) {
  // Offsets 5-8 and 13-14 are values the client only stores; 20-30 are not
  // read. All stay zero.
  std::vector<uint8_t> body(kLoginReplyFixedSize, 0);
  SetU32(body, 9, sessionId);
  SetU32(body, 15, expiryYmd);
  body[19] = kListMarketRights | kListInfoTypeRights | kListFeatureRights;

  // Market rights: {u16 market code, u32 kind mask}; kind k is bit 31 - k.
  PutU32(body, static_cast<uint32_t>(kDemoMarketCodes.size()));
  for (uint16_t code : kDemoMarketCodes) {
    PutU16(body, code);
    PutU32(body, 0xFFFFFFFFu);
  }
  PutU32(body, kInfoTypeRightsSize);
  body.insert(body.end(), kInfoTypeRightsSize, 0xFF);
  PutU32(body, kFeatureRightsSize);
  body.insert(body.end(), kFeatureRightsSize, 0xFF);
  return body;
}

}  // namespace quotesim
