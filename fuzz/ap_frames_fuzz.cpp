// Access-point frames as a connection receives them: the input is cut into receives of the
// sizes its first bytes give, and the connection parses and answers them (its replies go to a
// peer that has already gone, as when an access point drops off).
#include <cstddef>
#include <cstdint>

#include "pen_link.h"
#include "tcp_client.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static quillet::ap::PenLink link;
  auto ends = platform::net::localStreamPair();
  ends.second.close();
  {
    quillet::ap::TcpClient client(std::move(ends.first), link, link.registry(), 100);
    link.registry().add(&client);
    std::size_t pos = 0;
    while (pos < size) {
      std::size_t chunk = 1 + data[pos] % 64;
      ++pos;
      if (chunk > size - pos) chunk = size - pos;
      client.onReceived({data + pos, chunk});
      pos += chunk;
    }
  }
  return 0;
}
