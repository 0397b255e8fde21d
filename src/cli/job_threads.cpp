/*
 * A fixed pool driven by a generation counter: Run publishes the work and bumps the generation,
 * each worker wakes and runs its job if its index is below the active count, and the last to
 * finish wakes the caller, who does job 0 meanwhile.
 */
#include "cli/job_threads.h"

#include <algorithm>

namespace zelmora::cli {

JobThreads::JobThreads(unsigned jobs) {
    for (unsigned j = 1; j < jobs; ++j) threads_.emplace_back([this, j] { Loop(j); });
}

JobThreads::~JobThreads() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        stop_ = true;
    }
    start_.notify_all();
    for (auto& t : threads_) t.join();
}

void JobThreads::Run(unsigned jobs, const std::function<void(unsigned)>& work) {
    // With 3 threads kept, jobs is clamped to 1..4: asking for 0 gives 1, for 10 gives 4.
    jobs = std::clamp(jobs, 1u, static_cast<unsigned>(threads_.size()) + 1);
    {
        std::lock_guard<std::mutex> guard(lock_);
        work_ = &work;
        active_ = jobs;
        running_ = jobs - 1;
        ++generation_;
    }
    start_.notify_all();
    work(0);
    std::unique_lock<std::mutex> guard(lock_);
    done_.wait(guard, [&] { return running_ == 0; });
}

void JobThreads::Loop(unsigned job) {
    uint64_t seen = 0;
    std::unique_lock<std::mutex> guard(lock_);
    for (;;) {
        start_.wait(guard, [&] { return stop_ || generation_ != seen; });
        if (stop_) return;
        seen = generation_;
        // A worker outside this run still records its generation, so it does not run the work
        // later.
        if (job >= active_) continue;
        const auto* work = work_;
        guard.unlock();
        (*work)(job);
        guard.lock();
        // running_ counts only jobs 1 to active - 1, so Run waits for them and not for its own job
        // 0.
        if (--running_ == 0) done_.notify_one();
    }
}

}  // namespace zelmora::cli
