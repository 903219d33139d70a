// ExtractArchive on real files: result codes, folders, names in both encodings, replaced files,
// hostile and damaged archives, and archives written by Info-ZIP zip and Python's zipfile.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "../common/zip_builder.h"
#include "platform/archive.h"
#include "platform/files.h"
#include "platform/wide.h"
#include "support/scratch_folder.h"

using rt::Text;
using testing_support::ScratchFolder;
using ziptest::Member;

namespace {

// The first argument of every ExtractArchive call in these tests; it never changes.
const Text kUnit = "ZIP压缩1";

// Narrows the path, then writes the raw bytes through rt::WriteBytesToFile and returns whether
// that succeeded.
bool WriteText(const std::wstring& path, const std::string& bytes) {
    return rt::WriteBytesToFile(rt::Narrow(path), reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

std::string ReadAll(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // A marker instead of empty text, so a missing file never compares equal to an expected empty
    // file.
    if (file == INVALID_HANDLE_VALUE) return "<missing>";
    std::string out;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) out.append(buffer, got);
    CloseHandle(file);
    return out;
}

// Every file (with its bytes) and folder (with "\") below `root`.
void Walk(const std::wstring& root, const std::wstring& prefix, std::map<std::wstring, std::string>& tree) {
    WIN32_FIND_DATAW found;
    // FindFirstFileW does not filter by attribute, so hidden and read-only entries are listed too.
    HANDLE search = FindFirstFileW((root + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // A folder gets a trailing backslash and empty contents, which keeps it apart from an
            // empty file of the same name.
            tree[prefix + name + L"\\"] = "";
            // Recurses with a longer prefix, so keys are relative to the first root, such as
            // sub\deeper\big.bin.
            Walk(root + L"\\" + name, prefix + name + L"\\", tree);
        } else {
            tree[prefix + name] = ReadAll(root + L"\\" + name);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

std::map<std::wstring, std::string> Tree(const std::wstring& root) {
    std::map<std::wstring, std::string> tree;
    Walk(root, L"", tree);
    return tree;
}

int ExtractBytes(const ScratchFolder& dir, const std::string& archive, const Text& target) {
    const std::wstring path = dir.wide() + L"\\archive.zip";
    EXPECT_TRUE(WriteText(path, archive));
    const int result = rt::ExtractArchive(kUnit, rt::Narrow(path), target);
    // Removing the archive keeps it out of Tree when a test walks the scratch folder itself.
    DeleteFileW(path.c_str());
    return result;
}

TEST(ExtractArchive, ResultCodes) {
    ScratchFolder dir(L"zipcodes");
    const std::wstring base = dir.wide();
    // Inputs that exist but are not valid archives: plain text, zero bytes, and a folder with an
    // archive's name.
    WriteText(base + L"\\text.txt", "not an archive");
    WriteText(base + L"\\empty.zip", "");
    CreateDirectoryW((base + L"\\folder.zip").c_str(), nullptr);
    WriteText(base + L"\\good.zip", ziptest::Build({{"a.txt", "a"}}));
    Member badCrc{"a.txt", "aaaa"};
    // A wrong checksum: the file exists and opens, so the expected result is 0, not -1.
    badCrc.crc = 1;
    WriteText(base + L"\\badcrc.zip", ziptest::Build({badCrc}));
    WriteText(base + L"\\evil.zip", ziptest::Build({{"..\\a.txt", "a"}}));
    // -1 for an archive path that does not exist, 0 for one that exists but is not fully
    // extracted, 1 for success.
    const struct { const wchar_t* archive; int result; } cases[] = {
        {L"\\missing.zip", -1},
        {L"\\no-such-folder\\missing.zip", -1},
        {L"\\text.txt", 0},
        {L"\\empty.zip", 0},
        {L"\\folder.zip", 0},
        {L"\\badcrc.zip", 0},
        {L"\\evil.zip", 0},
        {L"\\good.zip", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rt::ExtractArchive(kUnit, rt::Narrow(base + c.archive), rt::Narrow(base + L"\\out")), c.result)
            << rt::Narrow(c.archive);
    }
    // An empty archive path is treated like a missing file.
    EXPECT_EQ(rt::ExtractArchive(kUnit, "", rt::Narrow(base + L"\\out")), -1);
}

TEST(ExtractArchive, CreatesFoldersAndTakesBothNameEncodings) {
    ScratchFolder dir(L"zipnames");
    const std::string big = ziptest::Content(600000, 5);
    // The members cover the default method, method 0, method 8 with explicit flags, both name
    // encodings and a bare folder entry.
    const std::vector<Member> members = {
        {"vlmlaunch.exe", "MZ launcher"},
        {"sub/deeper/big.bin", big},
        {"stored.bin", ziptest::Content(4000, 6), 0},
        {"descriptor.txt", ziptest::Content(9000, 7), 8, 0x0800, true},
        {"\xE8\xA3\x85\xE9\xA5\xB0.txt", "utf-8"},  // flagged UTF-8
        {Text("图片.txt"), "cp936", 8, 0},          // unflagged: code page 936
        {"empty/", ""},
    };
    // The target as the installer builds it: a doubled backslash at the seam, missing parents.
    const Text target = dir.text() + "\\install\\\\piugins\\";
    // The doubled backslash and the missing install and piugins folders must still give result 1.
    EXPECT_EQ(ExtractBytes(dir, ziptest::Build(members), target), 1);
    const std::map<std::wstring, std::string> expected = {
        {L"vlmlaunch.exe", "MZ launcher"},
        {L"sub\\", ""},
        {L"sub\\deeper\\", ""},
        {L"sub\\deeper\\big.bin", big},
        {L"stored.bin", members[2].data},
        {L"descriptor.txt", members[3].data},
        {L"\u88C5\u9970.txt", "utf-8"},
        {L"\u56FE\u7247.txt", "cp936"},
        {L"empty\\", ""},
    };
    // Walks the path without the doubled backslash, which shows both spellings reach one folder,
    // and that sub and sub\deeper were made although no entries name them.
    EXPECT_EQ(Tree(dir.wide() + L"\\install\\piugins"), expected);
}

TEST(ExtractArchive, ManyEntriesShareTheirFolders) {
    // Folders shared by many entries, named again with another case, and named by folder
    // entries before and after their files: each lands once, with the first entry's case.
    ScratchFolder dir(L"zipshared");
    // The folder entry comes first, so its case is the one expected to remain.
    std::vector<Member> members = {{"Data/", ""}};
    std::map<std::wstring, std::string> expected = {{L"Data\\", ""}};
    for (int i = 0; i < 40; ++i) {
        // i % 2 switches the case of the top folder and i % 4 picks one of four sets; i = 5 gives
        // DATA/set1/f5.txt, which is expected under Data\set1.
        const std::string folder = std::string(i % 2 ? "DATA" : "data") + "/set" + std::to_string(i % 4);
        members.push_back({folder + "/f" + std::to_string(i) + ".txt", "file " + std::to_string(i)});
        const std::wstring wide = L"Data\\set" + std::to_wstring(i % 4);
        expected[wide + L"\\"] = "";
        expected[wide + L"\\f" + std::to_wstring(i) + L".txt"] = members.back().data;
    }
    // A folder entry after its parent's files, with set1 in another case, must still land inside
    // Data\set1.
    members.push_back({"data/SET1/inner/", ""});
    members.push_back({"deep/a/b/c.txt", "c"});  // no folder entries on the way
    // The same bytes name one folder in UTF-8 and another in code page 936.
    members.push_back({"\xE8\xA3\x85\xE9\xA5\xB0/u.txt", "u"});
    members.push_back({"\xE8\xA3\x85\xE9\xA5\xB0/c.txt", "c", 8, 0});
    expected[L"\u88C5\u9970\\"] = "";
    expected[L"\u88C5\u9970\\u.txt"] = "u";
    // The expected name for the same bytes read through code page 936.
    expected[L"\u7441\u5474\u30B0\\"] = "";
    expected[L"\u7441\u5474\u30B0\\c.txt"] = "c";
    expected[L"Data\\set1\\inner\\"] = "";
    for (const wchar_t* folder : {L"deep\\", L"deep\\a\\", L"deep\\a\\b\\"}) expected[folder] = "";
    expected[L"deep\\a\\b\\c.txt"] = "c";
    EXPECT_EQ(ExtractBytes(dir, ziptest::Build(members), dir.text() + "\\out"), 1);
    EXPECT_EQ(Tree(dir.wide() + L"\\out"), expected);
}

TEST(ExtractArchive, ReplacesExistingFilesReadOnlyAndHiddenToo) {
    ScratchFolder dir(L"zipreplace");
    const std::wstring target = dir.wide() + L"\\t";
    CreateDirectoryW(target.c_str(), nullptr);
    // Read-only files refuse writes, and hidden or system files refuse CREATE_ALWAYS unless the
    // attributes match, yet each must be replaced; plain.txt is the control case.
    const struct { const wchar_t* name; DWORD attributes; } existing[] = {
        {L"ro.txt", FILE_ATTRIBUTE_READONLY},
        {L"hidden.txt", FILE_ATTRIBUTE_HIDDEN},
        {L"both.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
        {L"plain.txt", FILE_ATTRIBUTE_NORMAL},
    };
    for (const auto& e : existing) {
        // The old text is longer than any new content, so a replacement that did not truncate
        // would leave a tail.
        WriteText(target + L"\\" + e.name, "old and longer contents");
        SetFileAttributesW((target + L"\\" + e.name).c_str(), e.attributes);
    }
    // This file is not in the archive, so it must stay as it is.
    WriteText(target + L"\\keep.txt", "kept");
    const std::string archive =
        ziptest::Build({{"ro.txt", "new1"}, {"hidden.txt", "new2"}, {"both.txt", "new3"}, {"plain.txt", "new4"}});
    EXPECT_EQ(ExtractBytes(dir, archive, rt::Narrow(target)), 1);
    const std::map<std::wstring, std::string> expected = {
        {L"ro.txt", "new1"}, {L"hidden.txt", "new2"}, {L"both.txt", "new3"}, {L"plain.txt", "new4"}, {L"keep.txt", "kept"}};
    EXPECT_EQ(Tree(target), expected);
}

TEST(ExtractArchive, HostileNamesWriteNothingOutsideTheTarget) {
    // Parent steps, drive and rooted paths, alternate data streams, reserved device names and a
    // name made only of dots.
    const char* const hostile[] = {
        "..\\x", "../x", "D:/x", "C:\\x-zip-test", "/x-zip-test", "\\x-zip-test", "a/../../x", "..././x",
        "x:stream", "ok.txt:stream", "CON", "nul.txt", "sub/COM1", "LPT1.log", "...", "a\\..\\..\\..\\x",
    };
    for (const char* name : hostile) {
        // A fresh folder for each name keeps one case's leftovers from hiding or causing another
        // case's failure.
        ScratchFolder dir(L"ziphostile");
        const std::wstring target = dir.wide() + L"\\inside\\target";
        // Result 0 while ok.txt is still written: the hostile entry is refused and the rest of the
        // archive is extracted.
        EXPECT_EQ(ExtractBytes(dir, ziptest::Build({{name, "evil"}, {"ok.txt", "fine"}}), rt::Narrow(target)), 0) << name;
        const std::map<std::wstring, std::string> expected = {
            {L"inside\\", ""}, {L"inside\\target\\", ""}, {L"inside\\target\\ok.txt", "fine"}};
        // Walks the whole scratch folder, so anything written beside or above the target shows up
        // as an extra key.
        EXPECT_EQ(Tree(dir.wide()), expected) << name;
    }
    // The one absolute name outside the scratch folder that one of the entries points at.
    EXPECT_EQ(GetFileAttributesW(L"C:\\x-zip-test"), INVALID_FILE_ATTRIBUTES);
}

TEST(ExtractArchive, DamagedEntriesLeaveNoPartialFile) {
    const std::string data = ziptest::Content(300000, 9);
    Member smaller{"f.bin", data};
    // Declared sizes below and above the real 300000 bytes, then a wrong checksum.
    smaller.uncompressedSize = 100000;
    Member larger{"f.bin", data};
    larger.uncompressedSize = 400000;
    Member badCrc{"f.bin", data};
    badCrc.crc = 0xDEADBEEF;
    const Member cases[] = {smaller, larger, badCrc};
    for (const Member& bad : cases) {
        ScratchFolder dir(L"zipdamaged");
        const std::wstring target = dir.wide() + L"\\t";
        CreateDirectoryW(target.c_str(), nullptr);
        // The earlier file of the same name must survive a bad entry, so it cannot be truncated
        // before the entry checks out.
        WriteText(target + L"\\f.bin", "previous");
        // ok.txt comes after the bad entry and is still written, while the result is 0.
        EXPECT_EQ(ExtractBytes(dir, ziptest::Build({bad, {"ok.txt", "fine"}}), rt::Narrow(target)), 0);
        const std::map<std::wstring, std::string> expected = {{L"f.bin", "previous"}, {L"ok.txt", "fine"}};
        EXPECT_EQ(Tree(target), expected);
    }
    // A cut archive writes nothing at all.
    const std::string whole = ziptest::Build({{"a.txt", data}, {"b.txt", "b"}});
    // Cuts at 10 bytes, at half, 30 bytes short and one byte short; each cut loses the end of the
    // archive, where a zip keeps its central directory.
    for (std::size_t cut : {std::size_t{10}, whole.size() / 2, whole.size() - 30, whole.size() - 1}) {
        ScratchFolder dir(L"zipcut");
        EXPECT_EQ(ExtractBytes(dir, whole.substr(0, cut), dir.text() + "\\t"), 0);
        // Not even the target folder is created.
        EXPECT_EQ(GetFileAttributesW((dir.wide() + L"\\t").c_str()), INVALID_FILE_ATTRIBUTES);
    }
}

TEST(ExtractArchive, ArchivesOfOtherToolsAreByteIdentical) {
    // The build-time path may use forward slashes; they are turned into backslashes for the joins
    // below.
    std::wstring fixtures = rt::Wide(ZIP_FIXTURE_DIR);
    for (wchar_t& c : fixtures)
        if (c == L'/') c = L'\\';
    std::map<std::wstring, std::string> source = Tree(fixtures + L"\\src");
    ASSERT_FALSE(source.empty());
    const wchar_t* const archives[] = {L"zip-deflated.zip", L"zip-stored.zip", L"zip-stream.zip",
                                       L"py-stored.zip", L"py-deflated.zip", L"py-stream.zip"};
    for (const wchar_t* name : archives) {
        ScratchFolder dir(L"ziptools");
        EXPECT_EQ(rt::ExtractArchive(kUnit, rt::Narrow(fixtures + L"\\" + name), dir.text() + "\\out"), 1) << rt::Narrow(name);
        // Info-ZIP on Linux stores a UTF-8 name without the UTF-8 flag, so it reads as code page
        // 936 here; zipfile flags it. Folder entries differ between the tools.
        const bool flagsUtf8 = name[0] == L'p';
        std::map<std::wstring, std::string> got = Tree(dir.wide() + L"\\out"), want = source;
        for (auto* tree : {&got, &want}) {
            for (auto it = tree->begin(); it != tree->end();) {
                const bool folder = it->first.back() == L'\\';
                // ASCII here means lowercase letters, dot, backslash, underscore and dash; any
                // other name is dropped unless the archive flags UTF-8.
                const bool ascii = it->first.find_first_not_of(L"abcdefghijklmnopqrstuvwxyz.\\_-") == std::wstring::npos;
                it = folder || (!ascii && !flagsUtf8) ? tree->erase(it) : ++it;
            }
        }
        EXPECT_EQ(got, want) << rt::Narrow(name);
        // Three such files remain for every archive, and one more non-ASCII file for the flagged
        // ones.
        EXPECT_EQ(got.size(), flagsUtf8 ? 4u : 3u) << rt::Narrow(name);
    }
}

TEST(ExtractArchive, DeepTargetsBeyondMaxPath) {
    ScratchFolder dir(L"zipdeep");
    Text target = dir.text();
    // Twelve segments of about 35 characters push the target past 300 characters, beyond MAX_PATH
    // of 260.
    for (int i = 0; i < 12; ++i) target += "\\a-rather-long-folder-name-number-" + std::to_string(i);
    ASSERT_GT(target.size(), 300u);
    EXPECT_EQ(ExtractBytes(dir, ziptest::Build({{"x/y.txt", "deep"}}), target), 1);
    EXPECT_EQ(ReadAll(L"\\\\?\\" + rt::Wide(target) + L"\\x\\y.txt"), "deep");
}

}  // namespace
