#pragma once
// An IPv4 address as the servers, clients and their settings name one, without socket headers.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::net {

struct Ipv4Address {
  std::array<std::uint8_t, 4> octets{};  // in the order they are written: 127.0.0.1 = {127, 0, 0, 1}

  static Ipv4Address any() { return {}; }
  static Ipv4Address loopback() { return {{127, 0, 0, 1}}; }
  // Dotted-quad text ("192.168.1.20"); nullopt for anything else.
  static std::optional<Ipv4Address> parse(std::string_view text);
  std::string text() const;
  // Network byte order, as sockaddr_in holds it.
  std::uint32_t networkOrder() const;
  static Ipv4Address fromNetworkOrder(std::uint32_t value);

  bool operator==(const Ipv4Address&) const = default;
};

}  // namespace platform::net
