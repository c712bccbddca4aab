#pragma once

#include <QString>

#include <exception>

/// The one failure that leaves the API client: a complete Spanish sentence that screens show unchanged.
/// A message is never longer than `maxMessageLength`: a server's "error" text can be of any size, and
/// whatever a view is given it lays out on the user-interface thread.
class FriendlyException : public std::exception
{
public:
    /// Longest message, in characters, the ellipsis included: a few lines of a notification bar.
    static constexpr qsizetype maxMessageLength = 300;

    /// Takes `message` as `shortened` gives it.
    explicit FriendlyException(QString message);

    [[nodiscard]] const QString &message() const noexcept { return m_message; }
    /// The text form of the failure: the message alone.
    [[nodiscard]] QString toString() const { return m_message; }
    [[nodiscard]] const char *what() const noexcept override { return m_utf8.constData(); }

    /// `text` unchanged when it has at most maxMessageLength characters; otherwise cut after its last
    /// whole word that fits, with "…" appended (a single word longer than that is cut inside it).
    [[nodiscard]] static QString shortened(QString text);

private:
    QString m_message;
    QByteArray m_utf8;
};
