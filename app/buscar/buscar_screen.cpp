/*
 * Connects the search field to the server search and the result list. A text change goes through
 * setText() to search(), which starts a request; its changes come back through requestChanged(),
 * which stores the results and rebuilds the rows. The status is not stored but computed from the
 * query, the request and the results, so statusChanged follows each step that may alter it.
 * openResult() relies on rows and results having the same order.
 */
#include "buscar_screen.h"

#include "api/api.h"
#include "buscar/buscar_rules.h"
#include "navigation/navigator.h"

#include <QPointer>

namespace {

QList<QJsonObject> rowsOf(const QJsonArray &results)
{
    QList<QJsonObject> rows;
    rows.reserve(results.size());
    for (const QJsonValue &result : results) {
        // An element that is not an object still yields a row, which keeps row numbers equal to
        // result indexes.
        rows.append(BuscarRules::rowOf(result.toObject()));
    }
    return rows;
}

QVariantMap orquideaPageProperties(int orquideaId)
{
    QVariantMap properties;
    properties.insert(QStringLiteral("orquideaId"), orquideaId);
    return properties;
}

} // namespace

BuscarScreenState::BuscarScreenState(QObject *parent)
    : QObject(parent),
      m_rows({QByteArrayLiteral("titulo"), QByteArrayLiteral("subtitulo"), QByteArrayLiteral("icono")}, this)
{
    connect(&m_request, &PendingResult::changed, this, &BuscarScreenState::requestChanged);
}

void BuscarScreenState::setText(const QString &text)
{
    // The comparison uses the untrimmed text: going from "rosa" to "rosa " searches again, though
    // the query stays "rosa".
    if (text == m_text) {
        return;
    }
    m_text = text;
    Q_EMIT textChanged();
    search(text);
}

BuscarScreenState::Status BuscarScreenState::status() const
{
    // The query is tested first because a cleared request has neither a value nor a failure and
    // would otherwise read as Pending.
    if (m_query.isEmpty()) {
        return Status::Prompt;
    }
    if (m_request.failed()) {
        return Status::Failed;
    }
    if (m_request.hasValue()) {
        return m_results.isEmpty() ? Status::Empty : Status::Results;
    }
    return Status::Pending;
}

void BuscarScreenState::search(const QString &text)
{
    // Set before the request is cleared, because clearing emits a change that reaches
    // requestChanged() and makes listeners read status() and the query.
    m_query = text.trimmed();
    // Whatever an earlier search yields from now on is dropped, and its outcome is no longer shown.
    m_request.clear();
    if (!m_query.isEmpty()) {
        m_request.follow(Api::buscarGlobal(m_query));
    }
    Q_EMIT statusChanged();
}

void BuscarScreenState::requestChanged()
{
    // The request also changes when it starts, is cleared or fails. The old results and rows then
    // stay in place, and only the status tells that they are out of date.
    if (m_request.hasValue()) {
        m_results = m_request.value().toArray();
        m_rows.setRecords(rowsOf(m_results));
    }
    Q_EMIT statusChanged();
}

void BuscarScreenState::openResult(int row)
{
    // The status check matters as much as the range check: during a new search m_results still
    // holds the previous answer, and a click must not open it.
    if (status() == Status::Results && row >= 0 && row < m_results.size()) {
        openResultFlow(m_results.at(row).toObject());
    }
}

// The result is taken by value so that the coroutine keeps its own copy while the page is open,
// even if a new search replaces the list.
QCoro::Task<> BuscarScreenState::openResultFlow(QJsonObject result)
{
    // Nothing here is touched after the page closed: the search stays as it was.
    if (const auto evento = BuscarRules::eventoProperties(result)) {
        co_await Navigator::push(QString::fromLatin1("EventoDetailScreen"), *evento);
    } else if (const auto orquideaId = BuscarRules::orquideaId(result)) {
        co_await Navigator::push(QString::fromLatin1("OrquideaCargaScreen"), orquideaPageProperties(*orquideaId));
    }
}

void BuscarScreenState::resetToSearchHome()
{
    setText(QString());
    // An empty field already shows the prompt; searching again also drops a search still running.
    search(QString());
    Q_EMIT focusReleased();
}

void BuscarScreenState::focusSearchField()
{
    Q_EMIT focusRequested();
}
