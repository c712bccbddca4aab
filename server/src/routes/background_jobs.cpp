#include "routes/background_jobs.h"

#include <exception>

namespace zefa {

BackgroundJobs::BackgroundJobs() : m_thread([this](const std::stop_token &stop) { run(stop); }) {}

BackgroundJobs::~BackgroundJobs()
{
    stop();
}

void BackgroundJobs::add(Job job)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_stopped)
            return; // `job` goes with this frame, outside the lock
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void BackgroundJobs::stop()
{
    std::deque<Job> dropped;
    {
        const std::lock_guard lock(m_mutex);
        m_stopped = true;
        dropped.swap(m_jobs);
    }
    m_thread.request_stop();
    if (m_thread.joinable())
        m_thread.join();
    // Dropped outside the lock: a job's captures may end work others wait for.
}

void BackgroundJobs::run(const std::stop_token &stop)
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            if (!m_wake.wait(lock, stop, [this] { return !m_jobs.empty(); }))
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        try {
            job();
        } catch (const std::exception &) {
            // A job's failure is its own (its callers read for themselves); the next one runs.
        }
    }
}

} // namespace zefa
