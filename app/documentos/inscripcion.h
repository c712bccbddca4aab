#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

/// One award of an entry as the documents use it.
struct PremioInscripcion
{
    /// The kind's text form, trimmed (may be a kind outside the four fixed ones).
    QString premio;
    /// The score when the server gave one that reads as a number (a number or a numeric text).
    std::optional<double> puntaje;
    QString comentarios;
};

/// One entry of an exhibition with what every document reads from its full record.
struct Inscripcion
{
    qint64 id = 0;
    qint64 eventoId = 0;
    /// The full record as the server sent it (its 22 data keys are read from here).
    QJsonObject record;
    /// "numero_registro" in its text form, trimmed.
    QString numero;
    /// The display name of the record.
    QString nombre;
    /// "genero" in its text form, trimmed.
    QString genero;
    /// "propietario_nombre" in its text form, trimmed.
    QString propietario;
    /// The objects of "premios", in the server's order.
    QList<PremioInscripcion> premios;

    /// Reads an entry record (a list item or a full record with "premios").
    [[nodiscard]] static Inscripcion fromRecord(const QJsonObject &record, qint64 eventoId = 0);
};

/// The exhibition a document is about.
struct EventoDocumento
{
    qint64 id = 0;
    QString nombre;
    /// "fecha" as the server sent it.
    QString fecha;
    QString lugar;
};
