// The reading of a web server's answer to the HTTP GET: the status line and
// the Content-Length header, then exactly the announced body, handed to a
// sink that is opened only once the header has been accepted.
#pragma once

#include <cstddef>
#include <cstdint>

#include "net/transport/ServerTransport.h"

// The header's facts: status 200 on an "HTTP/1.x" status line, and the
// Content-Length value (-1 when absent or not a number of at most 12 digits
// and at most kHttpBodyCeiling).
struct HttpAnswerHead {
  bool ok200 = false;
  int64_t contentLength = -1;
};

// The header text[0 .. length) up to and including its empty line.
HttpAnswerHead ReadHttpAnswerHead(const char *text, size_t length);

// Where an accepted answer's body goes.
class HttpBodySink {
 public:
  virtual ~HttpBodySink() = default;
  // Once, when the header was accepted; false fails the answer.
  virtual bool Open() = 0;
  // The next bytes of the body; false fails the answer.
  virtual bool Write(const char *data, size_t size) = 0;
};

// The receive buffer: a header that does not end within 4095 bytes fails.
constexpr int kHttpAnswerBufferSize = 4096;

// Reads the answer from channel: after a 200 header whose Content-Length is
// at least 1 and at most limit, opens the sink and writes the whole body to
// it, nothing after it. True when the body is complete; a header that
// refuses the answer (no 200, no length, too long) fails before the sink is
// opened.
bool ReceiveHttpAnswer(ProxyChannel &channel, uint64_t limit, HttpBodySink &sink);
