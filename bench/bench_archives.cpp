/*
 * Generates the two benchmark archives on demand and writes each into the work folder.
 * EnsureArchive first returns an existing file as it is, with no check of its contents, and
 * refuses any name it cannot generate. Otherwise a forked child builds the members with
 * ziptest::Build and writes them through a ".partial" file that is then renamed. The parent waits
 * and succeeds only if the child exits normally with status 0.
 */
#include "bench_archives.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "../tests/common/zip_builder.h"

namespace bench {

namespace {

constexpr const char* kLarge = "large-50-files.zip";
constexpr const char* kSmall = "small-20000-files.zip";

std::vector<ziptest::Member> LargeMembers() {
    std::vector<ziptest::Member> members;
    for (unsigned i = 0; i < 50; ++i) {
        // The size cycles through 1 to 16 MB; for example, i = 3 gives 1 + 21 % 16 = 6 MB.
        const std::size_t megabytes = 1 + (i * 7) % 16;
        char name[64];
        std::snprintf(name, sizeof name, "large/part%u/file%02u.bin", i % 5, i);
        members.emplace_back(name, ziptest::Content(megabytes << 20, i + 1));
    }
    return members;
}

std::vector<ziptest::Member> SmallMembers() {
    std::vector<ziptest::Member> members;
    for (unsigned i = 0; i < 20000; ++i) {
        char name[64];
        // For example, i = 437 gives d17/e1/file00437.txt with 200 + 169993 % 3900 = 2493 bytes;
        // sizes stay within 200 to 4099 bytes.
        std::snprintf(name, sizeof name, "small/d%02u/e%u/file%05u.txt", i % 20, (i / 20) % 10, i);
        members.emplace_back(name, ziptest::Content(200 + (i * 389) % 3900, i + 1));
    }
    return members;
}

bool Write(const std::string& path, const std::string& bytes) {
    const std::string partial = path + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // A failed write leaves the stream bad, so this test catches it too; on failure the
        // ".partial" file is left behind.
        if (!out.flush()) return false;
    }
    // The archive appears under its name only here, whole.
    return std::rename(partial.c_str(), path.c_str()) == 0;
}

}  // namespace

std::string LargeArchiveName() { return kLarge; }
std::string SmallFilesArchiveName() { return kSmall; }

bool EnsureArchive(const std::string& folder, const std::string& name, std::string& path) {
    path = folder + "/" + name;
    if (std::filesystem::exists(path)) return true;
    if (name != kLarge && name != kSmall) return false;
    std::fprintf(stderr, "bench_extract: generating %s (once)\n", path.c_str());
    // Makes the notice appear before the long build.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        const bool ok = Write(path, ziptest::Build(name == kLarge ? LargeMembers() : SmallMembers()));
        // _exit skips destructors, so the child ends without freeing its copy of the archive.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    // A signal, an exit status other than 0, or a failed waitpid all count as failure.
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace bench
