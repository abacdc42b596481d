// The game-services API (sdk/services_api.h lists the calls) on an HTTP server, over a Store.
// The server keeps nothing between requests but what the store holds.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "server/auth.h"
#include "server/store.h"

namespace httplib {
class Server;
}

namespace server {

struct ApiLimits {
  int64_t sessionIdleSeconds = 30 * 86400;  // a token not used for this long stops working
  int64_t sessionTouchSeconds = 3600;       // how often a used session's time is written
  int64_t failureWindowSeconds = 900;       // failed sign-ins count for this long
  int64_t failuresPerName = 10;             // then that name gets 429 until the window passes
  int64_t failuresPerAddress = 50;          // and so does that address
};

// A network, "ADDRESS/BITS", of proxies whose X-Forwarded-For is believed.
struct Cidr {
  bool v6 = false;
  unsigned char bytes[16] = {};
  int bits = 0;
};
// False for text that is not such a network.
bool ParseCidr(const std::string& text, Cidr& out);
bool InCidr(const Cidr& net, const std::string& address);

// Adds every route of the API to `http`. `now` gives seconds since the epoch (tests move it).
void InstallApi(httplib::Server& http, Store& store, PasswordHasher& hasher, const ApiLimits& limits,
                std::vector<Cidr> trustedProxies, std::function<int64_t()> now);

}  // namespace server
