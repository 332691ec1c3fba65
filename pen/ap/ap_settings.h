#pragma once
// Where the access-point server listens and whom it serves, read from the environment at each
// start:
//   QUILLET_AP_BIND   IPv4 address to listen on (default: every local address)
//   QUILLET_AP_ALLOW  comma-separated IPv4 addresses of the access points to serve
//                     (default: empty, every peer is served)
//   QUILLET_AP_PORT   TCP port (default 7777)

#include <optional>
#include <string>
#include <vector>

#include "platform/net/ipv4_address.h"

namespace quillet::ap {

constexpr int kApPort = 7777;

struct ApSettings {
  platform::net::Ipv4Address bindAddress;  // every local address by default
  int port = kApPort;
  bool restrictPeers = false;  // an allow-list was given
  std::vector<platform::net::Ipv4Address> allowed;

  bool allows(const platform::net::Ipv4Address& peer) const;
};

// Reads the settings; nullopt (with the reason in `error`) when one cannot be used.
std::optional<ApSettings> readApSettings(std::string& error);

}  // namespace quillet::ap
