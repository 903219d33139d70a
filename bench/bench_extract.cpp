// Extraction benchmark (not a test): our reader against Info-ZIP unzip and bsdtar on the same
// archive, each into a fresh temporary folder, in alternating rounds. Prints the medians, the
// ratios and our peak memory.  Usage: bench_extract [archive] [rounds]
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/zip/posix_sink.h"
#include "platform/zip/zip_extract.h"

namespace fs = std::filesystem;

namespace {

std::string FreshFolder() {
    std::string pattern = (fs::temp_directory_path() / "bench_extract_XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::exit(2);
    return pattern;
}

bool ExtractOurs(const std::string& archive, const std::string& target, unsigned threads) {
    const int fd = open(archive.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || fstat(fd, &info) != 0 || info.st_size <= 0) return false;
    const std::size_t size = static_cast<std::size_t>(info.st_size);
    void* view = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (view == MAP_FAILED) return false;
    zip::PosixSink sink(target);
    zip::ExtractOptions options;
    options.threads = threads;
    const bool ok = zip::Extract(static_cast<const std::uint8_t*>(view), size, sink, options).ok();
    munmap(view, size);
    return ok;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string archive = argc > 1 ? argv[1] : BENCH_DEFAULT_ARCHIVE;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    if (!fs::exists(archive)) {
        std::fprintf(stderr, "bench_extract: no archive at %s\n", archive.c_str());
        return 2;
    }
    struct Runner { const char* name; std::vector<double> seconds; };
    std::vector<Runner> runners = {{"ours (parallel)", {}}, {"ours (one thread)", {}}, {"unzip -o -q", {}}, {"bsdtar -xf", {}}};
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t k = 0; k < runners.size(); ++k) {
            const std::size_t which = (k + static_cast<std::size_t>(round)) % runners.size();
            const std::string target = FreshFolder();
            const auto start = std::chrono::steady_clock::now();
            bool ok = false;
            switch (which) {
                case 0: ok = ExtractOurs(archive, target, 0); break;
                case 1: ok = ExtractOurs(archive, target, 1); break;
                case 2: ok = std::system(("unzip -o -q '" + archive + "' -d '" + target + "'").c_str()) == 0; break;
                default: ok = std::system(("bsdtar -xf '" + archive + "' -C '" + target + "'").c_str()) == 0; break;
            }
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            fs::remove_all(target);
            if (!ok) {
                std::fprintf(stderr, "bench_extract: %s failed\n", runners[which].name);
                return 1;
            }
            runners[which].seconds.push_back(seconds);
        }
    }
    std::vector<zip::Entry> entries;
    std::uint64_t largest = 0;
    const std::uint64_t archiveSize = fs::file_size(archive);
    const int fd = open(archive.c_str(), O_RDONLY | O_CLOEXEC);
    void* view = fd >= 0 ? mmap(nullptr, archiveSize, PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
    if (fd >= 0) close(fd);
    if (view != MAP_FAILED) {
        zip::ReadDirectory(static_cast<const std::uint8_t*>(view), archiveSize, entries);
        munmap(view, archiveSize);
    }
    for (const zip::Entry& e : entries) largest = std::max<std::uint64_t>(largest, e.uncompressedSize);
    std::printf("archive %s: %llu bytes, %zu entries, largest entry %llu bytes, %d rounds\n", archive.c_str(),
                static_cast<unsigned long long>(archiveSize), entries.size(), static_cast<unsigned long long>(largest), rounds);
    for (const Runner& r : runners) std::printf("  %-18s median %.1f ms\n", r.name, Median(r.seconds) * 1000);
    const double ours = Median(runners[0].seconds);
    std::printf("ratio ours/unzip %.2f, ours/bsdtar %.2f (one thread: %.2f and %.2f)\n", ours / Median(runners[2].seconds),
                ours / Median(runners[3].seconds), Median(runners[1].seconds) / Median(runners[2].seconds),
                Median(runners[1].seconds) / Median(runners[3].seconds));
    // The peak of the whole run: the mapped archive, the workers' buffers and inflate states.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory (ru_maxrss) %.1f MiB; archive + 2 x largest entry = %.1f MiB\n", usage.ru_maxrss / 1024.0,
                (archiveSize + 2 * largest) / 1048576.0);
    return 0;
}
