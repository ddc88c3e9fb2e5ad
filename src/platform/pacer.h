// Lets long work hand control to the event loop about every 15 ms, so the window keeps answering.
#pragma once

#include <chrono>
#include <concepts>
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

namespace tabulon {

// How long work hands control to the event loop, and how often: once `interval` has passed
// since the work began or last yielded. An empty one never yields.
class YieldFunction {
public:
    static constexpr std::chrono::milliseconds kDefaultInterval{15};

    YieldFunction() = default;
    template <class Function>
    requires(!std::same_as<std::remove_cvref_t<Function>, YieldFunction> &&
             std::invocable<Function&>)
        YieldFunction(Function yield, std::chrono::milliseconds interval = kDefaultInterval)
        : yield_(std::move(yield)), interval_(interval) {}

    void operator()() const { yield_(); }
    explicit operator bool() const { return static_cast<bool>(yield_); }
    std::chrono::milliseconds Interval() const { return interval_; }

private:
    std::function<void()> yield_;
    std::chrono::milliseconds interval_ = kDefaultInterval;
};

class Pacer {
public:
    explicit Pacer(YieldFunction yield = {});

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
    std::chrono::steady_clock::duration Interval() const { return yield_.Interval(); }

private:
    static constexpr std::size_t kQuantum = std::size_t{1} << 16;

    void Check();

    YieldFunction yield_;
    std::chrono::steady_clock::time_point last_;
    std::size_t remaining_ = kQuantum;
};

}  // namespace tabulon
