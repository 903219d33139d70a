/*
 * Each Watchdog runs one thread that waits on left_ until the destructor sets done_ or the bound
 * passes; on time-out it prints the current test's name and the case, flushes both streams and
 * ends the process with exit code 3.
 */
#include "support/watchdog.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <utility>

namespace testing_support {

Watchdog::Watchdog(std::string what, std::chrono::seconds bound) {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : std::string("(no test)");
    thread_ = std::thread([this, bound, name = std::move(name), what = std::move(what)] {
        std::unique_lock<std::mutex> lock(mutex_);
        // The predicate returns true whenever done_ is already set, so a spurious wake-up or a
        // destructor that runs first never counts as a time-out.
        if (left_.wait_for(lock, bound, [this] { return done_; })) return;
        std::fprintf(stderr, "\nWATCHDOG: %s, case \"%s\", still waiting after %lld s: failed\n", name.c_str(),
                     what.c_str(), static_cast<long long>(bound.count()));
        std::fflush(stderr);
        std::fflush(stdout);
        // The stuck wait cannot be unwound: end the process, with threads still blocked in it.
        TerminateProcess(GetCurrentProcess(), 3);
    });
}

Watchdog::~Watchdog() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
    }
    left_.notify_all();
    thread_.join();
}

}  // namespace testing_support
