// A backstop for waits on the outside world that a regression could make endless: when the
// scope is not left in time, the test process reports the case and ends with a failure instead
// of running into CTest's time-out. Not a measure of speed: give it a generous bound.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace testing_support {

class Watchdog {
public:
    // Starts watching; `what` names the case in the report.
    Watchdog(std::string what, std::chrono::seconds bound);
    ~Watchdog();  // stops watching
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable left_;
    bool done_ = false;
    std::thread thread_;
};

}  // namespace testing_support
