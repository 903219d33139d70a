// Downloads through WinINet against the loopback server.
#include <gtest/gtest.h>

#include "platform/http.h"
#include "support/loopback_http_server.h"
#include "support/watchdog.h"

namespace {

using testing_support::LoopbackHttpServer;
using testing_support::ScriptedResponse;

// Turns the text's characters into rt::Bytes, so expected bodies compare byte for byte with
// response.body; an empty string gives empty Bytes.
rt::Bytes B(const std::string& text) { return rt::Bytes(text.begin(), text.end()); }

TEST(HttpGetBytes, ResponsesAsTheServerSendsThem) {
    LoopbackHttpServer server;
    // A port of 0 means the server has no port to take requests, so the test stops before any
    // request is made.
    ASSERT_NE(server.port(), 0);
    struct Case {
        const char* path;
        ScriptedResponse response;
        int status;
        bool complete;
        rt::Bytes body;
    };
    const std::string big(200000, 'x');
    // A body shorter than the announced length ends incomplete: "/truncated" announces 100 bytes
    // and sends 10, so the body holds those 10 bytes and complete is false; "/cut-short" gets its
    // first 4 bytes, "0123", and is incomplete too.
    const Case cases[] = {
        {"/ok", {200, "hello body", {}, {}}, 200, true, B("hello body")},
        {"/large", {200, big, {}, {}}, 200, true, B(big)},
        {"/missing", {404, "not here", {}, {}}, 404, true, B("not here")},
        {"/empty", {200, "", {}, {}}, 200, true, rt::Bytes()},
        {"/no-length", {200, "until close", -1, {}}, 200, true, B("until close")},
        {"/truncated", {200, "0123456789", 100, {}}, 200, false, B("0123456789")},
        {"/cut-short", {200, "0123456789", {}, 4}, 200, false, B("0123")},
    };
    // Every path is scripted before the first request, so each request finds its response already
    // in place.
    for (const Case& c : cases) server.script(c.path, c.response);
    for (const Case& c : cases) {
        const rt::HttpResponse response = rt::HttpGetBytes(server.baseUrl() + c.path);
        EXPECT_EQ(response.status, c.status) << c.path;
        EXPECT_EQ(response.complete, c.complete) << c.path;
        EXPECT_EQ(response.body, c.body) << c.path;
    }
}

TEST(HttpGet, SlowStalledOrOversizedTransfersEndIncomplete) {
    LoopbackHttpServer server;
    ASSERT_NE(server.port(), 0);
    const std::string body(1000, 'b');
    rt::HttpLimits generous;
    // The generous limits are far above what any case needs, so in each copy only the one changed
    // field can end a transfer; for example, shortDeadline keeps 20 s timeouts but allows 1000 ms
    // in all.
    generous.connectTimeoutMs = generous.sendTimeoutMs = generous.receiveTimeoutMs = 20000;
    generous.deadlineMs = 60000;
    generous.maxBodyBytes = 1000;
    rt::HttpLimits quickReceive = generous;
    quickReceive.receiveTimeoutMs = 300;
    rt::HttpLimits shortDeadline = generous;
    shortDeadline.deadlineMs = 1000;
    rt::HttpLimits smallerCap = generous;
    // One byte below the 1000-byte body, so the cap rather than the body's end stops
    // "/sent-above-the-cap", with at most 999 bytes consumed.
    smallerCap.maxBodyBytes = 999;
    struct Case {
        const char* path;
        ScriptedResponse response;
        rt::HttpLimits limits;
        int status;
        bool complete;
        std::uint64_t consumedAtMost;
    };
    // Each slow server would finish after about five seconds, well past the limits.
    const Case cases[] = {
        {"/within-limits", {200, body, -1, {}}, generous, 200, true, 1000},
        {"/stalled-after-head", {200, body, {}, {}, 5000}, quickReceive, 200, false, 1000},
        {"/one-byte-at-a-time", {200, std::string(100, 't'), {}, {}, 0, 50}, shortDeadline, 200, false, 100},
        // Announces 2 GiB and sends 1000 bytes: nothing is read.
        {"/announced-above-the-cap", {200, body, 2147483648LL, {}}, generous, 200, false, 0},
        {"/sent-above-the-cap", {200, body, -1, {}}, smallerCap, 200, false, 999},
        // Header lines one byte at a time, for minutes: the request is left behind, no response.
        {"/head-one-byte-at-a-time", {200, body, {}, {}, 0, 50, 1000}, shortDeadline, 0, false, 0},
    };
    for (const Case& c : cases) server.script(c.path, c.response);
    for (const Case& c : cases) {
        // Each ends within about a second; without its deadline one would run for minutes.
        const testing_support::Watchdog watchdog(c.path, std::chrono::seconds(30));
        std::uint64_t consumed = 0;
        const rt::HttpOutcome outcome =
            rt::HttpGet(server.baseUrl() + c.path, c.limits, [&](const std::uint8_t*, std::size_t size) {
                consumed += size;
                return true;
            });
        EXPECT_EQ(outcome.status, c.status) << c.path;
        EXPECT_EQ(outcome.complete, c.complete) << c.path;
        EXPECT_EQ(outcome.received, consumed) << c.path;
        EXPECT_LE(consumed, c.consumedAtMost) << c.path;
    }
    // Every slow response was left before the server had sent it whole.
    EXPECT_EQ(server.finished(), (std::vector<std::string>{"/within-limits", "/announced-above-the-cap",
                                                          "/sent-above-the-cap"}));
}

// Exactly one request reaches the server, and its request line and headers are checked as they
// arrived.
TEST(HttpGetBytes, SendsOneHttp10GetWithTheProductsHeaders) {
    LoopbackHttpServer server;
    server.script("/jifen/file.exe", {200, "x", {}, {}});
    rt::HttpGetBytes(server.baseUrl() + "/jifen/file.exe");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].requestLine, "GET /jifen/file.exe HTTP/1.0");
    EXPECT_EQ(requests[0].header("Accept"), "*/*");
    EXPECT_EQ(requests[0].header("User-Agent"), "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)");
}

TEST(HttpGetBytes, NeverAnswersFromTheCache) {
    LoopbackHttpServer server;
    server.script("/same", {200, "first", {}, {}});
    EXPECT_EQ(rt::HttpGetBytes(server.baseUrl() + "/same").body, B("first"));
    // Rescripting the same path must show up in the next fetch, and the server must log two
    // requests; an answer from a cache would repeat "first" and leave one.
    server.script("/same", {200, "second", {}, {}});
    EXPECT_EQ(rt::HttpGetBytes(server.baseUrl() + "/same").body, B("second"));
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST(HttpGetBytes, NothingWhenNoConnectionOrNoAddress) {
    // A port where nothing listens, a string that is no URL and an ftp scheme each yield status 0,
    // an incomplete outcome and an empty body.
    const rt::Text urls[] = {
        "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::UnusedPort()) + "/file.exe",
        "not an address",
        "ftp://127.0.0.1/file.exe",
    };
    for (const rt::Text& url : urls) {
        const rt::HttpResponse response = rt::HttpGetBytes(url);
        EXPECT_EQ(response.status, 0) << url;
        EXPECT_FALSE(response.complete) << url;
        EXPECT_TRUE(response.body.empty()) << url;
    }
}

}  // namespace
