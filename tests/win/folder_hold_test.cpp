// The defence against a folder swapped for a link while the installer works in it, one layer at a
// time, each without a race: the hold keeps other programs from renaming or removing the folder;
// a file is deleted only where the hold is, even when the host (not bound by the hold) swapped
// the folder meanwhile; nothing is swept below a linked folder; and a folder that could not be
// held at its judgment is never worked in as the product's own.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "cleanup_scratch.h"
#include "installer/delete_files.h"
#include "installer/folder_guard.h"
#include "platform/extract_leftovers.h"
#include "platform/folder_pin.h"
#include "platform/folder_tree.h"
#include "support/host_link.h"
#include "support/stand_in.h"

namespace {

using cleanup_test::Exists;
using cleanup_test::MakeFile;
using cleanup_test::MakeFolder;
using cleanup_test::ReadFile;
using cleanup_test::Scratch;
using installer::FolderKind;

constexpr wchar_t kChildVariable[] = L"FOLDER_HOLD_CHILD";  // "rename|<folder>" or "remove|<folder>"

// In the child: renames the folder to "<folder>.moved" or removes it, as asked, and ends with
// the system's error code (0 when it was done), which is all the parent wants to know.
TEST(FolderHold, ChildActsOnTheFolder) {
    wchar_t request[1024] = {};
    const DWORD length = GetEnvironmentVariableW(kChildVariable, request, static_cast<DWORD>(std::size(request)));
    if (length == 0 || length >= std::size(request)) GTEST_SKIP() << "run by the hold tests";
    const std::wstring text = request;
    const std::size_t bar = text.find(L'|');
    const std::wstring action = text.substr(0, bar), folder = text.substr(bar + 1);
    const BOOL done = action == L"rename" ? MoveFileExW(folder.c_str(), (folder + L".moved").c_str(), 0)
                                          : RemoveDirectoryW(folder.c_str());
    ExitProcess(done ? 0 : std::max<DWORD>(GetLastError(), 1));
}

std::wstring OwnPath() {
    wchar_t path[MAX_PATH + 1] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

// What another Windows program gets when it renames ("rename") or removes ("remove") the folder
// now: 0 when done, else the system's error code.
DWORD AnotherProgramTries(const char* action, const rt::Text& folder) {
    SetEnvironmentVariableW(kChildVariable, rt::Wide(rt::Text(action) + "|" + folder).c_str());
    const testing_support::StandIn child(L"folder_hold_child.exe", OwnPath(),
                                         L"--gtest_filter=FolderHold.ChildActsOnTheFolder");
    SetEnvironmentVariableW(kChildVariable, nullptr);
    return child.exitCode().value_or(~DWORD{0});
}

using Hold = std::shared_ptr<void> (*)(const rt::Text& folder);

std::shared_ptr<void> HoldByPin(const rt::Text& folder) {
    auto pin = std::make_shared<rt::FolderPin>(folder);
    EXPECT_TRUE(pin->held()) << folder;
    return pin;
}

std::shared_ptr<void> HoldByGuard(const rt::Text& folder) {
    auto guard = std::make_shared<installer::GuardedFolder>(folder);
    EXPECT_EQ(guard->kind(), FolderKind::ProductOwn) << folder;
    return guard;
}

// Wine applies the holder's sharing mode to other Windows programs as Windows does: no one may
// open the held folder for deletion, which a rename and a removal both need.
TEST(FolderHold, AnotherProgramCannotRenameOrRemoveAHeldFolder) {
    Scratch scratch("held");
    const struct {
        const char* folder;
        Hold hold;
    } holds[] = {{"plain", HoldByPin}, {"velcore26.5", HoldByGuard}};
    for (const auto& h : holds) {
        for (const char* action : {"rename", "remove"}) {
            SCOPED_TRACE(std::string(h.folder) + ", " + action);
            const rt::Text parent = scratch / (std::string(action) + "-" + h.folder), folder = parent + "\\" + h.folder;
            MakeFolder(parent);
            MakeFolder(folder);
            {
                const std::shared_ptr<void> held = h.hold(folder);
                EXPECT_EQ(AnotherProgramTries(action, folder), DWORD{ERROR_SHARING_VIOLATION});
                EXPECT_TRUE(Exists(folder));
            }
            EXPECT_EQ(AnotherProgramTries(action, folder), 0u) << "once let go";
            EXPECT_FALSE(Exists(folder));
        }
    }
}

bool AnyName(const std::wstring&) { return true; }

const rt::TreeSweep kEverything{AnyName, false, true, true};

// The other folder's files: one named as the held folder's, and one only a sweep would meet.
const char* const kVictims[] = {"x.exe", "y.dll"};

// "<root>\velcore26.5" holding x.exe and piugins\x.exe, and "<root>\victim" holding the
// victims (read-only, each holding its own name), for a host program to swap the one for a
// link to the other.
struct SwapScene {
    explicit SwapScene(const rt::Text& under) : top(under + "\\velcore26.5"), victim(under + "\\victim") {
        for (const rt::Text& folder : {under, top, top + "\\piugins", victim}) MakeFolder(folder);
        MakeFile(top + "\\x.exe", "ours");
        MakeFile(top + "\\piugins\\x.exe", "ours");
        for (const char* name : kVictims) MakeFile(victim + "\\" + name, name, true);
    }
    void expectVictimsUntouched() const {
        for (const char* name : kVictims) EXPECT_EQ(ReadFile(victim + "\\" + name), name);
    }
    const rt::Text top, victim;
};

// A host program swaps the held folder (or a held sub-folder) for a link to another folder
// holding a file of the same name: nothing is deleted there, neither by that name nor by a sweep.
TEST(FolderHold, NothingIsRemovedWhereTheHeldFolderWasSwappedTo) {
    Scratch scratch("swapped");
    for (const bool sub : {false, true}) {
        SCOPED_TRACE(sub ? "a sub-folder held from its held parent" : "the folder");
        const SwapScene scene(scratch / (sub ? "sub" : "top"));
        rt::FolderPin parent(scene.top);
        rt::FolderPin child = parent.child("piugins");
        rt::FolderPin& held = sub ? child : parent;
        ASSERT_TRUE(held.held());
        ASSERT_FALSE(held.linked());
        const rt::Text swapped = held.path();
        testing_support::MoveByHost(swapped, swapped + ".moved");
        const testing_support::HostLink link(swapped, scene.victim);

        EXPECT_FALSE(held.removeFile("x.exe", true));
        EXPECT_EQ(rt::SweepFolderTree(held, kEverything), 0);
        rt::RemoveFolderTree(held);
        scene.expectVictimsUntouched();
        EXPECT_EQ(ReadFile(swapped + ".moved\\x.exe"), "ours");
    }
}

// The sub-folder is swapped after its parent is held but before it is: it is not held, and the
// whole tree's removal takes the parent's own files, never the victims.
TEST(FolderHold, ASubFolderSwappedBeforeItsHoldIsNeverHeld) {
    Scratch scratch("subswapped");
    const SwapScene scene(scratch.root());
    rt::FolderPin parent(scene.top);
    ASSERT_TRUE(parent.held());
    testing_support::MoveByHost(scene.top + "\\piugins", scene.top + "\\piugins.moved");
    const testing_support::HostLink link(scene.top + "\\piugins", scene.victim);

    EXPECT_FALSE(parent.child("piugins").held());
    rt::RemoveFolderTree(parent);
    scene.expectVictimsUntouched();
    EXPECT_FALSE(Exists(scene.top + "\\x.exe"));
    EXPECT_FALSE(Exists(scene.top + "\\piugins.moved"));
}

void SweepByPin(const rt::Text& folder) {
    const rt::FolderPin pin(folder);
    EXPECT_TRUE(pin.held() && pin.linked()) << folder;
    EXPECT_EQ(rt::RemoveExtractorLeftovers(pin), 0);
}

void SweepByGuard(const rt::Text& folder) {
    const installer::GuardedFolder guard(folder);
    EXPECT_EQ(guard.kind(), FolderKind::Foreign) << folder;
    installer::deleteExtractionLeftovers(guard);
}

// The install folder is a link made by the host: the extractor's leftovers in the folder it
// leads to stay, at any depth; swept in that folder itself, they go.
TEST(FolderHold, NoLeftoversAreSweptBelowALinkedFolder) {
    Scratch scratch("leftovers");
    const rt::Text target = scratch / "elsewhere", linked = scratch / "velcore26.5";
    MakeFolder(target);
    MakeFolder(target + "\\piugins");
    const char* const leftovers[] = {".zip-part-4242-1", "piugins\\.zip-part-4242-2"};
    const auto makeLeftovers = [&] {
        for (const char* name : leftovers) MakeFile(target + "\\" + name, "partial", true);
    };
    {
        const testing_support::HostLink link(linked, target);
        const struct {
            const char* how;
            void (*sweep)(const rt::Text& folder);
        } ways[] = {{"rt::RemoveExtractorLeftovers", SweepByPin}, {"installer::deleteExtractionLeftovers", SweepByGuard}};
        for (const auto& way : ways) {
            SCOPED_TRACE(way.how);
            makeLeftovers();
            way.sweep(linked);
            for (const char* name : leftovers) EXPECT_TRUE(Exists(target + "\\" + name)) << name;
        }
    }
    makeLeftovers();
    EXPECT_EQ(rt::RemoveExtractorLeftovers(rt::FolderPin(target)), 2);
    for (const char* name : leftovers) EXPECT_FALSE(Exists(target + "\\" + name)) << name;
}

// The product's folder name is not enough: a folder that is missing, or that another handle
// keeps from being held, may lead through a link by the time it is used. So also the companion
// folder, held from the product's folder's hold; and a link that appears where it was missing
// costs nothing of what it leads to in the stale passes.
TEST(FolderHold, AProductFolderNotHeldAtItsJudgmentIsForeign) {
    Scratch scratch("unheld");
    const struct {
        const char* parent;
        bool made;
        bool locked;
        FolderKind kind;
    } cases[] = {
        {"missing", false, false, FolderKind::Foreign},
        {"locked", true, true, FolderKind::Foreign},
        {"free", true, false, FolderKind::ProductOwn},
    };
    const rt::Text victim = scratch / "victim";
    MakeFolder(victim);
    for (const bool companion : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(companion ? "the companion folder, " : "the folder, ") + c.parent);
            const rt::Text base = scratch / ((companion ? "companion-" : "folder-") + std::string(c.parent));
            const rt::Text folder = base + "\\velcore26.5", judged = companion ? folder + "\\piugins" : folder;
            MakeFolder(base);
            if (companion) MakeFolder(folder);
            if (c.made) MakeFolder(judged);
            HANDLE lock = INVALID_HANDLE_VALUE;
            if (c.locked) {
                lock = CreateFileW(rt::Wide(judged).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS, nullptr);
                ASSERT_NE(lock, INVALID_HANDLE_VALUE) << GetLastError();
            }
            const installer::GuardedFolder guard(folder);
            std::optional<installer::GuardedFolder> companionGuard;
            if (companion) {
                ASSERT_EQ(guard.kind(), FolderKind::ProductOwn);
                companionGuard.emplace(guard, "piugins");
            }
            const installer::GuardedFolder& judgment = companion ? *companionGuard : guard;
            EXPECT_EQ(judgment.kind(), c.kind);
            EXPECT_EQ(judgment.pin().held(), c.kind == FolderKind::ProductOwn);
            if (lock != INVALID_HANDLE_VALUE) CloseHandle(lock);
            if (!companion || c.made) continue;

            MakeFile(victim + "\\y.dll", "victim's");
            const testing_support::HostLink link(judged, victim);
            rt::Text named = judged;
            installer::deleteStaleFiles(named, judgment, "*.dll", rt::TextList(), rt::FolderHoldsLink(judgment.pin()));
            EXPECT_EQ(ReadFile(victim + "\\y.dll"), "victim's");
        }
    }
}

}  // namespace
