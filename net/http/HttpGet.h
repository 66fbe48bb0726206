// The minimal blocking HTTP/1.0 GET that stores a body in a file (the F10
// and news pages), and the web-news probe that picks a reachable news server
// from ..\cfg\webnews.ini at every login attempt and records it as
// ..\cfg\Setting.ini [News] URL.
//
// A host may carry a port ("127.0.0.1:13794"); without one it is 80. The
// GET goes through the proxy of the user's Server.ini (section ProxyServer)
// whenever one is set: an HTTP proxy gets the request with the absolute
// address, a SOCKS5 or SOCKS4 proxy is asked for a tunnel to the host and
// port by the quote clients' proxy handshake, with their credentials. A set
// proxy that cannot be reached or refuses fails the exchange; it never goes
// direct. Each exchange has its own temporary file in the current folder,
// created exclusively once the header has been accepted and always deleted
// at the end.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The most any exchange takes, whatever its caller allows.
constexpr uint64_t kHttpBodyCeiling = 64ull << 20;
// What the callers allow: F10 title indexes and pages, the news index and
// the news texts.
constexpr uint64_t kF10BodyLimit = 4ull << 20;
constexpr uint64_t kNewsIndexBodyLimit = 460006;
constexpr uint64_t kNewsTextBodyLimit = 1ull << 20;

// How an exchange ended.
enum class HttpGetOutcome {
  kFailed,    // no connection, no complete 200 answer, or a file failure
  kAnswered,  // a complete 200 answer whose body the list check refused or
              // that could not replace the target; the target is untouched
  kStored,    // a complete 200 answer (the whole body, Content-Length bytes),
              // checked when asked and copied over the target
};

// Fetches http://host[:port]/path into targetFile. path is sent
// percent-encoded (bytes outside the unreserved set and '/' become %XX, so
// no CR or LF reaches the request); a leading '/' is dropped. timeoutMs
// bounds every send and receive. The answer must announce its length, at
// most maxBody bytes (and at most kHttpBodyCeiling): a longer or
// unannounced one fails before a byte is stored. With verify non-zero the
// body must pass VerifyWebNewsList(temporary file, host) before it replaces
// the target.
HttpGetOutcome HttpGetExchange(const char *host, const char *path, const char *targetFile,
                               int timeoutMs, int verify, uint64_t maxBody);

// 1 when HttpGetExchange stored the body over the target (kStored), else 0.
int HttpGetFile(const char *host, const char *path, const char *targetFile, int timeoutMs,
                int verify, uint64_t maxBody);

// One key=value pair of a query.
struct HttpQueryPair {
  std::string key;    // letters, digits, '_' and '-'
  std::string value;  // any bytes: sent percent-encoded ('/' too)
};

// As HttpGetFile (without the list check) for http://host/path?query: the
// pairs joined by '&' in their order, every value percent-encoded so that
// none can add a pair or end the address. 0 without a connection when a key
// holds any other character.
int HttpGetQueryFile(const char *host, const char *path, const std::vector<HttpQueryPair> &query,
                     const char *targetFile, int timeoutMs, uint64_t maxBody);

// True when file is a valid news server list (every "s%d" value of the
// present [Group1] and [Group2] sections a complete dotted IPv4 address with
// an optional ":port", each present group with at least one) that holds
// host's address and port (80 where none is given); a host name never
// verifies.
bool VerifyWebNewsList(const char *file, const char *host);

// The probe's thread procedure: clears [News] URL, then tries the servers of
// the login server's network group from a random start, then those of the
// other group, and writes the first that answered (kAnswered or kStored) to
// URL, with the port its list entry gave. The list is taken up to 64 KiB.
// Random numbers come from a generator seeded with the tick count.
void WebNewsProbe();

// The same with the caller's random numbers (tests fix the start).
void RunWebNewsProbe(const std::function<unsigned()> &random);

// Starts WebNewsProbe on a detached thread; false when no thread started.
bool StartWebNewsProbe();

// The port of hosts given without one, 80. Tests point such hosts at a
// server of their own; the port then also appears in the absolute address
// and the Host header.
void SetHttpServerPort(int port);
int HttpServerPort();
