// A small HTTP/1.1 server on 127.0.0.1 (an ephemeral port) for tests, run on its own thread
// inside the test process. It answers each request with the response scripted for its path
// (404 with an empty body when none is), then closes the connection, and records what came in
// and when, on a sequence shared with Note() so tests can tell the order of events.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

struct ScriptedResponse {
    int status = 200;
    std::string body;
    // The Content-Length header: the body's size when unset; -1 sends none.
    std::optional<long long> contentLength;
    // Only this many bytes of the body are sent before the connection closes (all when unset).
    std::optional<std::size_t> sendOnly;
    // After the head the server sends nothing for this many milliseconds, or until the client
    // leaves, and then the body.
    int stallMs = 0;
    // The body goes out one byte at a time, this many milliseconds apart, until the client leaves.
    int trickleMs = 0;
    // With trickleMs, the head goes out one byte at a time too, and after the usual header
    // lines come this many more.
    int trickledHeaderLines = 0;
    // After the body, this many zero bytes more, made as they are sent (a body of hundreds of
    // megabytes without holding it); counted in the default Content-Length.
    std::uint64_t zeroPadding = 0;
};

struct RecordedRequest {
    int sequence = 0;
    std::string requestLine;  // e.g. "GET /a HTTP/1.0"
    std::string path;
    std::string headers;      // the header lines, as received (CR LF separated)

    // The value of the header `name` (case-insensitive); empty when absent.
    std::string header(const std::string& name) const;
};

class LoopbackHttpServer {
public:
    LoopbackHttpServer();  // listens at once; port() is 0 when that failed
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int port() const { return port_; }
    std::string baseUrl() const;  // "http://127.0.0.1:<port>"

    void script(const std::string& path, ScriptedResponse response);

    // Appends an event of the test's own to the shared sequence; returns its number.
    int note(const std::string& event);

    std::vector<RecordedRequest> requests() const;
    // The paths whose responses have gone out whole, in the order they were finished.
    std::vector<std::string> finished() const;
    // Requests and notes in the order they happened: "GET <path>" or the noted text.
    std::vector<std::string> events() const;

    // A port on 127.0.0.1 on which nothing listens.
    static int UnusedPort();

private:
    void serve();
    void answer(std::uintptr_t client);

    std::uintptr_t listener_;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::map<std::string, ScriptedResponse> script_;
    std::vector<RecordedRequest> requests_;
    std::vector<std::string> events_;
    std::vector<std::string> finished_;
    std::thread thread_;
};

}  // namespace testing_support
