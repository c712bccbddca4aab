#pragma once

#include "api/pending_result.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

/// The state behind OrquideaInfoDialog and PremioDialog: loads the entry's full record
/// (Api::getOrquideaInfo) as soon as it is given the entry's id and hands the dialogs their rows, award
/// cards and breakpoints.
class OrquideaDialogState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 orquideaId READ orquideaId WRITE setOrquideaId NOTIFY orquideaIdChanged)
    Q_PROPERTY(PendingResult *load READ load CONSTANT)
    Q_PROPERTY(QString displayName READ displayName NOTIFY recordChanged)
    /// Rows 1–10 and 11–22 that have a value, as {label, value}; the divider stands between them.
    Q_PROPERTY(QVariantList identityRows READ identityRows NOTIFY recordChanged)
    Q_PROPERTY(QVariantList measureRows READ measureRows NOTIFY recordChanged)
    /// One {nombre, showPuntaje, puntajeLine, comentarios} per award.
    Q_PROPERTY(QVariantList premios READ premios NOTIFY recordChanged)

public:
    explicit OrquideaDialogState(QObject *parent = nullptr);

    [[nodiscard]] qint64 orquideaId() const { return m_orquideaId; }
    void setOrquideaId(qint64 id);
    [[nodiscard]] PendingResult *load() { return &m_load; }
    [[nodiscard]] QString displayName() const;
    [[nodiscard]] QVariantList identityRows() const;
    [[nodiscard]] QVariantList measureRows() const;
    [[nodiscard]] QVariantList premios() const;

    /// Asks the server (or the response cache) for the record again.
    Q_INVOKABLE void reload();

    Q_INVOKABLE [[nodiscard]] static bool infoSideBySide(double windowWidth);
    Q_INVOKABLE [[nodiscard]] static int dialogInset(double windowWidth);
    Q_INVOKABLE [[nodiscard]] static double contentMaxWidth(double windowWidth, double wideLimit);
    Q_INVOKABLE [[nodiscard]] static bool premiosCompact(double windowWidth);

Q_SIGNALS:
    void orquideaIdChanged();
    void recordChanged();

private:
    [[nodiscard]] QJsonObject record() const;

    qint64 m_orquideaId = -1;
    PendingResult m_load;
};
