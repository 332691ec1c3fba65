#include "platform/net/ipv4_address.h"

#include <arpa/inet.h>

#include <cstring>

namespace platform::net {

std::optional<Ipv4Address> Ipv4Address::parse(std::string_view text) {
  // inet_pton wants a terminated string and takes only the strict dotted-quad form.
  if (text.empty() || text.size() >= INET_ADDRSTRLEN) return std::nullopt;
  char buf[INET_ADDRSTRLEN] = {};
  std::memcpy(buf, text.data(), text.size());
  in_addr a{};
  if (::inet_pton(AF_INET, buf, &a) != 1) return std::nullopt;
  return fromNetworkOrder(a.s_addr);
}

std::string Ipv4Address::text() const {
  return std::to_string(octets[0]) + '.' + std::to_string(octets[1]) + '.' + std::to_string(octets[2]) + '.' +
         std::to_string(octets[3]);
}

std::uint32_t Ipv4Address::networkOrder() const {
  std::uint32_t v;
  std::memcpy(&v, octets.data(), 4);  // the octets are already in wire order
  return v;
}

Ipv4Address Ipv4Address::fromNetworkOrder(std::uint32_t value) {
  Ipv4Address a;
  std::memcpy(a.octets.data(), &value, 4);
  return a;
}

}  // namespace platform::net
