#include "net/transport/ProxyHandshake.h"

#include <string.h>

#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool Contains(std::string_view text, std::string_view what) {
  return text.find(what) != std::string_view::npos;
}

}  // namespace

int Base64Encode(const uint8_t *data, size_t size, char *out, size_t outSize) {
  const size_t needed = (size + 2) / 3 * 4;
  if (out == nullptr || outSize < needed + 1) return -1;
  size_t o = 0;
  for (size_t i = 0; i < size; i += 3) {
    const uint32_t b0 = data[i];
    const uint32_t b1 = i + 1 < size ? data[i + 1] : 0;
    const uint32_t b2 = i + 2 < size ? data[i + 2] : 0;
    const uint32_t triple = (b0 << 16) | (b1 << 8) | b2;
    out[o++] = kAlphabet[(triple >> 18) & 63];
    out[o++] = kAlphabet[(triple >> 12) & 63];
    out[o++] = i + 1 < size ? kAlphabet[(triple >> 6) & 63] : '=';
    out[o++] = i + 2 < size ? kAlphabet[triple & 63] : '=';
  }
  out[o] = '\0';
  return static_cast<int>(o);
}

int BuildHttpConnectRequest(const char *target, unsigned port, const char *userName,
                            const char *password, char *out, size_t outSize) {
  if (out == nullptr || outSize == 0) return -1;
  int n = std::snprintf(out, outSize, "CONNECT %s:%u HTTP/1.0\r\n", target, port);
  if (n < 0 || static_cast<size_t>(n) >= outSize) return -1;
  if (userName != nullptr) {
    // "user:password" and its Base64 text: 31 + 1 + 31 characters at most
    // from the settings, so these buffers hold them; longer ones fail.
    char credential[160];
    char encoded[220];
    const int c = std::snprintf(credential, sizeof credential, "%s:%s", userName,
                                password != nullptr ? password : "");
    int e = -1;
    if (c >= 0 && static_cast<size_t>(c) < sizeof credential) {
      e = Base64Encode(reinterpret_cast<const uint8_t *>(credential), static_cast<size_t>(c),
                       encoded, sizeof encoded);
    }
    int m = -1;
    if (e >= 0) {
      m = std::snprintf(out + n, outSize - static_cast<size_t>(n),
                        "Proxy-Authorization:Basic %s\r\n", encoded);
    }
    explicit_bzero(credential, sizeof credential);
    explicit_bzero(encoded, sizeof encoded);
    if (m < 0 || static_cast<size_t>(m) >= outSize - static_cast<size_t>(n)) return -1;
    n += m;
  }
  if (outSize - static_cast<size_t>(n) < 3) return -1;
  std::memcpy(out + n, "\r\n", 3);
  return n + 2;
}

HttpProxyAnswer ReadHttpProxyAnswer(char *answer, int length) {
  if (answer == nullptr || length <= 0) return HttpProxyAnswer::kFailed;
  for (int i = 0; i < length; ++i) {
    if (answer[i] >= 'a' && answer[i] <= 'z') answer[i] = static_cast<char>(answer[i] - 'a' + 'A');
  }
  const std::string_view text(answer, static_cast<size_t>(length));
  if (Contains(text, "HTTP/1.0 407") || Contains(text, "HTTP/1.1 407")) {
    return HttpProxyAnswer::kAuthRequired;
  }
  if (Contains(text, "HTTP/1.0 200") || Contains(text, "HTTP/1.1 200")) {
    return HttpProxyAnswer::kConnected;
  }
  return HttpProxyAnswer::kFailed;
}
