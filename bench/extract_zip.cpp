// Extracts a ZIP archive into a folder with our reader, as a program of its own, so the
// extraction benchmark can time it exactly like the other tools: as a whole process.
//   extract_zip [--threads N] ARCHIVE FOLDER
// Exit status: 0 every entry extracted; 1 some entries (or the folder) failed; 2 bad usage, or
// the archive cannot be read or is no ZIP archive (then nothing is written).
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/zip/posix_sink.h"
#include "platform/zip/zip_extract.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: extract_zip [--threads N] ARCHIVE FOLDER  (N: 0 = one per hardware thread)\n");
    return 2;
}

bool ParseThreads(const char* text, unsigned& threads) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (*text < '0' || *text > '9' || *end != '\0' || value > 1024) return false;
    threads = static_cast<unsigned>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    zip::ExtractOptions options;
    int at = 1;
    if (at < argc && std::strcmp(argv[at], "--threads") == 0) {
        if (at + 1 >= argc || !ParseThreads(argv[at + 1], options.threads)) return Usage();
        at += 2;
    }
    if (argc - at != 2) return Usage();
    const char* archive = argv[at];
    const char* folder = argv[at + 1];

    const int fd = open(archive, O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) {
        std::fprintf(stderr, "extract_zip: cannot read %s\n", archive);
        if (fd >= 0) close(fd);
        return 2;
    }
    const std::size_t size = static_cast<std::size_t>(info.st_size);
    void* view = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (view == MAP_FAILED) {
        std::fprintf(stderr, "extract_zip: cannot map %s\n", archive);
        return 2;
    }
    zip::PosixSink sink(folder);
    const zip::ExtractReport report = zip::Extract(static_cast<const std::uint8_t*>(view), size, sink, options);
    munmap(view, size);
    if (report.open != zip::OpenStatus::kOk) {
        std::fprintf(stderr, "extract_zip: %s is no readable ZIP archive\n", archive);
        return 2;
    }
    if (!report.targetReady) {
        std::fprintf(stderr, "extract_zip: cannot make %s\n", folder);
        return 1;
    }
    if (!report.ok()) {
        std::fprintf(stderr, "extract_zip: %d entries failed\n", report.failedEntries);
        return 1;
    }
    return 0;
}
