// Countdown hooks that make one chosen allocation or file write fail.
#pragma once

#include <atomic>
#include <cstdint>

namespace nvimage {

class FaultHooks {
public:
    FaultHooks();

    // n = 1: the next call fails; 0: never.
    void failAllocationAt(int32_t n) { allocationCountdown_ = n; }
    void failWriteAt(int32_t n) { writeCountdown_ = n; }

    bool shouldFailAllocation() { return countDown(allocationCountdown_); }
    bool shouldFailWrite() {
        ++writes_;
        return countDown(writeCountdown_);
    }
    int32_t writes() const { return writes_.load(); }

private:
    static bool countDown(std::atomic<int32_t>& countdown) {
        int32_t n = countdown.load();
        while (n > 0 && !countdown.compare_exchange_weak(n, n - 1)) {
        }
        return n == 1;
    }

    std::atomic<int32_t> allocationCountdown_{0};
    std::atomic<int32_t> writeCountdown_{0};
    std::atomic<int32_t> writes_{0};
};

FaultHooks& faultHooks();

}  // namespace nvimage
