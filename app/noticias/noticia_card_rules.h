#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

/// What the news list and its reading dialog show of one post, taken out of its record and its HTML
/// body. None of these fails: a record without the expected keys or patterns simply shows less.
namespace NoticiaCardRules {

/// One card of the news list.
struct NoticiaCard
{
    /// The post's number; none when its "id" is not a whole number (the card then does not react).
    std::optional<qint64> id;
    QString titulo;
    /// The author of the body's author block, for display; none when the body has none.
    std::optional<QString> autor;
    /// One line of words: the body's content, or the "resumen" without tags when the body is empty.
    QString preview;
    /// The short date of "fecha", or of "publicado_at" when "fecha" is absent or null.
    QString fecha;
    /// The first image address anywhere in the body; none when there is none.
    std::optional<QString> imagen;
};

/// What the reading dialog shows of a fetched post.
struct NoticiaLectura
{
    QString titulo;
    std::optional<QString> imagen;
    /// The chips, in order: "publicado_at" as the server wrote it, then "Por " + author; empty ones left
    /// out.
    QStringList chips;
    /// The content on one line, or "Sin contenido".
    QString contenido;
};

/// The whole number of the text form of the record's "id", or none.
[[nodiscard]] std::optional<qint64> idOf(const QJsonObject &post);

[[nodiscard]] NoticiaCard cardOf(const QJsonObject &post);

[[nodiscard]] NoticiaLectura lecturaOf(const QJsonObject &post);

/// "Por " + author.
[[nodiscard]] QString autorLine(const QString &autor);

} // namespace NoticiaCardRules
