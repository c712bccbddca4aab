/*
 * Gathers the other entries of a species through a queue of reads and publishes them as sorted
 * rows, a comparison and a chart. The exhibitions' answer queues one list read per exhibition, and
 * each list queues a record read for every entry not yet known. lanzar starts what the limit
 * allows, ejecutar stores an answer and schedules lanzar again, and terminar runs once the queue
 * is empty and nothing is in flight. reiniciar raises m_generacion, so that answers to earlier
 * reads return without touching the state. While reading, rows go out through a short timer.
 */
#include "historial_especie_state.h"

#include "api/api.h"
#include "documentos/campos.h"
#include "eventos/eventos_rules.h"
#include "navigation/navigator.h"
#include "records/json_text.h"

#include <QPointer>

#include <algorithm>

using HistorialRules::Entrada;
using HistorialRules::Exposicion;

namespace {

const QString medidaInicial = QStringLiteral("envergadura_mm");

const QList<Campos::Campo> &camposMedidas()
{
    // Built on the first call and then kept, so m_medidaIndice and the headings from medidas refer
    // to the same order.
    static const QList<Campos::Campo> campos = Campos::numericos();
    return campos;
}

QString texto(const QJsonObject &record, const QString &key)
{
    return JsonText::toText(record.value(key)).trimmed();
}

} // namespace

HistorialEspecieState::HistorialEspecieState(QObject *parent)
    : QObject(parent),
      m_filas({"id", "exposicion", "fecha", "detalle", "premios", "medidas", "accesible"}, this)
{
    // If no field has the initial key, the index stays at 0, the first field.
    for (qsizetype i = 0; i < camposMedidas().size(); ++i) {
        if (camposMedidas()[i].key == medidaInicial) {
            m_medidaIndice = int(i);
        }
    }
    m_publicacion.setSingleShot(true);
    m_publicacion.setInterval(100);
    connect(&m_publicacion, &QTimer::timeout, this, &HistorialEspecieState::publicar);
    // Gives m_grafico its keys before an entry has been set.
    publicarResumen();
}

// The phase is read off the counters: a total of 0 means no lists are known yet, 12 of 110 means
// lists are still coming, and equal counts mean that only the records with the awards remain.
QString HistorialEspecieState::progreso() const
{
    if (!m_cargando) {
        return {};
    }
    if (m_listasTotal == 0) {
        return QStringLiteral("Leyendo exposiciones");
    }
    if (m_listasLeidas < m_listasTotal) {
        return QStringLiteral("Leyendo exposiciones %1 de %2").arg(m_listasLeidas).arg(m_listasTotal);
    }
    return QStringLiteral("Leyendo premios");
}

QString HistorialEspecieState::aviso() const
{
    if (!conEspecie()) {
        return QStringLiteral("Sin género y especie registrados: no hay historial con el que comparar.");
    }
    // Claimed only after a finished run without failures, because with a failed read an empty
    // result proves nothing; fallo speaks in that case.
    if (m_empezado && !m_cargando && m_fallidas.isEmpty() && m_entradas.isEmpty()) {
        return QStringLiteral("Primera inscripción de esta especie");
    }
    return {};
}

QString HistorialEspecieState::fallo() const
{
    return !m_cargando && !m_fallidas.isEmpty() ? QStringLiteral("No se pudo cargar todo el historial.") : QString();
}

QStringList HistorialEspecieState::medidas() const
{
    QStringList titulos;
    for (const Campos::Campo &campo : camposMedidas()) {
        titulos.append(campo.titulo);
    }
    return titulos;
}

QString HistorialEspecieState::claveMedida() const
{
    // value() yields a default Campo for an index outside the list instead of failing.
    return camposMedidas().value(m_medidaIndice).key;
}

void HistorialEspecieState::setMedidaIndice(int indice)
{
    if (indice < 0 || indice >= camposMedidas().size() || indice == m_medidaIndice) {
        return;
    }
    m_medidaIndice = indice;
    // Must be set before publicar, which redoes the comparison and the chart only when it is. That
    // step also emits resumenChanged, the signal that announces the new index.
    m_resumenPendiente = true;
    m_filasHechas.clear(); // the rows show the measurement chosen
    publicar();
}

void HistorialEspecieState::setOrquidea(const QJsonObject &record)
{
    const qint64 id = EventosRules::idOf(record).value_or(-1);
    const QString clave = HistorialRules::claveEspecie(record);
    // Stored on both paths below, since the same entry may come back with edited values.
    m_propio = record;
    if (id == m_propioId && clave == m_clave) {
        publicarResumen();
        return;
    }
    m_propioId = id;
    m_clave = clave;
    // Remembered before reiniciar clears it: a history already started begins again for the new
    // entry, and one never started stays idle.
    const bool empezado = m_empezado;
    reiniciar();
    if (empezado) {
        empezar();
    }
}

void HistorialEspecieState::reiniciar()
{
    ++m_generacion; // answers of reads in flight are dropped
    m_empezado = false;
    m_cargando = false;
    // Reads still running no longer count. Their generation is old by now, so they return before
    // the line that lowers this counter.
    m_enVuelo = 0;
    m_cola.clear();
    m_fallidas.clear();
    m_exposiciones.clear();
    m_listasTotal = 0;
    m_listasLeidas = 0;
    m_entradas.clear();
    m_filasHechas.clear();
    m_claves.clear();
    m_fichasFallidas.clear();
    m_publicacion.stop();
    m_resumenPendiente = true;
    // m_orden is still the old order here: publicar compares it with the new, empty one to choose
    // how to update the model, and then replaces it.
    publicar();
    Q_EMIT changed();
}

void HistorialEspecieState::empezar()
{
    if (m_empezado || !conEspecie()) {
        return;
    }
    m_empezado = true;
    // Set before lanzar, which calls terminar only while this is true.
    m_cargando = true;
    // The only task queued from here; the others come from the answers. The id is not used for
    // this type.
    m_cola.append({Tarea::Tipo::Eventos, 0});
    Q_EMIT changed();
    lanzar();
}

void HistorialEspecieState::reintentar()
{
    if (m_cargando || m_fallidas.isEmpty()) {
        return;
    }
    // Only the failed reads are queued. If the exhibitions were what failed, their answer queues
    // the lists as in a first run.
    m_cola = m_fallidas;
    m_fallidas.clear();
    for (const Tarea &tarea : std::as_const(m_cola)) {
        if (tarea.tipo == Tarea::Tipo::Ficha) {
            // Without the mark and the kept row, the next publicar shows the awards as being read
            // again instead of unavailable.
            m_fichasFallidas.remove(tarea.id);
            m_filasHechas.remove(tarea.id);
        } else if (tarea.tipo == Tarea::Tipo::Lista) {
            // A failed list had been counted as read. With 110 lists of which 3 failed, the count
            // drops from 110 to 107 and the progress text resumes there.
            --m_listasLeidas;
        }
    }
    m_cargando = true;
    publicar();
    Q_EMIT changed();
    lanzar();
}

void HistorialEspecieState::lanzar()
{
    // The exhibitions come first, alone: every other read follows from them.
    while (m_enVuelo < m_limite && !m_cola.isEmpty()) {
        if (m_cola.front().tipo == Tarea::Tipo::Eventos && m_enVuelo > 0) {
            return;
        }
        const Tarea tarea = m_cola.takeFirst();
        // Raised before the call, because the coroutine starts running inside it and may lower the
        // counter before it returns.
        ++m_enVuelo;
        QCoro::connect(ejecutar(tarea, m_generacion), this, [] {});
        // Nothing else can be queued until this answer arrives; ejecutar then schedules the next
        // call.
        if (tarea.tipo == Tarea::Tipo::Eventos) {
            return;
        }
    }
    // Several queued calls may get here after the last answer; m_cargando lets only the first of
    // them finish the run.
    if (m_enVuelo == 0 && m_cola.isEmpty() && m_cargando) {
        terminar();
    }
}

// Both parameters are taken by value, so the coroutine's frame keeps them while it waits, whatever
// happens to the queue.
QCoro::Task<> HistorialEspecieState::ejecutar(Tarea tarea, quint64 generacion)
{
    QPointer<HistorialEspecieState> self(this);
    bool fallida = false;
    try {
        switch (tarea.tipo) {
        case Tarea::Tipo::Eventos: {
            const QJsonArray eventos = co_await Api::getEventos();
            // self comes first, as reading m_generacion needs a living object. A reset during the
            // wait makes the numbers differ and the answer is dropped.
            if (!self || generacion != m_generacion) {
                co_return;
            }
            QList<Exposicion> exposiciones;
            for (const QJsonValue &evento : eventos) {
                const Exposicion exposicion = Exposicion::fromRecord(evento.toObject());
                // Exhibitions without a positive id are left out, as the id is what their list is
                // asked for by.
                if (exposicion.id > 0) {
                    exposiciones.append(exposicion);
                    m_exposiciones.insert(exposicion.id, exposicion);
                }
            }
            // Newest exhibitions first, so that the first rows shown are the top of the list.
            std::stable_sort(exposiciones.begin(), exposiciones.end(), [](const Exposicion &a, const Exposicion &b) {
                return HistorialRules::vaAntes({0, {}, a, false}, {0, {}, b, false});
            });
            for (const Exposicion &exposicion : std::as_const(exposiciones)) {
                m_cola.append({Tarea::Tipo::Lista, exposicion.id});
            }
            m_listasTotal = int(exposiciones.size());
            // This entry's own point takes its date from m_exposiciones, which has just been
            // filled.
            m_resumenPendiente = true;
            break;
        }
        case Tarea::Tipo::Lista: {
            const QJsonArray items = co_await Api::listOrquideasByEvento(tarea.id);
            if (!self || generacion != m_generacion) {
                co_return;
            }
            // Skipped when the read throws; the failure branch below counts the list instead, so
            // each finished list adds one either way.
            ++m_listasLeidas;
            for (const Entrada &entrada :
                 HistorialRules::otrasDeLaEspecie(items, m_clave, m_propioId, m_exposiciones.value(tarea.id), &m_claves)) {
                // An entry already known keeps its data and gets no second record read.
                if (!m_entradas.contains(entrada.id)) {
                    m_resumenPendiente = true;
                    m_entradas.insert(entrada.id, entrada);
                    m_cola.append({Tarea::Tipo::Ficha, entrada.id});
                }
            }
            break;
        }
        case Tarea::Tipo::Ficha: {
            const QJsonObject record = co_await Api::getOrquideaInfo(tarea.id);
            if (!self || generacion != m_generacion) {
                co_return;
            }
            const auto found = m_entradas.find(tarea.id);
            if (found != m_entradas.end()) {
                found->record = record;
                found->conPremios = true;
                // Drops the kept row so that publicar makes it again, now with the awards.
                m_filasHechas.remove(tarea.id);
            }
            break;
        }
        }
    } catch (const FriendlyException &) {
        fallida = true;
    }
    // The catch path arrives here without having checked, so the same test is needed before
    // members are used.
    if (!self || generacion != m_generacion) {
        co_return;
    }
    if (fallida) {
        // Kept for reintentar; the remaining tasks go on regardless.
        m_fallidas.append(tarea);
        if (tarea.tipo == Tarea::Tipo::Ficha) {
            m_fichasFallidas.insert(tarea.id);
            m_filasHechas.remove(tarea.id);
        } else if (tarea.tipo == Tarea::Tipo::Lista) {
            ++m_listasLeidas; // counted as done: its failure is reported at the end
        }
    }
    --m_enVuelo;
    publicarPronto();
    Q_EMIT changed();
    // Answers from the cache arrive without waiting: the next reads start from the event loop, so that
    // a warm history is built in small steps instead of one long stretch of the user-interface thread.
    QMetaObject::invokeMethod(this, &HistorialEspecieState::lanzar, Qt::QueuedConnection);
}

void HistorialEspecieState::terminar()
{
    m_cargando = false;
    // A pending timer would only repeat the publicar that follows.
    m_publicacion.stop();
    publicar();
    Q_EMIT changed();
    // Comes after changed and with m_cargando already false, so listeners find the final state.
    Q_EMIT terminado();
}

void HistorialEspecieState::publicarPronto()
{
    // A running timer is not restarted: answers at 0, 30 and 90 ms go out together at about 100
    // ms, whereas restarting would push that to 190 and, under a steady flow, further and further.
    if (!m_publicacion.isActive()) {
        m_publicacion.start();
    }
}

void HistorialEspecieState::publicar()
{
    QList<Entrada> entradas = m_entradas.values();
    // The hash has no order of its own, so the rows are sorted on each call.
    std::sort(entradas.begin(), entradas.end(), HistorialRules::vaAntes);
    QList<QJsonObject> filas;
    filas.reserve(entradas.size());
    QList<qint64> orden;
    orden.reserve(entradas.size());
    for (const Entrada &entrada : std::as_const(entradas)) {
        // filaDe runs only for entries whose row was dropped or never made; the others reuse
        // theirs.
        auto hecha = m_filasHechas.constFind(entrada.id);
        if (hecha == m_filasHechas.constEnd()) {
            hecha = m_filasHechas.insert(entrada.id, filaDe(entrada));
        }
        filas.append(*hecha);
        orden.append(entrada.id);
    }
    // The lists are read newest first, so new rows mostly go below the ones shown: those are inserted
    // at once, rather than one by one, and the rows shown are only updated.
    const qsizetype mostradas = m_orden.size();
    // The size is tested first because std::equal reads as many ids from orden as m_orden holds.
    // With 7, 5 shown and 7, 5, 9 now, two rows are updated and 9 is appended; with 7, 8, 5 the
    // whole list is set again.
    if (mostradas <= orden.size() && std::equal(m_orden.cbegin(), m_orden.cend(), orden.cbegin())) {
        m_filas.setRecords(filas.first(mostradas));
        m_filas.appendRecords(filas.sliced(mostradas));
    } else {
        m_filas.setRecords(filas);
    }
    m_orden = orden;
    if (m_resumenPendiente) {
        publicarResumen();
    }
}

QJsonObject HistorialEspecieState::filaDe(const Entrada &entrada) const
{
    // Three states: the full record is in, its read failed, or it is still awaited. An empty award
    // list in a record taken from an exhibition's list is therefore not mistaken for having no
    // awards.
    const QString premios = entrada.conPremios ? HistorialRules::premiosTexto(
                                                     entrada.record.value(QStringLiteral("premios")).toArray())
                            : m_fichasFallidas.contains(entrada.id) ? QStringLiteral("Premios no disponibles")
                                                                     : QStringLiteral("Leyendo premios…");
    const QString exposicion = entrada.exposicion.nombre.isEmpty()
                                   ? QStringLiteral("Exposición #%1").arg(entrada.exposicion.id)
                                   : entrada.exposicion.nombre;
    const QString fecha = HistorialRules::fechaTexto(entrada.exposicion.fecha);
    const QString clon = texto(entrada.record, QStringLiteral("clon"));
    const QString propietario = texto(entrada.record, QStringLiteral("propietario_nombre"));
    const QString medidas = HistorialRules::medidasTexto(entrada.record, claveMedida());
    QStringList detalle;
    // Built alongside detalle for reading aloud: detalle holds the bare values, while here the
    // clone and the owner are preceded by a word saying which they are.
    QStringList leido{exposicion + QStringLiteral(", ") + fecha};
    if (!clon.isEmpty()) {
        detalle.append(clon);
        leido.append(QStringLiteral("Clon ") + clon);
    }
    if (!propietario.isEmpty()) {
        detalle.append(propietario);
        leido.append(QStringLiteral("Propietario ") + propietario);
    }
    leido.append(premios);
    if (!medidas.isEmpty()) {
        leido.append(medidas);
    }
    return QJsonObject{{QStringLiteral("id"), entrada.id},
                       {QStringLiteral("exposicion"), exposicion},
                       {QStringLiteral("fecha"), fecha},
                       {QStringLiteral("detalle"), detalle.join(QStringLiteral(" · "))},
                       {QStringLiteral("premios"), premios},
                       {QStringLiteral("medidas"), medidas},
                       {QStringLiteral("accesible"), leido.join(QStringLiteral(". "))}};
}

void HistorialEspecieState::publicarResumen()
{
    m_resumenPendiente = false;
    const QString clave = claveMedida();
    QList<double> otros;
    QList<HistorialRules::Muestra> muestras;
    for (const Entrada &entrada : std::as_const(m_entradas)) {
        // An entry without a value for the chosen measurement is left out of both the comparison
        // and the chart.
        if (const auto valor = HistorialRules::valor(entrada.record, clave)) {
            otros.append(*valor);
            muestras.append({entrada.exposicion.fecha, *valor, false});
        }
    }
    const auto propio = HistorialRules::valor(m_propio, clave);
    if (propio) {
        // An entry without an exhibition, or with one not read yet, gets the date of a default
        // Exposicion; the exhibitions' answer has this redone.
        const auto eventoId = m_propio.value(QStringLiteral("evento_id")).toInteger(-1);
        muestras.append({m_exposiciones.value(eventoId).fecha, *propio, true});
    }
    // With no other entries there is nothing to compare with, so the text stays empty even if this
    // entry has a value.
    m_comparacion = m_entradas.isEmpty() ? QString() : HistorialRules::comparacion(propio, otros);

    const HistorialRules::Grafico grafico = HistorialRules::grafico(muestras);
    m_puntos = grafico.puntos;
    QVariantList anios;
    for (const auto &anio : grafico.anios) {
        anios.append(QVariantMap{{QStringLiteral("anio"), anio.anio}, {QStringLiteral("x"), anio.x}});
    }
    const QString titulo = camposMedidas().value(m_medidaIndice).titulo;
    QString descripcion;
    if (!grafico.puntos.isEmpty()) {
        descripcion = QStringLiteral("%1 de %2 a %3: valores de %4 a %5 en %6 inscripciones")
                          .arg(titulo)
                          .arg(grafico.anioDesde)
                          .arg(grafico.anioHasta)
                          .arg(grafico.valorMinimo, grafico.valorMaximo)
                          .arg(grafico.puntos.size());
        if (grafico.sinFecha > 0) {
            descripcion += QStringLiteral("; %1 sin fecha no se muestran").arg(grafico.sinFecha);
        }
    }
    m_grafico = QVariantMap{{QStringLiteral("cantidad"), int(grafico.puntos.size())},
                            {QStringLiteral("anioDesde"), grafico.anioDesde},
                            {QStringLiteral("anioHasta"), grafico.anioHasta},
                            {QStringLiteral("anios"), anios},
                            {QStringLiteral("valorMinimo"), grafico.valorMinimo},
                            {QStringLiteral("valorMaximo"), grafico.valorMaximo},
                            {QStringLiteral("medianaY"), grafico.medianaY.value_or(-1.0)},
                            {QStringLiteral("descripcion"), descripcion}};
    Q_EMIT resumenChanged();
}

QString HistorialEspecieState::trazoPuntos(bool propios, double izquierda, double arriba, double ancho, double alto,
                                           double radio) const
{
    // One circle per point, as two half arcs; the view's y grows downwards.
    QString trazo;
    trazo.reserve(m_puntos.size() * 48);
    const QString r = QString::number(radio);
    // Made once, as the radius is the same for all points. The first arc ends two radii to the
    // right and the second returns to the start.
    const QString arco = QStringLiteral(" a %1 %1 0 1 0 %2 0 a %1 %1 0 1 0 -%2 0 Z ").arg(r, QString::number(2 * radio));
    for (const auto &punto : m_puntos) {
        if (punto.propio != propios) {
            continue;
        }
        // The path starts at the circle's leftmost point, hence the radius taken off. With
        // izquierda 10, ancho 200, radio 3 and a point at 0.5, x is 107.
        const double x = izquierda + punto.x * ancho - radio;
        // Flips the unit square, where larger values lie higher: with arriba 0, alto 100 and a
        // point at 0.25, y is 75.
        const double y = arriba + (1 - punto.y) * alto;
        trazo += QStringLiteral("M ") + QString::number(x, 'f', 1) + QLatin1Char(' ') + QString::number(y, 'f', 1) + arco;
    }
    return trazo;
}

void HistorialEspecieState::abrir(int fila)
{
    if (fila < 0 || fila >= m_orden.size()) {
        return;
    }
    // Looks the row up in m_orden, the order last published, since m_entradas may already hold
    // entries that are not shown yet.
    const auto found = m_entradas.constFind(m_orden[fila]);
    if (found != m_entradas.constEnd()) {
        // The record is copied into the coroutine, so a reset while the page is open does not
        // affect it.
        abrirFlow(found->record);
    }
}

QCoro::Task<> HistorialEspecieState::abrirFlow(QJsonObject record)
{
    QPointer<HistorialEspecieState> self(this);
    // QString::fromLatin1: QStringLiteral inside a coroutine trips g++ 12.
    QVariantMap properties;
    properties.insert(QString::fromLatin1("orquidea"), record.toVariantMap());
    const PageResult result =
        co_await Navigator::pushForResult(QString::fromLatin1("OrquideaDetailScreen"), std::move(properties));
    if (!self || !result.saved) {
        co_return;
    }
    // That entry was edited or deleted there: its row (or its species) may have changed.
    if (m_empezado) {
        // Must come before empezar, which returns at once while m_empezado is set.
        reiniciar();
        empezar();
    }
}
