// Which folders the installer may remove or clean up, and which names it may delete there.
#include <gtest/gtest.h>

#include "installer/folder_guard.h"
#include "platform/folder_tree.h"
#include "platform/process_logic.h"

namespace {

using installer::FolderKind;

// Builds a TextList by appending each literal in order; the list's indices start at 1, as the
// MembersMatching test reads them.
rt::TextList List(std::initializer_list<const char*> items) {
    rt::TextList list;
    for (const char* item : items) list.append(item);
    return list;
}

// The guarded folders handed to every classification below. They mix letter case and include a
// network share, so the refused cases also show that the comparison ignores case.
const rt::TextList kProtected = List({"C:\\windows", "C:\\windows\\system32", "C:\\Program Files",
                                      "C:\\Program Files (x86)", "C:\\users\\Ann", "C:\\users\\Ann\\Desktop",
                                      "C:\\users\\Ann\\Documents", "C:\\users\\Ann\\AppData\\Roaming",
                                      "C:\\users\\Ann\\AppData\\Local", "C:\\ProgramData", "\\\\srv\\home\\ann"});

// The canonical form is lower case with backslashes only. Leading blanks, doubled and trailing
// separators, and the dots and blanks ending a name are dropped. . and .. are resolved without
// climbing above the root, so C:\..\..\Windows gives c:\windows, and a drive root shrinks to c:.
TEST(CanonicalFolder, ComparableForm) {
    struct Case { const char* folder; const char* canonical; } cases[] = {
        {"C:\\Windows\\", "c:\\windows"},
        {"c:\\\\WINDOWS\\\\\\", "c:\\windows"},
        {"  C:/Windows/System32", "c:\\windows\\system32"},
        {"C:\\Windows. \\", "c:\\windows"},
        {"C:\\x\\..\\Windows\\.\\", "c:\\windows"},
        {"C:\\..\\..\\Windows", "c:\\windows"},
        {"C:\\", "c:"},
        {"\\\\Srv\\Home\\Ann\\", "\\\\srv\\home\\ann"},
        {"D:\\软件\\velcore26.5\\", "d:\\软件\\velcore26.5"},
        // "\" as the second byte of a character is no separator: 表 is B1 ED, 能 C4 DC, 圽 88 5C.
        {"D:\\\x88\x5C\\", "d:\\\x88\x5C"},
    };
    // ASSERT_TRUE stops the test before an empty result is dereferenced.
    for (const auto& c : cases) {
        const auto canonical = installer::canonicalFolder(c.folder);
        ASSERT_TRUE(canonical) << c.folder;
        EXPECT_EQ(*canonical, c.canonical) << c.folder;
    }
    for (const char* refused : {"", "   ", "\\", "C:", "C:foo", "velcore26.5", "\\velcore26.5", "\\\\?\\C:\\x",
                                "\\\\.\\C:\\x", "C:\\a*b", "C:\\a?b", "C:\\a\"b", "C:\\a|b", "C:\\a<b",
                                "C:\\x:stream", "C:\\a\tb", "C:\\...\\x", "\\\\srv"})
        EXPECT_FALSE(installer::canonicalFolder(refused)) << refused;
}

// Classification works on the canonical form. Roots, share roots, guarded folders and any folder
// above one are Refused, so the Desktop\.. case resolves to a guarded folder. A folder whose last
// name is the product's, or the companion sub-folder beneath it, is ProductOwn, and every other
// absolute folder is Foreign.
TEST(ClassifyFolder, RootsSystemAndUserFoldersAreRefused) {
    struct Case { const char* folder; FolderKind kind; } cases[] = {
        {"", FolderKind::Refused},
        {"\\", FolderKind::Refused},
        {"C:", FolderKind::Refused},
        {"C:\\", FolderKind::Refused},
        {"c:\\\\", FolderKind::Refused},
        {" D:/", FolderKind::Refused},
        {"\\\\srv\\share\\", FolderKind::Refused},
        {"C:\\windows\\", FolderKind::Refused},
        {"C:\\WINDOWS", FolderKind::Refused},
        {"C:\\Windows\\System32\\\\", FolderKind::Refused},
        {"C:\\Program Files\\", FolderKind::Refused},
        {"C:\\users\\ann\\", FolderKind::Refused},
        {"C:\\users\\Ann\\Desktop", FolderKind::Refused},
        {"C:\\users\\Ann\\Documents\\", FolderKind::Refused},
        {"C:\\users\\Ann\\AppData\\Roaming\\", FolderKind::Refused},
        {"\\\\SRV\\home\\ann\\", FolderKind::Refused},
        // A folder holding a protected one goes with it: refused as well.
        {"C:\\users", FolderKind::Refused},
        {"C:\\users\\Ann\\AppData", FolderKind::Refused},
        {"C:\\users\\Ann\\Desktop\\..", FolderKind::Refused},
        // Relative texts depend on the current folder: refused.
        {"velcore26.5", FolderKind::Refused},
        {"\\velcore26.5\\", FolderKind::Refused},
        // The product's own folder, wherever it lies, and its companion sub-folder.
        {"C:\\users\\Ann\\AppData\\Roaming\\velcore26.5\\", FolderKind::ProductOwn},
        {"C:\\users\\Ann\\AppData\\Roaming\\\\velcore26.5", FolderKind::ProductOwn},
        {"D:\\Apps\\VELCORE26.5\\", FolderKind::ProductOwn},
        {"D:\\Apps\\velcore26.5\\\\piugins\\", FolderKind::ProductOwn},
        {"\\\\srv\\share\\velcore26.5", FolderKind::ProductOwn},
        // Anything else the user typed is foreign.
        {"D:\\Apps\\", FolderKind::Foreign},
        {"D:\\Apps\\piugins\\", FolderKind::Foreign},
        {"C:\\users\\Ann\\Desktop\\tools", FolderKind::Foreign},
        {"D:\\velcore26.5\\..\\Apps", FolderKind::Foreign},
    };
    for (const auto& c : cases) EXPECT_EQ(installer::classifyFolder(c.folder, kProtected), c.kind) << c.folder;
}

// Going by the case descriptions, the FolderOnDisk values read as: whether the folder exists,
// where it really lies, whether it is reached through a link, and its long-form name. A missing
// folder is judged by name. A link or an unknown real place makes it Foreign, unless the real
// place is guarded, which refuses it. A long form, when given, is classified instead of the typed
// text.
TEST(ClassifyFolderOnDisk, WhereTheFolderReallyIsDecides) {
    const char* own = "D:\\Apps\\velcore26.5\\";
    struct Case {
        const char* what;
        const char* folder;
        installer::FolderOnDisk disk;
        FolderKind kind;
    } cases[] = {
        {"not there yet: by name", own, {false, "", false, ""}, FolderKind::ProductOwn},
        {"there, as named", own, {true, "D:\\Apps\\velcore26.5", false, ""}, FolderKind::ProductOwn},
        {"a link to a folder of the product's name", own, {true, "E:\\velcore26.5", true, ""}, FolderKind::Foreign},
        {"a link to another folder", own, {true, "E:\\shared", true, ""}, FolderKind::Foreign},
        {"its companion sub-folder linked", own, {true, "D:\\Apps\\velcore26.5", true, ""}, FolderKind::Foreign},
        {"really elsewhere", own, {true, "E:\\shared", false, ""}, FolderKind::Foreign},
        {"where it is cannot be told", own, {true, "", false, ""}, FolderKind::Foreign},
        {"really a guarded folder", own, {true, "C:\\users\\Ann\\Documents", true, ""}, FolderKind::Refused},
        {"foreign, really a guarded one", "D:\\Apps", {true, "C:\\windows", true, ""}, FolderKind::Refused},
        {"foreign, really the product's", "D:\\Apps", {true, "E:\\velcore26.5", true, ""}, FolderKind::Foreign},
        {"refused by name whatever is there", "C:\\windows", {true, "D:\\x\\velcore26.5", false, ""},
         FolderKind::Refused},
        // Named by a short name or another spelling: the long form names it.
        {"a short name of the product's folder", "D:\\Apps\\VELCOR~1.5",
         {true, "D:\\Apps\\velcore26.5", false, "D:\\Apps\\velcore26.5"}, FolderKind::ProductOwn},
        {"a short name of another folder", "D:\\Apps\\SHARED~1",
         {true, "D:\\Apps\\shared folder", false, "D:\\Apps\\shared folder"}, FolderKind::Foreign},
        {"a short name of a guarded folder", "C:\\PROGRA~1",
         {true, "D:\\elsewhere", false, "C:\\Program Files"}, FolderKind::Refused},
        {"the product's name, long form another", own,
         {true, "D:\\Apps\\velcore26.5", false, "D:\\Apps\\other"}, FolderKind::Foreign},
    };
    for (const auto& c : cases)
        EXPECT_EQ(installer::classifyFolderOnDisk(c.folder, c.disk, kProtected), c.kind) << c.what;
}

// Characters a batch interpreter gives meaning to are refused: quote, percent, caret, ampersand,
// pipe, angle brackets, line breaks and DEL. Blanks, parentheses, !, ', @, #, $ and two-byte text
// pass.
TEST(IsBatchSafeText, CharactersThatWouldChangeTheCommand) {
    for (const char* safe : {"C:\\Users\\Ann Lee\\AppData\\Roaming\\velcore26.5\\", "D:\\软件 (x86)\\velcore26.5\\",
                             "D:\\a!b'c@d#e$f\\"})
        EXPECT_TRUE(installer::isBatchSafeText(safe)) << safe;
    for (const char* unsafe : {"D:\\a\"b\\", "D:\\a%TEMP%\\", "D:\\a^b\\", "D:\\a&b\\", "D:\\a|b\\", "D:\\a<b\\",
                               "D:\\a>b\\", "D:\\a\r\nb\\", "D:\\a\x7F"})
        EXPECT_FALSE(installer::isBatchSafeText(unsafe)) << unsafe;
}

// A member name must be relative and plain. Forward or back slashes may separate names and one may
// trail. A root, a drive, . or .., a blank name, a doubled separator, a wildcard, a stream colon
// or a name of dots only is refused.
TEST(IsSafeMemberName, PlainRelativeNamesOnly) {
    for (const char* safe : {"vlmdecora.exe", "piugins\\lyttools.exe", "piugins/", "a/b/c.dll", "说明.txt"})
        EXPECT_TRUE(installer::isSafeMemberName(safe)) << safe;
    for (const char* unsafe : {"", "\\x.dll", "/x.dll", "C:\\x.dll", "C:x.dll", "..\\x.dll", "a\\..\\..\\x",
                               "a\\.\\x", "a\\\\x", "*.dll", "x?.dll", "x.dll:stream", "...", "a\\ \\x"})
        EXPECT_FALSE(installer::isSafeMemberName(unsafe)) << unsafe;
}

// The whole name must match: *.exe misses a.exe.bak, * may stand for nothing so .exe matches, ?
// stands for exactly one character, and *.* needs a dot in the name.
TEST(MatchesFilePattern, WildCardsWithoutCase) {
    struct Case { const char* name; const char* pattern; bool matches; } cases[] = {
        {"vlmdecora.exe", "*.exe", true}, {"VLMDECORA.EXE", "*.exe", true}, {"a.exe.bak", "*.exe", false},
        {"a.dll", "*.exe", false},        {"a.b", "*.*", true},             {"noext", "*.*", false},
        {"a.fnr", "?.fnr", true},         {"ab.fnr", "?.fnr", false},       {".exe", "*.exe", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(installer::matchesFilePattern(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
        // Every narrow case is rerun widened byte by byte, which gives the same text only because
        // all these names and patterns are ASCII.
        const std::string name = c.name, pattern = c.pattern;
        EXPECT_EQ(installer::matchesFilePattern(std::wstring(name.begin(), name.end()),
                                                std::wstring(pattern.begin(), pattern.end())),
                  c.matches)
            << "wide: " << c.name << " " << c.pattern;
    }
    // Wide names as a folder's listing gives them: "?" is one character, and only ASCII folds.
    struct WideCase { const wchar_t* name; const wchar_t* pattern; bool matches; } wide[] = {
        {L"\uD55C\uAE00.dll", L"*.dll", true}, {L"\u00E9.fnr", L"?.fnr", true}, {L"x.dl\u00E9", L"*.dll", false},
        {L"x.D\u0131L", L"*.dll", false},
    };
    for (const auto& c : wide) EXPECT_EQ(installer::matchesFilePattern(c.name, c.pattern), c.matches);
}

// Only direct members that match are kept, in their input order and without regard to case. The
// sub-folder member and the one climbing with .. are left out, even though both end in .exe.
TEST(MembersMatching, DirectMembersThatMatch) {
    const rt::TextList members = List({"vlmdecora.exe", "core.dll", "piugins\\lyttools.exe", "..\\evil.exe",
                                       "readme.txt", "Lytterra.EXE"});
    const rt::TextList matching = installer::membersMatching(members, "*.exe");
    ASSERT_EQ(matching.count(), 2);
    EXPECT_EQ(matching[1], "vlmdecora.exe");
    EXPECT_EQ(matching[2], "Lytterra.EXE");
}

// Blank text, a bare drive with or without separators, a lone slash and a share's root all count
// as root. Anything naming a folder below them does not, relative names included.
TEST(IsRootOrEmptyPath, WhatRemoveDirectoryTreeRefuses) {
    for (const char* root : {"", "   ", "C:", "C:\\", " c:\\", "C:/", "C:\\\\", "\\", "/", "\\\\srv\\share",
                             "\\\\srv\\share\\"})
        EXPECT_TRUE(rt::IsRootOrEmptyPath(root)) << root;
    for (const char* folder : {"C:\\x", "C:\\x\\", "x", "\\x", "\\\\srv\\share\\x"})
        EXPECT_FALSE(rt::IsRootOrEmptyPath(folder)) << folder;
}

// Batch files are recognised by a .bat or .cmd extension on the last name, in any case. The
// interpreter gets /s /c followed by the quoted path wrapped in one more pair of quotes.
TEST(ProgramCommandLine, BatchFilesGoThroughTheInterpreterQuoted) {
    EXPECT_TRUE(rt::IsBatchFilePath("C:\\t\\1_Speed.bat"));
    EXPECT_TRUE(rt::IsBatchFilePath("C:\\t\\X.CMD"));
    EXPECT_FALSE(rt::IsBatchFilePath("C:\\t.bat\\prog.exe"));
    EXPECT_FALSE(rt::IsBatchFilePath("C:\\t\\bat"));
    EXPECT_EQ(rt::QuotedForCommandLine("C:\\Program Files\\a.exe"), "\"C:\\Program Files\\a.exe\"");
    EXPECT_EQ(rt::BatchInterpreterArguments("C:\\my temp\\1_Speed.bat"), "/s /c \"\"C:\\my temp\\1_Speed.bat\"\"");
}

}  // namespace
