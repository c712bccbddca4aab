#pragma once

#include "inscripcion.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

/// Reads what the documents need: the exhibitions (one, or all of a year), their entry lists and the
/// full record of every entry (`Api::getOrquideaInfo`, through the response cache), with at most four
/// reads in flight. Progress is counted per entry ("Leyendo inscripciones 12 de 70"). A read that fails
/// does not stop the others; once all have run, the failed ones are named and `reintentar` reads only
/// those again. `cancelar` stops starting reads (those in flight end unseen).
class LecturaInscripciones : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a screen state")
    Q_PROPERTY(Estado estado READ estado NOTIFY changed)
    Q_PROPERTY(int total READ total NOTIFY changed)
    Q_PROPERTY(int leidas READ leidas NOTIFY changed)
    /// "Leyendo inscripciones 12 de 70", or what is being read before the entries are known.
    Q_PROPERTY(QString progreso READ progreso NOTIFY changed)
    /// Why the reading stopped: which entries failed and the server's message.
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    enum class Estado { Inactiva, Leyendo, Fallida, Cancelada, Lista };
    Q_ENUM(Estado)

    /// Reads in flight at the most.
    static constexpr int maxEnVuelo = 4;

    using QObject::QObject;

    [[nodiscard]] Estado estado() const { return m_estado; }
    [[nodiscard]] int total() const { return int(m_pendientes.size()); }
    [[nodiscard]] int leidas() const { return m_leidas; }
    [[nodiscard]] QString progreso() const;
    [[nodiscard]] QString error() const { return m_error; }

    /// The exhibitions read, in the order asked.
    [[nodiscard]] const QList<EventoDocumento> &eventos() const { return m_eventos; }
    /// Every entry's full record, once the state is Lista (in the order of the entry lists).
    [[nodiscard]] QList<Inscripcion> inscripciones() const;

    /// Reads exhibition `eventoId` from the start.
    Q_INVOKABLE void leerEvento(int eventoId);
    /// Reads every exhibition whose date falls in `anio`.
    Q_INVOKABLE void leerAnio(int anio);
    /// After a failure or a cancel: reads what is missing, keeping what was read.
    Q_INVOKABLE void reintentar();
    Q_INVOKABLE void cancelar();

    /// Completes when the reading stops (Lista, Fallida or Cancelada).
    QCoro::Task<> terminada();

Q_SIGNALS:
    void changed();
    /// Every record has been read.
    void lista();

private:
    struct Pendiente
    {
        /// The list item, until the full record arrives; then the full record.
        Inscripcion inscripcion;
        bool leida = false;
        QString error;
    };

    void empezar(std::optional<int> eventoId, std::optional<int> anio);
    QCoro::Task<> leerEventos(quint64 generacion);
    QCoro::Task<> leerRegistros(quint64 generacion);
    QCoro::Task<> trabajador(quint64 generacion);
    void terminarSiCorresponde(quint64 generacion);
    void setEstado(Estado estado);

    Estado m_estado = Estado::Inactiva;
    quint64 m_generacion = 0;
    std::optional<int> m_eventoId;
    std::optional<int> m_anio;
    bool m_eventosLeidos = false;
    QList<EventoDocumento> m_eventos;
    QList<Pendiente> m_pendientes;
    qsizetype m_siguiente = 0;
    int m_enVuelo = 0;
    int m_leidas = 0;
    QString m_error;
    QString m_fase;
    /// Time since the workers last let the event loop run.
    QElapsedTimer m_sinCeder;
    static constexpr qint64 cederCadaMs = 8;
};
