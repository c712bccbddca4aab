/*
 * Draws the printed documents of an exhibition: tags, judging sheets and results. Each public
 * function hands HojaPdf::escribir a drawing callback and returns its result. The callback works
 * down the page from hoja.y(): it draws at that height and then calls avanzar with the height
 * used, since drawing alone does not move the position. Before a block that must stay whole it
 * calls reservar, whose true result means a new page was begun and the table heading has to be
 * drawn again. Tags are the exception, placed on a fixed grid computed from the page area.
 */
#include "documentos_pdf.h"

#include "documento_rules.h"
#include "hoja_pdf.h"

#include "records/orquidea_record.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace DocumentosPdf {

namespace {

const QColor negro(Qt::black);
const QColor gris(0x55, 0x55, 0x55);
const QColor grisClaro(0xAA, 0xAA, 0xAA);

/// "Velmoria · Expo Primavera · 2026-09-20 · Salón Municipal" (blank parts left out).
QString encabezado(const EventoDocumento &evento)
{
    // Whitespace runs inside the name and place are collapsed, which also turns an all-blank part
    // into an empty one that removeAll then drops. Without this step a missing place would leave a
    // dangling separator at the end.
    QStringList parts{sociedad(), evento.nombre.simplified(), DocumentoRules::fechaIso(evento.fecha),
                      evento.lugar.simplified()};
    parts.removeAll(QString());
    return parts.join(QStringLiteral(" · "));
}

/// The largest size from `puntos` down to `minimo` at which `text` fits the box wrapped.
QFont ajustada(const HojaPdf &hoja, const QString &text, double puntos, double minimo, bool negrita, QSizeF box)
{
    QFont font = HojaPdf::fuente(puntos, negrita);
    // Tries one point less at a time and measures the wrapped height at the box's width. Once
    // minimo is reached the loop ends whether or not the text fits, so a very long text can still
    // be taller than its box.
    while (puntos > minimo && hoja.alto(text, font, box.width()) > box.height()) {
        puntos -= 1;
        font = HojaPdf::fuente(puntos, negrita);
    }
    return font;
}

// Draws the document's heading and, below it in grey, the exhibition line, from the current
// height. Both are measured wrapped before drawing, so a long exhibition name takes more lines and
// pushes the content down instead of being overprinted. The position ends 12 below the exhibition
// line.
void titulo(HojaPdf &hoja, const QString &text, const EventoDocumento &evento)
{
    const QRectF area = hoja.area();
    const QFont grande = HojaPdf::fuente(18, true);
    const double alto = hoja.alto(text, grande, area.width());
    hoja.texto(QRectF(area.left(), hoja.y(), area.width(), alto), text, grande, Qt::AlignLeft | Qt::TextWordWrap);
    hoja.avanzar(alto + 2);
    const QFont normal = HojaPdf::fuente(11);
    const QString linea = encabezado(evento);
    const double altoLinea = hoja.alto(linea, normal, area.width());
    hoja.texto(QRectF(area.left(), hoja.y(), area.width(), altoLinea), linea, normal,
               Qt::AlignLeft | Qt::TextWordWrap, gris);
    hoja.avanzar(altoLinea + 12);
}

// ---- tags ------------------------------------------------------------------------------------------

void etiqueta(HojaPdf &hoja, const QRectF &celda, const Inscripcion &inscripcion, const EventoDocumento &evento,
              bool grande)
{
    // The dashed border is drawn on the cell itself, so neighbouring tags share their cut line;
    // the text keeps inside the smaller box.
    hoja.rectangulo(celda, grisClaro, 0.5, Qt::DashLine);
    const QRectF box = celda.adjusted(16, 14, -16, -12);
    const double numeroAlto = grande ? 110 : 62;
    // An entry without a number shows a dash, so its tag is still visibly complete.
    const QString numero = inscripcion.numero.isEmpty() ? QStringLiteral("—") : inscripcion.numero;
    const QFont fuenteNumero = ajustada(hoja, numero, grande ? 96 : 54, 24, true, QSizeF(box.width(), numeroAlto));
    hoja.texto(QRectF(box.left(), box.top(), box.width(), numeroAlto), numero, fuenteNumero,
               Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap);

    const double pie = grande ? 16 : 12;
    const double propietarioAlto = grande ? 56 : 32;
    // The name gets the height left by the fixed parts. On a small tag these are 62 + 6 + 32 + 12
    // = 112, so a cell 200 high has a box of 174 (14 and 12 taken off) and leaves 62 for the name.
    // The cell must stay higher than the fixed parts and margins together, or this height turns
    // negative.
    const QRectF nombreBox(box.left(), box.top() + numeroAlto + 6, box.width(),
                           box.height() - numeroAlto - 6 - propietarioAlto - pie);
    const QFont fuenteNombre = ajustada(hoja, inscripcion.nombre, grande ? 28 : 18, 10, true, nombreBox.size());
    hoja.texto(nombreBox, inscripcion.nombre, fuenteNombre, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap);

    // Starts where the name box ends and stops exactly where the footer begins, because the name's
    // height was computed with both taken off. Changing one height without that sum would make the
    // parts overlap.
    const QRectF propietarioBox(box.left(), nombreBox.bottom(), box.width(), propietarioAlto);
    const QFont fuentePropietario = ajustada(hoja, inscripcion.propietario, grande ? 20 : 13, 8, false,
                                             propietarioBox.size());
    hoja.texto(propietarioBox, inscripcion.propietario, fuentePropietario,
               Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap, gris);

    const QFont fuentePie = HojaPdf::fuente(grande ? 9 : 7.5);
    // The footer has room for a single line, so the text is passed through recortar for the box's
    // width instead of being wrapped or shrunk.
    hoja.texto(QRectF(box.left(), box.bottom() - pie, box.width(), pie),
               hoja.recortar(encabezado(evento), fuentePie, box.width()), fuentePie,
               Qt::AlignHCenter | Qt::AlignBottom, gris);
}

// ---- table rows ------------------------------------------------------------------------------------

struct Columna
{
    // The width uses the same units as hoja.area(); the widths of a table's columns should add up
    // to the area's width, as nothing here scales them.
    QString titulo;
    double ancho;
};

// Draws one heading row at the current height and moves below it. It does not reserve room itself,
// so the caller must have done so or have just begun a page.
void cabeceraTabla(HojaPdf &hoja, const QList<Columna> &columnas, double alto)
{
    const QFont font = HojaPdf::fuente(8.5, true);
    double x = hoja.area().left();
    for (const Columna &columna : columnas) {
        const QRectF cell(x, hoja.y(), columna.ancho, alto);
        hoja.rectangulo(cell, gris, 0.6);
        hoja.texto(cell.adjusted(3, 1, -3, -1), columna.titulo, font, Qt::AlignCenter | Qt::TextWordWrap);
        x += columna.ancho;
    }
    hoja.avanzar(alto);
}

} // namespace

QString sociedad()
{
    return QStringLiteral("Velmoria");
}

bool etiquetas(QIODevice *device, const EventoDocumento &evento, const QList<Inscripcion> &inscripciones,
               int porHoja)
{
    // There are just two layouts, both with two columns: up to 4 per sheet gives 2 rows of large
    // tags, and a higher number gives 4 rows of small ones, 8 per sheet.
    const bool grande = porHoja <= 4;
    const int filas = grande ? 2 : 4;
    const QList<Inscripcion> ordenadas = DocumentoRules::porNumero(inscripciones);
    return HojaPdf::escribir(
        device, QPageLayout::Portrait, QStringLiteral("Etiquetas · ") + evento.nombre, QString(),
        [&](HojaPdf &hoja) {
            const QRectF area = hoja.area();
            const double ancho = area.width() / 2;
            const double alto = area.height() / filas;
            for (qsizetype i = 0; i < ordenadas.size(); ++i) {
                // Position on the sheet, left to right and then down. With 8 per sheet, entry i =
                // 11 has position 3, which is the right column (3 % 2 = 1) of the second row (3 /
                // 2 = 1) on the second sheet.
                const int enHoja = int(i % (filas * 2));
                // A page is begun only before the first tag of a later sheet, so there is no blank
                // page at the start and none after the last tag.
                if (i > 0 && enHoja == 0) {
                    hoja.nuevaPagina();
                }
                const QRectF celda(area.left() + (enHoja % 2) * ancho, area.top() + (enHoja / 2) * alto, ancho, alto);
                etiqueta(hoja, celda, ordenadas[i], evento, grande);
            }
        });
}

bool planillas(QIODevice *device, const EventoDocumento &evento, const QList<Inscripcion> &inscripciones,
               bool generoPorPagina)
{
    const QStringList kinds = OrquideaRecord::premioKinds();
    return HojaPdf::escribir(
        device, QPageLayout::Landscape, QStringLiteral("Planillas de juzgamiento · ") + evento.nombre,
        encabezado(evento), [&](HojaPdf &hoja) {
            const QRectF area = hoja.area();
            const double boxes = 70;
            const double numero = 56;
            const double puntaje = 60;
            // Number, score and award columns have fixed widths, and the name and owner share the
            // remainder 62 to 38. With four kinds and an area 780 wide, 780 - 56 - 60 - 280 leaves
            // 384, so the name gets about 238 and the owner about 146. Each further kind takes 70
            // from these two.
            const double rest = area.width() - numero - puntaje - boxes * double(kinds.size());
            QList<Columna> columnas{{QStringLiteral("Nº"), numero},
                                    {QStringLiteral("Nombre"), rest * 0.62},
                                    {QStringLiteral("Propietario"), rest * 0.38}};
            for (const QString &kind : kinds) {
                columnas.append({kind, boxes});
            }
            columnas.append({QStringLiteral("Puntaje"), puntaje});
            const double filaAlto = 24;
            const double cabeceraAlto = 28;
            titulo(hoja, QStringLiteral("Planillas de juzgamiento"), evento);
            const QFont fuenteGrupo = HojaPdf::fuente(13, true);
            const QFont fuenteFila = HojaPdf::fuente(10);
            bool primero = true;
            for (const DocumentoRules::GrupoGenero &grupo : DocumentoRules::porGenero(inscripciones)) {
                // The first genus stays on the opening page, under the document title.
                if (generoPorPagina && !primero) {
                    hoja.nuevaPagina();
                }
                primero = false;
                // A group heading never stands alone at the foot of a page.
                hoja.reservar(22 + cabeceraAlto + filaAlto);
                // Draws the genus line and the table heading, both when a group starts and again
                // at the top of each page it runs on to. The count in brackets is that of the
                // whole group, also on a continuation page.
                const auto encabezarGrupo = [&](bool continuacion) {
                    const QString text = grupo.genero + QStringLiteral(" (%1)").arg(grupo.inscripciones.size())
                                         + (continuacion ? QStringLiteral(" — continuación") : QString());
                    hoja.texto(QRectF(area.left(), hoja.y(), area.width(), 20), text, fuenteGrupo,
                               Qt::AlignLeft | Qt::AlignVCenter);
                    hoja.avanzar(22);
                    cabeceraTabla(hoja, columnas, cabeceraAlto);
                };
                encabezarGrupo(false);
                for (const Inscripcion &inscripcion : grupo.inscripciones) {
                    // The room reserved before the group heading already covers its first row, so
                    // a continuation heading can only come before a later row.
                    if (hoja.reservar(filaAlto)) {
                        encabezarGrupo(true);
                    }
                    double x = area.left();
                    // In the order of the first three columns; the cell loop tells text cells from
                    // award cells by this list's size.
                    const QStringList texts{inscripcion.numero, inscripcion.nombre, inscripcion.propietario};
                    for (qsizetype c = 0; c < columnas.size(); ++c) {
                        const QRectF cell(x, hoja.y(), columnas[c].ancho, filaAlto);
                        hoja.rectangulo(cell, gris, 0.5);
                        if (c < texts.size()) {
                            const QRectF inner = cell.adjusted(4, 0, -4, 0);
                            hoja.texto(inner, hoja.recortar(texts[c], fuenteFila, inner.width()), fuenteFila,
                                       (c == 0 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
                        } else if (c < columnas.size() - 1) {
                            // Columns between the texts and the last one are award kinds and get a
                            // 13-unit square centred in the cell for the judge to mark. The last
                            // column, the score, keeps only its border, to be filled in by hand.
                            const double side = 13;
                            hoja.rectangulo(QRectF(cell.center().x() - side / 2, cell.center().y() - side / 2,
                                                   side, side),
                                            negro, 0.8);
                        }
                        x += columnas[c].ancho;
                    }
                    hoja.avanzar(filaAlto);
                }
                hoja.avanzar(14);
            }
        });
}

bool resultados(QIODevice *device, const EventoDocumento &evento, const QList<Inscripcion> &inscripciones)
{
    return HojaPdf::escribir(
        device, QPageLayout::Portrait, QStringLiteral("Resultados · ") + evento.nombre, encabezado(evento),
        [&](HojaPdf &hoja) {
            const QRectF area = hoja.area();
            titulo(hoja, QStringLiteral("Resultados"), evento);
            // The name column takes what the four fixed columns leave: with an area 515 wide, 515
            // - 294 = 221.
            const QList<Columna> columnas{{QStringLiteral("Puesto"), 44},
                                          {QStringLiteral("Nº"), 48},
                                          {QStringLiteral("Nombre"), area.width() - 44 - 48 - 150 - 52},
                                          {QStringLiteral("Propietario"), 150},
                                          {QStringLiteral("Puntaje"), 52}};
            const QFont fuenteGrupo = HojaPdf::fuente(13, true);
            const QFont fuenteFila = HojaPdf::fuente(10);
            const QFont fuenteComentario = HojaPdf::fuente(9);
            const double filaAlto = 20;
            const QList<DocumentoRules::GrupoPremio> grupos = DocumentoRules::resultados(inscripciones);
            // Only the groups are replaced by this sentence; the totals below are still printed.
            if (grupos.isEmpty()) {
                hoja.texto(QRectF(area.left(), hoja.y(), area.width(), 20),
                           QStringLiteral("Ninguna inscripción tiene premios."), fuenteFila, Qt::AlignLeft);
                hoja.avanzar(28);
            }
            for (const DocumentoRules::GrupoPremio &grupo : grupos) {
                // Room for the heading (22), the table heading and one plain row, 62 in all, so
                // that a kind's title is not left at the foot of a page.
                hoja.reservar(22 + 2 * filaAlto);
                hoja.texto(QRectF(area.left(), hoja.y(), area.width(), 20), grupo.premio, fuenteGrupo,
                           Qt::AlignLeft | Qt::AlignVCenter);
                hoja.avanzar(22);
                cabeceraTabla(hoja, columnas, filaAlto);
                int puesto = 0;
                for (const DocumentoRules::Ganador &ganador : grupo.ganadores) {
                    const QString comentario = ganador.premio.comentarios;
                    // The comment is measured at the width it is drawn with further down, the name
                    // and owner columns less 8; the two expressions must stay equal or the text
                    // could outgrow its space. Without a comment the height is 0 and no gap is
                    // left.
                    const double comentarioAlto =
                        comentario.isEmpty() ? 0 : hoja.alto(comentario, fuenteComentario, columnas[2].ancho + columnas[3].ancho - 8) + 4;
                    // The row and its comment are reserved as one block, so a page break does not
                    // part them. After a break the column headings are repeated, but not the
                    // kind's title.
                    if (hoja.reservar(filaAlto + comentarioAlto)) {
                        cabeceraTabla(hoja, columnas, filaAlto);
                    }
                    const QStringList texts{QString::number(++puesto), ganador.inscripcion.numero,
                                            ganador.inscripcion.nombre, ganador.inscripcion.propietario,
                                            DocumentoRules::puntajeText(ganador.premio.puntaje)};
                    double x = area.left();
                    for (qsizetype c = 0; c < columnas.size(); ++c) {
                        const QRectF inner(x + 4, hoja.y(), columnas[c].ancho - 8, filaAlto);
                        // Place, number and score are centred; name and owner are aligned left.
                        const bool centred = c != 2 && c != 3;
                        hoja.texto(inner, hoja.recortar(texts[c], fuenteFila, inner.width()), fuenteFila,
                                   (centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
                        x += columnas[c].ancho;
                    }
                    hoja.avanzar(filaAlto);
                    if (!comentario.isEmpty()) {
                        // Skips the place and number columns and adds the cell's 4-unit inset, so
                        // the comment lines up under the name.
                        const double left = area.left() + columnas[0].ancho + columnas[1].ancho + 4;
                        hoja.texto(QRectF(left, hoja.y(), columnas[2].ancho + columnas[3].ancho - 8, comentarioAlto),
                                   comentario, fuenteComentario, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, gris);
                        hoja.avanzar(comentarioAlto);
                    }
                    hoja.linea(QPointF(area.left(), hoja.y()), QPointF(area.right(), hoja.y()), grisClaro, 0.4);
                }
                hoja.avanzar(16);
            }

            const DocumentoRules::Totales totales = DocumentoRules::totales(inscripciones);
            QStringList lineas{QStringLiteral("Inscripciones: %1").arg(totales.inscripciones),
                               QStringLiteral("Inscripciones premiadas: %1").arg(totales.premiadas)};
            for (const DocumentoRules::Conteo &conteo : totales.premiosPorTipo) {
                lineas.append(QStringLiteral("%1: %2").arg(conteo.etiqueta).arg(conteo.cantidad));
            }
            // Reserves the heading and all the lines together to keep the totals on one page: two
            // counts and four kinds make 6 lines, 24 + 96 = 120.
            hoja.reservar(24 + 16 * double(lineas.size()));
            hoja.texto(QRectF(area.left(), hoja.y(), area.width(), 20), QStringLiteral("Totales"), fuenteGrupo,
                       Qt::AlignLeft | Qt::AlignVCenter);
            hoja.avanzar(24);
            for (const QString &linea : lineas) {
                hoja.texto(QRectF(area.left(), hoja.y(), area.width(), 16), linea, fuenteFila, Qt::AlignLeft);
                hoja.avanzar(16);
            }
        });
}

} // namespace DocumentosPdf
