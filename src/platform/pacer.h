// Lets long work hand control to the event loop about every 15 ms, so the window keeps answering.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>

namespace tabulon {

using YieldFunction = std::function<void()>;

class Pacer {
public:
    explicit Pacer(YieldFunction yield = {},
                   std::chrono::milliseconds interval = std::chrono::milliseconds(15));

    // Records `work` units (about one per byte handled) and yields once the interval has
    // passed. Cheap enough for inner loops: the clock is read only every kQuantum units.
    void Tick(std::size_t work) {
        if (work >= remaining_) {
            Check();
        } else {
            remaining_ -= work;
        }
    }
    // Yields now if the interval has passed, whatever work was recorded: for waiting.
    void Poll() { Check(); }
    std::chrono::steady_clock::duration Interval() const { return interval_; }

private:
    static constexpr std::size_t kQuantum = std::size_t{1} << 16;

    void Check();

    YieldFunction yield_;
    std::chrono::steady_clock::duration interval_;
    std::chrono::steady_clock::time_point last_;
    std::size_t remaining_ = kQuantum;
};

}  // namespace tabulon
