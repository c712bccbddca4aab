#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// The photo grid's geometry for QML: set the available width, the window width and the device pixel
/// ratio; read columns, tile size, decode width and the other measures.
class PhotoGridLayout : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY changed)
    Q_PROPERTY(double windowWidth READ windowWidth WRITE setWindowWidth NOTIFY changed)
    Q_PROPERTY(double devicePixelRatio READ devicePixelRatio WRITE setDevicePixelRatio NOTIFY changed)
    Q_PROPERTY(int columns READ columns NOTIFY changed)
    Q_PROPERTY(double margin READ margin NOTIFY changed)
    Q_PROPERTY(double spacing READ spacing CONSTANT)
    Q_PROPERTY(double tileSize READ tileSize NOTIFY changed)
    Q_PROPERTY(int decodeWidth READ decodeWidth NOTIFY changed)
    Q_PROPERTY(int cacheExtent READ cacheExtent NOTIFY changed)

public:
    using QObject::QObject;

    [[nodiscard]] double availableWidth() const { return m_availableWidth; }
    [[nodiscard]] double windowWidth() const { return m_windowWidth; }
    [[nodiscard]] double devicePixelRatio() const { return m_devicePixelRatio; }
    void setAvailableWidth(double width);
    void setWindowWidth(double width);
    void setDevicePixelRatio(double ratio);

    [[nodiscard]] int columns() const;
    [[nodiscard]] double margin() const;
    [[nodiscard]] static double spacing();
    [[nodiscard]] double tileSize() const;
    [[nodiscard]] int decodeWidth() const;
    [[nodiscard]] int cacheExtent() const;

Q_SIGNALS:
    void changed();

private:
    [[nodiscard]] double gridWidth() const;

    double m_availableWidth = 0;
    double m_windowWidth = 0;
    double m_devicePixelRatio = 1;
};
