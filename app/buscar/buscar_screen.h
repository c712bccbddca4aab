#pragma once

#include "api/pending_result.h"
#include "models/json_list_model.h"
#include "shell/tab_hooks.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

/// The state of the Buscar tab: the search field's text, the server's global search for it, and the
/// result rows. Every change of the text searches at once for the trimmed text (repeated texts are
/// answered by the response cache); only the newest search is ever shown. A click on an exhibition
/// opens EventoDetailScreen; on an entry, a page that loads the entry and then shows it.
class BuscarScreenState : public QObject, public BuscarTabHooks
{
    Q_OBJECT
    Q_INTERFACES(BuscarTabHooks)
    QML_ELEMENT
    /// The field's text; every change searches.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    /// The trimmed text last searched.
    Q_PROPERTY(QString query READ query NOTIFY statusChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    /// The failure's text (status Failed).
    Q_PROPERTY(QString error READ error NOTIFY statusChanged)
    /// The rows of the last search's results (status Results): roles `titulo`, `subtitulo` and `icono`.
    Q_PROPERTY(JsonListModel *results READ results CONSTANT)

public:
    /// Prompt: nothing to search. Pending: the newest search runs. Failed, Empty, Results: its outcome.
    enum class Status { Prompt, Pending, Failed, Empty, Results };
    Q_ENUM(Status)

    explicit BuscarScreenState(QObject *parent = nullptr);

    [[nodiscard]] const QString &text() const { return m_text; }
    void setText(const QString &text);
    [[nodiscard]] const QString &query() const { return m_query; }
    [[nodiscard]] Status status() const;
    [[nodiscard]] QString error() const { return m_request.error(); }
    [[nodiscard]] JsonListModel *results() { return &m_rows; }

    /// Searches for the trimmed `text`, or goes back to the prompt when nothing is left.
    Q_INVOKABLE void search(const QString &text);
    /// Opens the result at `row` of `results`; a result that cannot be opened does nothing.
    Q_INVOKABLE void openResult(int row);
    /// Empties the field, shows the prompt and takes the keyboard focus away from the field.
    Q_INVOKABLE void resetToSearchHome() override;
    /// Puts the keyboard focus into the field (the view does it: `focusRequested`).
    Q_INVOKABLE void focusSearchField() override;

    /// Opens `result`: an exhibition's page, or the page that loads an entry; completes when it closed.
    QCoro::Task<> openResultFlow(QJsonObject result);

Q_SIGNALS:
    void textChanged();
    void statusChanged();
    void focusRequested();
    void focusReleased();

private:
    void requestChanged();

    QString m_text;
    QString m_query;
    /// The newest search; an answer to an earlier one is dropped.
    PendingResult m_request;
    /// The results the rows show, in the server's order.
    QJsonArray m_results;
    JsonListModel m_rows;
};
