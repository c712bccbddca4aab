/*
 * Builds the CSV documents of one or more exhibitions and returns each as bytes. Each builder
 * makes an Eventos from the exhibitions, then writes a header row and its data rows through a
 * CsvWriter, with Eventos::columnas supplying the first two cells of a row. The entry and award
 * lists follow Eventos::ordenar, while the results list takes its order from
 * DocumentoRules::resultados. Header and data cells are listed separately, so a column added to
 * one must be added at the same place in the other.
 */
#include "documentos_csv.h"

#include "campos.h"
#include "csv_writer.h"
#include "documento_rules.h"

#include <QHash>

#include <algorithm>

namespace DocumentosCsv {

namespace {

/// The exhibitions by id, for the first two columns of every row.
class Eventos
{
public:
    explicit Eventos(const QList<EventoDocumento> &eventos)
    {
        for (const EventoDocumento &evento : eventos) {
            m_byId.insert(evento.id, evento);
            m_order.append(evento.id);
        }
    }

    [[nodiscard]] QStringList columnas(qint64 eventoId) const
    {
        // value() gives a default-made exhibition for an unknown id, so the row keeps its two
        // leading cells and the later columns stay aligned.
        const EventoDocumento evento = m_byId.value(eventoId);
        return {evento.nombre, DocumentoRules::fechaIso(evento.fecha)};
    }

    /// The entries ordered by exhibition (in the order given), then by registration number.
    [[nodiscard]] QList<Inscripcion> ordenar(const QList<Inscripcion> &inscripciones) const
    {
        QList<Inscripcion> ordered = DocumentoRules::porNumero(inscripciones);
        // The sort must be stable to keep porNumero's order inside an exhibition: with exhibitions
        // 7 and 3 given in that order, the rows run 7/"2", 7/"10", 3/"1". An id missing from the
        // list has index -1, so its entries come first.
        std::stable_sort(ordered.begin(), ordered.end(), [this](const Inscripcion &a, const Inscripcion &b) {
            return m_order.indexOf(a.eventoId) < m_order.indexOf(b.eventoId);
        });
        return ordered;
    }

private:
    QHash<qint64, EventoDocumento> m_byId;
    QList<qint64> m_order;
};

// Built on the first call and shared afterwards; callers append to a copy.
const QStringList &cabeceraEvento()
{
    static const QStringList columns{QStringLiteral("Evento"), QStringLiteral("Fecha")};
    return columns;
}

} // namespace

QByteArray inscripciones(const QList<EventoDocumento> &eventos, const QList<Inscripcion> &inscripciones)
{
    const Eventos porId(eventos);
    // Starts at 1 so that the header has one award group even when no entry has an award; entries
    // with 0, 3 and 1 awards give 3 groups.
    qsizetype maxPremios = 1;
    for (const Inscripcion &inscripcion : inscripciones) {
        maxPremios = std::max(maxPremios, inscripcion.premios.size());
    }
    QStringList header = cabeceraEvento();
    header.append(QStringLiteral("ID"));
    for (const Campos::Campo &campo : Campos::todos()) {
        header.append(campo.titulo);
    }
    for (qsizetype i = 1; i <= maxPremios; ++i) {
        header.append(QStringList{QStringLiteral("Premio %1").arg(i), QStringLiteral("Puntaje %1").arg(i),
                                  QStringLiteral("Comentario premio %1").arg(i)});
    }
    CsvWriter csv;
    csv.addRow(header);
    for (const Inscripcion &inscripcion : porId.ordenar(inscripciones)) {
        QStringList row = porId.columnas(inscripcion.eventoId);
        row.append(QString::number(inscripcion.id));
        for (const Campos::Campo &campo : Campos::todos()) {
            row.append(Campos::valor(campo, inscripcion.record.value(campo.key)));
        }
        // Past the entry's last award value() returns a default-made one, so each row has as many
        // cells as the header.
        for (qsizetype i = 0; i < maxPremios; ++i) {
            const PremioInscripcion premio = inscripcion.premios.value(i);
            row.append(QStringList{premio.premio, DocumentoRules::puntajeText(premio.puntaje), premio.comentarios});
        }
        csv.addRow(row);
    }
    return csv.bytes();
}

QByteArray premios(const QList<EventoDocumento> &eventos, const QList<Inscripcion> &inscripciones)
{
    const Eventos porId(eventos);
    CsvWriter csv;
    csv.addRow(cabeceraEvento()
               + QStringList{QStringLiteral("ID"), QStringLiteral("Numero de registro"), QStringLiteral("Nombre"),
                             QStringLiteral("Propietario"), QStringLiteral("Premio"), QStringLiteral("Puntaje"),
                             QStringLiteral("Comentario premio")});
    for (const Inscripcion &inscripcion : porId.ordenar(inscripciones)) {
        // An entry without awards adds no row.
        for (const PremioInscripcion &premio : inscripcion.premios) {
            csv.addRow(porId.columnas(inscripcion.eventoId)
                       + QStringList{QString::number(inscripcion.id), inscripcion.numero, inscripcion.nombre,
                                     inscripcion.propietario, premio.premio,
                                     DocumentoRules::puntajeText(premio.puntaje), premio.comentarios});
        }
    }
    return csv.bytes();
}

QByteArray resultados(const QList<EventoDocumento> &eventos, const QList<Inscripcion> &inscripciones)
{
    const Eventos porId(eventos);
    CsvWriter csv;
    csv.addRow(cabeceraEvento()
               + QStringList{QStringLiteral("Premio"), QStringLiteral("Puesto"), QStringLiteral("Numero de registro"),
                             QStringLiteral("Nombre"), QStringLiteral("Propietario"), QStringLiteral("Puntaje"),
                             QStringLiteral("Comentario premio")});
    for (const DocumentoRules::GrupoPremio &grupo : DocumentoRules::resultados(inscripciones)) {
        // The place restarts at 1 for each kind and runs across all the exhibitions given, because
        // the groups are by kind alone; equal scores still get consecutive places.
        int puesto = 0;
        for (const DocumentoRules::Ganador &ganador : grupo.ganadores) {
            csv.addRow(porId.columnas(ganador.inscripcion.eventoId)
                       + QStringList{grupo.premio, QString::number(++puesto), ganador.inscripcion.numero,
                                     ganador.inscripcion.nombre, ganador.inscripcion.propietario,
                                     DocumentoRules::puntajeText(ganador.premio.puntaje), ganador.premio.comentarios});
        }
    }
    return csv.bytes();
}

} // namespace DocumentosCsv
