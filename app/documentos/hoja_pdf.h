#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QPageLayout>
#include <QString>

#include <functional>
#include <memory>

class QIODevice;
class QPainter;
class QPdfWriter;

/// Pages of a PDF document drawn top to bottom, in points (1/72 inch), with a running header and
/// "Página N de M" at the foot. The whole document is laid out twice: once to count the pages (nothing
/// is drawn), once to draw them, so each page knows the total. Fonts are embedded by Qt's PDF engine and
/// the text stays selectable.
class HojaPdf
{
public:
    /// Draws the document: called once per pass with the sheet to draw on.
    using Contenido = std::function<void(HojaPdf &)>;

    /// Lays the document out and writes it to `device`. False when the device refused it.
    static bool escribir(QIODevice *device, QPageLayout::Orientation orientation, const QString &titulo,
                         const QString &encabezado, const Contenido &contenido);

    /// The family every document uses (shipped with the desktop, with accents and symbols).
    static QFont fuente(double puntos, bool negrita = false);

    [[nodiscard]] bool dibujando() const { return m_painter != nullptr; }
    [[nodiscard]] QPainter *painter() const { return m_painter; }
    /// The area below the header and above the foot of a page.
    [[nodiscard]] QRectF area() const { return m_area; }
    [[nodiscard]] double y() const { return m_y; }
    void avanzar(double puntos) { m_y += puntos; }
    [[nodiscard]] double restante() const { return m_area.bottom() - m_y; }
    /// Starts a new page unless `puntos` still fit on this one; true when it started one.
    bool reservar(double puntos);
    void nuevaPagina();
    /// Text in a box (nothing drawn while counting pages); `flags` as for QPainter::drawText.
    void texto(const QRectF &box, const QString &text, const QFont &font, int flags, const QColor &color = Qt::black);
    /// The height `text` takes wrapped at `width`.
    [[nodiscard]] double alto(const QString &text, const QFont &font, double width) const;
    /// `text` cut with an ellipsis to fit `width` on one line.
    [[nodiscard]] QString recortar(const QString &text, const QFont &font, double width) const;
    void rectangulo(const QRectF &box, const QColor &borde, double grosor = 0.6, Qt::PenStyle estilo = Qt::SolidLine);
    void linea(QPointF a, QPointF b, const QColor &color, double grosor = 0.6);

private:
    HojaPdf(QPdfWriter *writer, QPainter *painter, int totalPaginas, QString encabezado);
    void empezarPagina();

    QPdfWriter *m_writer;
    QPainter *m_painter;
    int m_pagina = 0;
    int m_totalPaginas;
    QString m_encabezado;
    QRectF m_pageRect;
    QRectF m_area;
    double m_y = 0;
};
