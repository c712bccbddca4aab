/*
 * Lays out a paged A4 document by running the caller's drawing function twice, first to count
 * pages and then to paint them. Both runs go through the same cursor and page-break code; a null
 * painter marks the counting run and turns the drawing methods into no-ops, while text is still
 * measured. The caller reserves height, draws at the cursor and advances it, and a page break
 * resets the cursor to the top of the area.
 */
#include "hoja_pdf.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QIODevice>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {

// In points. With a header on portrait A4, 842 points high, the content area runs from 36 + 22 =
// 58 down to 842 - 36 - 22 = 784.
constexpr double margen = 36;
constexpr double altoEncabezado = 22;
constexpr double altoPie = 22;
const QColor gris(0x55, 0x55, 0x55);

} // namespace

QFont HojaPdf::fuente(double puntos, bool negrita)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(puntos);
    font.setBold(negrita);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// The content function must lay out the same way in both runs: state that it changes in the first
// would shift the page breaks and make the printed total wrong.
bool HojaPdf::escribir(QIODevice *device, QPageLayout::Orientation orientation, const QString &titulo,
                       const QString &encabezado, const Contenido &contenido)
{
    // Counting pass: no painter, only the cursor and the page breaks.
    int paginas = 0;
    {
        QBuffer nada;
        QPdfWriter medida(&nada);
        // At 72 dots per inch one unit is one point. The counting writer needs the same resolution
        // and layout as the real one, because text is measured against it.
        medida.setResolution(72);
        medida.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF()));
        HojaPdf hoja(&medida, nullptr, 0, encabezado);
        hoja.empezarPagina();
        contenido(hoja);
        paginas = hoja.m_pagina;
    }
    QPdfWriter writer(device);
    writer.setResolution(72);
    writer.setTitle(titulo);
    writer.setCreator(QStringLiteral("ZEFA"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&writer)) {
        return false;
    }
    painter.setRenderHint(QPainter::TextAntialiasing);
    HojaPdf hoja(&writer, &painter, paginas, encabezado);
    // Beginning the painter has already opened the first page, so nuevaPagina here would leave a
    // blank one in front.
    hoja.empezarPagina();
    contenido(hoja);
    return painter.end();
}

HojaPdf::HojaPdf(QPdfWriter *writer, QPainter *painter, int totalPaginas, QString encabezado)
    : m_writer(writer), m_painter(painter), m_totalPaginas(totalPaginas), m_encabezado(std::move(encabezado))
{
    m_pageRect = QRectF(QPointF(0, 0), writer->pageLayout().fullRectPoints().size());
}

void HojaPdf::empezarPagina()
{
    ++m_pagina;
    const QRectF inner = m_pageRect.adjusted(margen, margen, -margen, -margen);
    m_area = inner.adjusted(0, m_encabezado.isEmpty() ? 0 : altoEncabezado, 0, -altoPie);
    m_y = m_area.top();
    const QFont pequena = fuente(8.5);
    if (!m_encabezado.isEmpty()) {
        texto(QRectF(inner.left(), inner.top(), inner.width(), altoEncabezado - 6),
              recortar(m_encabezado, pequena, inner.width()), pequena, Qt::AlignLeft | Qt::AlignTop, gris);
        linea(QPointF(inner.left(), inner.top() + altoEncabezado - 8),
              QPointF(inner.right(), inner.top() + altoEncabezado - 8), gris, 0.4);
    }
    texto(QRectF(inner.left(), inner.bottom() - altoPie + 8, inner.width(), altoPie - 8),
          QStringLiteral("Página %1 de %2").arg(m_pagina).arg(m_totalPaginas), pequena,
          Qt::AlignRight | Qt::AlignBottom, gris);
}

void HojaPdf::nuevaPagina()
{
    // While counting there is no page being painted to end; only the page number and the cursor
    // move.
    if (m_painter) {
        m_writer->newPage();
    }
    empezarPagina();
}

bool HojaPdf::reservar(double puntos)
{
    // At the top of a page nothing is broken, so a block taller than the area is drawn there
    // instead of leaving an empty page behind. With the bottom at 784 and the cursor at 700, 84
    // points still fit and 85 start a new page.
    if (m_y + puntos <= m_area.bottom() || m_y <= m_area.top()) {
        return false;
    }
    nuevaPagina();
    return true;
}

void HojaPdf::texto(const QRectF &box, const QString &text, const QFont &font, int flags, const QColor &color)
{
    if (!m_painter || text.isEmpty()) {
        return;
    }
    m_painter->setFont(font);
    m_painter->setPen(color);
    m_painter->drawText(box, flags, text);
}

// Measures against the writer, so it also works while counting. Empty text takes the height of one
// line. To draw what was measured, texto needs Qt::TextWordWrap in its flags.
double HojaPdf::alto(const QString &text, const QFont &font, double width) const
{
    const QFontMetricsF metrics(font, m_writer);
    if (text.isEmpty()) {
        return metrics.height();
    }
    return metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text).height();
}

QString HojaPdf::recortar(const QString &text, const QFont &font, double width) const
{
    // simplified turns line breaks and runs of spaces into single spaces, which keeps the result
    // on one line.
    return QFontMetricsF(font, m_writer).elidedText(text.simplified(), Qt::ElideRight, width);
}

void HojaPdf::rectangulo(const QRectF &box, const QColor &borde, double grosor, Qt::PenStyle estilo)
{
    if (!m_painter) {
        return;
    }
    QPen pen(borde, grosor, estilo);
    m_painter->setPen(pen);
    // Clears a brush the caller may have set through painter(), which would otherwise fill the
    // box.
    m_painter->setBrush(Qt::NoBrush);
    m_painter->drawRect(box);
}

void HojaPdf::linea(QPointF a, QPointF b, const QColor &color, double grosor)
{
    if (!m_painter) {
        return;
    }
    m_painter->setPen(QPen(color, grosor));
    m_painter->drawLine(a, b);
}
