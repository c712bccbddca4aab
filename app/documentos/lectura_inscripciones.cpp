#include "lectura_inscripciones.h"

#include "api/api.h"
#include "api/next_emission.h"
#include "eventos/eventos_rules.h"
#include "records/json_text.h"

#include <QPointer>

#include <algorithm>

#include <qcoro/qcorotimer.h>

namespace {

EventoDocumento eventoDe(const QJsonObject &record)
{
    return {EventosRules::idOf(record).value_or(0), JsonText::toText(record.value(QStringLiteral("nombre"))),
            JsonText::toText(record.value(QStringLiteral("fecha"))),
            JsonText::toText(record.value(QStringLiteral("lugar")))};
}

QString nombreDe(const Inscripcion &inscripcion)
{
    QString name = inscripcion.nombre.isEmpty() ? QStringLiteral("Orquídea #%1").arg(inscripcion.id) : inscripcion.nombre;
    if (!inscripcion.numero.isEmpty()) {
        name = QStringLiteral("%1 (Nº %2)").arg(name, inscripcion.numero);
    }
    return name;
}

} // namespace

QString LecturaInscripciones::progreso() const
{
    if (m_estado == Estado::Leyendo && !m_fase.isEmpty()) {
        return m_fase;
    }
    return QStringLiteral("Leyendo inscripciones %1 de %2").arg(m_leidas).arg(m_pendientes.size());
}

QList<Inscripcion> LecturaInscripciones::inscripciones() const
{
    QList<Inscripcion> result;
    result.reserve(m_pendientes.size());
    for (const Pendiente &pendiente : m_pendientes) {
        if (pendiente.leida) {
            result.append(pendiente.inscripcion);
        }
    }
    return result;
}

void LecturaInscripciones::leerEvento(int eventoId)
{
    empezar(eventoId, std::nullopt);
}

void LecturaInscripciones::leerAnio(int anio)
{
    empezar(std::nullopt, anio);
}

void LecturaInscripciones::empezar(std::optional<int> eventoId, std::optional<int> anio)
{
    m_eventoId = eventoId;
    m_anio = anio;
    m_eventosLeidos = false;
    m_eventos.clear();
    m_pendientes.clear();
    m_leidas = 0;
    reintentar();
}

void LecturaInscripciones::reintentar()
{
    if (m_estado == Estado::Leyendo) {
        return;
    }
    const quint64 generacion = ++m_generacion;
    m_error.clear();
    m_siguiente = 0;
    for (Pendiente &pendiente : m_pendientes) {
        pendiente.error.clear();
    }
    setEstado(Estado::Leyendo);
    if (!m_eventosLeidos) {
        QCoro::connect(leerEventos(generacion), this, [] {});
    } else {
        QCoro::connect(leerRegistros(generacion), this, [] {});
    }
}

void LecturaInscripciones::cancelar()
{
    if (m_estado != Estado::Leyendo) {
        return;
    }
    ++m_generacion;
    m_enVuelo = 0;
    m_error.clear();
    setEstado(Estado::Cancelada);
}

QCoro::Task<> LecturaInscripciones::leerEventos(quint64 generacion)
{
    QPointer<LecturaInscripciones> self(this);
    try {
        m_fase = QStringLiteral("Leyendo eventos");
        Q_EMIT changed();
        const QJsonArray eventos = co_await Api::getEventos();
        if (!self || generacion != m_generacion) {
            co_return;
        }
        QList<EventoDocumento> elegidos;
        if (m_anio) {
            for (const EventosRules::YearGroup &group : EventosRules::groupByYear(eventos)) {
                if (group.year == *m_anio) {
                    for (const QJsonValue &evento : group.eventos) {
                        elegidos.append(eventoDe(evento.toObject()));
                    }
                }
            }
        } else {
            for (const QJsonValue &evento : eventos) {
                if (EventosRules::idOf(evento.toObject()) == m_eventoId) {
                    elegidos.append(eventoDe(evento.toObject()));
                    break;
                }
            }
            if (elegidos.isEmpty()) {
                throw FriendlyException(QStringLiteral("No existe el evento %1.").arg(*m_eventoId));
            }
        }
        QList<Pendiente> pendientes;
        for (qsizetype i = 0; i < elegidos.size(); ++i) {
            m_fase = elegidos.size() > 1 ? QStringLiteral("Leyendo la lista de inscripciones %1 de %2")
                                               .arg(i + 1)
                                               .arg(elegidos.size())
                                         : QStringLiteral("Leyendo la lista de inscripciones");
            Q_EMIT changed();
            const QJsonArray items = co_await Api::listOrquideasByEvento(elegidos[i].id);
            if (!self || generacion != m_generacion) {
                co_return;
            }
            for (const QJsonValue &item : items) {
                pendientes.append({Inscripcion::fromRecord(item.toObject(), elegidos[i].id), false, {}});
            }
        }
        m_eventos = elegidos;
        m_pendientes = pendientes;
        m_eventosLeidos = true;
        m_fase.clear();
    } catch (const FriendlyException &failure) {
        if (!self || generacion != m_generacion) {
            co_return;
        }
        m_fase.clear();
        m_error = failure.message();
        setEstado(Estado::Fallida);
        co_return;
    }
    co_await leerRegistros(generacion);
}

QCoro::Task<> LecturaInscripciones::leerRegistros(quint64 generacion)
{
    Q_EMIT changed();
    m_sinCeder.start();
    m_enVuelo = 0;
    const int trabajadores = int(std::min<qsizetype>(maxEnVuelo, m_pendientes.size()));
    for (int i = 0; i < trabajadores; ++i) {
        ++m_enVuelo;
        QCoro::connect(trabajador(generacion), this, [] {});
    }
    terminarSiCorresponde(generacion);
    co_return;
}

QCoro::Task<> LecturaInscripciones::trabajador(quint64 generacion)
{
    QPointer<LecturaInscripciones> self(this);
    while (true) {
        while (m_siguiente < m_pendientes.size() && m_pendientes[m_siguiente].leida) {
            ++m_siguiente;
        }
        if (m_siguiente >= m_pendientes.size()) {
            break;
        }
        const qsizetype index = m_siguiente++;
        const qint64 id = m_pendientes[index].inscripcion.id;
        const qint64 eventoId = m_pendientes[index].inscripcion.eventoId;
        QString error;
        QJsonObject record;
        try {
            record = co_await Api::getOrquideaInfo(id);
        } catch (const FriendlyException &failure) {
            error = failure.message();
        }
        if (!self || generacion != m_generacion) {
            co_return;
        }
        Pendiente &pendiente = m_pendientes[index];
        if (error.isEmpty()) {
            pendiente.inscripcion = Inscripcion::fromRecord(record, eventoId);
            pendiente.leida = true;
            ++m_leidas;
        } else {
            pendiente.error = error;
        }
        Q_EMIT changed();
        // Records the response cache holds come back without a wait; a long run of them must still
        // let the window paint and take input.
        if (m_sinCeder.elapsed() >= cederCadaMs) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            m_sinCeder.restart();
            if (!self || generacion != m_generacion) {
                co_return;
            }
        }
    }
    --m_enVuelo;
    terminarSiCorresponde(generacion);
}

void LecturaInscripciones::terminarSiCorresponde(quint64 generacion)
{
    if (generacion != m_generacion || m_enVuelo > 0 || m_estado != Estado::Leyendo) {
        return;
    }
    QStringList fallidas;
    QString mensaje;
    for (const Pendiente &pendiente : m_pendientes) {
        if (!pendiente.error.isEmpty()) {
            fallidas.append(nombreDe(pendiente.inscripcion));
            mensaje = pendiente.error;
        }
    }
    if (fallidas.isEmpty()) {
        setEstado(Estado::Lista);
        Q_EMIT lista();
        return;
    }
    // A few names say which; the rest are counted.
    constexpr qsizetype nombrados = 3;
    QString cuales = fallidas.mid(0, nombrados).join(QStringLiteral(", "));
    if (fallidas.size() > nombrados) {
        cuales += QStringLiteral(" y %1 más").arg(fallidas.size() - nombrados);
    }
    m_error = fallidas.size() == 1
                  ? QStringLiteral("No se pudo leer la inscripción %1: %2").arg(cuales, mensaje)
                  : QStringLiteral("No se pudieron leer %1 inscripciones (%2): %3")
                        .arg(fallidas.size())
                        .arg(cuales, mensaje);
    setEstado(Estado::Fallida);
}

void LecturaInscripciones::setEstado(Estado estado)
{
    m_estado = estado;
    Q_EMIT changed();
}

QCoro::Task<> LecturaInscripciones::terminada()
{
    QPointer<LecturaInscripciones> self(this);
    while (self && m_estado == Estado::Leyendo) {
        co_await NextEmission(this, &LecturaInscripciones::changed);
    }
}
