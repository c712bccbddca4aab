/*
 * Holds the state behind the documents screen, for one exhibition or, when m_anio is above 0, for
 * a whole year. After the id or year is set, cargar starts the reading in m_lectura; when that
 * reports its data ready, the statistics are computed on a worker thread and announced by
 * estadisticasChanged. Saving goes from guardar to escribir, which also works on a worker thread
 * and reports through m_mensaje and escrituraChanged. The object's members are touched only
 * outside the worker functions, which get their own copies of the data.
 */
#include "documentos_screen.h"

#include "documento_rules.h"
#include "storage/carpeta_propuesta.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QVariantMap>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include "api/next_emission.h"

namespace {

// The texts are plain char literals with accented letters, so they must be turned into QString
// with fromUtf8.
struct Descripcion
{
    DocumentoArchivo::Documento documento;
    const char *titulo;
    const char *descripcion;
};

// The order here is the order in which documentos() lists them.
const Descripcion descripciones[] = {
    {DocumentoArchivo::Documento::Etiquetas, "Etiquetas",
     "Una etiqueta por inscripción, en letra grande: número, nombre y propietario."},
    {DocumentoArchivo::Documento::Planillas, "Planillas de juzgamiento",
     "Las inscripciones agrupadas por género, con casillas para cada premio y el puntaje."},
    {DocumentoArchivo::Documento::Resultados, "Resultados",
     "Las inscripciones premiadas por tipo de premio y puntaje, con los totales del evento."},
    {DocumentoArchivo::Documento::ResultadosCsv, "Resultados (planilla de cálculo)",
     "Los mismos resultados, una fila por premio otorgado."},
    {DocumentoArchivo::Documento::InscripcionesCsv, "Todas las inscripciones",
     "Una fila por inscripción con sus 22 datos y sus premios en columnas."},
    {DocumentoArchivo::Documento::PremiosCsv, "Todos los premios", "Una fila por premio, con su inscripción."},
};

} // namespace

DocumentosScreenState::DocumentosScreenState(QObject *parent) : QObject(parent)
{
    // Each completed reading starts a fresh computation, so the figures follow the data just read.
    connect(&m_lectura, &LecturaInscripciones::lista, this, [this] {
        QCoro::connect(calcularEstadisticas(), this, [] {});
    });
    connect(&m_lectura, &LecturaInscripciones::changed, this, &DocumentosScreenState::datosChanged);
}

// Only records the id and announces the change. The reading itself is started by cargar, which
// acts once, so the id has to be set before that call; the same holds for the year.
void DocumentosScreenState::setEventoId(int id)
{
    if (id != m_eventoId) {
        m_eventoId = id;
        Q_EMIT datosChanged();
    }
}

void DocumentosScreenState::setAnio(int anio)
{
    if (anio != m_anio) {
        m_anio = anio;
        Q_EMIT datosChanged();
    }
}

QString DocumentosScreenState::titulo() const
{
    if (m_anio > 0) {
        return QStringLiteral("Estadísticas de %1").arg(m_anio);
    }
    // Until the reading delivers an exhibition, a general title is shown.
    const QList<EventoDocumento> &eventos = m_lectura.eventos();
    return eventos.isEmpty() ? QStringLiteral("Documentos") : eventos.front().nombre;
}

QString DocumentosScreenState::subtitulo() const
{
    const QList<EventoDocumento> &eventos = m_lectura.eventos();
    if (m_anio > 0) {
        return eventos.isEmpty() ? QString() : QStringLiteral("%1 eventos").arg(eventos.size());
    }
    if (eventos.isEmpty()) {
        return {};
    }
    QStringList parts{eventos.front().lugar.trimmed(), DocumentoRules::fechaIso(eventos.front().fecha)};
    parts.removeAll(QString());
    return parts.join(QStringLiteral(" • "));
}

QVariantList DocumentosScreenState::documentos() const
{
    QVariantList result;
    for (const Descripcion &d : descripciones) {
        // In year mode the documents that make sense for a single exhibition only are left out.
        if (m_anio > 0 && DocumentoArchivo::soloUnEvento(d.documento)) {
            continue;
        }
        // The "clave" value is what nombrePropuesto and guardar expect back and turn into a
        // document again with desdeNombre.
        result.append(QVariantMap{{QStringLiteral("clave"), DocumentoArchivo::nombre(d.documento)},
                                  {QStringLiteral("titulo"), QString::fromUtf8(d.titulo)},
                                  {QStringLiteral("descripcion"), QString::fromUtf8(d.descripcion)},
                                  {QStringLiteral("formato"), DocumentoArchivo::esPdf(d.documento)
                                                                  ? QStringLiteral("PDF")
                                                                  : QStringLiteral("CSV")},
                                  // The save chooser's filter and the suffix it adds to a bare name.
                                  {QStringLiteral("filtro"), DocumentoArchivo::esPdf(d.documento)
                                                                 ? QStringLiteral("Documento PDF (*.pdf)")
                                                                 : QStringLiteral("Planilla CSV (*.csv)")},
                                  {QStringLiteral("extension"), DocumentoArchivo::esPdf(d.documento)
                                                                    ? QStringLiteral("pdf")
                                                                    : QStringLiteral("csv")}});
    }
    return result;
}

void DocumentosScreenState::setEtiquetasPorHoja(int porHoja)
{
    // Any number is brought to one of the two layouts before the comparison: 6 becomes 4 and 20
    // becomes 8. A request that ends in the current layout therefore emits nothing.
    porHoja = porHoja >= 8 ? 8 : 4;
    if (porHoja != m_opciones.etiquetasPorHoja) {
        m_opciones.etiquetasPorHoja = porHoja;
        Q_EMIT opcionesChanged();
    }
}

void DocumentosScreenState::setGeneroPorPagina(bool porPagina)
{
    if (porPagina != m_opciones.generoPorPagina) {
        m_opciones.generoPorPagina = porPagina;
        Q_EMIT opcionesChanged();
    }
}

// Like the other statistics getters, gives an empty result until the first computation has
// finished, so 0 can also mean "not known yet".
int DocumentosScreenState::totalInscripciones() const
{
    return m_estadisticas ? m_estadisticas->inscripciones : 0;
}

QVariantList DocumentosScreenState::generos() const
{
    return m_estadisticas ? Estadisticas::barras(m_estadisticas->generos) : QVariantList();
}

QVariantList DocumentosScreenState::premios() const
{
    return m_estadisticas ? Estadisticas::barras(m_estadisticas->premios) : QVariantList();
}

QVariantList DocumentosScreenState::puntajes() const
{
    return m_estadisticas ? Estadisticas::barras(m_estadisticas->puntajes) : QVariantList();
}

int DocumentosScreenState::puntajesFueraDeRango() const
{
    return m_estadisticas ? m_estadisticas->puntajesFueraDeRango : 0;
}

QVariantList DocumentosScreenState::medidas() const
{
    return m_estadisticas ? Estadisticas::medidas(m_estadisticas->medidas) : QVariantList();
}

void DocumentosScreenState::cargar()
{
    if (m_cargado) {
        return;
    }
    // Set before the reading starts and not reset here, so repeated calls do not read again.
    m_cargado = true;
    if (m_anio > 0) {
        m_lectura.leerAnio(m_anio);
    } else {
        m_lectura.leerEvento(m_eventoId);
    }
}

QString DocumentosScreenState::nombrePropuesto(const QString &clave) const
{
    const auto documento = DocumentoArchivo::desdeNombre(clave);
    if (!documento) {
        return {};
    }
    if (m_anio > 0) {
        // A year has no single exhibition, so one is made up just for the name: for 2026 it is
        // called "eventos-2026" and has no date.
        return DocumentoArchivo::nombrePropuesto(
            *documento, EventoDocumento{0, QStringLiteral("eventos-%1").arg(m_anio), QString(), QString()});
    }
    // With nothing loaded yet, value(0) supplies a default-made exhibition instead of reading past
    // the end of the list.
    return DocumentoArchivo::nombrePropuesto(*documento, m_lectura.eventos().value(0));
}

QUrl DocumentosScreenState::carpetaPropuesta() const
{
    return CarpetaPropuesta::para(QStandardPaths::DocumentsLocation, m_archivoGuardado);
}

void DocumentosScreenState::guardar(const QString &clave, const QUrl &destino)
{
    const auto documento = DocumentoArchivo::desdeNombre(clave);
    // One write at a time, and only with the data fully read; otherwise the request is dropped
    // without a message. A destination that is not a local file is answered with an error message
    // instead.
    if (!documento || m_escribiendo || m_lectura.estado() != LecturaInscripciones::Estado::Lista) {
        return;
    }
    if (!destino.isLocalFile()) {
        setMensaje(QStringLiteral("Elija un archivo de este equipo."), true);
        return;
    }
    QCoro::connect(escribir(*documento, destino.toLocalFile()), this, [] {});
}

// The path is taken by value because the coroutine outlives the call that started it; a reference
// to the caller's temporary would dangle after the first wait.
QCoro::Task<> DocumentosScreenState::escribir(DocumentoArchivo::Documento documento, QString path)
{
    // The screen can be destroyed while the file is being written, so self must be checked after
    // the wait before any member is used. The write itself goes on, as the worker has its own
    // copies of the lists and options.
    QPointer<DocumentosScreenState> self(this);
    m_escribiendo = true;
    m_mensaje.clear();
    Q_EMIT escrituraChanged();
    // The work is a named variable, not a temporary of the awaited expression: GCC 12 destroys a
    // lambda temporary of a co_await expression twice, and its captured lists with it.
    QFuture<std::optional<QString>> trabajo = QtConcurrent::run(
        [documento, path, eventos = m_lectura.eventos(), inscripciones = m_lectura.inscripciones(),
         opciones = m_opciones] { return DocumentoArchivo::escribir(documento, path, eventos, inscripciones, opciones); });
    const std::optional<QString> failure = co_await trabajo;
    if (!self) {
        co_return;
    }
    // Cleared before setMensaje, whose signal wakes escrituraTerminada and makes listeners read
    // the flag again.
    m_escribiendo = false;
    if (failure) {
        setMensaje(*failure, true);
    } else {
        // Kept only after a success, so a failed write leaves the previously saved file as the one
        // to open and to propose a folder from.
        m_archivoGuardado = path;
        setMensaje(QStringLiteral("Guardado: %1").arg(QFileInfo(path).fileName()), false);
    }
}

QCoro::Task<> DocumentosScreenState::escrituraTerminada()
{
    QPointer<DocumentosScreenState> self(this);
    // escrituraChanged is also emitted when a write starts and when a message changes, so each
    // emission leads to a new look at the flag. Returns at once when nothing is being written.
    while (self && m_escribiendo) {
        co_await NextEmission(this, &DocumentosScreenState::escrituraChanged);
    }
}

QCoro::Task<> DocumentosScreenState::calcularEstadisticas()
{
    QPointer<DocumentosScreenState> self(this);
    // A named future, for the reason given in escribir.
    QFuture<Estadisticas::Resumen> trabajo =
        QtConcurrent::run([inscripciones = m_lectura.inscripciones()] { return Estadisticas::calcular(inscripciones); });
    Estadisticas::Resumen resumen = co_await trabajo;
    // As in escribir, the object may be gone after the wait; the result is then discarded.
    if (!self) {
        co_return;
    }
    m_estadisticas = std::move(resumen);
    Q_EMIT estadisticasChanged();
}

void DocumentosScreenState::abrirArchivo() const
{
    // Does nothing until a file has been saved in this object's lifetime.
    if (!m_archivoGuardado.isEmpty()) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(m_archivoGuardado));
    }
}

void DocumentosScreenState::descartarMensaje()
{
    setMensaje(QString(), false);
}

// The message and the writing flag share one signal, so a caller that changes both must set the
// flag first. The signal is emitted even when the text is the same as before.
void DocumentosScreenState::setMensaje(const QString &mensaje, bool error)
{
    m_mensaje = mensaje;
    m_mensajeEsError = error;
    Q_EMIT escrituraChanged();
}
