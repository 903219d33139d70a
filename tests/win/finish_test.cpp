// The end of an installation through the real window: the finish button and the window's
// destruction (each road ends the program, so each runs in a child process), the offers fetched
// from a loopback server and opened, and the credit label.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "installer/constants.h"
#include "installer/globals.h"
#include "installer/handlers.h"
#include "installer/offers.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/kit/window_api.h"
#include "platform/process_list.h"
#include "platform/runtime.h"
#include "platform/sha256.h"
#include "platform/shell.h"
#include "platform/wide.h"
#include "support/loopback_http_server.h"
#include "support/scratch_folder.h"
#include "support/test_files.h"

namespace {

using kit::Role;
using rt::Text;
using testing_support::LoopbackHttpServer;
using testing_support::ScratchFolder;
using testing_support::ScriptedResponse;

// A death-test child runs the test body again: it takes the parent's server and folder from here.
constexpr wchar_t kSharedVariable[] = L"FINISH_TEST_SHARED";

const Text kPictureFile = installer::kPictureOfferFile + 1;  // without the leading backslash
const Text kBrowserFile = installer::kBrowserOfferFile + 1;
const std::string kGetPicture = std::string("GET ") + installer::kPictureOfferPath;
const std::string kGetBrowser = std::string("GET ") + installer::kBrowserOfferPath;
const std::string kLoopEnded = "GET /loop-ended";

// What the child reports to the parent's server when it opens an offer, and whether the window
// was hidden then.
std::string OpenedNote(const Text& file) { return "GET /opened/" + file + "/hidden"; }


// Deletes a file that a just-started program may still hold open.
void RemoveWhenFree(const Text& path) {
    for (int attempt = 0; attempt < 200 && rt::FileExists(path); ++attempt) {
        if (!rt::RemoveFile(path)) Sleep(50);
    }
}

bool WaitFor(const std::function<bool()>& done) {
    for (int attempt = 0; attempt < 1200; ++attempt) {
        if (done()) return true;
        Sleep(50);
    }
    return done();
}

std::vector<std::uint32_t> ProcessesNamed(const Text& name) {
    std::vector<std::uint32_t> ids;
    rt::ForEachProcess(rt::SnapshotScope::ProcessesOnly, [&](const rt::ProcessEntry& entry) {
        if (lstrcmpiW(rt::Wide(entry.name).c_str(), rt::Wide(name).c_str()) == 0) ids.push_back(entry.id);
        return true;
    });
    return ids;
}

// Ends the stand-in programs a road may have started (once every launcher has done its work).
void EndStandIns() {
    WaitFor([] { return ProcessesNamed("vlmlaunch.exe").empty(); });
    for (std::uint32_t id : ProcessesNamed("vlmdecora.exe")) rt::TerminateProcessById(id, 0);
    WaitFor([] { return ProcessesNamed("vlmdecora.exe").empty(); });
}

HWND Window() { return static_cast<HWND>(kit::WindowHandleForTests()); }

POINT CentreOf(const Text& unit) {
    const auto r = kit::UnitRectForTests(unit);
    EXPECT_TRUE(r.has_value()) << unit;
    return r ? POINT{r->left + r->width / 2, r->top + r->height / 2} : POINT{0, 0};
}

// Queues a real click (press and release) at `p`; the window's loop delivers it.
void PostClick(POINT p) {
    PostMessageW(Window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    PostMessageW(Window(), WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
}

void PostClick(const Text& unit) { PostClick(CentreOf(unit)); }

void PostCloseClick() {
    const kit::Rect close = kit::CloseButtonRectForTests();
    PostClick(POINT{close.left + close.width / 2, close.top + close.height / 2});
}

enum class Stage { Before, During, After };

// Loads the installer window with its handlers and puts it in the state of `stage`.
void LoadWindowAt(Stage stage) {
    installer::LoadInstallerWindow();
    if (stage == Stage::During) {
        kit::WriteUnitProperty(installer::kInstallButton, Role::Disabled, 1);
        kit::WriteUnitProperty(installer::kProgressBar, Role::Progress, 40);
    }
    if (stage == Stage::After) {
        // What the installation leaves: the finish button at the install button's left edge,
        // the install button hidden, the offers shown unticked.
        kit::WriteUnitProperty(installer::kFinishButton, Role::Visible, 1);
        kit::WriteUnitProperty(installer::kFinishButton, Role::Left,
                               kit::ReadUnitProperty(installer::kInstallButton, Role::Left));
        kit::WriteUnitProperty(installer::kInstallButton, Role::Visible, 0);
        kit::WriteUnitProperty(installer::kPictureViewerBox, Role::Visible, 1);
        kit::WriteUnitProperty(installer::kBrowserBox, Role::Visible, 1);
        kit::WriteUnitProperty(installer::kProgressBar, Role::Progress, 100);
    }
}

// A road after (or before the end of) an installation, run in a child process. The parent owns
// the loopback server and the install folder with the stand-in launcher and application and
// two dummy archives; the offers' bodies are the marker program, which leaves "<path>.ran".
class FinishRoad : public testing::Test {
protected:
    void SetUp() override {
        wchar_t shared[4096] = {};
        if (GetEnvironmentVariableW(kSharedVariable, shared, 4096) > 0) {
            const Text value = rt::Narrow(shared);
            const std::size_t bar = value.find('|');
            base_ = value.substr(0, bar);
            folder_ = value.substr(bar + 1);
            return;
        }
        server_.emplace();
        ASSERT_NE(server_->port(), 0);
        scratch_.emplace(L"finish road");  // a blank in the path: the launcher is started all the same
        base_ = server_->baseUrl();
        folder_ = scratch_->text();
        SetEnvironmentVariableW(kSharedVariable, rt::Wide(base_ + "|" + folder_).c_str());

        EndStandIns();
        CleanOfferFiles();
        ASSERT_TRUE(CopyFileW(rt::Wide(FINISH_TEST_LAUNCHER).c_str(), rt::Wide(folder_ + "\\vlmlaunch.exe").c_str(), FALSE));
        ASSERT_TRUE(CopyFileW(rt::Wide(FINISH_TEST_APPLICATION).c_str(), rt::Wide(folder_ + "\\vlmdecora.exe").c_str(), FALSE));
        for (const char* archive : {"\\velcore.zip", "\\piugins.zip"}) {
            ASSERT_TRUE(rt::WriteBytesToFile(folder_ + archive, rt::Bytes{'P', 'K', 5, 6}));
        }
        marker_ = testing_support::ReadTestFileBytes(FINISH_TEST_MARKER);
        ASSERT_FALSE(marker_.empty());
        Script({200, std::string(marker_.begin(), marker_.end()), {}, {}});
    }

    void TearDown() override {
        if (!server_) return;
        SetEnvironmentVariableW(kSharedVariable, nullptr);
        EndStandIns();
        CleanOfferFiles();
    }

    bool Parent() const { return server_.has_value(); }

    // Both offers answer with `response` (parent only).
    void Script(const ScriptedResponse& response) {
        if (!Parent()) return;
        server_->script(installer::kPictureOfferPath, response);
        server_->script(installer::kBrowserOfferPath, response);
    }

    std::vector<std::string> Events() const { return server_->events(); }

    Text Offer(const Text& file) const { return rt::GetSpecialFolder(11) + "\\" + file; }

    void CleanOfferFiles() {
        for (const Text& file : {kPictureFile, kBrowserFile}) {
            for (const char* suffix : {"", ".part", ".ran"}) RemoveWhenFree(Offer(file) + suffix);
        }
    }

    // The child: the end state of an installation into the parent's folder, the offers pointed
    // at the parent's server with the marker's digest, each opening reported to the server.
    void EnterFinishedInstallation(bool tickPicture, bool tickBrowser) {
        installer::InstallFolder = folder_ + "\\";
        const Text digest = rt::Sha256Hex(testing_support::ReadTestFileBytes(FINISH_TEST_MARKER));
        installer::SetOfferSettingsForTests({base_, digest, digest});
        const Text base = base_;
        installer::SetOfferOpenerForTests([base](const Text& path) {
            installer::OpenOfferWithShell(path);
            const bool hidden = kit::ReadUnitProperty(kit::kWindow, Role::Visible) == 0;
            rt::HttpGetBytes(base + "/opened/" + path.substr(path.rfind('\\') + 1) + (hidden ? "/hidden" : "/shown"));
        });
        LoadWindowAt(Stage::After);
        if (tickPicture) PostClick(installer::kPictureViewerBox);
        if (tickBrowser) PostClick(installer::kBrowserBox);
    }

    // The child: the program's message loop as the start routine runs it; when it ends, the
    // parent's server hears of it and the program ends as a normal end does.
    [[noreturn]] void RunLoopToTheEnd() {
        rt::RunMessageLoop();
        rt::HttpGetBytes(base_ + "/loop-ended");
        rt::ExitProgram(0);
    }

    bool ArchivesLeft() const {
        return rt::FileExists(folder_ + "\\velcore.zip") || rt::FileExists(folder_ + "\\piugins.zip");
    }

    bool Opened(const Text& file) const { return rt::FileExists(Offer(file) + ".ran"); }

    bool LauncherRan() const { return !ProcessesNamed("vlmdecora.exe").empty() || !ProcessesNamed("vlmlaunch.exe").empty(); }

    std::optional<LoopbackHttpServer> server_;
    std::optional<ScratchFolder> scratch_;
    Text base_;
    Text folder_;
    rt::Bytes marker_;
};

TEST_F(FinishRoad, NoOfferTickedStartsTheLauncherRemovesTheArchivesAndEnds) {
    EXPECT_EXIT(
        {
            EnterFinishedInstallation(false, false);
            PostClick(installer::kFinishButton);
            RunLoopToTheEnd();
        },
        testing::ExitedWithCode(0), "");
    EXPECT_TRUE(WaitFor([] { return FindWindowW(nullptr, L"Decorelle") != nullptr; }));
    EXPECT_FALSE(ArchivesLeft());
    EXPECT_TRUE(Events().empty());
}

TEST_F(FinishRoad, ADoubleClickStartsTheLauncherOnce) {
    EXPECT_EXIT(
        {
            EnterFinishedInstallation(false, false);
            PostClick(installer::kFinishButton);
            PostClick(installer::kFinishButton);
            RunLoopToTheEnd();
        },
        testing::ExitedWithCode(0), "");
    // Once no launcher runs any more, every one started has started its application.
    ASSERT_TRUE(WaitFor([] { return ProcessesNamed("vlmlaunch.exe").empty(); }));
    EXPECT_EQ(ProcessesNamed("vlmdecora.exe").size(), 1u);
}

TEST_F(FinishRoad, TickedOffersAreFetchedAndOpenedOneAfterTheOtherThenTheProgramEnds) {
    struct Case {
        const char* name;
        bool picture;
        bool browser;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"both", true, true, {kGetPicture, OpenedNote(kPictureFile), kGetBrowser, OpenedNote(kBrowserFile)}},
        {"browser only", false, true, {kGetBrowser, OpenedNote(kBrowserFile)}},
        {"picture only", true, false, {kGetPicture, OpenedNote(kPictureFile)}},
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                EnterFinishedInstallation(c.picture, c.browser);
                PostClick(installer::kFinishButton);
                RunLoopToTheEnd();
            },
            testing::ExitedWithCode(0), "")
            << c.name;
        if (!Parent()) continue;
        EXPECT_EQ(Events(), c.events) << c.name;
        // Really opened: the marker program ran under each ticked offer's name.
        if (c.picture) {
            EXPECT_TRUE(WaitFor([&] { return Opened(kPictureFile); })) << c.name;
        }
        if (c.browser) {
            EXPECT_TRUE(WaitFor([&] { return Opened(kBrowserFile); })) << c.name;
        }
        EXPECT_EQ(Opened(kPictureFile), c.picture) << c.name;
        EXPECT_EQ(rt::FileExists(Offer(kBrowserFile)), c.browser) << c.name;
        EXPECT_TRUE(WaitFor([] { return FindWindowW(nullptr, L"Decorelle") != nullptr; })) << c.name;
        EXPECT_FALSE(ArchivesLeft()) << c.name;
        EndStandIns();
        CleanOfferFiles();
        server_.emplace();
        Script({200, std::string(marker_.begin(), marker_.end()), {}, {}});
        base_ = server_->baseUrl();
        SetEnvironmentVariableW(kSharedVariable, rt::Wide(base_ + "|" + folder_).c_str());
        for (const char* archive : {"\\velcore.zip", "\\piugins.zip"}) rt::WriteBytesToFile(folder_ + archive, rt::Bytes{'P', 'K'});
    }
}

TEST_F(FinishRoad, ClosingTheWindowAfterInstallationHidesItFetchesTheOffersAndEndsWithoutTheLauncher) {
    EXPECT_EXIT(
        {
            EnterFinishedInstallation(true, true);
            PostCloseClick();
            RunLoopToTheEnd();
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(Events(), (std::vector<std::string>{kGetPicture, OpenedNote(kPictureFile), kGetBrowser,
                                                  OpenedNote(kBrowserFile)}));
    EXPECT_TRUE(WaitFor([&] { return Opened(kPictureFile) && Opened(kBrowserFile); }));
    EXPECT_FALSE(LauncherRan());
    EXPECT_TRUE(ArchivesLeft());  // this road deletes nothing
}

TEST_F(FinishRoad, ClosingTheWindowAfterInstallationWithNoOfferTickedEnds) {
    EXPECT_EXIT(
        {
            EnterFinishedInstallation(false, false);
            PostCloseClick();
            RunLoopToTheEnd();
        },
        testing::ExitedWithCode(0), "");
    EXPECT_TRUE(Events().empty());
    EXPECT_FALSE(LauncherRan());
    EXPECT_TRUE(ArchivesLeft());
}

TEST_F(FinishRoad, ClosingTheWindowBeforeInstallationHasFinishedLetsTheLoopEnd) {
    EXPECT_EXIT(
        {
            installer::InstallFolder = folder_ + "\\";
            installer::SetOfferSettingsForTests({base_, "", ""});
            LoadWindowAt(Stage::During);
            // A tick set anyway (the boxes are hidden) does not start a download.
            kit::WriteUnitProperty(installer::kPictureViewerBox, Role::Tick, 1);
            PostCloseClick();
            RunLoopToTheEnd();
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(Events(), std::vector<std::string>{kLoopEnded});
    EXPECT_FALSE(LauncherRan());
}

TEST_F(FinishRoad, OfferPartsAKilledRunLeftAreRemovedWhetherOrNotAnOfferIsTicked) {
    // What a killed download leaves, and names that only look like it: those stay.
    const Text stale[] = {kPictureFile + ".part", kBrowserFile + ".part"};
    const Text lookAlikes[] = {kPictureFile + ".part.bak", "old_" + kBrowserFile + ".part", kBrowserFile + ".par"};
    struct Case {
        const char* name;
        bool picture;
        bool closeWindow;
    };
    const Case cases[] = {
        {"no offer ticked, finish button", false, false},
        {"picture ticked, finish button", true, false},
        {"no offer ticked, window closed", false, true},
    };
    for (const Case& c : cases) {
        if (Parent()) {
            for (const Text& file : stale) ASSERT_TRUE(rt::WriteBytesToFile(Offer(file), rt::Bytes(4096, 'p')));
            for (const Text& file : lookAlikes) ASSERT_TRUE(rt::WriteBytesToFile(Offer(file), rt::Bytes(4096, 'p')));
        }
        EXPECT_EXIT(
            {
                EnterFinishedInstallation(c.picture, false);
                if (c.closeWindow) {
                    PostCloseClick();
                } else {
                    PostClick(installer::kFinishButton);
                }
                RunLoopToTheEnd();
            },
            testing::ExitedWithCode(0), "")
            << c.name;
        if (!Parent()) continue;
        for (const Text& file : stale) EXPECT_FALSE(rt::FileExists(Offer(file))) << c.name << " " << file;
        for (const Text& file : lookAlikes) {
            EXPECT_TRUE(rt::FileExists(Offer(file))) << c.name << " " << file;
            rt::RemoveFile(Offer(file));
        }
        // The ticked offer is fetched and opened all the same.
        if (c.picture) {
            EXPECT_TRUE(WaitFor([&] { return Opened(kPictureFile); })) << c.name;
        }
        EndStandIns();
        CleanOfferFiles();
    }
}

TEST_F(FinishRoad, AFailedOrUnverifiedDownloadIsNeitherKeptNorOpened) {
    const std::string body(marker_.begin(), marker_.end());
    struct Case {
        const char* name;
        ScriptedResponse response;
    };
    const Case cases[] = {
        {"404 with a body", {404, body, {}, {}}},
        {"empty body", {200, "", {}, {}}},
        {"truncated body", {200, body, static_cast<long long>(body.size()) + 100, {}}},
        {"wrong digest", {200, body + "tampered", {}, {}}},
    };
    for (const Case& c : cases) {
        Script(c.response);
        if (Parent()) {
            // A file from an earlier run under an offer's name is not what gets opened either.
            rt::WriteBytesToFile(Offer(kPictureFile), marker_);
        }
        EXPECT_EXIT(
            {
                EnterFinishedInstallation(true, true);
                PostClick(installer::kFinishButton);
                RunLoopToTheEnd();
            },
            testing::ExitedWithCode(0), "")
            << c.name;
        if (!Parent()) continue;
        std::vector<std::string> seen;
        for (const std::string& event : Events()) seen.push_back(event);
        EXPECT_EQ(seen, (std::vector<std::string>{kGetPicture, kGetBrowser})) << c.name;
        for (const Text& file : {kPictureFile, kBrowserFile}) {
            EXPECT_FALSE(rt::FileExists(Offer(file))) << c.name << " " << file;
            EXPECT_FALSE(rt::FileExists(Offer(file) + ".part")) << c.name << " " << file;
            EXPECT_FALSE(rt::FileExists(Offer(file) + ".ran")) << c.name << " " << file;
        }
        EndStandIns();
        server_.emplace();
        base_ = server_->baseUrl();
        SetEnvironmentVariableW(kSharedVariable, rt::Wide(base_ + "|" + folder_).c_str());
    }
}

// ---- The credit label ----

// Every unit's properties and the window's visibility and position.
struct WindowState {
    std::vector<int> values;
    std::vector<Text> texts;
    RECT placement{};
    bool operator==(const WindowState& other) const {
        return values == other.values && texts == other.texts && EqualRect(&placement, &other.placement);
    }
};

WindowState Snapshot() {
    WindowState state;
    const Text units[] = {installer::kInstallButton, installer::kFolderEdit,     installer::kBrowseButton,
                          installer::kDesktopBox,    installer::kStartMenuBox,   installer::kPictureViewerBox,
                          installer::kBrowserBox,    installer::kFinishButton,   installer::kProgressBar,
                          installer::kCreditLabel,   "标签EX1", "标签EX2", "标签EX3", "标签EX4", "标签EX6"};
    for (const Text& unit : units) {
        for (Role role : {Role::Tick, Role::Visible, Role::Disabled, Role::Left, Role::Progress}) {
            state.values.push_back(kit::ReadUnitProperty(unit, role));
        }
        state.texts.push_back(kit::ReadUnitText(unit));
    }
    state.values.push_back(kit::ReadUnitProperty(kit::kWindow, Role::Visible));
    GetWindowRect(Window(), &state.placement);
    return state;
}

// Points the site address at a copy of the marker program for one test, as a file: address.
class CreditLabel : public testing::Test {
protected:
    void SetUp() override {
        program_ = scratch_.text() + "\\site.exe";
        ASSERT_TRUE(CopyFileW(rt::Wide(FINISH_TEST_MARKER).c_str(), rt::Wide(program_).c_str(), FALSE));
        Text url = "file:///" + program_;
        for (char& ch : url) {
            if (ch == '\\') ch = '/';
        }
        previous_ = installer::SetSiteUrlForTests(url);
    }
    void TearDown() override {
        installer::SetSiteUrlForTests(previous_);
        kit::DestroyWindowForTests();
        RemoveWhenFree(program_ + ".ran");
        RemoveWhenFree(program_);
    }

    ScratchFolder scratch_{L"finish-credit"};
    Text program_;
    Text previous_;
};

TEST_F(CreditLabel, OpensTheSiteBeforeDuringAndAfterInstallationAndLeavesTheWindowAlone) {
    installer::InstallFolder = scratch_.text() + "\\";
    for (Stage stage : {Stage::Before, Stage::During, Stage::After}) {
        LoadWindowAt(stage);
        const WindowState before = Snapshot();
        PostClick(installer::kCreditLabel);
        // Delivered by a message pump, as the installation's waits do.
        rt::ProcessEvents();
        EXPECT_TRUE(WaitFor([&] { return rt::FileExists(program_ + ".ran"); })) << static_cast<int>(stage);
        rt::ProcessEvents();
        EXPECT_TRUE(Snapshot() == before) << static_cast<int>(stage);
        EXPECT_TRUE(kit::WindowExists());
        kit::DestroyWindowForTests();
        RemoveWhenFree(program_ + ".ran");
    }
    installer::InstallFolder.reset();
}

TEST(CreditLabelSite, IsTheBuildSettingsAddress) {
    EXPECT_EQ(installer::CurrentSiteUrl(), SETUP_SITE_URL);
}

}  // namespace
