#include <gtest/gtest.h>

#include <string>

#include "net/transport/ProxyHandshake.h"

namespace {

std::string Encode(const std::string &s) {
  char out[512];
  const int n =
      Base64Encode(reinterpret_cast<const uint8_t *>(s.data()), s.size(), out, sizeof out);
  return n < 0 ? "<fail>" : std::string(out, static_cast<size_t>(n));
}

TEST(ProxyHandshakeTest, Base64OfTheStandardVectors) {
  const struct {
    const char *in;
    const char *out;
  } cases[] = {{"", ""},
               {"f", "Zg=="},
               {"fo", "Zm8="},
               {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="},
               {"fooba", "Zm9vYmE="},
               {"foobar", "Zm9vYmFy"},
               {"\xFB\xFF", "+/8="}};
  for (const auto &c : cases) EXPECT_EQ(Encode(c.in), c.out) << c.in;
}

TEST(ProxyHandshakeTest, Base64OfCredentials) {
  // A length that is a multiple of three ends without padding.
  EXPECT_EQ(Encode("abc:de"), "YWJjOmRl");
  // A long credential stays on one line.
  const std::string longOne = std::string(31, 'u') + ":" + std::string(31, 'p');
  const std::string encoded = Encode(longOne);
  EXPECT_EQ(encoded.size(), 84u);
  EXPECT_EQ(encoded.find_first_of("\r\n"), std::string::npos);
  EXPECT_EQ(encoded.find('='), std::string::npos);
  // Too small a buffer is refused rather than cut.
  char small[9];
  EXPECT_EQ(Base64Encode(reinterpret_cast<const uint8_t *>("foobar"), 6, small, 8), -1);
  EXPECT_EQ(Base64Encode(reinterpret_cast<const uint8_t *>("foobar"), 6, small, sizeof small), 8);
}

TEST(ProxyHandshakeTest, HttpConnectRequest) {
  char out[512];
  int n = BuildHttpConnectRequest("quote.example", 13792, nullptr, nullptr, out, sizeof out);
  EXPECT_EQ(std::string(out, static_cast<size_t>(n)),
            "CONNECT quote.example:13792 HTTP/1.0\r\n\r\n");
  n = BuildHttpConnectRequest("10.1.2.3", 443, "Aladdin", "open sesame", out, sizeof out);
  EXPECT_EQ(std::string(out, static_cast<size_t>(n)),
            "CONNECT 10.1.2.3:443 HTTP/1.0\r\n"
            "Proxy-Authorization:Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n\r\n");
  EXPECT_EQ(BuildHttpConnectRequest("10.1.2.3", 443, "Aladdin", "open sesame", out, 40), -1);
}

TEST(ProxyHandshakeTest, HttpProxyAnswers) {
  const struct {
    const char *answer;
    HttpProxyAnswer expected;
  } cases[] = {
      {"HTTP/1.0 200 Connection established\r\n\r\n", HttpProxyAnswer::kConnected},
      {"http/1.1 200 connection established\r\n\r\n", HttpProxyAnswer::kConnected},
      {"HTTP/1.1 407 Proxy Authentication Required\r\n", HttpProxyAnswer::kAuthRequired},
      {"http/1.0 407 x", HttpProxyAnswer::kAuthRequired},
      {"HTTP/1.1 403 Forbidden\r\n\r\n", HttpProxyAnswer::kFailed},
      {"HTTP/2 200 OK\r\n\r\n", HttpProxyAnswer::kFailed},
      {"garbage before HTTP/1.1 200 x", HttpProxyAnswer::kConnected},
  };
  for (const auto &c : cases) {
    std::string copy = c.answer;
    EXPECT_EQ(ReadHttpProxyAnswer(copy.data(), static_cast<int>(copy.size())), c.expected)
        << c.answer;
  }
}

}  // namespace
