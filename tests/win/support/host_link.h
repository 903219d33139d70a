// A symbolic link to a folder or a file, made by the host inside Wine's drive (Wine itself cannot
// make one; it reports the host's link to a folder as a folder that is a reparse point, and one to
// a file as that file), and removed again, the link alone, when the object goes; and a rename by
// the host, which no Windows program's sharing modes hold back. Host programs are started through
// Wine like its own.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/text.h"
#include "platform/wide.h"
#include "support/wine_unix_path.h"

namespace testing_support {

namespace host_detail {

// Wine starts a host program without a process to wait for: its effect is waited for.
inline void RunHost(const wchar_t* program, const std::string& arguments) {
    std::wstring commandLine = std::wstring(program) + L" " + std::wstring(arguments.begin(), arguments.end());
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(program, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        ADD_FAILURE() << "cannot start the host's " << rt::Narrow(program) << ", error " << GetLastError();
        return;
    }
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
}

template <class Done>
bool WaitUntil(Done done) {
    for (int attempt = 0; attempt < 400 && !done(); ++attempt) Sleep(25);
    return done();
}

}  // namespace host_detail

class HostLink {
public:
    // Makes `link` (which must not exist) lead to the existing folder or file `target`.
    HostLink(const rt::Text& link, const rt::Text& target) : link_(rt::Wide(link)) {
        const DWORD attributes = GetFileAttributesW(rt::Wide(target).c_str());
        toFile_ = attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
        Make(rt::Wide(target));
    }
    ~HostLink() {
        if (!IsLink()) return;
        host_detail::RunHost(L"Z:\\bin\\rm", "-f \"" + WineUnixPath(link_) + "\"");
        EXPECT_TRUE(host_detail::WaitUntil([&] { return GetFileAttributesW(link_.c_str()) == INVALID_FILE_ATTRIBUTES; }))
            << "link left at " << rt::Narrow(link_);
    }
    HostLink(const HostLink&) = delete;
    HostLink& operator=(const HostLink&) = delete;

private:
    void Make(const std::wstring& target) {
        const std::string unixLink = WineUnixPath(link_), unixTarget = WineUnixPath(target);
        ASSERT_FALSE(unixLink.empty() || unixTarget.empty()) << "no host path for " << rt::Narrow(link_);
        host_detail::RunHost(L"Z:\\bin\\ln", "-s \"" + unixTarget + "\" \"" + unixLink + "\"");
        ASSERT_TRUE(host_detail::WaitUntil([&] { return IsLink(); })) << "no link at " << rt::Narrow(link_);
    }

    bool IsLink() const {
        // Wine marks a link to a folder as a reparse point, one to a file not at all.
        const DWORD attributes = GetFileAttributesW(link_.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (toFile_ || (attributes & FILE_ATTRIBUTE_REPARSE_POINT));
    }

    std::wstring link_;
    bool toFile_ = false;
};

// Renames `from` (a file, folder or link) to `to`, which must not exist, as a host program does:
// a folder held by a Windows program moves all the same, and a link moves itself, not what it
// leads to.
inline void MoveByHost(const rt::Text& from, const rt::Text& to) {
    const std::wstring wideFrom = rt::Wide(from), wideTo = rt::Wide(to);
    const std::string unixFrom = WineUnixPath(wideFrom), unixTo = WineUnixPath(wideTo);
    ASSERT_FALSE(unixFrom.empty() || unixTo.empty()) << "no host path for " << from;
    host_detail::RunHost(L"Z:\\bin\\mv", "-T \"" + unixFrom + "\" \"" + unixTo + "\"");
    ASSERT_TRUE(host_detail::WaitUntil([&] {
        return GetFileAttributesW(wideFrom.c_str()) == INVALID_FILE_ATTRIBUTES &&
               GetFileAttributesW(wideTo.c_str()) != INVALID_FILE_ATTRIBUTES;
    })) << from << " not moved to " << to;
}

}  // namespace testing_support
