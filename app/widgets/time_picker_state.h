#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// Our own time picker's choice: an hour (0–23) and a minute (0–59) on a 24-hour clock. Steps wrap
/// around (23 → 0, 59 → 0) without carrying into the hour.
class TimePickerState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int hour READ hour WRITE setHour NOTIFY changed)
    Q_PROPERTY(int minute READ minute WRITE setMinute NOTIFY changed)
    /// "HH:mm" of the choice.
    Q_PROPERTY(QString timeTitle READ timeTitle NOTIFY changed)

public:
    using QObject::QObject;

    [[nodiscard]] int hour() const { return m_hour; }
    [[nodiscard]] int minute() const { return m_minute; }
    [[nodiscard]] QString timeTitle() const;

    /// Opens on the given time; values outside the clock are wrapped onto it.
    Q_INVOKABLE void start(int hour, int minute);
    void setHour(int hour);
    void setMinute(int minute);
    Q_INVOKABLE void stepHour(int delta);
    Q_INVOKABLE void stepMinute(int delta);

Q_SIGNALS:
    void changed();

private:
    int m_hour = 0;
    int m_minute = 0;
};
