#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

/// A complete HTTP answer as the API client sees it.
struct HttpResponse
{
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    /// The value of the first header with this name (case-insensitive), or an empty array.
    [[nodiscard]] QByteArray header(const QByteArray &name) const
    {
        for (const auto &[key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0) {
                return value;
            }
        }
        return {};
    }
};
