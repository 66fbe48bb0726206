// The minimal blocking HTTP/1.0 GET that stores a body in a file (the F10
// and news pages), and the web-news probe that picks a reachable news server
// from ..\cfg\webnews.ini at every login attempt and records it as
// ..\cfg\Setting.ini [News] URL.
//
// The GET goes through the proxy of the user's Server.ini (section
// ProxyServer) when one is set with a port: an HTTP proxy gets the request
// with the absolute address, a SOCKS proxy a tunnel to the host's port 80.
// Each exchange has its own temporary file in the current folder, created
// exclusively and always deleted at the end.
#pragma once

#include <functional>
#include <string>
#include <vector>

// How an exchange ended.
enum class HttpGetOutcome {
  kFailed,    // no connection, no complete 200 answer, or a file failure
  kAnswered,  // a complete 200 answer whose body the list check refused or
              // that could not replace the target; the target is untouched
  kStored,    // a complete 200 answer (the whole body, Content-Length bytes),
              // checked when asked and copied over the target
};

// Fetches http://host/path into targetFile. path is sent percent-encoded
// (bytes outside the unreserved set and '/' become %XX, so no CR or LF
// reaches the request); a leading '/' is dropped. timeoutMs bounds every
// send and receive. With verify non-zero the body must pass
// VerifyWebNewsList(temporary file, host) before it replaces the target.
HttpGetOutcome HttpGetExchange(const char *host, const char *path, const char *targetFile,
                               int timeoutMs, int verify);

// 1 when HttpGetExchange stored the body over the target (kStored), else 0.
int HttpGetFile(const char *host, const char *path, const char *targetFile, int timeoutMs,
                int verify);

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
                     const char *targetFile, int timeoutMs);

// True when file is a valid news server list (every "s%d" value of the
// present [Group1] and [Group2] sections a complete dotted IPv4 address,
// each present group with at least one) that holds host's address; a host
// name never verifies.
bool VerifyWebNewsList(const char *file, const char *host);

// The probe's thread procedure: clears [News] URL, then tries the servers of
// the login server's network group from a random start, then those of the
// other group, and writes the first that answered (kAnswered or kStored) to
// URL. Random numbers come from a generator seeded with the tick count.
void WebNewsProbe();

// The same with the caller's random numbers (tests fix the start).
void RunWebNewsProbe(const std::function<unsigned()> &random);

// Starts WebNewsProbe on a detached thread; false when no thread started.
bool StartWebNewsProbe();

// The web servers' port, 80. Tests point the GET at a server of their own;
// the port then also appears in the absolute address and the Host header.
void SetHttpServerPort(int port);
int HttpServerPort();
