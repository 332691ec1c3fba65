#include "ap_settings.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace quillet::ap {
namespace {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::string trim(const std::string& s) {
  auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  auto e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

}  // namespace

bool ApSettings::allows(const platform::net::Ipv4Address& peer) const {
  return !restrictPeers || std::find(allowed.begin(), allowed.end(), peer) != allowed.end();
}

std::optional<ApSettings> readApSettings(std::string& error) {
  ApSettings s;
  if (auto bind = trim(env("QUILLET_AP_BIND")); !bind.empty()) {
    auto address = platform::net::Ipv4Address::parse(bind);
    if (!address) {
      error = "QUILLET_AP_BIND is not an IPv4 address: " + bind;
      return std::nullopt;
    }
    s.bindAddress = *address;
  }
  if (auto port = trim(env("QUILLET_AP_PORT")); !port.empty()) {
    char* end = nullptr;
    long p = std::strtol(port.c_str(), &end, 10);
    if (*end != '\0' || p <= 0 || p > 65535) {
      error = "QUILLET_AP_PORT is not a port number: " + port;
      return std::nullopt;
    }
    s.port = static_cast<int>(p);
  }
  if (auto allow = trim(env("QUILLET_AP_ALLOW")); !allow.empty()) {
    // A list that names no usable address serves nobody rather than everybody.
    s.restrictPeers = true;
    std::stringstream list(allow);
    std::string item;
    while (std::getline(list, item, ',')) {
      item = trim(item);
      if (auto a = platform::net::Ipv4Address::parse(item)) s.allowed.push_back(*a);
      else if (!item.empty()) error += "QUILLET_AP_ALLOW: not an IPv4 address: " + item + "; ";
    }
  }
  return s;
}

}  // namespace quillet::ap
