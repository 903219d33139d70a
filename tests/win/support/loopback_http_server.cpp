#include "support/loopback_http_server.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace testing_support {
namespace {

// Codes other than these three get the generic phrase "Status".
const char* ReasonPhrase(int status) {
    switch (status) {
        case 200: return "OK";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

struct WinsockUser {
    WinsockUser() {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    }
    ~WinsockUser() { WSACleanup(); }
};

// A function-local static, so WSAStartup runs once on first use, even across threads, and
// WSACleanup runs at process exit.
void EnsureWinsock() { static WinsockUser user; }

std::string Lower(std::string text) {
    // Going through unsigned char keeps std::tolower defined for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// False when the client has left before all of `data` was taken.
bool SendAll(SOCKET socket, const char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        // send may take only part of the data, so the loop resends the rest; a result of 0 or an
        // error means the peer is gone.
        const int sent = send(socket, data + done, static_cast<int>(size - done), 0);
        if (sent <= 0) return false;
        done += static_cast<std::size_t>(sent);
    }
    return true;
}

bool SendAll(SOCKET socket, const std::string& data) { return SendAll(socket, data.data(), data.size()); }

bool SendZeros(SOCKET socket, std::uint64_t count) {
    static const char zeros[65536] = {};
    for (std::uint64_t left = count; left > 0;) {
        // Sends the zeros from one static 64 KiB block: a count of 150000 goes out as 65536, 65536
        // and 18928 bytes.
        const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(left, sizeof(zeros)));
        if (!SendAll(socket, zeros, piece)) return false;
        left -= piece;
    }
    return true;
}

// Waits up to `milliseconds` for the client to close its end; true when it has, or when the
// server is stopping.
bool ClientLeftWithin(SOCKET socket, int milliseconds, const std::atomic<bool>& stopping) {
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(milliseconds);
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        // Checked before the deadline, so a stopping server always ends the wait as if the client
        // had left.
        if (stopping) return true;
        if (now >= end) return false;
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(socket, &readable);
        // Waits in slices of at most 50 ms: 50 left gives a timeval of 0 s and 50000 µs.
        const ULONGLONG left = std::min<ULONGLONG>(end - now, 50);  // stopping is looked at between
        timeval wait{static_cast<long>(left / 1000), static_cast<long>((left % 1000) * 1000)};
        const int ready = select(0, &readable, nullptr, nullptr, &wait);
        // A select error counts as the client having left.
        if (ready < 0) return true;
        if (ready == 0) continue;
        char byte;
        // A byte that arrives is discarded and the wait goes on; only a close or an error ends it.
        if (recv(socket, &byte, 1, 0) <= 0) return true;
    }
}

}  // namespace

std::string RecordedRequest::header(const std::string& name) const {
    const std::string wanted = Lower(name) + ":";
    std::size_t at = 0;
    while (at < headers.size()) {
        std::size_t end = headers.find("\r\n", at);
        if (end == std::string::npos) end = headers.size();
        const std::string line = headers.substr(at, end - at);
        // Matches "name:" as a case-insensitive prefix of each CRLF line and returns the first hit
        // with leading spaces removed. For example, "Range:  bytes=0-" asked for as "range" gives
        // "bytes=0-".
        if (Lower(line.substr(0, wanted.size())) == wanted) {
            std::size_t value = wanted.size();
            while (value < line.size() && line[value] == ' ') ++value;
            return line.substr(value);
        }
        at = end + 2;
    }
    return std::string();
}

LoopbackHttpServer::LoopbackHttpServer() : listener_(INVALID_SOCKET) {
    EnsureWinsock();
    SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // On any failure listener_ stays INVALID_SOCKET, port_ stays 0 and no thread starts.
    if (listener == INVALID_SOCKET) return;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose; getsockname below reads back the chosen port.
    address.sin_port = 0;
    int size = sizeof(address);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(listener, 16) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        closesocket(listener);
        return;
    }
    listener_ = listener;
    port_ = ntohs(address.sin_port);
    // Started last, so serve() sees listener_ and port_ already set.
    thread_ = std::thread([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    stopping_ = true;
    if (listener_ != INVALID_SOCKET) closesocket(static_cast<SOCKET>(listener_));
    if (thread_.joinable()) thread_.join();
}

std::string LoopbackHttpServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

void LoopbackHttpServer::script(const std::string& path, ScriptedResponse response) {
    std::lock_guard<std::mutex> lock(mutex_);
    script_[path] = std::move(response);
}

int LoopbackHttpServer::note(const std::string& event) {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back(event);
    return static_cast<int>(events_.size());
}

std::vector<RecordedRequest> LoopbackHttpServer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

std::vector<std::string> LoopbackHttpServer::finished() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return finished_;
}

std::vector<std::string> LoopbackHttpServer::events() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
}

// Binds port 0 to learn a free port, then closes the socket without ever listening on it.
int LoopbackHttpServer::UnusedPort() {
    EnsureWinsock();
    SOCKET probe = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof(address);
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    closesocket(probe);  // bound but never listening, then released
    return ntohs(address.sin_port);
}

void LoopbackHttpServer::serve() {
    for (;;) {
        // A request is only accepted after the previous answer() returns, so a stalled or trickled
        // response holds back every later client.
        const SOCKET client = accept(static_cast<SOCKET>(listener_), nullptr, nullptr);
        if (client == INVALID_SOCKET) {
            if (stopping_) return;
            continue;
        }
        answer(client);
        // Signals the end of the response before the socket is released.
        shutdown(client, SD_SEND);
        closesocket(client);
    }
}

void LoopbackHttpServer::answer(std::uintptr_t clientValue) {
    const SOCKET client = static_cast<SOCKET>(clientValue);
    std::string received;
    char buffer[4096];
    // Reads only up to the blank line; any request body is ignored. A client that closes first is
    // never recorded.
    while (received.find("\r\n\r\n") == std::string::npos) {
        const int got = recv(client, buffer, sizeof(buffer), 0);
        if (got <= 0) return;
        received.append(buffer, static_cast<std::size_t>(got));
    }
    RecordedRequest request;
    const std::size_t lineEnd = received.find("\r\n");
    request.requestLine = received.substr(0, lineEnd);
    const std::size_t headersEnd = received.find("\r\n\r\n");
    request.headers = received.substr(lineEnd + 2, headersEnd - lineEnd - 2);
    const std::size_t pathStart = request.requestLine.find(' ');
    const std::size_t pathEnd = request.requestLine.find(' ', pathStart + 1);
    // The path lies between the first two spaces: "GET /a HTTP/1.1" gives "/a".
    if (pathStart != std::string::npos) request.path = request.requestLine.substr(pathStart + 1, pathEnd - pathStart - 1);

    ScriptedResponse response;
    response.status = 404;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Recording under the same lock as note() keeps requests and notes on one sequence.
        events_.push_back("GET " + request.path);
        request.sequence = static_cast<int>(events_.size());
        requests_.push_back(request);
        const auto found = script_.find(request.path);
        if (found != script_.end()) response = found->second;
    }

    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + ReasonPhrase(response.status) + "\r\n";
    const long long length =
        response.contentLength.value_or(static_cast<long long>(response.body.size() + response.zeroPadding));
    if (length >= 0) head += "Content-Length: " + std::to_string(length) + "\r\n";
    head += "Content-Type: application/octet-stream\r\nConnection: close\r\n";
    for (int line = 0; line < response.trickledHeaderLines; ++line) head += "X-Line: " + std::to_string(line) + "\r\n";
    head += "\r\n";
    // A sendOnly larger than the body sends the whole body.
    const std::string body = response.body.substr(0, response.sendOnly.value_or(response.body.size()));
    const auto sendSlowly = [&](const std::string& data) {
        for (const char byte : data) {
            // Stops when a send fails, the client leaves or the server stops, so a trickle runs
            // only as long as someone reads.
            if (send(client, &byte, 1, 0) != 1 || ClientLeftWithin(client, response.trickleMs, stopping_)) return false;
        }
        return true;
    };
    // The head is trickled only when extra header lines are also asked for; otherwise it goes out
    // at once.
    if (response.trickleMs > 0 && response.trickledHeaderLines > 0) {
        if (!sendSlowly(head)) return;
    } else {
        SendAll(client, head);
    }
    // If the client leaves, or the server stops, during the stall, nothing more is sent.
    if (response.stallMs > 0 && ClientLeftWithin(client, response.stallMs, stopping_)) return;
    if (response.trickleMs > 0) {
        // The trickled path sends the body alone; zeroPadding is only sent in the branch below.
        if (!sendSlowly(body)) return;
    } else if (SendAll(client, body)) {
        SendZeros(client, response.zeroPadding);
    }
    // Reached only when no early return above was taken.
    std::lock_guard<std::mutex> lock(mutex_);
    finished_.push_back(request.path);
}

}  // namespace testing_support
