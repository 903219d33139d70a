// The installer window with the installer's own handlers under Wine: the running copies ended
// and the install folder shown when the window first appears, and the browse button (through
// the chooser's seam and through the system's folder dialog answered the way a user would).
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "installer/constants.h"
#include "installer/handlers.h"
#include "platform/folder_dialog.h"
#include "platform/kit/window_api.h"
#include "platform/runtime.h"
#include "platform/shell.h"
#include "platform/wide.h"
#include "registry/registry_access.h"
#include "support/dialog_answerer.h"
#include "support/scratch_folder.h"
#include "support/stand_in.h"

namespace {

using rt::Text;

const wchar_t kRecordKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\velassist";

HWND Window() { return static_cast<HWND>(kit::WindowHandleForTests()); }

Text EditText() { return kit::ReadUnitText(installer::kFolderEdit); }

// The default install folder: the application-data folder as the system gives it, its own
// trailing backslash, then the product's folder name with its leading one.
Text DefaultFolder() {
    wchar_t appData[MAX_PATH] = L"";
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData), S_OK);
    return rt::Narrow(std::wstring(appData) + L"\\\\velcore26.5\\");
}

// The record's "lujing" as REG_SZ, written directly; nothing means the value is left out.
void WriteRecord(const std::optional<std::wstring>& folder) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kRecordKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    if (folder) {
        const DWORD size = static_cast<DWORD>((folder->size() + 1) * sizeof(wchar_t));
        EXPECT_EQ(RegSetValueExW(key, L"lujing", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder->c_str()), size),
                  ERROR_SUCCESS);
    }
    RegCloseKey(key);
}

void RemoveRecord() { RegDeleteTreeW(HKEY_CURRENT_USER, kRecordKey); }

// What was on show the moment the installer window first became visible, seen by a hook on
// the messages sent to this thread's windows.
struct FirstShow {
    bool seen = false;
    bool wasVisibleBefore = true;
    Text editText;
};
FirstShow g_firstShow;

LRESULT CALLBACK WatchShow(int code, WPARAM wParam, LPARAM lParam) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && !g_firstShow.seen && sent->message == WM_SHOWWINDOW && sent->wParam &&
        sent->hwnd == Window()) {
        g_firstShow.seen = true;
        g_firstShow.wasVisibleBefore = IsWindowVisible(sent->hwnd) != FALSE;
        g_firstShow.editText = EditText();
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Loads the installer window as the program does, with the registry object the handlers use,
// noting the first show; the window goes at the end.
class InstallerWindow : public testing::Test {
protected:
    void SetUp() override { RemoveRecord(); }
    void TearDown() override {
        Unload();
        RemoveRecord();
    }
    void Unload() {
        kit::DestroyWindowForTests();
        rt::ProcessEvents();
        delete registry::g_registryAccess;
        registry::g_registryAccess = nullptr;
    }
    void Load() {
        registry::createRegistryAccess();
        g_firstShow = FirstShow();
        HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, WatchShow, nullptr, GetCurrentThreadId());
        ASSERT_NE(hook, nullptr);
        installer::LoadInstallerWindow();
        UnhookWindowsHookEx(hook);
        ASSERT_TRUE(kit::WindowExists());
        rt::ProcessEvents();
    }
    // A left click on the browse button's centre, as the mouse gives it to the window.
    void ClickBrowse() {
        const std::optional<kit::Rect> r = kit::UnitRectForTests(installer::kBrowseButton);
        ASSERT_TRUE(r.has_value());
        const LPARAM at = MAKELPARAM(r->left + r->width / 2, r->top + r->height / 2);
        PostMessageW(Window(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(Window(), WM_LBUTTONUP, 0, at);
        rt::ProcessEvents();
    }
    // Text typed into the edit box, replacing what it shows.
    void Type(const std::wstring& text) {
        HWND edit = FindWindowExW(Window(), nullptr, L"Edit", nullptr);
        ASSERT_NE(edit, nullptr);
        SendMessageW(edit, EM_SETSEL, 0, -1);
        SendMessageW(edit, WM_CLEAR, 0, 0);
        for (wchar_t ch : text) SendMessageW(edit, WM_CHAR, ch, 0);
    }
};

// ---- Running copies, ended before the window appears ----

TEST_F(InstallerWindow, EndsTheRunningCopiesOfTheApplicationAndTheTool) {
    const testing_support::StandIns copies = testing_support::StartStandIns({L"vlmdecora.exe", L"lyttools.exe"});
    Load();
    for (const auto& copy : copies) EXPECT_TRUE(copy->endedWithZero()) << copy->name();
}

// ---- The folder shown when the window appears ----

struct RecordCase {
    const char* what;
    bool keyExists;
    std::optional<std::wstring> lujing;
    bool showsDefault;
};

TEST_F(InstallerWindow, ShowsTheRecordedFolderAsIsElseTheDefaultFromTheFirstShow) {
    testing_support::ScratchFolder existing(L"folder_choice");
    const RecordCase cases[] = {
        {"missing folder", true, L"E:\\Tools\\velcore26.5\\", false},
        {"existing folder", true, existing.wide() + L"\\", false},
        {"two-byte characters", true, L"C:\\软件 目录\\velcore26.5", false},
        {"empty value", true, L"", true},
        {"no value", true, std::nullopt, true},
        {"no record", false, std::nullopt, true},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.what);
        RemoveRecord();
        if (c.keyExists) WriteRecord(c.lujing);
        Load();
        const Text expected = c.showsDefault ? DefaultFolder() : rt::Narrow(*c.lujing);
        EXPECT_EQ(EditText(), expected);
        EXPECT_TRUE(IsWindowVisible(Window()));
        // Hidden until the handler had done its work, and never shown with anything else.
        EXPECT_TRUE(g_firstShow.seen);
        EXPECT_FALSE(g_firstShow.wasVisibleBefore);
        EXPECT_EQ(g_firstShow.editText, expected);
        Unload();
    }
}

TEST_F(InstallerWindow, DefaultFolderCarriesTheDoubledBackslash) {
    Load();
    const Text shown = EditText();
    const Text appData = rt::GetSpecialFolder(installer::kAppDataFolder);
    ASSERT_FALSE(appData.empty());
    EXPECT_EQ(appData.back(), '\\');
    EXPECT_EQ(shown, appData + "\\velcore26.5\\");
    EXPECT_NE(shown.find("\\\\velcore26.5\\"), Text::npos);
}

// ---- Browsing through the chooser's seam ----

struct BrowseCase {
    const char* what;
    Text chosen;
    Text shown;  // empty: the typed text stays
};

TEST_F(InstallerWindow, BrowseAppendsTheProductFolderOrKeepsTheTypedTextOnCancel) {
    Load();
    const BrowseCase cases[] = {
        {"folder", "D:\\Apps", "D:\\Apps\\velcore26.5\\"},
        {"drive root", "D:\\", "D:\\\\velcore26.5\\"},
        {"two-byte characters", "D:\\软件", "D:\\软件\\velcore26.5\\"},
        {"cancel", "", ""},
    };
    for (const BrowseCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring typed = L"F:\\手输\\velcore26.5\\";
        Type(typed);
        ASSERT_EQ(EditText(), rt::Narrow(typed));
        std::vector<Text> prompts;
        rt::ScopedFolderDialogHook hook([&](const Text& prompt) {
            prompts.push_back(prompt);
            return c.chosen;
        });
        ClickBrowse();
        ASSERT_EQ(prompts.size(), 1u) << "the click did not reach the browse handler";
        EXPECT_EQ(prompts[0], Text("请选择Decorelle安装目录"));
        EXPECT_EQ(EditText(), c.shown.empty() ? rt::Narrow(typed) : c.shown);
    }
}

TEST_F(InstallerWindow, BrowseCancelKeepsTheDefaultFolder) {
    Load();
    const Text before = EditText();
    rt::ScopedFolderDialogHook hook([](const Text&) { return Text(); });
    ClickBrowse();
    EXPECT_EQ(EditText(), before);
}

// ---- Browsing through the system's folder dialog ----

TEST_F(InstallerWindow, SystemDialogChoiceReachesTheEditBox) {
    Load();
    testing_support::ScratchFolder parent(L"folder_choice");
    const std::wstring chosen = parent.wide() + L"\\应用";
    ASSERT_TRUE(CreateDirectoryW(chosen.c_str(), nullptr));
    testing_support::DialogAnswerer user(GetCurrentThreadId(), Window(), rt::Wide(installer::kFolderPrompt), chosen);
    ClickBrowse();
    user.join();
    EXPECT_TRUE(user.sawDialog());
    EXPECT_TRUE(user.ownerWasDisabled());
    EXPECT_TRUE(IsWindowEnabled(Window()));
    EXPECT_EQ(EditText(), rt::Narrow(chosen + L"\\velcore26.5\\"));
}

TEST_F(InstallerWindow, SystemDialogCancelKeepsTheTypedText) {
    Load();
    const std::wstring typed = L"G:\\自选";
    Type(typed);
    testing_support::DialogAnswerer user(GetCurrentThreadId(), Window(), rt::Wide(installer::kFolderPrompt), L"");
    ClickBrowse();
    user.join();
    EXPECT_TRUE(user.sawDialog());
    EXPECT_TRUE(IsWindowEnabled(Window()));
    EXPECT_EQ(EditText(), rt::Narrow(typed));
}

}  // namespace
