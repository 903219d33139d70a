// The message-pumping delay: it returns, and window messages arriving while it waits are
// dispatched, on the waitable-timer road and on the fallback road.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <thread>

#include "installer/delay.h"
#include "platform/delay.h"

namespace {

constexpr UINT kPing = WM_APP + 7;
std::atomic<int> g_pings{0};

LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kPing) {
        ++g_pings;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// A message-only window that counts the pings it is sent.
class PingWindow {
public:
    PingWindow() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = CountingProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"DelayTestPing";
        RegisterClassW(&wc);
        window_ = CreateWindowW(L"DelayTestPing", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        g_pings = 0;
    }
    ~PingWindow() { DestroyWindow(window_); }
    HWND get() const { return window_; }

private:
    HWND window_;
};

TEST(PumpingDelay, ShortAndEmptyWaitsReturnTrue) {
    const struct { std::optional<std::int32_t> duration, unit; } cases[] = {
        {0, std::nullopt}, {-5, std::nullopt}, {std::nullopt, std::nullopt}, {20, std::nullopt},
        {3, 7}, {-1, 3}, {0, 2}, {20, 0},
    };
    for (const auto& c : cases) EXPECT_TRUE(installer::pumpingDelay(c.duration, c.unit));
}

TEST(PumpingDelay, PastAbsoluteTimesEndAtOnce) {
    rt::PumpingWait(0);
    rt::PumpingWait(50000);
    rt::PumpingTimedWait(0);
    rt::PumpingTimedWait(50000);
    rt::PumpingTimedWait(-1);
}

// Messages posted by another thread during the wait reach the window before the wait ends.
TEST(PumpingDelay, DispatchesMessagesWhileWaiting) {
    const struct { const char* road; void (*wait)(); } roads[] = {
        {"waitable timer", [] { installer::pumpingDelay(1500); }},
        {"timed message wait", [] { rt::PumpingTimedWait(-15000000); }},
    };
    for (const auto& road : roads) {
        PingWindow window;
        std::thread poster([hwnd = window.get()] {
            for (int i = 0; i < 3; ++i) {
                Sleep(20);
                PostMessageW(hwnd, kPing, 0, 0);
            }
        });
        road.wait();
        poster.join();
        EXPECT_EQ(g_pings.load(), 3) << road.road;
    }
}

}  // namespace
