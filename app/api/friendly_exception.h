#pragma once

#include <QString>

#include <exception>

/// The one failure that leaves the API client: a complete Spanish sentence that screens show unchanged.
class FriendlyException : public std::exception
{
public:
    explicit FriendlyException(QString message);

    [[nodiscard]] const QString &message() const noexcept { return m_message; }
    /// The text form of the failure: the message alone.
    [[nodiscard]] QString toString() const { return m_message; }
    [[nodiscard]] const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};
