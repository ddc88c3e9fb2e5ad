#include "platform/work_crew.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace tabulon {
namespace {

// Thrown inside a helper thread's pacer to end its piece once the job is stopped.
struct Stopped {};

// What the threads of one job share.
class Crew {
public:
    Crew(std::size_t pieces, const std::function<void(std::size_t, Pacer&)>& work)
        : pieces_(pieces), work_(work) {}

    void Work(Pacer& pacer) {
        for (std::size_t piece = next_++; piece < pieces_ && !stopped_; piece = next_++) {
            work_(piece, pacer);
        }
    }

    // Ends the piece under way once the job is stopped.
    void ThrowIfStopped() const {
        if (stopped_) {
            throw Stopped{};
        }
    }

    void Help() {
        // Checks the stop flag every so often, as a yield would be checked.
        Pacer pacer([this] { ThrowIfStopped(); }, std::chrono::milliseconds(0));
        try {
            Work(pacer);
        } catch (const Stopped&) {
        } catch (...) {
            Fail(std::current_exception());
        }
        const std::lock_guard lock(mutex_);
        ++helpersDone_;
        done_.notify_all();
    }

    void Fail(std::exception_ptr failure) {
        const std::lock_guard lock(mutex_);
        if (!failure_) {
            failure_ = std::move(failure);
        }
        stopped_ = true;
    }

    void Stop() { stopped_ = true; }

    // Waits for `helpers` helper threads, yielding through `pacer` meanwhile.
    void WaitFor(std::size_t helpers, Pacer& pacer) {
        std::unique_lock lock(mutex_);
        while (helpersDone_ < helpers) {
            done_.wait_for(lock, pacer.Interval());
            lock.unlock();
            pacer.Poll();
            lock.lock();
        }
    }

    void RethrowFailure() const {
        if (failure_) {
            std::rethrow_exception(failure_);
        }
    }

private:
    const std::size_t pieces_;
    const std::function<void(std::size_t, Pacer&)>& work_;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> stopped_{false};
    std::mutex mutex_;
    std::condition_variable done_;
    std::size_t helpersDone_ = 0;
    std::exception_ptr failure_;
};

// Stops and joins the helper threads however the calling thread leaves.
class Helpers {
public:
    explicit Helpers(Crew& crew) : crew_(crew) {}
    Helpers(const Helpers&) = delete;
    Helpers& operator=(const Helpers&) = delete;
    ~Helpers() {
        crew_.Stop();
        for (std::thread& thread : threads_) {
            thread.join();
        }
    }
    void Start(std::size_t count) {
        threads_.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            try {
                threads_.emplace_back([this] { crew_.Help(); });
            } catch (const std::system_error&) {
                return;  // no more threads to be had: fewer do the same work
            }
        }
    }
    std::size_t Count() const { return threads_.size(); }

private:
    Crew& crew_;
    std::vector<std::thread> threads_;
};

}  // namespace

void RunPieces(std::size_t pieces, unsigned threads, Pacer& pacer,
               const std::function<void(std::size_t, Pacer&)>& work) {
    Crew crew(pieces, work);
    Helpers helpers(crew);
    const std::size_t crewSize = std::min<std::size_t>(pieces, std::max(threads, 1U));
    helpers.Start(crewSize > 0 ? crewSize - 1 : 0);
    // The calling thread's pieces stop like the others' when a helper fails, and yield
    // through the caller's pacer. A failure here, a failed yield included, leaves at once:
    // the helpers are stopped and joined on the way out.
    Pacer callerPacer(
        [&] {
            crew.ThrowIfStopped();
            pacer.Poll();
        },
        std::chrono::milliseconds(0));
    try {
        crew.Work(callerPacer);
    } catch (const Stopped&) {
        // A helper failed: its failure is passed on below.
    }
    crew.WaitFor(helpers.Count(), pacer);
    crew.RethrowFailure();
}

unsigned ThreadsFor(std::size_t pieces) {
    const unsigned cores = std::max(std::thread::hardware_concurrency(), 1U);
    return static_cast<unsigned>(std::clamp<std::size_t>(pieces, 1, cores));
}

}  // namespace tabulon
