// A few threads, started at the first parallel call and kept until the program ends, that
// share out the items of one call with the thread that makes it. The evaluations use them for
// work whose items do not depend on each other (the trials of one scan, the points of one
// envelope); the caller waits for every item, so the rest of the program stays on one thread.
#pragma once

#include <functional>
#include <memory>

namespace corvane {

// Threads that wait for calls; a call's items are shared by them and the calling thread. One
// call runs at a time.
class WorkerPool {
public:
    explicit WorkerPool(int threads);  // besides the calling thread
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Runs task(0) .. task(count - 1), in no particular order, and returns once all have run;
    // then rethrows the first exception one of them threw.
    void run(int count, const std::function<void(int)>& task);

private:
    struct Threads;
    std::unique_ptr<Threads> threads;
};

// The program's pool: task(0) .. task(count - 1) on several threads, returning once all of them
// have run, rethrowing the first exception a task threw once all have run. A task must not call
// RunParallel itself; tasks of one call must not write anything another of them reads.
void RunParallel(int count, const std::function<void(int)>& task);

// The threads that share one call of RunParallel, the calling thread included (1: every call
// runs in turn on the calling thread).
int ParallelThreads();

}  // namespace corvane
