// The answers of web servers and proxies on arbitrary bytes from the peer:
// the HTTP GET's answer reader (status line, headers, Content-Length, the
// body) and the SOCKS5, SOCKS4 and HTTP CONNECT handshakes of the quote
// clients and the web pages.
//
// Byte 0 sets the scene: bits 0-1 what is read (0 a web answer, 1 SOCKS5,
// 2 SOCKS4, 3 HTTP CONNECT), bit 2 whether the proxy takes user name and
// password, bit 3 whether the target is a name rather than an address,
// bits 4-7 the size of the receives (1 to 15 times 29 bytes, or what is
// asked when 0). Byte 1 is the web answer's length limit in KiB plus one.
// The rest is what the peer sends, and then it closes.
//
// Besides memory errors the target checks what must hold after every
// exchange: a complete web answer's body is exactly the announced length,
// at most the limit, the bytes after the header's empty line, written to
// a sink opened once and only after the header; a refused one opens none.
// A handshake ends with one of the transport's result codes, with a text
// exactly when it failed, and never receives more than its buffer holds.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "net/http/HttpAnswer.h"
#include "net/transport/ServerTransport.h"
#include "net/transport/TransportRoute.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

// The peer: its bytes in receives of at most `chunk`, then closed.
class Peer : public ProxyChannel {
 public:
  Peer(const uint8_t *data, size_t size, size_t chunk) : data_(data), size_(size), chunk_(chunk) {}
  bool Connect(const char *, int) override { return true; }
  int Send(const char *, int length) override { return length; }
  int Recv(char *buffer, int size) override {
    Check(size > 0);
    const size_t n = std::min({static_cast<size_t>(size), chunk_, size_ - at_});
    std::memcpy(buffer, data_ + at_, n);
    at_ += n;
    return static_cast<int>(n);
  }

 private:
  const uint8_t *data_;
  size_t size_;
  size_t chunk_;
  size_t at_ = 0;
};

class Sink : public HttpBodySink {
 public:
  bool Open() override {
    ++opened;
    return true;
  }
  bool Write(const char *data, size_t size) override {
    Check(opened == 1 && size > 0);
    body.append(data, size);
    return true;
  }
  int opened = 0;
  std::string body;
};

void WebAnswer(const uint8_t *data, size_t size, size_t chunk, uint64_t limit) {
  Peer peer(data, size, chunk);
  Sink sink;
  const bool complete = ReceiveHttpAnswer(peer, limit, sink);
  Check(sink.opened <= 1);
  const char *stream = reinterpret_cast<const char *>(data);
  const void *end = memmem(stream, size, "\r\n\r\n", 4);
  if (sink.opened == 1) {
    // Opened only after a whole header that announced an acceptable length.
    Check(end != nullptr);
    const size_t headerSize = static_cast<const char *>(end) - stream + 4;
    Check(headerSize <= kHttpAnswerBufferSize - 1);
    const HttpAnswerHead head = ReadHttpAnswerHead(stream, headerSize);
    Check(head.ok200 && head.contentLength > 0);
    Check(static_cast<uint64_t>(head.contentLength) <= limit);
    Check(sink.body.size() <= static_cast<size_t>(head.contentLength));
    Check(sink.body.compare(0, std::string::npos, stream + headerSize, sink.body.size()) == 0);
    if (complete) Check(sink.body.size() == static_cast<size_t>(head.contentLength));
  } else {
    Check(!complete);
  }
}

void Handshake(const uint8_t *data, size_t size, size_t chunk, int32_t kind, bool certUser,
               bool named) {
  Peer peer(data, size, chunk);
  ProxyEndpoint proxy;
  proxy.address = "127.0.0.1";
  proxy.port = 1080;
  proxy.certUser = certUser;
  proxy.userName = "user";
  proxy.password = "secret";
  // The answer buffer of the web pages' handshake, in a block of its own
  // exact size.
  std::vector<uint8_t> answer(1024);
  const char *text = nullptr;
  const int result = OpenProxyTunnelOver(peer, proxy, kind, named ? "quotes.example" : "10.0.0.7",
                                         13793, answer.data(), static_cast<int>(answer.size()),
                                         &text);
  Check(result == kTransportOk || result == kTransportFailed || result == kTransportRefused ||
        result == kTransportAuthFailed);
  Check((result == kTransportOk) == (text == nullptr));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2 || size > 65536) return 0;
  const uint8_t scene = data[0];
  const size_t chunk = (scene >> 4) == 0 ? SIZE_MAX : static_cast<size_t>(scene >> 4) * 29;
  const uint64_t limit = (static_cast<uint64_t>(data[1]) + 1) * 1024;
  switch (scene & 3) {
    case 0:
      WebAnswer(data + 2, size - 2, chunk, limit);
      break;
    default:
      // The kinds of the settings' UseProxy: 1 SOCKS5, 2 SOCKS4, 3 HTTP.
      Handshake(data + 2, size - 2, chunk, scene & 3, (scene & 4) != 0, (scene & 8) != 0);
      break;
  }
  return 0;
}
