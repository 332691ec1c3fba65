#include <gtest/gtest.h>

#include "platform/http.h"
#include "platform/testing/loopback_http_server.h"

namespace {

using platform::EHttpError;
using platform::testing::LoopbackHttpServer;

TEST(Http, GetReturnsTheBodyOfA2xxAnswer) {
  LoopbackHttpServer server({{"/doc.xml", {200, "<R a=\"1\"/>"}}, {"/empty", {204, ""}}});
  EXPECT_EQ(platform::HttpGet(server.Url("/doc.xml")), "<R a=\"1\"/>");
  EXPECT_EQ(platform::HttpGet(server.Url("/empty")), "");
}

TEST(Http, ErrorsCarryTheStatus) {
  LoopbackHttpServer server({{"/boom", {500, "down"}}});
  try {
    platform::HttpGet(server.Url("/missing"));
    FAIL() << "no exception";
  } catch (const EHttpError& e) {
    EXPECT_EQ(e.Status(), 404);
  }
  EXPECT_THROW(platform::HttpGet(server.Url("/boom")), EHttpError);
}

TEST(Http, RefusesOtherSchemesAndOversizedAnswers) {
  EXPECT_THROW(platform::HttpGet("file:///etc/hostname"), EHttpError);
  EXPECT_THROW(platform::HttpGet("ftp://127.0.0.1/x"), EHttpError);
  LoopbackHttpServer server({{"/big", {200, std::string(2000, 'x')}}});
  platform::HttpLimits limits;
  limits.maxBodyBytes = 1000;
  EXPECT_THROW(platform::HttpGet(server.Url("/big"), limits), EHttpError);
}

TEST(Http, ConnectionRefusedIsATransportError) {
  std::string url;
  {
    LoopbackHttpServer server({});
    url = server.Url("/x");
  }  // closed: nothing listens on the port any more
  try {
    platform::HttpGet(url);
    FAIL() << "no exception";
  } catch (const EHttpError& e) {
    EXPECT_EQ(e.Status(), 0);
  }
}

}  // namespace
