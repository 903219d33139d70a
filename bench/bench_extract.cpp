// Extraction benchmark (not a test). Our extractor (the extract_zip program) and other tools
// extract the same archive, each as a whole process into a fresh folder on one file system, in
// alternating order; a warm-up round comes first and is not counted. Every output is compared
// byte for byte with unzip's. Prints per tool the median wall time, CPU time and peak resident
// size (from the tool's own process), and the median of the per-round ratios to bsdtar.
//
//   bench_extract [--rounds N] [--threads LIST] [--compare NAME=PROGRAM]... [--work DIR] [CASE...]
//
// CASE: sample (the sample application archive), large, small (generated under the work folder
// once), or the path of any archive; by default the three cases. LIST: our thread counts, comma
// separated, 0 meaning one per hardware thread (default 0,1). --compare adds another program
// taking extract_zip's arguments, such as an older build of it.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../tests/common/spawn_wait.h"
#include "bench_archives.h"

namespace fs = std::filesystem;

namespace {

struct Contender {
    Contender(std::string name_, std::vector<std::string> argv_, bool ours_ = false)
        : name(std::move(name_)), argv(std::move(argv_)), ours(ours_) {}
    std::string name;
    std::vector<std::string> argv;  // "{A}" stands for the archive, "{D}" for the folder
    bool ours = false;
    bool failed = false;  // left out after a failed or wrong extraction
    std::vector<double> seconds, cpu;
    long peakKiB = 0;
};

struct Run {
    bool ok = false;
    double seconds = 0, cpu = 0;
    long peakKiB = 0;
};

double Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::string FindProgram(const std::string& name) {
    if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : std::string();
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::string();
}

// Runs the program, its errors going to the file `errors`, and measures it.
Run Spawn(const std::vector<std::string>& argv, const std::string& errors) {
    Run run;
    rusage usage{};
    const double start = Now();
    run.ok = ziptest::SpawnAndWait(argv, errors, &usage) == 0;
    run.seconds = Now() - start;
    run.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
              static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    run.peakKiB = usage.ru_maxrss;
    return run;
}

bool ReadFull(int fd, void* data, std::size_t size) {
    for (char* p = static_cast<char*>(data); size > 0;) {
        const ssize_t n = read(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteFull(int fd, const void* data, std::size_t size) {
    for (const char* p = static_cast<const char*>(data); size > 0;) {
        const ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Starts the programs from a helper process forked before the benchmark grows: a started
// program's peak resident size includes that of the process that started it, so the starter
// must stay small for the peaks to be the programs' own.
class Starter {
public:
    bool Start() {
        int requests[2], replies[2];
        if (pipe2(requests, O_CLOEXEC) != 0 || pipe2(replies, O_CLOEXEC) != 0) return false;
        const pid_t child = fork();
        if (child < 0) return false;
        if (child == 0) {
            close(requests[1]);
            close(replies[0]);
            Serve(requests[0], replies[1]);
            _exit(0);
        }
        close(requests[0]);
        close(replies[1]);
        request_ = requests[1];
        reply_ = replies[0];
        return true;
    }
    // Runs `argv` (the program's full path first), its errors going to the file `errors`.
    Run Launch(std::vector<std::string> argv, const std::string& errors) {
        argv.push_back(errors);
        std::string message;
        for (const std::string& a : argv) {
            const std::uint32_t size = static_cast<std::uint32_t>(a.size());
            message.append(reinterpret_cast<const char*>(&size), sizeof size).append(a);
        }
        const std::uint32_t count = static_cast<std::uint32_t>(argv.size());
        Run run;
        if (!WriteFull(request_, &count, sizeof count) || !WriteFull(request_, message.data(), message.size()) ||
            !ReadFull(reply_, &run, sizeof run))
            run = Run();
        return run;
    }

private:
    static void Serve(int requests, int replies) {
        for (;;) {
            std::uint32_t count = 0;
            if (!ReadFull(requests, &count, sizeof count) || count < 2) return;
            std::vector<std::string> argv(count);
            for (std::string& a : argv) {
                std::uint32_t size = 0;
                if (!ReadFull(requests, &size, sizeof size)) return;
                a.resize(size);
                if (size > 0 && !ReadFull(requests, &a[0], size)) return;
            }
            const std::string errors = argv.back();
            argv.pop_back();
            const Run run = Spawn(argv, errors);
            if (!WriteFull(replies, &run, sizeof run)) return;
        }
    }
    int request_ = -1, reply_ = -1;
};

// Every file and folder below `root` with the file sizes.
std::map<std::string, std::uintmax_t> Listing(const fs::path& root) {
    std::map<std::string, std::uintmax_t> listing;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        const std::string relative = fs::relative(item.path(), root).generic_string();
        if (item.is_symlink() || (!item.is_directory() && !item.is_regular_file())) {
            listing[relative + "?"] = 0;  // never in an extraction: reported as a difference
        } else if (item.is_directory()) {
            listing[relative + "/"] = 0;
        } else {
            listing[relative] = item.file_size();
        }
    }
    return listing;
}

bool SameBytes(const fs::path& a, const fs::path& b) {
    const int fa = open(a.c_str(), O_RDONLY | O_CLOEXEC), fb = open(b.c_str(), O_RDONLY | O_CLOEXEC);
    bool same = fa >= 0 && fb >= 0;
    static std::vector<char> ba(1 << 20), bb(1 << 20);
    while (same) {
        const ssize_t na = read(fa, ba.data(), ba.size());
        ssize_t nb = 0;
        while (nb < na) {
            const ssize_t n = read(fb, bb.data() + nb, static_cast<std::size_t>(na - nb));
            if (n <= 0) break;
            nb += n;
        }
        same = na >= 0 && nb == na && std::memcmp(ba.data(), bb.data(), static_cast<std::size_t>(na)) == 0;
        if (na <= 0) break;
    }
    if (same) same = read(fb, bb.data(), 1) == 0;
    if (fa >= 0) close(fa);
    if (fb >= 0) close(fb);
    return same;
}

// Empty when `got` holds exactly what `want` holds; else the first difference.
std::string Difference(const fs::path& want, const fs::path& got) {
    const auto a = Listing(want), b = Listing(got);
    for (const auto& [name, size] : a) {
        const auto it = b.find(name);
        if (it == b.end()) return "missing " + name;
        if (it->second != size) return "size of " + name;
    }
    for (const auto& item : b)
        if (!a.count(item.first)) return "extra " + item.first;
    for (const auto& [name, size] : a)
        if (name.back() != '/' && !SameBytes(want / name, got / name)) return "bytes of " + name;
    return std::string();
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

std::vector<std::string> Substitute(std::vector<std::string> argv, const std::string& archive, const std::string& out) {
    for (std::string& a : argv) {
        for (std::size_t at; (at = a.find("{A}")) != std::string::npos;) a.replace(at, 3, archive);
        for (std::size_t at; (at = a.find("{D}")) != std::string::npos;) a.replace(at, 3, out);
    }
    return argv;
}

// Writes still in the page cache from earlier runs go to disk now, not during the next run.
void SettleFileSystem(const fs::path& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        syncfs(fd);
        close(fd);
    }
}

struct Options {
    int rounds = 7;
    std::vector<unsigned> threads = {0, 1};
    std::vector<std::pair<std::string, std::string>> compare;
    fs::path work = BENCH_WORK_DIR;
    std::vector<std::string> cases;
};

int Usage() {
    std::fprintf(stderr,
                 "usage: bench_extract [--rounds N] [--threads LIST] [--compare NAME=PROGRAM]... [--work DIR] "
                 "[sample|large|small|ARCHIVE]...\n");
    return 2;
}

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--rounds" && hasValue) {
            options.rounds = std::atoi(argv[++i]);
            if (options.rounds < 1) return false;
        } else if (arg == "--threads" && hasValue) {
            options.threads.clear();
            std::stringstream list(argv[++i]);
            for (std::string item; std::getline(list, item, ',');) {
                if (item.empty() || item.find_first_not_of("0123456789") != std::string::npos) return false;
                options.threads.push_back(static_cast<unsigned>(std::stoul(item)));
            }
            if (options.threads.empty()) return false;
        } else if (arg == "--compare" && hasValue) {
            const std::string value = argv[++i];
            const std::size_t eq = value.find('=');
            if (eq == std::string::npos || eq == 0) return false;
            options.compare.emplace_back(value.substr(0, eq), value.substr(eq + 1));
        } else if (arg == "--work" && hasValue) {
            options.work = argv[++i];
        } else if (arg.compare(0, 2, "--") == 0) {
            return false;
        } else {
            options.cases.push_back(arg);
        }
    }
    if (options.cases.empty()) options.cases = {"sample", "large", "small"};
    return true;
}

std::string ThreadsLabel(unsigned threads) {
    return threads == 0 ? "all threads" : threads == 1 ? "1 thread" : std::to_string(threads) + " threads";
}

std::vector<Contender> MakeContenders(const Options& options) {
    std::vector<Contender> all;
    for (unsigned t : options.threads) {
        all.push_back({"ours, " + ThreadsLabel(t), {BENCH_EXTRACTOR, "--threads", std::to_string(t), "{A}", "{D}"}, true});
        for (const auto& [name, program] : options.compare)
            all.push_back({name + ", " + ThreadsLabel(t), {program, "--threads", std::to_string(t), "{A}", "{D}"}});
    }
    all.push_back({"unzip", {"unzip", "-q", "-o", "{A}", "-d", "{D}"}});
    all.push_back({"bsdtar", {"bsdtar", "-xf", "{A}", "-C", "{D}"}});
    all.push_back({"7zz", {"7zz", "x", "-y", "-bso0", "-bsp0", "-o{D}", "{A}"}});
    all.push_back({"python3 zipfile", {"/usr/bin/python3", "-m", "zipfile", "-e", "{A}", "{D}"}});
    all.push_back({"miniunzip", {"miniunzip", "-x", "-o", "{A}", "-d", "{D}"}});
    std::vector<Contender> present;
    for (Contender& c : all) {
        const std::string program = FindProgram(c.argv[0]);
        if (program.empty()) {
            std::printf("(skipped %s: %s not found)\n", c.name.c_str(), c.argv[0].c_str());
            continue;
        }
        c.argv[0] = program;
        present.push_back(std::move(c));
    }
    return present;
}

// The first line of the errors a program wrote, in brackets, or nothing.
std::string FirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line.empty() ? line : " (" + line + ")";
}

// The median of the per-round ratios of `c`'s time to `base`'s.
double PairedRatio(const Contender& c, const Contender& base) {
    std::vector<double> ratios;
    for (std::size_t r = 0; r < c.seconds.size() && r < base.seconds.size(); ++r) ratios.push_back(c.seconds[r] / base.seconds[r]);
    return Median(ratios);
}

// One case: the reference extraction, a warm-up round and the timed rounds. A tool that fails
// or writes something else than unzip is left out of the case. False when any was left out.
bool RunCase(Starter& starter, const Options& options, const std::string& label, const std::string& archive) {
    std::vector<Contender> contenders = MakeContenders(options);
    const fs::path reference = options.work / "reference", out = options.work / "out";
    const std::string errors = (options.work / "stderr.txt").string();
    fs::remove_all(reference);
    fs::remove_all(out);
    fs::create_directories(reference);
    if (!starter.Launch({FindProgram("unzip"), "-q", "-o", archive, "-d", reference.string()}, errors).ok) {
        std::fprintf(stderr, "bench_extract: unzip cannot extract %s (its output is the reference)\n", archive.c_str());
        return false;
    }
    std::uintmax_t files = 0, bytes = 0;
    for (const auto& [name, size] : Listing(reference))
        if (name.back() != '/') ++files, bytes += size;
    std::printf("\n%s: %s, %.1f MB, %ju files, %.1f MB extracted; %d rounds after a warm-up\n", label.c_str(),
                archive.c_str(), static_cast<double>(fs::file_size(archive)) / 1e6, files,
                static_cast<double>(bytes) / 1e6, options.rounds);

    const std::size_t n = contenders.size();
    bool allSound = true;
    for (int round = 0; round <= options.rounds; ++round) {
        for (std::size_t k = 0; k < n; ++k) {
            Contender& c = contenders[(k + static_cast<std::size_t>(round)) % n];
            if (c.failed) continue;
            fs::create_directories(out);
            SettleFileSystem(options.work);
            const Run run = starter.Launch(Substitute(c.argv, archive, out.string()), errors);
            const std::string difference = run.ok ? Difference(reference, out) : "failed" + FirstLine(errors);
            fs::remove_all(out);
            if (!difference.empty()) {
                std::printf("  (left out %s: %s)\n", c.name.c_str(), difference.c_str());
                c.failed = true;
                allSound = false;
                continue;
            }
            if (round == 0) continue;  // the warm-up round
            c.seconds.push_back(run.seconds);
            c.cpu.push_back(run.cpu);
            c.peakKiB = std::max(c.peakKiB, run.peakKiB);
        }
    }
    fs::remove_all(reference);

    const Contender* bsdtar = nullptr;
    for (const Contender& c : contenders)
        if (c.name == "bsdtar" && !c.failed) bsdtar = &c;
    std::printf("  %-24s %10s %10s %10s %10s %12s\n", "", "median ms", "min ms", "CPU ms", "peak MiB", "x bsdtar");
    for (const Contender& c : contenders) {
        if (c.failed) continue;
        char ratio[32] = "-";
        if (bsdtar) std::snprintf(ratio, sizeof ratio, "%.2f", PairedRatio(c, *bsdtar));
        std::printf("  %-24s %10.1f %10.1f %10.1f %10.1f %12s\n", c.name.c_str(), Median(c.seconds) * 1e3,
                    *std::min_element(c.seconds.begin(), c.seconds.end()) * 1e3, Median(c.cpu) * 1e3,
                    static_cast<double>(c.peakKiB) / 1024.0, ratio);
    }
    for (const Contender& c : contenders) {
        if (!c.ours || c.failed || !bsdtar) continue;
        const double ratio = PairedRatio(c, *bsdtar);
        std::printf("  goal %s at most 0.60 x bsdtar: %.2f, %s\n", c.name.c_str(), ratio, ratio <= 0.6 ? "met" : "NOT met");
    }
    return allSound;
}

}  // namespace

int main(int argc, char** argv) {
    Starter starter;
    if (!starter.Start()) {
        std::fprintf(stderr, "bench_extract: cannot start the helper process\n");
        return 2;
    }
    Options options;
    if (!ParseOptions(argc, argv, options)) return Usage();
    std::error_code error;
    fs::create_directories(options.work, error);
    options.work = fs::absolute(options.work);
    if (!fs::is_directory(options.work)) {
        std::fprintf(stderr, "bench_extract: no work folder %s\n", options.work.c_str());
        return 2;
    }
    std::printf("bench_extract: %u hardware threads; work folder %s\n", std::thread::hardware_concurrency(),
                options.work.c_str());
    const Run floor = starter.Launch({FindProgram("true")}, (options.work / "stderr.txt").string());
    std::printf("peak of a program doing nothing (/bin/true): %.1f MiB\n", static_cast<double>(floor.peakKiB) / 1024.0);
    bool ok = true;
    for (const std::string& name : options.cases) {
        std::string archive = name;
        if (name == "sample") {
            archive = BENCH_DEFAULT_ARCHIVE;
        } else if (name == "large" || name == "small") {
            const std::string file = name == "large" ? bench::LargeArchiveName() : bench::SmallFilesArchiveName();
            if (!bench::EnsureArchive(options.work.string(), file, archive)) {
                std::fprintf(stderr, "bench_extract: cannot generate %s\n", file.c_str());
                ok = false;
                continue;
            }
        }
        if (!fs::is_regular_file(archive)) {
            std::fprintf(stderr, "bench_extract: no archive at %s\n", archive.c_str());
            ok = false;
            continue;
        }
        ok = RunCase(starter, options, name, fs::absolute(archive).string()) && ok;
        std::fflush(stdout);
    }
    return ok ? 0 : 1;
}
