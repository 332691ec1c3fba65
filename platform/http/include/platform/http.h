#pragma once
// HTTP GET of a document (Indy's TIdHTTP.Get in the original), over libcurl.

#include <cstddef>
#include <stdexcept>
#include <string>

namespace platform {

// A transport failure, a URL that is not http(s), or an answer other than 2xx.
class EHttpError : public std::runtime_error {
 public:
  EHttpError(const std::string& message, long status) : std::runtime_error(message), status_(status) {}
  // The HTTP status of the answer; 0 when none arrived.
  long Status() const { return status_; }

 private:
  long status_;
};

struct HttpLimits {
  long connectTimeoutSeconds = 30;
  // A transfer slower than 1 byte per second for this long is abandoned.
  long stallTimeoutSeconds = 60;
  std::size_t maxBodyBytes = 256u << 20;
};

// The body of a 2xx answer to a GET of an http:// or https:// URL (redirects followed, at most
// 10). Any other scheme is refused, so a URL from outside never reads local files.
std::string HttpGet(const std::string& url, const HttpLimits& limits = {});

}  // namespace platform
