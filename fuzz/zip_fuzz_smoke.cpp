// A short mutation run of the ZIP reader for every build: seeds built here, mutated with a
// fixed-seed generator for the given number of seconds (default 5), under the sanitizers of
// the native build. Usage: zip_fuzz_smoke [seconds]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "../tests/common/zip_builder.h"
#include "zip_fuzz_target.h"

namespace {

std::vector<std::string> Seeds() {
    using ziptest::Member;
    std::vector<std::string> seeds;
    seeds.push_back(ziptest::Build({{"a.txt", ziptest::Content(3000, 1)}, {"b/c.bin", ziptest::Content(9000, 2), 0}}));
    seeds.push_back(ziptest::Build({{"d/", ""}, {"d/e.txt", "eeee", 8, 0x0800, true}, {"x\x81\x5Cy", "cp", 8, 0}}, "comment"));
    seeds.push_back(ziptest::Build({{"big.bin", ziptest::Content(70000, 3)}, {"z", ""}}));
    seeds.push_back(ziptest::Build({{"..\\x", "evil"}, {"CON", "dev"}, {"ok", "ok"}}));
    Member overlap{"o", ""};
    overlap.shareDataWith = 0;
    seeds.push_back(ziptest::Build({{"s", "shared data"}, overlap}));
    seeds.push_back(ziptest::Build({}));
    return seeds;
}

void Mutate(std::string& s, std::mt19937& rng) {
    // Returns a uniform value in [0, n-1], or 0 when n is 0, because a distribution over [0, -1]
    // is not allowed.
    const auto pick = [&](std::size_t n) { return n ? std::uniform_int_distribution<std::size_t>(0, n - 1)(rng) : 0; };
    static const std::uint32_t kInteresting[] = {0, 1, 0x7F, 0x80, 0xFF, 0xFFFF, 0x10000, 0x7FFFFFFF, 0xFFFFFFFF, 46, 30, 22};
    // Applies one to four mutations to each input.
    const int rounds = 1 + static_cast<int>(pick(4));
    for (int r = 0; r < rounds; ++r) {
        switch (pick(7)) {
            case 0: if (!s.empty()) s[pick(s.size())] ^= static_cast<char>(1 << pick(8)); break;
            case 1: if (!s.empty()) s[pick(s.size())] = static_cast<char>(pick(256)); break;
            // The value is written as four bytes, lowest first.
            case 2: if (s.size() >= 4) {
                const std::uint32_t v = kInteresting[pick(sizeof kInteresting / sizeof kInteresting[0])];
                // Keeps all four bytes inside the string; for a 4-byte string, at can only be 0.
                const std::size_t at = pick(s.size() - 3);
                for (int k = 0; k < 4; ++k) s[at + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
            } break;
            // Truncates to a random shorter length, possibly empty.
            case 3: if (!s.empty()) s.resize(pick(s.size())); break;
            // Copies a slice of up to 63 bytes to a random place; substr stops at the end of the
            // string, and a length of 0 inserts nothing.
            case 4: if (!s.empty()) { const std::size_t at = pick(s.size()); s.insert(at, s.substr(pick(s.size()), pick(64))); } break;
            case 5: if (!s.empty()) s.erase(pick(s.size()), pick(32)); break;
            // Case 6 and the only mutation that works on an empty string; size + 1 positions allow
            // appending at the end.
            default: s.insert(pick(s.size() + 1), std::string(1 + pick(8), static_cast<char>(pick(256)))); break;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Text that atof cannot read gives 0, so then only the seeds run.
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    std::string pattern = (std::filesystem::temp_directory_path() / "zip_fuzz_XXXXXX").string();
    // mkdtemp fills in the X's of the pattern in place, which gives a fresh folder.
    if (!mkdtemp(pattern.data())) return 2;
    const std::string root = pattern;
    const std::vector<std::string> seeds = Seeds();
    // A fixed seed repeats the same mutation sequence, although how many inputs run depends on the
    // time.
    std::mt19937 rng(20260501);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    long runs = 0;
    // Each seed runs once unmutated through all three runners, including the run on disk.
    for (const std::string& seed : seeds) {
        zipfuzz::RunInMemory(reinterpret_cast<const std::uint8_t*>(seed.data()), seed.size());
        zipfuzz::RunExtraction(reinterpret_cast<const std::uint8_t*>(seed.data()), seed.size());
        zipfuzz::RunOnDisk(reinterpret_cast<const std::uint8_t*>(seed.data()), seed.size(), root);
    }
    while (std::chrono::steady_clock::now() < end) {
        // Each input is a fresh copy of a seed, taken in turn, so mutations never build up across
        // runs.
        std::string input = seeds[runs % seeds.size()];
        Mutate(input, rng);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(input.data());
        zipfuzz::RunInMemory(bytes, input.size());
        zipfuzz::RunExtraction(bytes, input.size());
        // Only every 16th input is written to disk, because that run is the slowest.
        if (runs % 16 == 0) zipfuzz::RunOnDisk(bytes, input.size(), root);
        ++runs;
    }
    // A broken invariant aborts before this, so the folder is removed only after a clean run.
    std::filesystem::remove_all(root);
    std::printf("zip fuzz smoke: %ld mutated inputs, no fault\n", runs);
    return 0;
}
