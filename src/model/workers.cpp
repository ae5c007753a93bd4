#include "model/workers.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace corvane {

namespace {

// Beyond this the trials of one scan (a dozen or two) are too few to keep more threads busy.
constexpr int MostThreads = 8;

// How long an idle thread keeps looking for the next call before it sleeps: calls follow each
// other closely during a fit, and waking a sleeping thread costs more than a short trial.
constexpr int SpinRounds = 20000;

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

// One call: its items are handed out by `next`; `done` counts those that have run. The first
// exception an item throws is kept for the caller: one leaving a thread would end the program,
// one leaving the caller early would leave the threads on a call that is gone.
struct Call {
    Call(const std::function<void(int)>* task, int count) : task(task), count(count) {}

    const std::function<void(int)>* task;
    int count;
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::atomic<bool> failed{false};
    std::exception_ptr error;  // written by the first to fail, read once `done` reaches `count`

    void work() {
        for (int i = next.fetch_add(1, std::memory_order_relaxed); i < count;
             i = next.fetch_add(1, std::memory_order_relaxed)) {
            try {
                (*task)(i);
            } catch (...) {
                if (!failed.exchange(true)) error = std::current_exception();
            }
            done.fetch_add(1, std::memory_order_release);
        }
    }
};

}  // namespace

// Threads join a call without a lock: one announces itself in `active` before it looks at
// `current`, and the caller clears `current` before it waits for `active` to fall to 0, so no
// thread can still be inside a call (on the caller's stack) once the caller returns. Both sides
// use sequentially consistent operations, which this pattern needs.
struct WorkerPool::Threads {
    explicit Threads(int workers) {
        threads.reserve(static_cast<std::size_t>(std::max(workers, 0)));
        for (int i = 0; i < workers; ++i) threads.emplace_back([this] { serve(); });
    }

    ~Threads() {
        stopping.store(true);
        {
            std::lock_guard<std::mutex> lock(mutex);
            generation.fetch_add(1);
        }
        wake.notify_all();
        for (std::thread& t : threads) t.join();
    }

    void run(int count, const std::function<void(int)>& task) {
        std::lock_guard<std::mutex> one(calls);  // one call at a time, whoever makes it
        Call call{&task, count};
        current.store(&call);
        generation.fetch_add(1);
        if (sleeping.load() > 0) {
            { std::lock_guard<std::mutex> lock(mutex); }
            wake.notify_all();
        }
        call.work();
        while (call.done.load(std::memory_order_acquire) < count) Pause();
        current.store(nullptr);
        while (active.load() != 0) Pause();
        if (call.error) std::rethrow_exception(call.error);
    }

    void serve() {
        // The generation the pool was made with, however late this thread starts: a call or the
        // stop made before it runs is still seen.
        std::uint64_t seen = 0;
        for (;;) {
            for (int i = 0; i < SpinRounds && generation.load(std::memory_order_relaxed) == seen; ++i) Pause();
            if (generation.load() == seen) {
                std::unique_lock<std::mutex> lock(mutex);
                sleeping.fetch_add(1);
                wake.wait(lock, [&] { return generation.load() != seen; });
                sleeping.fetch_sub(1);
            }
            seen = generation.load();
            if (stopping.load()) return;
            active.fetch_add(1);
            if (Call* call = current.load()) call->work();
            active.fetch_sub(1);
        }
    }

    std::mutex calls;
    std::mutex mutex;  // with `wake`, for the threads that sleep
    std::condition_variable wake;
    std::atomic<std::uint64_t> generation{0};
    std::atomic<Call*> current{nullptr};
    std::atomic<int> active{0};
    std::atomic<int> sleeping{0};
    std::atomic<bool> stopping{false};
    std::vector<std::thread> threads;
};

WorkerPool::WorkerPool(int workers) : threads(std::make_unique<Threads>(workers)) {}

WorkerPool::~WorkerPool() = default;

void WorkerPool::run(int count, const std::function<void(int)>& task) {
    if (count > 0) threads->run(count, task);
}

int ParallelThreads() {
    static const int threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, MostThreads);
    return threads;
}

void RunParallel(int count, const std::function<void(int)>& task) {
    if (count <= 0) return;
    if (ParallelThreads() == 1 || count == 1) {
        std::exception_ptr error;
        for (int i = 0; i < count; ++i) {
            try {
                task(i);
            } catch (...) {
                if (!error) error = std::current_exception();
            }
        }
        if (error) std::rethrow_exception(error);
        return;
    }
    static WorkerPool pool(ParallelThreads() - 1);
    pool.run(count, task);
}

}  // namespace corvane
