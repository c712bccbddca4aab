#pragma once

#include "api/pending_result.h"
#include "models/json_list_model.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>

/// The state of EventoDetailScreen, one exhibition as a page of its own (opened from a search result,
/// which gives only its id, title and subtitle): its orchid entries, each opening the entry's page,
/// and the administrator's actions — edit or delete the exhibition (the page then closes itself as
/// saved), add an entry, delete an entry.
class EventoDetailScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 eventoId READ eventoId WRITE setEventoId NOTIFY eventoChanged)
    Q_PROPERTY(QString titulo READ titulo WRITE setTitulo NOTIFY eventoChanged)
    Q_PROPERTY(QString subtitulo READ subtitulo WRITE setSubtitulo NOTIFY eventoChanged)
    /// The subtitle chip shows: the subtitle is not blank.
    Q_PROPERTY(bool showSubtitulo READ showSubtitulo NOTIFY eventoChanged)
    /// The last started load of the entries.
    Q_PROPERTY(PendingResult *orquideas READ orquideas CONSTANT)
    /// One row per entry, in the server's order: roles `id`, `title` (the display name) and `subtitle`
    /// (the owner).
    Q_PROPERTY(JsonListModel *orquideaRows READ orquideaRows CONSTANT)

public:
    explicit EventoDetailScreenState(QObject *parent = nullptr);

    [[nodiscard]] qint64 eventoId() const { return m_eventoId; }
    /// Given once by the page; a valid id starts the first load of the entries.
    void setEventoId(qint64 id);
    [[nodiscard]] const QString &titulo() const { return m_titulo; }
    void setTitulo(const QString &titulo);
    [[nodiscard]] const QString &subtitulo() const { return m_subtitulo; }
    void setSubtitulo(const QString &subtitulo);
    [[nodiscard]] bool showSubtitulo() const { return !m_subtitulo.trimmed().isEmpty(); }
    [[nodiscard]] PendingResult *orquideas() { return &m_orquideas; }
    [[nodiscard]] JsonListModel *orquideaRows() { return &m_rows; }

    Q_INVOKABLE void reloadOrqs();
    /// Opens the entry at `row` of `orquideaRows` in its own page.
    Q_INVOKABLE void openOrquidea(int row);
    Q_INVOKABLE void addOrquidea();
    Q_INVOKABLE void editEvento();
    Q_INVOKABLE void deleteEvento();
    Q_INVOKABLE void deleteOrquidea(int row);

    // The same actions, awaitable (tests) --------------------------------------------------------------
    QCoro::Task<> openOrquideaFlow(QJsonObject record);
    QCoro::Task<> addOrquideaFlow();
    QCoro::Task<> editEventoFlow();
    QCoro::Task<> deleteEventoFlow();
    QCoro::Task<> deleteOrquideaFlow(QJsonObject record);

Q_SIGNALS:
    void eventoChanged();

private:
    void onOrquideasSettled();
    void showRows();
    [[nodiscard]] QJsonObject recordAt(int row) const;
    /// Puts an entry edited in its page in the place of the row with the same id.
    void replaceRecord(const QJsonObject &record);
    /// The form's fields for editing this exhibition: its stored name, date and place when the
    /// exhibition list holds it, else the title and the subtitle.
    [[nodiscard]] QVariantMap eventoFormProperties(const QJsonArray &eventos) const;
    void notify(const QString &message);

    qint64 m_eventoId = -1;
    QString m_titulo;
    QString m_subtitulo;
    PendingResult m_orquideas;
    /// The entries as loaded, changed in place when an entry is edited in its page.
    QJsonArray m_list;
    JsonListModel m_rows;
    bool m_editing = false;
};
