#pragma once

#include <QVariant>
#include <QVariantMap>

/// How a pushed page left, as its opener receives it.
///
/// `saved` is true only when the page closed itself after a save or a deletion. A page that edited a
/// record closes with that record as saved (`record`), so that the page that opened it can overwrite
/// its own copy in place and show the change without asking the server again. Any other way of leaving
/// (the back control, Escape, the mouse back button, a page closed by another) gives no result.
///
/// On the wire between QML and C++ the result is a QVariant: `true`, or a map
/// `{"saved": true, "record": {...}}`; anything else means no result.
struct PageResult
{
    bool saved = false;
    QVariantMap record;

    /// A save or a deletion without a record to hand back.
    [[nodiscard]] static QVariant savedVariant() { return QVariant(true); }
    /// A save that hands back the record as saved.
    [[nodiscard]] static QVariant savedVariant(const QVariantMap &record);
    /// Reads what a page closed with; anything but `true` or a map whose "saved" is the boolean true is
    /// no result.
    [[nodiscard]] static PageResult from(const QVariant &value);
};
