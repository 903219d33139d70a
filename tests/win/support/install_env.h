// What the installation tests share: the user's shell folders pointed at temporary folders, the
// installer window loaded with the install handler, clicks posted as real mouse messages, and
// the installed files compared with the archives' entries.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "installer/globals.h"
#include "installer/handlers.h"
#include "platform/kit/window_api.h"
#include "platform/payload.h"
#include "platform/runtime.h"
#include "platform/threads.h"
#include "platform/wide.h"
#include "platform/zip/zip_extract.h"
#include "platform/zip/zip_reader.h"
#include "registry/registry_access.h"
#include "support/registry_probe.h"
#include "support/shell_folders.h"
#include "support/test_files.h"

namespace installtest {

inline const std::wstring kRecordKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\velassist";

// ---- Files ----

inline bool Exists(const rt::Text& path) { return GetFileAttributesW(rt::Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

inline bool IsDir(const rt::Text& path) {
    const DWORD attributes = GetFileAttributesW(rt::Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

inline void MakeDir(const rt::Text& path) { CreateDirectoryW(rt::Wide(path).c_str(), nullptr); }

inline void MakeFile(const rt::Text& path, const std::string& content = "stale", bool readOnly = false) {
    ASSERT_TRUE(testing_support::WriteTestFile(path, content, readOnly)) << path;
}

inline std::string ReadWhole(const rt::Text& path) { return testing_support::ReadTestFile(path).value_or("<missing>"); }

inline void ForceRemove(const rt::Text& path) { testing_support::RemoveTree(rt::Wide(path)); }

// "<temp>\DecorelleTests-<label>" (no trailing backslash), made fresh; with `perProcess` the
// process id is added. A death test's child shares the folder when `perProcess` is false.
class Scratch {
public:
    explicit Scratch(const std::string& label, bool perProcess = true) {
        wchar_t temp[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH, temp);
        root_ = rt::Narrow(temp) + "DecorelleTests-" + label;
        if (perProcess) root_ += "-" + std::to_string(GetCurrentProcessId());
        ForceRemove(root_);
        MakeDir(root_);
    }
    ~Scratch() { ForceRemove(root_); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    const rt::Text& root() const { return root_; }
    rt::Text operator/(const rt::Text& relative) const { return root_ + "\\" + relative; }

private:
    rt::Text root_;
};

// The names of the files directly in `folder`.
inline std::vector<std::string> FileNames(const rt::Text& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((rt::Wide(folder) + L"\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(rt::Narrow(entry.cFileName));
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return names;
}

// ---- Archives ----

class MemoryFile : public zip::OutputFile {
public:
    explicit MemoryFile(std::string* out) : out_(out) {}
    bool Write(const std::uint8_t* data, std::size_t size) override {
        out_->append(reinterpret_cast<const char*>(data), size);
        return true;
    }
    bool Commit() override { return true; }

private:
    std::string* out_;
};

inline std::vector<zip::Entry> Entries(rt::Payload which) {
    const rt::EmbeddedBytes archive = rt::GetPayloadArchive(which);
    std::vector<zip::Entry> entries;
    EXPECT_NE(archive.data, nullptr);
    if (archive.data) {
        EXPECT_EQ(zip::ReadDirectory(archive.data, archive.size, entries), zip::OpenStatus::kOk);
    }
    return entries;
}

// Every member of the archive is in `folder`, byte for byte.
inline void ExpectExtracted(rt::Payload which, const rt::Text& folder) {
    const rt::EmbeddedBytes archive = rt::GetPayloadArchive(which);
    const std::vector<zip::Entry> entries = Entries(which);
    ASSERT_FALSE(entries.empty());
    std::vector<std::uint8_t> buffer(1 << 16);
    for (const zip::Entry& entry : entries) {
        std::string expected;
        MemoryFile sink(&expected);
        ASSERT_TRUE(zip::ExtractEntryData(archive.data, entry, sink, buffer.data(), buffer.size())) << entry.name;
        const std::string found = ReadWhole(folder + "\\" + entry.name);
        EXPECT_TRUE(found == expected) << folder << "\\" << entry.name << ": " << found.size() << " bytes, expected "
                                       << expected.size();
    }
}

// ---- The user's shell folders ----

// Points the user's Desktop, Start Menu and AppData at folders under `root` (made here) and puts
// the earlier values back afterwards. Link saving must not start the host's menu integration.
class UserFolders {
public:
    explicit UserFolders(const rt::Text& root)
        : desktop_(Made(root + "\\Desktop")), startMenu_(Made(root + "\\Start Menu")), appData_(Made(root + "\\AppData")),
          desktopFolder_(L"Desktop", desktop_), startMenuFolder_(L"Start Menu", startMenu_),
          appDataFolder_(L"AppData", appData_) {}
    UserFolders(const UserFolders&) = delete;
    UserFolders& operator=(const UserFolders&) = delete;

    const rt::Text& desktop() const { return desktop_; }
    const rt::Text& startMenu() const { return startMenu_; }
    const rt::Text& appData() const { return appData_; }

private:
    static rt::Text Made(const rt::Text& folder) {
        SetEnvironmentVariableW(L"WINEDLLOVERRIDES", L"mscoree=;mshtml=;winedbg.exe=d;winemenubuilder.exe=d");
        MakeDir(folder);
        return folder;
    }
    rt::Text desktop_, startMenu_, appData_;
    testing_support::ScopedShellFolder desktopFolder_, startMenuFolder_, appDataFolder_;
};

// The five shortcut files an installation makes, each with its target as joined to InstallFolder.
inline std::vector<std::pair<rt::Text, rt::Text>> ShortcutFiles(const UserFolders& user) {
    return {
        {user.startMenu() + "\\Velmora\\Decorelle.lnk", "\\vlmlaunch.exe"},
        {user.startMenu() + "\\Velmora\\Lytterra.lnk", "\\piugins\\inlyttools.exe"},
        {user.startMenu() + "\\Velmora\\卸载程序.lnk", "\\Uninstall.exe"},
        {user.desktop() + "\\Decorelle.lnk", "\\vlmlaunch.exe"},
        {user.desktop() + "\\Lytterra.lnk", "\\piugins\\inlyttools.exe"},
    };
}

// ---- The window ----

// A fresh installer window as the program loads it (its handlers bound), with `folderText` in
// the edit box. Needs the registry access object.
inline void LoadWindow(const rt::Text& folderText) {
    if (kit::WindowExists()) kit::DestroyWindowForTests();
    installer::LoadInstallerWindow();
    ASSERT_TRUE(kit::WindowExists());
    kit::WriteUnitText("编辑框EX_安装路径", folderText);
    rt::ProcessEvents();
}

inline HWND Window() { return static_cast<HWND>(kit::WindowHandleForTests()); }

// Posts a click (press and release) at the unit's centre; it is dispatched by the next pump.
inline void PostClick(const rt::Text& unit) {
    const auto r = kit::UnitRectForTests(unit);
    ASSERT_TRUE(r.has_value()) << unit;
    const LPARAM at = MAKELPARAM(r->left + r->width / 2, r->top + r->height / 2);
    PostMessageW(Window(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(Window(), WM_LBUTTONUP, 0, at);
}

// Posts the close request the system menu would send; the window goes at the next pump.
inline void PostClose() { PostMessageW(Window(), WM_CLOSE, 0, 0); }

// ---- Program state ----

// For a child process that may end through the installation's failure road: every message box
// is answered at once and reported on stderr as "box[<text>|<caption>|<flags>];", the text
// "failed" for the failure message and the caption "info" for the default one.
inline void ReportBoxesOnStderr() {
    rt::SetMessageBoxHook([](const rt::Text& text, const rt::Text& caption, unsigned flags) {
        std::fprintf(stderr, "box[%s|%s|%u];", text == "安装失败，请关闭程序及安全软件重新运行安装" ? "failed" : "other",
                     caption == "信息：" ? "info" : "other", flags);
        std::fflush(stderr);
        return IDOK;
    });
}

inline void EnsureRegistryAccess() {
    if (!registry::g_registryAccess) registry::createRegistryAccess();
}

// Waits for the uninstall-record worker, if one was started, and forgets it.
inline void JoinWorker() {
    if (installer::WorkerThreadHandle) {
        EXPECT_TRUE(rt::WaitForThread(installer::WorkerThreadHandle, 60000));
        installer::WorkerThreadHandle = nullptr;
    }
}

inline void ForgetInstallation() {
    JoinWorker();
    installer::InstallFolder.reset();
    testsupport::DeleteTree(HKEY_CURRENT_USER, kRecordKey);
    if (kit::WindowExists()) kit::DestroyWindowForTests();
    rt::ProcessEvents();
}

}  // namespace installtest
