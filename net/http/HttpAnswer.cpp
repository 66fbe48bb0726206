#include "net/http/HttpAnswer.h"

#include <string.h>

#include <string>

#include "net/http/HttpGet.h"

namespace {

constexpr int kMaxHeld = kHttpAnswerBufferSize - 1;

std::string LowerName(std::string s) {
  for (char &c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// "HTTP/1.0 200 OK": the code is the second field, exactly 200.
bool Status200(const std::string &status) {
  if (status.rfind("HTTP/1.", 0) != 0) return false;
  const size_t sp = status.find(' ');
  return sp != std::string::npos && status.compare(sp + 1, 3, "200") == 0 &&
         (sp + 4 == status.size() || status[sp + 4] == ' ');
}

// The value of a Content-Length line after its colon: -1 unless digits
// (at most 12, at most the ceiling) between optional blanks.
int64_t LengthValue(const std::string &line, size_t p) {
  while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
  uint64_t value = 0;
  size_t digits = 0;
  while (p < line.size() && line[p] >= '0' && line[p] <= '9') {
    value = value * 10 + static_cast<uint64_t>(line[p] - '0');
    ++p;
    if (++digits > 12) break;
  }
  while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
  if (digits == 0 || digits > 12 || p != line.size() || value > kHttpBodyCeiling) return -1;
  return static_cast<int64_t>(value);
}

}  // namespace

HttpAnswerHead ReadHttpAnswerHead(const char *text, size_t length) {
  HttpAnswerHead h;
  const std::string head(text, length);
  const size_t lineEnd = head.find("\r\n");
  h.ok200 = Status200(head.substr(0, lineEnd));
  // Header lines, names matched without regard to case; the first
  // Content-Length counts.
  size_t at = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
  while (at < head.size()) {
    size_t end = head.find("\r\n", at);
    if (end == std::string::npos) end = head.size();
    const std::string line = head.substr(at, end - at);
    at = end + 2;
    const size_t colon = line.find(':');
    if (colon == std::string::npos || LowerName(line.substr(0, colon)) != "content-length") continue;
    h.contentLength = LengthValue(line, colon + 1);
    break;
  }
  return h;
}

bool ReceiveHttpAnswer(ProxyChannel &channel, uint64_t limit, HttpBodySink &sink) {
  char buffer[kHttpAnswerBufferSize];
  int held = 0;
  buffer[0] = '\0';
  // Until the header is complete.
  const char *bodyStart = nullptr;
  for (;;) {
    if (held >= kMaxHeld) return false;  // a header longer than the buffer
    const int n = channel.Recv(buffer + held, kMaxHeld - held);
    if (n <= 0) return false;  // closed or failed before the header ended
    held += n;
    buffer[held] = '\0';
    const char *end =
        static_cast<const char *>(memmem(buffer, static_cast<size_t>(held), "\r\n\r\n", 4));
    if (end != nullptr) {
      bodyStart = end + 4;
      break;
    }
  }
  const HttpAnswerHead header =
      ReadHttpAnswerHead(buffer, static_cast<size_t>(bodyStart - buffer));
  // An answer without its length (chunked or up to the close) is refused
  // unread, as is one announcing more than the caller takes.
  if (!header.ok200 || header.contentLength <= 0) return false;
  const uint64_t length = static_cast<uint64_t>(header.contentLength);
  if (length > limit || !sink.Open()) return false;
  uint64_t got = 0;
  size_t first = static_cast<size_t>(buffer + held - bodyStart);
  if (first > length) first = static_cast<size_t>(length);  // nothing after the body is kept
  if (first > 0 && !sink.Write(bodyStart, first)) return false;
  got += first;
  while (got < length) {
    const uint64_t left = length - got;
    const int want = left < static_cast<uint64_t>(kMaxHeld) ? static_cast<int>(left) : kMaxHeld;
    const int n = channel.Recv(buffer, want);
    if (n <= 0) return false;  // a short body or a failure
    if (!sink.Write(buffer, static_cast<size_t>(n))) return false;
    got += static_cast<uint64_t>(n);
  }
  return true;
}
