#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

/// The window-width classes that decide the arrangement of every screen (logical pixels).
class WindowClass : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int wideMinimum READ wideMinimum CONSTANT)
    Q_PROPERTY(int narrowBelow READ narrowBelow CONSTANT)
    Q_PROPERTY(int compactBarBelow READ compactBarBelow CONSTANT)

public:
    using QObject::QObject;

    static constexpr int wideMinimumWidth = 900;
    static constexpr int narrowWidth = 600;
    static constexpr int compactBarWidth = 400;

    [[nodiscard]] static int wideMinimum() { return wideMinimumWidth; }
    [[nodiscard]] static int narrowBelow() { return narrowWidth; }
    [[nodiscard]] static int compactBarBelow() { return compactBarWidth; }

    /// Side rail and no app bar.
    [[nodiscard]] static constexpr bool wideAt(qreal width) { return width >= wideMinimumWidth; }
    /// Screens stack their panes.
    [[nodiscard]] static constexpr bool narrowAt(qreal width) { return width < narrowWidth; }
    /// The bottom bar shows icons only.
    [[nodiscard]] static constexpr bool compactBarAt(qreal width) { return width < compactBarWidth; }

    Q_INVOKABLE bool isWide(qreal width) const { return wideAt(width); }
    Q_INVOKABLE bool isNarrow(qreal width) const { return narrowAt(width); }
    Q_INVOKABLE bool isCompactBar(qreal width) const { return compactBarAt(width); }
};
