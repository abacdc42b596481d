// The server's own connection layer around the HTTP library, for the bounds the library does
// not set itself (Debian's cpp-httplib 0.11.4 is a compiled library: one thread per
// connection from its task queue, a read timeout per read and no more):
// - at most `maxConnections` connections at once: one more is answered 503 and closed;
// - a request (its head and its body) must arrive within `requestSeconds` of the
//   connection's start or of the answer before it: a client trickling its headers or its
//   body is cut off, however slowly it trickles;
// - `workers` threads serve the connections (an idle keep-alive connection holds one until
//   the library's keep-alive timeout).
//
// It learns of each connection by wrapping accept() and close() for the library, and hands
// the library a task queue of its own; the API's handlers tell it when a request is in
// (RequestRead), and the library's logger when its answer is out.
#pragma once
#include <httplib.h>

#include <cstdint>

namespace server {

struct ConnectionLimits {
  int workers = 64;
  int maxConnections = 512;
  int requestSeconds = 15;
};

// Installs the layer on `http` (its task queue and logger). One server per process.
void GuardConnections(httplib::Server& http, const ConnectionLimits& limits);
// Called by a handler once its request is read whole: the request clock stops.
void RequestRead();

// What the layer has done, for tests and the health line.
struct ConnectionCounts {
  int64_t open = 0;     // connections now
  int64_t refused = 0;  // answered 503 for being one too many
  int64_t cutOff = 0;   // closed for a request that did not come in time
};
ConnectionCounts CurrentConnectionCounts();

}  // namespace server
