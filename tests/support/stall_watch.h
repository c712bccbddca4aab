#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

/// For benchmarks: the longest time the user-interface thread's event loop went without running a 4 ms
/// timer since the last reset (the resolution is those 4 ms).
class StallWatch
{
public:
    StallWatch()
    {
        m_clock.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const double now = double(m_clock.nsecsElapsed()) / 1e6;
            if (now - m_last > m_longest) {
                m_longest = now - m_last;
                m_longestAt = m_last - m_resetAt;
            }
            m_last = now;
        });
        m_timer.start(4);
    }
    void reset()
    {
        m_last = double(m_clock.nsecsElapsed()) / 1e6;
        m_resetAt = m_last;
        m_longest = 0;
    }
    [[nodiscard]] double longest() const { return m_longest; }
    /// When the longest gap began, in ms since the last reset.
    [[nodiscard]] double longestAt() const { return m_longestAt; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_last = 0;
    double m_longest = 0;
    double m_longestAt = 0;
    double m_resetAt = 0;
};
