#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace zefa {

/// Work nobody waits on to answer, done one job at a time on a thread of its own (building a
/// list again after a write, so that the next reads find it under way). stop() drops the jobs
/// not yet started and waits for the one running.
class BackgroundJobs
{
public:
    using Job = std::function<void()>;

    BackgroundJobs();
    ~BackgroundJobs();
    BackgroundJobs(const BackgroundJobs &) = delete;
    BackgroundJobs &operator=(const BackgroundJobs &) = delete;

    /// Queues a job; after stop() it is dropped at once.
    void add(Job job);
    void stop();

private:
    void run(const std::stop_token &stop);

    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::deque<Job> m_jobs;
    bool m_stopped = false;
    std::jthread m_thread;
};

} // namespace zefa
