/*
 * Keeps the hour within 0–23 and the minute within 0–59 by passing incoming values through one
 * wrapping helper; steps go through the setters, which signal only on a real change.
 */
#include "time_picker_state.h"

namespace {

int wrap(int value, int size)
{
    // A C++ remainder keeps the sign: -1 % 24 is -1, and adding 24 brings it back to 23.
    return ((value % size) + size) % size;
}

} // namespace

QString TimePickerState::timeTitle() const
{
    return QStringLiteral("%1:%2").arg(m_hour, 2, 10, QLatin1Char('0')).arg(m_minute, 2, 10, QLatin1Char('0'));
}

void TimePickerState::start(int hour, int minute)
{
    m_hour = wrap(hour, 24);
    m_minute = wrap(minute, 60);
    Q_EMIT changed();
}

void TimePickerState::setHour(int hour)
{
    if (wrap(hour, 24) != m_hour) {
        m_hour = wrap(hour, 24);
        Q_EMIT changed();
    }
}

void TimePickerState::setMinute(int minute)
{
    if (wrap(minute, 60) != m_minute) {
        m_minute = wrap(minute, 60);
        Q_EMIT changed();
    }
}

void TimePickerState::stepHour(int delta)
{
    setHour(m_hour + delta);
}

void TimePickerState::stepMinute(int delta)
{
    setMinute(m_minute + delta);
}
