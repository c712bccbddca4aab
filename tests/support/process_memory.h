#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

/// For benchmarks: a field of this process's /proc/self/status in KiB ("VmRSS:" the resident set,
/// "VmHWM:" its peak), or -1.
inline long statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLong();
        }
    }
    return -1;
}

/// Starts the peak resident set (VmHWM) afresh from the present one.
inline void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) {
        clear.write("5");
    }
}
