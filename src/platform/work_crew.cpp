#include "platform/work_crew.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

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
        Pacer pacer({[this] { ThrowIfStopped(); }, std::chrono::milliseconds(0)});
        try {
            Work(pacer);
        } catch (const Stopped&) {
        } catch (...) {
            Fail(std::current_exception());
        }
    }

    // A helper is done with the crew. Notified under the lock: once the calling thread sees
    // the count, the crew may be gone.
    void HelperDone() {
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

    // Waits for `helpers` helper threads without yielding.
    void WaitFor(std::size_t helpers) {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return helpersDone_ >= helpers; });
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

// Helper threads started once and kept for the life of the process, so a job hands its
// pieces to threads that are there already instead of starting its own. Never destroyed: its
// threads may still wait on it while the process ends.
class HelperPool {
public:
    static HelperPool& Instance() {
        static auto* const pool = new HelperPool;
        return *pool;
    }

    // Has `count` threads that have nothing else to do run `work` and then `done`, starting
    // threads when too few are idle; returns how many took it (fewer when no more threads can
    // be started). A thread counts as idle again before it runs `done`, so the next job finds
    // it ready as soon as this one sees all its helpers done.
    std::size_t Lend(std::size_t count, const std::function<void()>& work,
                     const std::function<void()>& done) {
        const std::lock_guard lock(mutex_);
        while (idle_ - tasks_.size() < count) {
            try {
                std::thread([this] { Serve(); }).detach();
            } catch (const std::system_error&) {
                break;  // no more threads to be had: fewer do the same work
            }
            ++idle_;
            ++started_;
        }
        const std::size_t lent = std::min(count, idle_ - tasks_.size());
        for (std::size_t i = 0; i < lent; ++i) {
            tasks_.push_back({work, done});
        }
        wake_.notify_all();
        return lent;
    }

    std::size_t Started() {
        const std::lock_guard lock(mutex_);
        return started_;
    }

private:
    HelperPool() = default;

    void Serve() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return !tasks_.empty(); });
            const Task task = std::move(tasks_.front());
            tasks_.pop_front();
            --idle_;
            lock.unlock();
            task.work();
            lock.lock();
            ++idle_;
            lock.unlock();
            task.done();
            lock.lock();
        }
    }

    struct Task {
        std::function<void()> work;
        std::function<void()> done;
    };

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> tasks_;
    std::size_t idle_ = 0;  // threads waiting for a task, or about to
    std::size_t started_ = 0;
};

// Stops the job and waits for the helpers that took it however the calling thread leaves:
// they work on the crew, which lives on the calling thread's stack.
class Helpers {
public:
    explicit Helpers(Crew& crew) : crew_(crew) {}
    Helpers(const Helpers&) = delete;
    Helpers& operator=(const Helpers&) = delete;
    ~Helpers() {
        crew_.Stop();
        crew_.WaitFor(count_);
    }
    void Start(std::size_t count) {
        if (count > 0) {
            count_ = HelperPool::Instance().Lend(
                count, [this] { crew_.Help(); }, [this] { crew_.HelperDone(); });
        }
    }
    std::size_t Count() const { return count_; }

private:
    Crew& crew_;
    std::size_t count_ = 0;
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
    // the helpers are stopped and waited for on the way out.
    Pacer callerPacer({[&] {
                           crew.ThrowIfStopped();
                           pacer.Poll();
                       },
                       std::chrono::milliseconds(0)});
    try {
        crew.Work(callerPacer);
    } catch (const Stopped&) {
        // A helper failed: its failure is passed on below.
    }
    crew.WaitFor(helpers.Count(), pacer);
    crew.RethrowFailure();
}

std::size_t HelperThreadsStarted() { return HelperPool::Instance().Started(); }

unsigned ThreadsFor(std::size_t pieces) {
    // Asking costs a file read on Linux; the answer does not change while the program runs.
    static const unsigned cores = std::max(std::thread::hardware_concurrency(), 1U);
    return static_cast<unsigned>(std::clamp<std::size_t>(pieces, 1, cores));
}

}  // namespace tabulon
