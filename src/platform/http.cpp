#include "platform/http.h"

#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <cstdlib>
#include <cwchar>

#include "platform/scoped_handle_win.h"
#include "platform/wide.h"

namespace rt {
namespace {

constexpr wchar_t kUserAgent[] = L"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
constexpr wchar_t kAcceptHeader[] = L"Accept: */*\r\n";

// WinINet handles (session, connection or request).
struct InternetHandleTraits {
    using Handle = HINTERNET;
    static Handle None() { return nullptr; }
    static bool IsValid(Handle handle) { return handle != nullptr; }
    static bool Close(Handle handle) { return InternetCloseHandle(handle) != FALSE; }
};
using InternetHandle = win::ScopedHandle<InternetHandleTraits>;

// The response's Content-Length, when it has a valid one.
bool QueryContentLength(HINTERNET request, unsigned long long& length) {
    wchar_t buffer[32] = {};
    DWORD size = sizeof(buffer);
    DWORD index = 0;
    if (!HttpQueryInfoW(request, HTTP_QUERY_CONTENT_LENGTH, buffer, &size, &index)) return false;
    if (buffer[0] < L'0' || buffer[0] > L'9') return false;
    wchar_t* end = nullptr;
    length = std::wcstoull(buffer, &end, 10);
    return end && *end == L'\0';
}

// The time a request may still take. Every wait is bounded by what is left of it.
class Deadline {
public:
    explicit Deadline(unsigned milliseconds) : milliseconds_(milliseconds), start_(GetTickCount64()) {}

    bool Passed() const { return milliseconds_ != 0 && Elapsed() >= milliseconds_; }

    // `timeout` (0: the system's) shortened to the time left, at least 1 ms.
    unsigned Bound(unsigned timeout) const {
        if (milliseconds_ == 0) return timeout;
        const ULONGLONG elapsed = Elapsed();
        const unsigned left = elapsed >= milliseconds_ ? 1u : static_cast<unsigned>(milliseconds_ - elapsed);
        return timeout == 0 ? left : std::min(timeout, left);
    }

private:
    ULONGLONG Elapsed() const { return GetTickCount64() - start_; }
    unsigned milliseconds_;
    ULONGLONG start_;
};

// Sets one time-out on a WinINet handle; 0 leaves the system's.
void SetTimeout(HINTERNET handle, DWORD option, unsigned milliseconds) {
    if (milliseconds == 0) return;
    DWORD value = milliseconds;
    InternetSetOptionW(handle, option, &value, sizeof(value));
}

// The connect, send and receive time-outs, each cut to the time left.
void SetTimeouts(HINTERNET handle, const HttpLimits& limits, const Deadline& deadline) {
    SetTimeout(handle, INTERNET_OPTION_CONNECT_TIMEOUT, deadline.Bound(limits.connectTimeoutMs));
    SetTimeout(handle, INTERNET_OPTION_SEND_TIMEOUT, deadline.Bound(limits.sendTimeoutMs));
    SetTimeout(handle, INTERNET_OPTION_RECEIVE_TIMEOUT, deadline.Bound(limits.receiveTimeoutMs));
}

// The request itself, on the calling thread.
HttpOutcome RunRequest(const Text& url, const HttpLimits& limits, const HttpBodyConsumer& consume) {
    const Deadline deadline(limits.deadlineMs);
    HttpOutcome response;
    const std::wstring wideUrl = Wide(url);

    // Split the address; the buffers hold the pieces.
    wchar_t host[INTERNET_MAX_HOST_NAME_LENGTH + 1] = {};
    std::wstring pathBuffer(wideUrl.size() + 1, L'\0');
    std::wstring extraBuffer(wideUrl.size() + 1, L'\0');
    URL_COMPONENTSW parts = {};
    parts.dwStructSize = sizeof(parts);
    parts.lpszHostName = host;
    parts.dwHostNameLength = static_cast<DWORD>(sizeof(host) / sizeof(host[0]));
    parts.lpszUrlPath = &pathBuffer[0];
    parts.dwUrlPathLength = static_cast<DWORD>(pathBuffer.size());
    parts.lpszExtraInfo = &extraBuffer[0];
    parts.dwExtraInfoLength = static_cast<DWORD>(extraBuffer.size());
    if (!InternetCrackUrlW(wideUrl.c_str(), 0, 0, &parts)) return response;
    if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) return response;
    std::wstring object = std::wstring(parts.lpszUrlPath, parts.dwUrlPathLength) +
                          std::wstring(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (object.empty()) object = L"/";

    InternetHandle session(InternetOpenW(kUserAgent, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
    if (!session) return response;
    SetTimeouts(session.get(), limits, deadline);
    InternetHandle connection(
        InternetConnectW(session.get(), host, parts.nPort, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection) return response;

    DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE |
                  INTERNET_FLAG_NO_UI | INTERNET_FLAG_NO_COOKIES;
    if (parts.nScheme == INTERNET_SCHEME_HTTPS) flags |= INTERNET_FLAG_SECURE;
    InternetHandle request(
        HttpOpenRequestW(connection.get(), L"GET", object.c_str(), L"HTTP/1.0", nullptr, nullptr, flags, 0));
    if (!request) return response;
    SetTimeouts(request.get(), limits, deadline);
    if (!HttpSendRequestW(request.get(), kAcceptHeader, static_cast<DWORD>(std::wcslen(kAcceptHeader)), nullptr, 0)) {
        return response;
    }

    DWORD status = 0;
    DWORD statusSize = sizeof(status);
    DWORD index = 0;
    if (!HttpQueryInfoW(request.get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &statusSize, &index)) {
        return response;
    }
    response.status = static_cast<int>(status);

    unsigned long long announced = 0;
    const bool hasLength = QueryContentLength(request.get(), announced);
    // A body announced larger than the cap is not read at all.
    if (hasLength && limits.maxBodyBytes != 0 && announced > limits.maxBodyBytes) return response;

    bool ended = false;
    for (;;) {
        if (deadline.Passed()) break;
        SetTimeout(request.get(), INTERNET_OPTION_RECEIVE_TIMEOUT, deadline.Bound(limits.receiveTimeoutMs));
        // Asking what has arrived waits for at least one byte; reading no more than that never
        // waits again, so the deadline is looked at between any two waits.
        DWORD available = 0;
        if (!InternetQueryDataAvailable(request.get(), &available, 0, 0)) break;
        if (available == 0) {
            ended = true;
            break;
        }
        unsigned char chunk[16384];
        DWORD read = 0;
        if (!InternetReadFile(request.get(), chunk, std::min<DWORD>(available, sizeof(chunk)), &read)) break;
        if (read == 0) {
            ended = true;
            break;
        }
        if (limits.maxBodyBytes != 0 && response.received + read > limits.maxBodyBytes) break;
        if (!consume(chunk, read)) break;
        response.received += read;
    }
    response.complete = ended && (!hasLength || announced == response.received);
    return response;
}

// What HttpGet and the thread that runs its request share. The thread may outlive the call.
struct Transfer {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool abandoned = false;   // the caller has stopped waiting: its consumer is not called again
    std::uint64_t handedOver = 0;
    HttpOutcome outcome;
};

// A request whose server keeps it alive without ever ending a wait (header lines one byte at a
// time, for instance) is left to end on its own this long after the deadline.
constexpr unsigned kAbandonAfterDeadlineMs = 500;

}  // namespace

HttpOutcome HttpGet(const Text& url, const HttpLimits& limits, const HttpBodyConsumer& consume) {
    if (limits.deadlineMs == 0) return RunRequest(url, limits, consume);
    const auto giveUpAt = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(limits.deadlineMs + kAbandonAfterDeadlineMs);
    const auto transfer = std::make_shared<Transfer>();
    // Pieces reach the caller's consumer only while the caller still waits for them.
    const HttpBodyConsumer handOver = [transfer, &consume](const std::uint8_t* data, std::size_t size) {
        std::lock_guard<std::mutex> lock(transfer->mutex);
        if (transfer->abandoned || !consume(data, size)) return false;
        transfer->handedOver += size;
        return true;
    };
    try {
        std::thread([transfer, url, limits, handOver] {
            const HttpOutcome outcome = RunRequest(url, limits, handOver);
            std::lock_guard<std::mutex> lock(transfer->mutex);
            transfer->outcome = outcome;
            transfer->done = true;
            transfer->ended.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return RunRequest(url, limits, consume);  // no thread to be had: without the backstop
    }
    std::unique_lock<std::mutex> lock(transfer->mutex);
    if (transfer->ended.wait_until(lock, giveUpAt, [&] { return transfer->done; })) return transfer->outcome;
    transfer->abandoned = true;
    HttpOutcome outcome;
    outcome.received = transfer->handedOver;
    return outcome;
}

HttpResponse HttpGetBytes(const Text& url) {
    HttpResponse response;
    const HttpOutcome outcome = HttpGet(url, HttpLimits(), [&](const std::uint8_t* data, std::size_t size) {
        response.body.insert(response.body.end(), data, data + size);
        return true;
    });
    response.status = outcome.status;
    response.complete = outcome.complete;
    return response;
}

}  // namespace rt
