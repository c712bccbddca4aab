#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// The photo grid's geometry for QML: set the available width, the window width and the device pixel
/// ratio (and, per screen, the content cap, the column cap and the spacing on narrow windows); read
/// columns, tile size, decode width and the other measures.
class PhotoGridLayout : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY changed)
    Q_PROPERTY(double windowWidth READ windowWidth WRITE setWindowWidth NOTIFY changed)
    Q_PROPERTY(double devicePixelRatio READ devicePixelRatio WRITE setDevicePixelRatio NOTIFY changed)
    /// The grid is never wider than this: 1100 in the events tab and the entry page, 1200 in the gallery.
    Q_PROPERTY(double maxContentWidth READ maxContentWidth WRITE setMaxContentWidth NOTIFY changed)
    /// 4 in the events tab and the entry page, 6 in the gallery.
    Q_PROPERTY(int maxColumns READ maxColumns WRITE setMaxColumns NOTIFY changed)
    /// The gap between tiles on a narrow window (the entry page uses 8); 14 on any other.
    Q_PROPERTY(double narrowSpacing READ narrowSpacing WRITE setNarrowSpacing NOTIFY changed)
    Q_PROPERTY(double gridWidth READ gridWidth NOTIFY changed)
    Q_PROPERTY(int columns READ columns NOTIFY changed)
    Q_PROPERTY(double margin READ margin NOTIFY changed)
    Q_PROPERTY(double spacing READ spacing NOTIFY changed)
    Q_PROPERTY(double tileSize READ tileSize NOTIFY changed)
    Q_PROPERTY(int decodeWidth READ decodeWidth NOTIFY changed)
    Q_PROPERTY(int cacheExtent READ cacheExtent NOTIFY changed)

public:
    using QObject::QObject;

    [[nodiscard]] double availableWidth() const { return m_availableWidth; }
    [[nodiscard]] double windowWidth() const { return m_windowWidth; }
    [[nodiscard]] double devicePixelRatio() const { return m_devicePixelRatio; }
    [[nodiscard]] double maxContentWidth() const { return m_maxContentWidth; }
    [[nodiscard]] int maxColumns() const { return m_maxColumns; }
    [[nodiscard]] double narrowSpacing() const { return m_narrowSpacing; }
    void setAvailableWidth(double width);
    void setWindowWidth(double width);
    void setDevicePixelRatio(double ratio);
    void setMaxContentWidth(double width);
    void setMaxColumns(int columns);
    void setNarrowSpacing(double spacing);

    /// The available width, capped at `maxContentWidth`.
    [[nodiscard]] double gridWidth() const;
    /// From the available width (not capped), at most `maxColumns`.
    [[nodiscard]] int columns() const;
    [[nodiscard]] double margin() const;
    [[nodiscard]] double spacing() const;
    /// One square tile of the columns inside the capped width.
    [[nodiscard]] double tileSize() const;
    /// The tile's width as shown, in physical pixels (180..720).
    [[nodiscard]] int decodeWidth() const;
    [[nodiscard]] int cacheExtent() const;

Q_SIGNALS:
    void changed();

private:
    void update(double &field, double value);

    double m_availableWidth = 0;
    double m_windowWidth = 0;
    double m_devicePixelRatio = 1;
    double m_maxContentWidth = 1100;
    int m_maxColumns = 4;
    double m_narrowSpacing = 14;
};
