#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

/// The events tab's breakpoints and measures for its views (QML singleton `EventosLayout`).
class EventosLayout : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// The exhibition and entry panes are never wider than this.
    Q_PROPERTY(double paneMaxWidth READ paneMaxWidth CONSTANT)

public:
    using QObject::QObject;

    [[nodiscard]] static double paneMaxWidth() { return 1100; }

    Q_INVOKABLE [[nodiscard]] static bool isWide(double windowWidth);
    Q_INVOKABLE [[nodiscard]] static bool isNarrow(double windowWidth);
    /// 24 on a wide window, else 16: lists, headers and the photo grid.
    Q_INVOKABLE [[nodiscard]] static int horizontalMargin(double windowWidth);
    /// 16 on a wide window, else 12: the entry list.
    Q_INVOKABLE [[nodiscard]] static int entryListMargin(double windowWidth);
};
