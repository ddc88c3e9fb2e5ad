// The pacer yields by elapsed time, looking at the clock only every so often.
#include "platform/pacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace tabulon {
namespace {

TEST(Pacer, shouldNotYieldBeforeTheIntervalHasPassed) {
    int yields = 0;
    Pacer pacer({[&yields] { ++yields; }, std::chrono::hours(1)});
    for (int i = 0; i < 1000000; ++i) {
        pacer.Tick(64);
    }
    EXPECT_EQ(yields, 0);
}

TEST(Pacer, shouldYieldOnceTheIntervalHasPassedAndStartCountingAgain) {
    int yields = 0;
    Pacer pacer({[&yields] { ++yields; }, std::chrono::milliseconds(200)});
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    // One large piece of work reaches the clock check at once.
    pacer.Tick(std::size_t{1} << 20);
    EXPECT_EQ(yields, 1);
    pacer.Tick(std::size_t{1} << 20);
    EXPECT_EQ(yields, 1);
}

TEST(Pacer, shouldLookAtTheClockOnlyEveryFewThousandUnitsOfWork) {
    int yields = 0;
    // A zero interval yields at every clock check, so this counts the checks.
    Pacer pacer({[&yields] { ++yields; }, std::chrono::milliseconds(0)});
    for (int i = 0; i < 100000; ++i) {
        pacer.Tick(1);
    }
    EXPECT_GE(yields, 1);
    EXPECT_LE(yields, 2);
}

}  // namespace
}  // namespace tabulon
