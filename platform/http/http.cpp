#include "platform/http.h"

#include <curl/curl.h>

#include <memory>

namespace platform {
namespace {

struct Body {
  std::string data;
  std::size_t limit;
  bool tooLarge = false;
};

size_t onData(char* ptr, size_t size, size_t count, void* user) {
  auto* body = static_cast<Body*>(user);
  size_t n = size * count;
  if (body->data.size() + n > body->limit) {
    body->tooLarge = true;
    return 0;  // makes curl stop with a write error
  }
  body->data.append(ptr, n);
  return n;
}

struct CurlGlobal {
  CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
  ~CurlGlobal() { curl_global_cleanup(); }
};

bool hasHttpScheme(const std::string& url) {
  auto starts = [&](const char* p) { return url.size() >= std::char_traits<char>::length(p) &&
                                            curl_strnequal(url.c_str(), p, std::char_traits<char>::length(p)); };
  return starts("http://") || starts("https://");
}

}  // namespace

std::string HttpGet(const std::string& url, const HttpLimits& limits) {
  static CurlGlobal global;
  if (!hasHttpScheme(url)) throw EHttpError("not an http(s) URL: " + url, 0);
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) throw EHttpError("cannot start an HTTP transfer", 0);
  Body body{{}, limits.maxBodyBytes};
  char error[CURL_ERROR_SIZE] = "";
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, limits.connectTimeoutSeconds);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, limits.stallTimeoutSeconds);
  curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");  // whatever curl can decode
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &onData);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  CURLcode rc = curl_easy_perform(c);
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  if (body.tooLarge) throw EHttpError("HTTP answer larger than " + std::to_string(limits.maxBodyBytes) + " bytes", status);
  if (rc != CURLE_OK)
    throw EHttpError("HTTP GET " + url + " failed: " + (error[0] ? error : curl_easy_strerror(rc)), status);
  if (status < 200 || status > 299) throw EHttpError("HTTP GET " + url + " answered " + std::to_string(status), status);
  return std::move(body.data);
}

}  // namespace platform
