#pragma once
// Threads kept for a whole run: each Run hands the same work to the first jobs of them
// (the caller is job 0) and returns when all have finished it. Starting a thread for
// every block of a long list costs more than the block's share of the work.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zelmora::cli {

class JobThreads {
  public:
    // Keeps jobs - 1 threads besides the caller's.
    explicit JobThreads(unsigned jobs);
    ~JobThreads();
    JobThreads(const JobThreads&) = delete;
    JobThreads& operator=(const JobThreads&) = delete;

    // Runs work(job) for job 0 .. jobs - 1 at once (jobs at most the number given above);
    // work must not throw.
    void Run(unsigned jobs, const std::function<void(unsigned job)>& work);

  private:
    void Loop(unsigned job);

    std::mutex lock_;
    std::condition_variable start_, done_;
    const std::function<void(unsigned)>* work_ = nullptr;
    unsigned active_ = 0;   // jobs taking part in the current run
    unsigned running_ = 0;  // threads of the current run not yet finished
    uint64_t generation_ = 0;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace zelmora::cli
