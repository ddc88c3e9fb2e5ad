// Pieces of one job shared among threads: each piece runs once, only the calling thread yields,
// and a failure anywhere, a failed yield included, stops every thread before it is passed on.
#include "platform/work_crew.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/failure.h"
#include "support/failure_of.h"

namespace tabulon {
namespace {

using test::FailureOf;

TEST(RunPieces, shouldRunEveryPieceOnceOnAsManyThreadsAsAsked) {
    for (const unsigned threads : {1U, 2U, 5U}) {
        std::mutex mutex;
        std::condition_variable arrived;
        std::vector<int> runs(40, 0);
        std::set<std::thread::id> workers;
        Pacer pacer;
        RunPieces(runs.size(), threads, pacer, [&](std::size_t piece, Pacer&) {
            std::unique_lock lock(mutex);
            ++runs[piece];
            workers.insert(std::this_thread::get_id());
            arrived.notify_all();
            // Every thread holds on to its first piece until all have one.
            arrived.wait_for(lock, std::chrono::seconds(10),
                             [&] { return workers.size() >= threads; });
        });
        EXPECT_EQ(runs, std::vector<int>(40, 1));
        EXPECT_EQ(workers.size(), threads);
        EXPECT_EQ(workers.count(std::this_thread::get_id()), 1u);
    }
}

// Runs a job of `pieces` pieces on `threads` threads, each thread holding on to its first piece
// until all have one, and returns the threads other than the calling one that took part.
std::set<std::thread::id> HelpersOfJob(std::size_t pieces, unsigned threads) {
    std::mutex mutex;
    std::condition_variable arrived;
    std::set<std::thread::id> workers;
    Pacer pacer;
    RunPieces(pieces, threads, pacer, [&](std::size_t, Pacer&) {
        std::unique_lock lock(mutex);
        workers.insert(std::this_thread::get_id());
        arrived.notify_all();
        arrived.wait_for(lock, std::chrono::seconds(10),
                         [&] { return workers.size() >= std::min<std::size_t>(pieces, threads); });
    });
    workers.erase(std::this_thread::get_id());
    return workers;
}

TEST(RunPieces, shouldStartItsHelperThreadsOnceAndReuseThemForLaterJobs) {
    const std::set<std::thread::id> first = HelpersOfJob(6, 3);
    ASSERT_EQ(first.size(), 2u);
    const std::size_t started = HelperThreadsStarted();
    EXPECT_GE(started, 2u);
    std::set<std::thread::id> helpers = first;
    for (int job = 0; job < 20; ++job) {
        const std::set<std::thread::id> these = HelpersOfJob(6, job % 2 == 0 ? 2 : 3);
        helpers.insert(these.begin(), these.end());
    }
    EXPECT_EQ(HelperThreadsStarted(), started);
    EXPECT_LE(helpers.size(), started);
}

TEST(RunPieces, shouldRunAJobOfOneThreadOrOnePieceOnTheCallingThreadAlone) {
    const std::size_t started = HelperThreadsStarted();
    EXPECT_TRUE(HelpersOfJob(5, 1).empty());
    EXPECT_TRUE(HelpersOfJob(1, 4).empty());
    EXPECT_EQ(HelperThreadsStarted(), started);
}

TEST(RunPieces, shouldYieldOnlyOnTheCallingThreadAndWhileWaitingForTheOthers) {
    std::atomic<int> yields{0};
    std::atomic<int> yieldsElsewhere{0};
    const std::thread::id caller = std::this_thread::get_id();
    Pacer pacer({[&] {
                     ++yields;
                     if (std::this_thread::get_id() != caller) {
                         ++yieldsElsewhere;
                     }
                 },
                 std::chrono::milliseconds(1)});
    RunPieces(2, 2, pacer, [&](std::size_t piece, Pacer& piecePacer) {
        // Piece 0 is quick; the calling thread then waits for piece 1 and must keep yielding,
        // which is what ends piece 1 (the time limit only keeps a failure from hanging).
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (piece == 1 && yields.load() < 20 && std::chrono::steady_clock::now() < limit) {
            piecePacer.Tick(std::size_t{1} << 16);
        }
    });
    EXPECT_GE(yields.load(), 20);
    EXPECT_EQ(yieldsElsewhere.load(), 0);
}

TEST(RunPieces, shouldStopEveryThreadAtOnceWhenAYieldFails) {
    std::atomic<int> finished{0};
    Pacer pacer({[] { throw Failure("closed"); }, std::chrono::milliseconds(1)});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(FailureOf([&] {
                  RunPieces(3, 3, pacer, [&](std::size_t, Pacer& piecePacer) {
                      // Would take a minute if nothing stopped it.
                      const auto until =
                          std::chrono::steady_clock::now() + std::chrono::seconds(60);
                      while (std::chrono::steady_clock::now() < until) {
                          piecePacer.Tick(std::size_t{1} << 16);
                      }
                      ++finished;
                  });
              }),
              "closed");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(finished.load(), 0);
}

TEST(RunPieces, shouldStopEveryThreadAtOnceWhenAPieceFailsAndPassTheFailureOn) {
    for (const std::size_t failing : {std::size_t{0}, std::size_t{1}, std::size_t{2}}) {
        Pacer pacer;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(FailureOf([&] {
                      RunPieces(3, 3, pacer, [&](std::size_t piece, Pacer& piecePacer) {
                          if (piece == failing) {
                              throw Failure("Disk full");
                          }
                          const auto until =
                              std::chrono::steady_clock::now() + std::chrono::seconds(60);
                          while (std::chrono::steady_clock::now() < until) {
                              piecePacer.Tick(std::size_t{1} << 16);
                          }
                      });
                  }),
                  "Disk full");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    }
}

}  // namespace
}  // namespace tabulon
