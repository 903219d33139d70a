#include "platform/http.h"

#include <windows.h>
#include <wininet.h>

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

}  // namespace

HttpResponse HttpGetBytes(const Text& url) {
    HttpResponse response;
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
    InternetHandle connection(
        InternetConnectW(session.get(), host, parts.nPort, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection) return response;

    DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE |
                  INTERNET_FLAG_NO_UI | INTERNET_FLAG_NO_COOKIES;
    if (parts.nScheme == INTERNET_SCHEME_HTTPS) flags |= INTERNET_FLAG_SECURE;
    InternetHandle request(
        HttpOpenRequestW(connection.get(), L"GET", object.c_str(), L"HTTP/1.0", nullptr, nullptr, flags, 0));
    if (!request) return response;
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

    bool ended = false;
    for (;;) {
        unsigned char chunk[16384];
        DWORD read = 0;
        if (!InternetReadFile(request.get(), chunk, sizeof(chunk), &read)) break;
        if (read == 0) {
            ended = true;
            break;
        }
        response.body.insert(response.body.end(), chunk, chunk + read);
    }
    unsigned long long expected = 0;
    response.complete = ended && (!QueryContentLength(request.get(), expected) || expected == response.body.size());
    return response;
}

}  // namespace rt
