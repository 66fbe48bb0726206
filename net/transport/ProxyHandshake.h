// The parts of the proxy handshakes that do not touch the socket: the Base64
// text of HTTP Basic authorisation, the HTTP CONNECT request and the reading
// of the HTTP proxy's answer.
#pragma once

#include <cstddef>
#include <cstdint>

// Standard Base64 (RFC 4648, padding '=', no line breaks) of data[0 .. size)
// and a NUL into out; the text length, or -1 when it does not fit.
int Base64Encode(const uint8_t *data, size_t size, char *out, size_t outSize);

// "CONNECT <target>:<port> HTTP/1.0\r\n", then, when userName is not null,
// "Proxy-Authorization:Basic <Base64 of user:password>\r\n", then "\r\n",
// with a NUL into out. The request length, or -1 when it does not fit. The
// buffer holds the credentials: the caller wipes it.
int BuildHttpConnectRequest(const char *target, unsigned port, const char *userName,
                            const char *password, char *out, size_t outSize);

enum class HttpProxyAnswer {
  kConnected,     // "HTTP/1.0 200" or "HTTP/1.1 200"
  kAuthRequired,  // "HTTP/1.0 407" or "HTTP/1.1 407"
  kFailed,        // anything else
};

// Upper-cases answer[0 .. length) (ASCII letters) in place and looks for the
// status texts anywhere in it; 407 is looked for first.
HttpProxyAnswer ReadHttpProxyAnswer(char *answer, int length);
