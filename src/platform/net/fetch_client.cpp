// The browser build has no sockets: the page reaches its services through fetch.
#include "platform/net/http_client.h"

namespace Net {

Response Send(const Url&, const Request&, int) {
  Response r;
  r.error = "the page reaches no server through sockets";
  return r;
}

}  // namespace Net
