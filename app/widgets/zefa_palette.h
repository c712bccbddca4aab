/*
 * Holds the colours as compile-time numbers and hands them to QML as QColor values. The constants
 * in ZefaColors need neither an object nor a QML engine, while ZefaPalette converts the same
 * constants on each read, so both sides share one value. A new colour for QML needs a constant, a
 * getter and a property.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

/// The application's colours, one source for C++ and for every view (QML singleton `ZefaPalette`).
namespace ZefaColors {
// Written as 0xAARRGGBB: the leading FF means fully opaque, and leaving it out would give alpha 0,
// an invisible colour.
inline constexpr QRgb accent = 0xFFF5C400;
inline constexpr QRgb secondary = 0xFFE0B84A;
inline constexpr QRgb background = 0xFF14171A;
inline constexpr QRgb surface = 0xFF1B1F24;
inline constexpr QRgb text = 0xFFEAEAEA;
inline constexpr QRgb muted = 0xFF9AA0A6;
inline constexpr QRgb divider = 0xFF2A2E35;
inline constexpr QRgb error = 0xFFCF6679;
/// Destructive actions: the red bin and the red filled "Eliminar".
inline constexpr QRgb danger = 0xFFF44336;
inline constexpr QRgb schemeBackground = 0xFF121212;
// The accent's RGB with alpha 0x55, 85 of 255 or one third, so what lies beneath shows through.
inline constexpr QRgb selection = 0x55F5C400;
} // namespace ZefaColors

// The properties are CONSTANT, so bindings would not follow a colour that changed at run time.
class ZefaPalette : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor secondary READ secondary CONSTANT)
    Q_PROPERTY(QColor background READ background CONSTANT)
    Q_PROPERTY(QColor surface READ surface CONSTANT)
    Q_PROPERTY(QColor text READ text CONSTANT)
    Q_PROPERTY(QColor muted READ muted CONSTANT)
    Q_PROPERTY(QColor divider READ divider CONSTANT)
    Q_PROPERTY(QColor error READ error CONSTANT)
    Q_PROPERTY(QColor danger READ danger CONSTANT)
    Q_PROPERTY(QColor schemeBackground READ schemeBackground CONSTANT)
    Q_PROPERTY(QColor selection READ selection CONSTANT)

public:
    using QObject::QObject;

    // fromRgba keeps the alpha byte; constructing a QColor directly from a QRgb ignores it, which
    // would make the translucent selection opaque.
    [[nodiscard]] static QColor accent() { return QColor::fromRgba(ZefaColors::accent); }
    [[nodiscard]] static QColor secondary() { return QColor::fromRgba(ZefaColors::secondary); }
    [[nodiscard]] static QColor background() { return QColor::fromRgba(ZefaColors::background); }
    [[nodiscard]] static QColor surface() { return QColor::fromRgba(ZefaColors::surface); }
    [[nodiscard]] static QColor text() { return QColor::fromRgba(ZefaColors::text); }
    [[nodiscard]] static QColor muted() { return QColor::fromRgba(ZefaColors::muted); }
    [[nodiscard]] static QColor divider() { return QColor::fromRgba(ZefaColors::divider); }
    [[nodiscard]] static QColor error() { return QColor::fromRgba(ZefaColors::error); }
    [[nodiscard]] static QColor danger() { return QColor::fromRgba(ZefaColors::danger); }
    [[nodiscard]] static QColor schemeBackground() { return QColor::fromRgba(ZefaColors::schemeBackground); }
    [[nodiscard]] static QColor selection() { return QColor::fromRgba(ZefaColors::selection); }
};
