// The ZIP reader on the host: names, round trips, hostile and damaged archives, archives
// written by other tools, the sample payload archive, and the extract_zip program.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "../common/spawn_wait.h"
#include "../common/zip_builder.h"
#include "platform/zip/posix_sink.h"
#include "platform/zip/zip_extract.h"
#include "platform/zip/zip_names.h"

namespace fs = std::filesystem;
using namespace zip;
using ziptest::Member;

namespace {

// Makes a fresh folder under the system temporary folder from a mkdtemp pattern, and removes it
// with everything in it when the test ends.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "zip_test_XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the writable buffer in place and returns that buffer,
        // which names the folder it created.
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ignored;
        // Owner rights are added back to the top folder before removal. Both calls report into
        // `ignored`, so a failure does not throw from the destructor.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Every file (with its bytes) and folder (with "/") below `root`.
std::map<std::string, std::string> Tree(const fs::path& root) {
    std::map<std::string, std::string> tree;
    // A missing root gives an empty map, which the tests use to check that nothing at all was
    // made.
    if (!fs::exists(root)) return tree;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        // Keys are relative to root and use forward slashes, so trees under different folders
        // compare directly. A folder key gets a trailing slash, e.g. "sub/deeper/", and its value
        // stays empty.
        const std::string relative = fs::relative(item.path(), root).generic_string();
        if (item.is_directory()) {
            tree[relative + "/"] = "";
        } else {
            std::ifstream in(item.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            tree[relative] = bytes.str();
        }
    }
    return tree;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFile(const fs::path& path, const std::string& data) {
    std::ofstream(path, std::ios::binary) << data;
}

// Extracts the in-memory archive into `target` through a PosixSink and returns the report.
// `threads` goes unchanged into ExtractOptions.
ExtractReport ExtractTo(const std::string& archive, const fs::path& target, unsigned threads = 0) {
    PosixSink sink(target.string());
    ExtractOptions options;
    options.threads = threads;
    return Extract(reinterpret_cast<const std::uint8_t*>(archive.data()), archive.size(), sink, options);
}

int Shell(const std::string& command) { return std::system(command.c_str()); }

// The folder two levels above the one holding the running test executable, found through
// /proc/self/exe. The payload folder and the extract_zip program are looked for there.
fs::path BuildDir() { return fs::canonical("/proc/self/exe").parent_path().parent_path().parent_path(); }

fs::path PayloadDir() { return BuildDir() / "payload"; }

// ---- names ----

TEST(EntryNames, Table) {
    // Each case gives the raw name, whether it is flagged as UTF-8, and the expected status. For
    // kOk it also gives the path parts and whether the name is a folder.
    struct Case { std::string raw; bool utf8; NameStatus status; std::vector<std::string> parts; bool directory; };
    const Case cases[] = {
        {"a.txt", true, NameStatus::kOk, {"a.txt"}, false},
        {"a/b/c.txt", true, NameStatus::kOk, {"a", "b", "c.txt"}, false},
        {"a\\b\\c.txt", true, NameStatus::kOk, {"a", "b", "c.txt"}, false},
        {"a//./b", true, NameStatus::kOk, {"a", "b"}, false},
        {"dir/", true, NameStatus::kOk, {"dir"}, true},
        {"./", true, NameStatus::kOk, {}, true},
        {"\xE8\xA3\x85\xE9\xA5\xB0/\xE5\x9B\xBE.png", true, NameStatus::kOk, {"\xE8\xA3\x85\xE9\xA5\xB0", "\xE5\x9B\xBE.png"}, false},
        // Code page 936: the second byte of 0x815C is "\" and is no separator.
        {"x\x81\x5Cy/z", false, NameStatus::kOk, {"x\x81\x5Cy", "z"}, false},
        {"...name", true, NameStatus::kOk, {"...name"}, false},
        {"CONSOLE.txt", true, NameStatus::kOk, {"CONSOLE.txt"}, false},
        {"COM10", true, NameStatus::kOk, {"COM10"}, false},
        {"", true, NameStatus::kEmpty, {}, false},
        {".", true, NameStatus::kEmpty, {}, false},
        {"/abs", true, NameStatus::kAbsolute, {}, false},
        {"\\abs", true, NameStatus::kAbsolute, {}, false},
        {"\\\\server\\share\\x", true, NameStatus::kAbsolute, {}, false},
        {"../x", true, NameStatus::kParent, {}, false},
        {"..\\x", true, NameStatus::kParent, {}, false},
        {"a/../../x", true, NameStatus::kParent, {}, false},
        {"a/..", true, NameStatus::kParent, {}, false},
        {"D:/x", true, NameStatus::kColon, {}, false},
        {"D:x", true, NameStatus::kColon, {}, false},
        {"x:stream", true, NameStatus::kColon, {}, false},
        {"a/x::$DATA", true, NameStatus::kColon, {}, false},
        {"..././x", true, NameStatus::kTrailingDot, {}, false},
        {"...", true, NameStatus::kTrailingDot, {}, false},
        {"a./x", true, NameStatus::kTrailingDot, {}, false},
        {"a /x", true, NameStatus::kTrailingDot, {}, false},
        {"CON", true, NameStatus::kDevice, {}, false},
        {"con.txt", true, NameStatus::kDevice, {}, false},
        {"a/NUL", true, NameStatus::kDevice, {}, false},
        {"nul.tar.gz", true, NameStatus::kDevice, {}, false},
        {"COM1", true, NameStatus::kDevice, {}, false},
        {"lpt9.log", true, NameStatus::kDevice, {}, false},
        {"AUX /x", true, NameStatus::kTrailingDot, {}, false},
        {"aux .txt", true, NameStatus::kDevice, {}, false},
        {"COM\xC2\xB9", true, NameStatus::kDevice, {}, false},
        {"CONIN$", true, NameStatus::kDevice, {}, false},
        {"a\x01" "b", true, NameStatus::kBadCharacter, {}, false},
        {"a?b", true, NameStatus::kBadCharacter, {}, false},
        {"a*b", true, NameStatus::kBadCharacter, {}, false},
        {"a<b", true, NameStatus::kBadCharacter, {}, false},
        {"a|b", true, NameStatus::kBadCharacter, {}, false},
        {"a\"b", true, NameStatus::kBadCharacter, {}, false},
        {std::string("a\0b", 3), true, NameStatus::kBadCharacter, {}, false},
        {"\xC0\xAF", true, NameStatus::kBadEncoding, {}, false},        // overlong "/"
        {"\xE8\xA3", true, NameStatus::kBadEncoding, {}, false},        // cut character
        {"\xED\xA0\x80", true, NameStatus::kBadEncoding, {}, false},    // surrogate
        {"x\x81", false, NameStatus::kBadEncoding, {}, false},          // cut two-byte character
    };
    for (const Case& c : cases) {
        EntryPath path;
        EXPECT_EQ(ParseEntryName(c.raw, c.utf8, path), c.status) << c.raw;
        // Parts and flags are compared only for accepted names, because the EntryPath of a
        // rejected name is not checked.
        if (c.status == NameStatus::kOk) {
            EXPECT_EQ(path.parts, c.parts) << c.raw;
            EXPECT_EQ(path.directory, c.directory) << c.raw;
            EXPECT_EQ(path.utf8, c.utf8) << c.raw;
        }
    }
}

// ---- round trips ----

TEST(Extract, StoredDeflatedDescriptorsFoldersAndEmptyFiles) {
    // One large member placed in a nested folder that has no folder entries of its own.
    const std::string big = ziptest::Content(700000, 7);
    // Members mix stored entries (method 0), entries with the builder's default method, descriptor
    // entries with flags 0x0800, a folder entry, empty files made both ways, and a UTF-8 name.
    const std::vector<Member> members = {
        {"stored.bin", ziptest::Content(5000, 1), 0},
        {"deflated.txt", ziptest::Content(90000, 2)},
        {"sub/deeper/big.bin", big},
        {"descriptor.txt", ziptest::Content(20000, 3), 8, 0x0800, true},
        {"stored-descriptor.bin", ziptest::Content(300, 4), 0, 0x0800, true},
        {"empty/", ""},
        {"zero.txt", ""},
        {"zero-stored.txt", "", 0},
        {"\xE8\xA3\x85\xE9\xA5\xB0.txt", "utf-8 name"},
    };
    // sub/ and sub/deeper/ have no entries in the archive but must appear, so parent folders are
    // made for nested files.
    const std::map<std::string, std::string> expected = {
        {"stored.bin", members[0].data},
        {"deflated.txt", members[1].data},
        {"sub/", ""},
        {"sub/deeper/", ""},
        {"sub/deeper/big.bin", big},
        {"descriptor.txt", members[3].data},
        {"stored-descriptor.bin", members[4].data},
        {"empty/", ""},
        {"zero.txt", ""},
        {"zero-stored.txt", ""},
        {"\xE8\xA3\x85\xE9\xA5\xB0.txt", "utf-8 name"},
    };
    const std::string archive = ziptest::Build(members);
    // One thread and four threads must give the same tree.
    for (unsigned threads : {1u, 4u}) {
        TempDir dir;
        // Neither the target nor its parent "new" exists yet, so the extractor has to create both.
        const ExtractReport report = ExtractTo(archive, dir.path() / "new" / "target", threads);
        EXPECT_TRUE(report.ok()) << threads;
        // Eight files are written: every member except the folder entry "empty/". Folders do not
        // count in filesWritten.
        EXPECT_EQ(report.filesWritten, 8);
        EXPECT_EQ(Tree(dir.path() / "new" / "target"), expected) << threads;
    }
}

TEST(Extract, ReplacesExistingFilesReadOnlyToo) {
    TempDir dir;
    const fs::path target = dir.path() / "t";
    fs::create_directories(target);
    WriteFile(target / "a.txt", "old contents, longer than the new ones");
    WriteFile(target / "keep.txt", "not in the archive");
    // The old file is read-only and longer than the new contents, so a refused write or a leftover
    // tail would show in the result.
    chmod((target / "a.txt").c_str(), 0444);
    const ExtractReport report = ExtractTo(ziptest::Build({{"a.txt", "new"}}), target);
    EXPECT_TRUE(report.ok());
    EXPECT_EQ(ReadFile(target / "a.txt"), "new");
    // Files that are not in the archive are left alone. The target is not emptied first.
    EXPECT_EQ(ReadFile(target / "keep.txt"), "not in the archive");
}

TEST(Extract, EmptyArchiveCreatesTheTargetOnly) {
    TempDir dir;
    // Even with no entries, the target and its missing parent are made.
    EXPECT_TRUE(ExtractTo(ziptest::Build({}), dir.path() / "a" / "b").ok());
    EXPECT_TRUE(fs::is_directory(dir.path() / "a" / "b"));
}

TEST(Extract, LaterEntriesWinAsInOrder) {
    // Two entries for one file (also by case) are written in archive order.
    const std::string archive = ziptest::Build({{"x.txt", "first"}, {"X.TXT", "second"}, {"x.txt", "third"}});
    // With eight threads the last x.txt still wins, so writes to one name keep archive order.
    // X.TXT is a separate name on a case-sensitive host, and only x.txt is checked.
    for (unsigned threads : {1u, 8u}) {
        TempDir dir;
        EXPECT_TRUE(ExtractTo(archive, dir.path(), threads).ok());
        EXPECT_EQ(ReadFile(dir.path() / "x.txt"), "third");
    }
}

// The real sink, with a record of the folders asked for: each must come once, after its parent.
class FolderCountingSink : public Sink {
public:
    // Forwards every call to a real PosixSink on the same target. It adds checks and a count in
    // MakeFolder and nothing else.
    explicit FolderCountingSink(const fs::path& target) : real_(target.string()), target_(target) {}
    bool PrepareTarget() override { return real_.PrepareTarget(); }
    bool MakeFolder(const EntryPath& path, std::size_t count) override {
        // Rebuilds the folder from the first `count` parts of the entry path. For example, parts
        // {"sub","d0","f0.txt"} with count 2 give target/sub/d0.
        fs::path folder = target_;
        for (std::size_t i = 0; i < count; ++i) folder /= path.parts[i];
        // The parent must already exist at the time of the call, which shows that parents are
        // asked for before their children.
        EXPECT_TRUE(fs::is_directory(folder.parent_path())) << folder;
        ++calls[fs::relative(folder, target_).generic_string()];
        return real_.MakeFolder(path, count);
    }
    std::unique_ptr<OutputFile> NewFile(const EntryPath& path) override { return real_.NewFile(path); }
    // Calls per folder path relative to the target. Each count should end at one.
    std::map<std::string, int> calls;

private:
    PosixSink real_;
    fs::path target_;
};

TEST(Extract, EachFolderIsMadeOncePerArchive) {
    std::vector<Member> members;
    std::map<std::string, std::string> expected;
    // i % 2 picks Sub or sub and i % 3 picks d0 to d2, so the 60 files spread over all six folder
    // combinations. The two names that differ only by case are kept apart on this host.
    for (int i = 0; i < 60; ++i) {
        const std::string folder = std::string(i % 2 ? "Sub" : "sub") + "/d" + std::to_string(i % 3);
        const std::string name = folder + "/f" + std::to_string(i) + ".txt";
        members.push_back({name, "file " + std::to_string(i)});
        expected[name] = members.back().data;
        expected[folder.substr(0, 3) + "/"] = "";
        expected[folder + "/"] = "";
    }
    members.push_back({"sub/d0/", ""});          // a folder entry for a folder made already
    members.push_back({"sub/d0/deeper/", ""});   // and one below it
    members.push_back({"top.txt", "top"});
    expected["sub/d0/deeper/"] = "";
    expected["top.txt"] = "top";
    // The target itself is not in this map, because it is made through PrepareTarget rather than
    // MakeFolder.
    const std::map<std::string, int> once = {{"Sub", 1}, {"Sub/d0", 1}, {"Sub/d1", 1}, {"Sub/d2", 1},
                                             {"sub", 1}, {"sub/d0", 1}, {"sub/d1", 1}, {"sub/d2", 1},
                                             {"sub/d0/deeper", 1}};
    const std::string archive = ziptest::Build(members);
    for (unsigned threads : {1u, 4u}) {
        TempDir dir;
        FolderCountingSink sink(dir.path() / "t");
        ExtractOptions options;
        options.threads = threads;
        const ExtractReport report =
            Extract(reinterpret_cast<const std::uint8_t*>(archive.data()), archive.size(), sink, options);
        EXPECT_TRUE(report.ok()) << threads;
        // 61 files: the 60 numbered ones and top.txt. The two folder entries add none.
        EXPECT_EQ(report.filesWritten, 61) << threads;
        EXPECT_EQ(sink.calls, once) << threads;
        EXPECT_EQ(Tree(dir.path() / "t"), expected) << threads;
    }
}

TEST(Extract, AFolderBlockedByAFileFailsEveryEntryBelowIt) {
    // The file "a" stands where the folder would go: each entry below it fails on its own.
    TempDir dir;
    const std::string archive = ziptest::Build({{"a", "file"}, {"a/b.txt", "b"}, {"a/c/d.txt", "d"}, {"e/f.txt", "f"}});
    const ExtractReport report = ExtractTo(archive, dir.path(), 1);
    // a/b.txt and a/c/d.txt fail. "a" and e/f.txt are written, and the file "a" keeps its
    // contents.
    EXPECT_EQ(report.failedEntries, 2);
    EXPECT_EQ(report.filesWritten, 2);
    const std::map<std::string, std::string> expected = {{"a", "file"}, {"e/", ""}, {"e/f.txt", "f"}};
    EXPECT_EQ(Tree(dir.path()), expected);
}

TEST(Extract, DeepestNamesFailWithoutHarm) {
    // The longest names a ZIP archive can hold, as deep as they go: the folders give out at the
    // system's path limit, the entry fails, and nothing is written outside the target.
    std::string deep;
    while (deep.size() + 2 < 65000) deep += "a/";
    TempDir dir;
    const fs::path target = dir.path() / "t";
    // The loop stops at 64998 characters, which is 32499 levels of "a/". With "x.txt" added, the
    // name stays within the 16-bit name length of a ZIP entry.
    const ExtractReport report = ExtractTo(ziptest::Build({{deep + "x.txt", "x"}, {deep, ""}, {"ok.txt", "fine"}}), target, 1);
    // Both deep entries fail, the file and the folder entry. Only ok.txt is written.
    EXPECT_EQ(report.failedEntries, 2);
    EXPECT_EQ(report.filesWritten, 1);
    std::set<std::string> top, inside;
    for (const auto& item : fs::directory_iterator(dir.path())) top.insert(item.path().filename().string());
    for (const auto& item : fs::directory_iterator(target)) inside.insert(item.path().filename().string());
    // Nothing appears beside the target. Inside it, only the part of the "a" chain that the system
    // allowed remains, next to ok.txt.
    EXPECT_EQ(top, std::set<std::string>{"t"});
    EXPECT_EQ(inside, (std::set<std::string>{"a", "ok.txt"}));
    EXPECT_EQ(ReadFile(target / "ok.txt"), "fine");
}

TEST(PosixSink, WritesUnderTheProcessTemporaryNameUntilCommitted) {
    // Leftovers of a killed run are found by this name: ".zip-part-<process id>-<number>".
    TempDir dir;
    PosixSink sink(dir.path().string());
    ASSERT_TRUE(sink.PrepareTarget());
    EntryPath path;
    path.parts = {"a.txt"};
    // Two pending files for the same entry name must get two distinct temporary names.
    std::unique_ptr<OutputFile> kept = sink.NewFile(path), dropped = sink.NewFile(path);
    ASSERT_TRUE(kept && dropped);
    const std::string prefix = ".zip-part-" + std::to_string(getpid()) + "-";
    const std::map<std::string, std::string> parts = Tree(dir.path());
    ASSERT_EQ(parts.size(), 2u);
    for (const auto& [name, bytes] : parts) {
        EXPECT_EQ(name.compare(0, prefix.size(), prefix), 0) << name;
        // After the prefix the name holds digits only, so the process id and a counter make each
        // name.
        EXPECT_EQ(name.find_first_not_of("0123456789", prefix.size()), std::string::npos) << name;
    }
    EXPECT_TRUE(kept->Write(reinterpret_cast<const std::uint8_t*>("new"), 3));
    // Commit gives the written bytes the entry's real name. Dropping the other file without Commit
    // must remove its temporary file, which leaves only a.txt.
    EXPECT_TRUE(kept->Commit());
    dropped.reset();
    const std::map<std::string, std::string> expected = {{"a.txt", "new"}};
    EXPECT_EQ(Tree(dir.path()), expected);
}

// ---- hostile names ----

TEST(Extract, HostileNamesWriteNothingOutsideTheTarget) {
    // Absolute, parent, drive, stream, device and dot-only names, with both separator styles.
    const std::string hostile[] = {
        "..\\x", "../x", "D:/x", "D:x", "/abs", "\\abs", "a/../../x", "..././x", "x:stream", "ok.txt:stream",
        "CON", "con.txt", "sub/NUL", "COM1.log", "LPT1", "a/..", "...", "a\\..\\..\\x",
    };
    for (const std::string& name : hostile) {
        for (unsigned threads : {1u, 4u}) {
            TempDir dir;
            const fs::path target = dir.path() / "inside" / "target";
            // A valid entry follows the hostile one, so the run shows that extraction goes on
            // after a rejected entry.
            const std::string archive = ziptest::Build({{name, "evil"}, {"ok.txt", "fine"}});
            const ExtractReport report = ExtractTo(archive, target, threads);
            EXPECT_FALSE(report.ok()) << name;
            // Exactly the hostile entry fails, and the report as a whole is not ok.
            EXPECT_EQ(report.failedEntries, 1) << name;
            const std::map<std::string, std::string> expected = {
                {"inside/", ""}, {"inside/target/", ""}, {"inside/target/ok.txt", "fine"}};
            EXPECT_EQ(Tree(dir.path()), expected) << name;
        }
    }
}

// ---- damaged data: no partial file, an existing file stays as it was ----

TEST(Extract, BadEntriesLeaveNothingUnderTheirName) {
    // Each case damages only f.bin. Every case runs once with no file there and once over an
    // existing f.bin.
    const std::string data = ziptest::Content(200000, 9);
    struct Case { const char* what; Member member; };
    // The damaged members are: sizes declared as 100000 or 300000 against 200000 real bytes; a CRC
    // that does not match; a stored entry whose size field says 10; method 12; and flags 0x0801,
    // whose low bit marks an encrypted entry in the ZIP format.
    Member smaller{"f.bin", data}; smaller.uncompressedSize = 100000;
    Member larger{"f.bin", data}; larger.uncompressedSize = 300000;
    Member badCrc{"f.bin", data}; badCrc.crc = 0x12345678;
    Member storedBadCrc{"f.bin", data, 0}; storedBadCrc.crc = 0x12345678;
    Member storedSizes{"f.bin", data, 0}; storedSizes.uncompressedSize = 10;
    Member method{"f.bin", data, 12};
    Member encrypted{"f.bin", data, 8, 0x0801};
    const Case cases[] = {
        {"declared size smaller than the data", smaller},
        {"declared size larger than the data", larger},
        {"flipped CRC", badCrc},
        {"stored, flipped CRC", storedBadCrc},
        {"stored, sizes differ", storedSizes},
        {"unknown method", method},
        {"encrypted", encrypted},
    };
    for (const Case& c : cases) {
        for (bool existing : {false, true}) {
            TempDir dir;
            if (existing) WriteFile(dir.path() / "f.bin", "previous");
            const ExtractReport report = ExtractTo(ziptest::Build({c.member, {"ok.txt", "fine"}}), dir.path());
            EXPECT_FALSE(report.ok()) << c.what;
            std::map<std::string, std::string> expected = {{"ok.txt", "fine"}};
            if (existing) expected["f.bin"] = "previous";
            // A failed entry leaves no partial file, and an existing file keeps "previous", so
            // output must go to a temporary name first.
            EXPECT_EQ(Tree(dir.path()), expected) << c.what;
        }
    }
}

TEST(Extract, DamagedDirectoryWritesNothing) {
    const std::string good = ziptest::Build({{"a.txt", ziptest::Content(30000, 1)}, {"b/c.txt", "c"}});
    Member first{"a.txt", "aaaa"};
    Member overlap{"b.txt", "", 8};
    // The second entry is built to point at the first entry's data, so two entries share one
    // stream.
    overlap.shareDataWith = 0;
    std::vector<std::string> archives = {
        ziptest::Build({first, overlap}),                 // two entries over one stream
        good + "trailing bytes",                          // something after the end record
        std::string(),
        "PK\x05\x06",
    };
    // Prefixes cut at 97-byte steps, starting from one byte. Every cut removes at least the last
    // byte of the end record.
    for (std::size_t cut = 1; cut < good.size(); cut += 97) archives.push_back(good.substr(0, cut));
    std::string badOffset = good;
    // With no comment, the end record is the last 22 bytes, so size - 6 is the lowest byte of its
    // central directory offset field.
    badOffset[badOffset.size() - 6] = '\x7F';  // central directory offset beyond the end
    archives.push_back(badOffset);
    for (const std::string& archive : archives) {
        TempDir dir;
        const ExtractReport report = ExtractTo(archive, dir.path() / "t");
        // The archive is refused at open and the target folder must not exist, so the directory is
        // read before anything is made.
        EXPECT_NE(report.open, OpenStatus::kOk) << archive.size();
        EXPECT_FALSE(fs::exists(dir.path() / "t")) << archive.size();
    }
}

TEST(Extract, CommentIsAllowed) {
    TempDir dir;
    // The second Build argument is the archive comment, which ends the end record.
    EXPECT_TRUE(ExtractTo(ziptest::Build({{"a.txt", "a"}}, "a comment"), dir.path()).ok());
    EXPECT_EQ(ReadFile(dir.path() / "a.txt"), "a");
}

TEST(ReadDirectory, SixtyFiveThousandFiveHundredThirtyFiveEntriesAreNoZip64Mark) {
    // The most entries a plain end record can count: 0xFFFF, with no ZIP64 record behind it.
    std::vector<Member> members;
    members.reserve(0xFFFF);
    // 65535 empty stored files, f0 to f65534. That is the most that the 16-bit count of an end
    // record can hold.
    for (unsigned i = 0; i < 0xFFFF; ++i) members.emplace_back("f" + std::to_string(i), "", 0);
    const std::string plain = ziptest::Build(members);

    // The same archive with a ZIP64 end record and its locator before the end record.
    const std::size_t endAt = plain.size() - 22;
    // The end record starts 22 bytes from the end. Its bytes 12 to 15 hold the central directory
    // size, read little-endian.
    const std::uint32_t directorySize = static_cast<std::uint32_t>(plain[endAt + 12] & 0xFF) |
                                        static_cast<std::uint32_t>(plain[endAt + 13] & 0xFF) << 8 |
                                        static_cast<std::uint32_t>(plain[endAt + 14] & 0xFF) << 16 |
                                        static_cast<std::uint32_t>(plain[endAt + 15] & 0xFF) << 24;
    std::string zip64Records;
    // A ZIP64 end record: the signature, the remaining size 44 as two words, versions 45, disk
    // numbers, and then the two entry counts, the directory size and the directory offset as
    // 64-bit values.
    ziptest::Put32(zip64Records, 0x06064b50);
    ziptest::Put32(zip64Records, 44);  // size of the rest of the record, low and high words
    ziptest::Put32(zip64Records, 0);
    ziptest::Put16(zip64Records, 45);
    ziptest::Put16(zip64Records, 45);
    ziptest::Put32(zip64Records, 0);
    ziptest::Put32(zip64Records, 0);
    for (int count = 0; count < 2; ++count) {
        ziptest::Put32(zip64Records, 0xFFFF);
        ziptest::Put32(zip64Records, 0);
    }
    ziptest::Put32(zip64Records, directorySize);
    ziptest::Put32(zip64Records, 0);
    // The directory starts exactly its size before the end record.
    ziptest::Put32(zip64Records, static_cast<std::uint32_t>(endAt - directorySize));
    ziptest::Put32(zip64Records, 0);
    // The locator: the signature, the disk of the ZIP64 record, its 64-bit offset, and a disk
    // count of 1. The offset is endAt because the records are inserted there.
    ziptest::Put32(zip64Records, 0x07064b50);
    ziptest::Put32(zip64Records, 0);
    ziptest::Put32(zip64Records, static_cast<std::uint32_t>(endAt));
    ziptest::Put32(zip64Records, 0);
    ziptest::Put32(zip64Records, 1);
    const std::string zip64 = plain.substr(0, endAt) + zip64Records + plain.substr(endAt);

    // A count of 0xFFFF over a directory that holds fewer entries.
    std::string shortDirectory = ziptest::Build({{"a", "a", 0}, {"b", "b", 0}});
    // The end record's offsets 8 and 10 lie 14 and 12 bytes from the end. They hold the entry
    // count on this disk and the total count, and both become 0xFFFF over a directory of two
    // entries.
    for (const std::size_t at : {shortDirectory.size() - 14, shortDirectory.size() - 12}) {
        shortDirectory[at] = '\xFF';
        shortDirectory[at + 1] = '\xFF';
    }

    // Apart from the plain archive, both 0xFFFF cases must give kZip64 and return no entries.
    const struct {
        const char* what;
        const std::string& archive;
        OpenStatus status;
        std::size_t entries;
    } cases[] = {
        {"plain", plain, OpenStatus::kOk, 0xFFFF},
        {"ZIP64 records", zip64, OpenStatus::kZip64, 0},
        {"count larger than the directory", shortDirectory, OpenStatus::kZip64, 0},
    };
    for (const auto& c : cases) {
        std::vector<Entry> entries;
        EXPECT_EQ(ReadDirectory(reinterpret_cast<const std::uint8_t*>(c.archive.data()), c.archive.size(), entries),
                  c.status)
            << c.what;
        EXPECT_EQ(entries.size(), c.entries) << c.what;
    }
}

// ---- archives of other tools ----

struct Tool { const char* what; const char* command; };

TEST(Extract, ArchivesOfOtherToolsAreByteIdentical) {
    TempDir dir;
    const fs::path src = dir.path() / "src";
    fs::create_directories(src / "sub" / "deeper");
    WriteFile(src / "text.txt", ziptest::Content(150000, 1));
    WriteFile(src / "sub" / "noise.bin", ziptest::Content(400000, 2));
    WriteFile(src / "sub" / "deeper" / "empty.txt", "");
    WriteFile(src / "\xE8\xA3\x85\xE9\xA5\xB0.txt", "named in UTF-8");
    const std::string s = src.string(), d = dir.path().string();
    // $S and $D in each command are replaced by the source folder and the working folder before it
    // runs.
    const Tool tools[] = {
        {"zip, deflated", "cd '$S' && zip -q -r '$D/zip-deflated.zip' ."},
        {"zip, stored", "cd '$S' && zip -q -r -0 '$D/zip-stored.zip' ."},
        {"zip, streamed (data descriptors)", "cd '$S' && zip -q -r - . | cat > '$D/zip-stream.zip'"},
        {"zipfile, stored", "cd '$S' && /usr/bin/python3 -c \"import zipfile,os\nwith zipfile.ZipFile('$D/py-stored.zip','w',zipfile.ZIP_STORED) as z:\n for r,ds,fs in os.walk('.'):\n  for f in fs: z.write(os.path.join(r,f))\""},
        {"zipfile, deflated", "cd '$S' && /usr/bin/python3 -c \"import zipfile,os\nwith zipfile.ZipFile('$D/py-deflated.zip','w',zipfile.ZIP_DEFLATED) as z:\n for r,ds,fs in os.walk('.'):\n  for f in fs: z.write(os.path.join(r,f))\""},
        {"zipfile, unseekable (data descriptors)", "cd '$S' && /usr/bin/python3 -c \"import zipfile,os,sys\nwith zipfile.ZipFile(sys.stdout.buffer,'w',zipfile.ZIP_DEFLATED) as z:\n for r,ds,fs in os.walk('.'):\n  for f in fs: z.write(os.path.join(r,f))\" | cat > '$D/py-stream.zip'"},
    };
    const std::map<std::string, std::string> source = Tree(src);
    int index = 0;
    for (const Tool& tool : tools) {
        std::string command = tool.command;
        for (std::size_t at; (at = command.find("$S")) != std::string::npos;) command.replace(at, 2, s);
        for (std::size_t at; (at = command.find("$D")) != std::string::npos;) command.replace(at, 2, d);
        ASSERT_EQ(Shell(command), 0) << tool.what;
        // Takes the text after the last "<dir>/", so the next line can cut at the closing quote.
        // For example, "zip-stream.zip'" gives "zip-stream.zip".
        const std::string name = command.substr(command.rfind(d + "/") + d.size() + 1);
        const std::string archive = ReadFile(dir.path() / name.substr(0, name.find('\'')));
        ASSERT_FALSE(archive.empty()) << tool.what;
        // Each tool gets its own output folder: out0, out1 and so on.
        const fs::path target = dir.path() / ("out" + std::to_string(index++));
        EXPECT_TRUE(ExtractTo(archive, target).ok()) << tool.what;
        // zipfile writes no folder entries for empty folders; every tool keeps every file.
        std::map<std::string, std::string> got = Tree(target), want = source;
        // Folder keys, those ending in '/', are erased from both trees, so only files and their
        // bytes are compared.
        for (auto* tree : {&got, &want})
            for (auto it = tree->begin(); it != tree->end();) it = it->first.back() == '/' ? tree->erase(it) : ++it;
        EXPECT_EQ(got, want) << tool.what;
    }
}

// ---- the sample payload archives ----

TEST(Extract, SamplePayloadMatchesUnzipAndShape) {
    // Per archive: the file name, the member count and the summed uncompressed size.
    struct Shape { const char* file; int members; std::size_t extracted; };
    for (const Shape& shape : {Shape{"velcore.zip", 32, 37429253}, Shape{"piugins.zip", 21, 8708231}}) {
        const fs::path archivePath = PayloadDir() / shape.file;
        ASSERT_TRUE(fs::exists(archivePath)) << archivePath;
        const std::string archive = ReadFile(archivePath);
        std::vector<Entry> entries;
        ASSERT_EQ(ReadDirectory(reinterpret_cast<const std::uint8_t*>(archive.data()), archive.size(), entries), OpenStatus::kOk);
        EXPECT_EQ(static_cast<int>(entries.size()), shape.members);
        std::size_t total = 0;
        for (const Entry& e : entries) {
            total += e.uncompressedSize;
            // Every member uses method 8 with flags 0x0800 and has no '/' in its name, so both
            // archives are flat.
            EXPECT_EQ(e.method, 8);
            EXPECT_EQ(e.flags, 0x0800);
            EXPECT_EQ(e.name.find('/'), std::string::npos);
        }
        EXPECT_EQ(total, shape.extracted);

        TempDir dir;
        // unzip's output is the reference. Extraction runs once with eight threads and once with
        // one.
        ASSERT_EQ(Shell("unzip -q -o '" + archivePath.string() + "' -d '" + (dir.path() / "unzip").string() + "'"), 0);
        const ExtractReport parallel = ExtractTo(archive, dir.path() / "ours", 8);
        const ExtractReport ordered = ExtractTo(archive, dir.path() / "ordered", 1);
        EXPECT_TRUE(parallel.ok());
        EXPECT_TRUE(ordered.ok());
        const auto expected = Tree(dir.path() / "unzip");
        // The unzip tree has one key per member, so it holds no folders.
        EXPECT_EQ(static_cast<int>(expected.size()), shape.members);
        EXPECT_TRUE(Tree(dir.path() / "ours") == expected);
        EXPECT_TRUE(Tree(dir.path() / "ordered") == expected);
    }
}

// ---- the extract_zip program ----

TEST(ExtractZipProgram, ExitStatusAndOutputPerCase) {
    TempDir dir;
    // A good archive, an archive whose first entry has a bad CRC, and a text file that is no
    // archive.
    const fs::path good = dir.path() / "good.zip", bad = dir.path() / "bad.zip", text = dir.path() / "text.txt";
    WriteFile(good, ziptest::Build({{"a.txt", "a"}, {"sub/b.txt", ziptest::Content(50000, 3)}}));
    Member badCrc{"c.txt", "c"};
    badCrc.crc = 1;
    WriteFile(bad, ziptest::Build({badCrc, {"a.txt", "a"}}));
    WriteFile(text, "not an archive");
    const std::map<std::string, std::string> all = {
        {"a.txt", "a"}, {"sub/", ""}, {"sub/b.txt", ziptest::Content(50000, 3)}};
    const std::map<std::string, std::string> none, onlyA = {{"a.txt", "a"}};
    const std::string tool = (BuildDir() / "extract_zip").string();
    // Each case holds the program's arguments, its expected exit status and the tree expected in
    // the output folder.
    struct Case { std::vector<std::string> args; int status; const std::map<std::string, std::string>& tree; };
    // Exit status 0 means everything was written. 1 means some entries failed and the others were
    // written. 2 means nothing was made: the input was no archive, a folder or a missing file, or
    // the arguments were wrong.
    const Case cases[] = {
        {{good.string(), "{out}"}, 0, all},
        {{"--threads", "1", good.string(), "{out}"}, 0, all},
        {{"--threads", "4", good.string(), "{out}"}, 0, all},
        {{bad.string(), "{out}"}, 1, onlyA},                    // a damaged entry; the others are written
        {{text.string(), "{out}"}, 2, none},                    // no ZIP archive: nothing is made
        {{(dir.path() / "missing.zip").string(), "{out}"}, 2, none},
        {{dir.path().string(), "{out}"}, 2, none},              // a folder is no archive
        {{good.string()}, 2, none},                             // usage errors
        {{"--threads", good.string(), "{out}"}, 2, none},
        {{"--threads", "x", good.string(), "{out}"}, 2, none},
        {{"--threads", "-1", good.string(), "{out}"}, 2, none},
        {{good.string(), "{out}", "extra"}, 2, none},
    };
    int index = 0;
    for (const Case& c : cases) {
        const fs::path out = dir.path() / ("out" + std::to_string(index++));
        std::vector<std::string> argv = {tool};
        // "{out}" becomes a fresh folder for each case, so a case that makes nothing leaves no
        // folder and an empty tree.
        for (const std::string& a : c.args) argv.push_back(a == "{out}" ? out.string() : a);
        // index has already been increased, so failure messages show the case number counting from
        // one.
        EXPECT_EQ(ziptest::SpawnAndWait(argv), c.status) << index;
        EXPECT_EQ(Tree(out), c.tree) << index;
    }
    // The folder cannot be made: a file stands there.
    WriteFile(dir.path() / "blocked", "file");
    // Exit status 1 also covers a target that cannot be made as a folder.
    EXPECT_EQ(ziptest::SpawnAndWait({tool, good.string(), (dir.path() / "blocked").string()}), 1);
}

}  // namespace
