/*
 * Check refills the work budget and calls the yield function once its interval has passed since
 * construction or the last yield.
 */
#include "platform/pacer.h"

#include <utility>

namespace tabulon {

Pacer::Pacer(YieldFunction yield)
    : yield_(std::move(yield)), last_(std::chrono::steady_clock::now()) {}

void Pacer::Check() {
    remaining_ = kQuantum;
    if (!yield_) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ >= yield_.Interval()) {
        yield_();
        // The clock is read again after yielding, so time spent in the event loop does not count
        // toward the next interval.
        last_ = std::chrono::steady_clock::now();
    }
}

}  // namespace tabulon
