/*
 * Loads the news posts, turns each into a row for the card list, and runs the read, edit, delete
 * and create actions as coroutines. A load goes through m_noticias, whose changed signal leads to
 * onNoticiasSettled; that rebuilds m_posts and m_cards together, so a row number means the same
 * post in both. Actions on a row translate it to an id at once and work with that id alone, so a
 * reload in between cannot redirect them to another post. After a wait, the flows check a QPointer
 * to the state before using members, since the tab may be gone by then.
 */
#include "noticias_screen.h"

#include "api/api.h"
#include "navigation/dialogs.h"
#include "navigation/navigator.h"
#include "navigation/notifier.h"
#include "noticias/noticia_card_rules.h"

#include <QJsonArray>
#include <QPointer>
#include <QVariantMap>

namespace {

// Each name needs a key of the same spelling in cardRow. The row's extra "id" key is not a role.
QByteArrayList cardRoles()
{
    return {QByteArrayLiteral("noticiaId"), QByteArrayLiteral("hasId"),     QByteArrayLiteral("titulo"),
            QByteArrayLiteral("fecha"),     QByteArrayLiteral("autorLine"), QByteArrayLiteral("preview"),
            QByteArrayLiteral("imagen"),    QByteArrayLiteral("hasImagen")};
}

QJsonObject cardRow(const QJsonObject &post)
{
    const NoticiaCardRules::NoticiaCard card = NoticiaCardRules::cardOf(post);
    QJsonObject row;
    if (card.id) {
        // The list model matches rows across reloads by "id".
        row.insert(QStringLiteral("id"), double(*card.id));
    }
    // The conversion to double is exact for ids up to 2^53. A post without an id gets 0 here, and
    // hasId tells the two cases apart.
    row.insert(QStringLiteral("noticiaId"), double(card.id.value_or(0)));
    row.insert(QStringLiteral("hasId"), card.id.has_value());
    row.insert(QStringLiteral("titulo"), card.titulo);
    row.insert(QStringLiteral("fecha"), card.fecha);
    row.insert(QStringLiteral("autorLine"), card.autor ? NoticiaCardRules::autorLine(*card.autor) : QString());
    row.insert(QStringLiteral("preview"), card.preview);
    row.insert(QStringLiteral("imagen"), card.imagen.value_or(QString()));
    row.insert(QStringLiteral("hasImagen"), card.imagen.has_value());
    return row;
}

QVariantMap lecturaProperties(const QJsonObject &post)
{
    const NoticiaCardRules::NoticiaLectura lectura = NoticiaCardRules::lecturaOf(post);
    QVariantMap properties;
    properties.insert(QStringLiteral("title"), lectura.titulo);
    properties.insert(QStringLiteral("imagen"), lectura.imagen.value_or(QString()));
    properties.insert(QStringLiteral("chips"), lectura.chips);
    properties.insert(QStringLiteral("contenido"), lectura.contenido);
    return properties;
}

QVariantMap formProperties(const QJsonObject &post)
{
    QVariantMap properties;
    properties.insert(QStringLiteral("noticia"), post.toVariantMap());
    return properties;
}

/// Runs a task and yields the message of its failure, or nothing when it succeeded.
QCoro::Task<std::optional<QString>> failureOf(QCoro::Task<> task)
{
    // Only a FriendlyException becomes a value; another exception type passes on to whoever awaits
    // this task.
    try {
        co_await std::move(task);
    } catch (const FriendlyException &e) {
        co_return e.message();
    }
    co_return std::nullopt;
}

} // namespace

NoticiasScreenState::NoticiasScreenState(QObject *parent) : QObject(parent), m_cards(cardRoles(), this)
{
    // Connected before the first load, so that no change of its state is missed.
    connect(&m_noticias, &PendingResult::changed, this, &NoticiasScreenState::onNoticiasSettled);
    reload();
}

bool NoticiasScreenState::empty() const
{
    return m_empty;
}

void NoticiasScreenState::reload()
{
    m_noticias.follow(Api::getNoticias());
}

// Not a coroutine itself: it starts the load and hands back the task of m_noticias, while the rows
// are still rebuilt by onNoticiasSettled.
QCoro::Task<> NoticiasScreenState::reloadData()
{
    reload();
    return m_noticias.settled();
}

void NoticiasScreenState::onNoticiasSettled()
{
    // A reload keeps the cards on screen until its result arrives; cards that stay keep their delegates.
    if (m_noticias.busy()) {
        return;
    }
    m_posts.clear();
    QList<QJsonObject> rows;
    for (const QJsonValue &value : m_noticias.value().toArray()) {
        m_posts.append(value.toObject());
        rows.append(cardRow(m_posts.last()));
    }
    m_cards.setRecords(rows);
    // Having no posts counts as empty only when a value arrived, and the signal goes out only when
    // the answer flips.
    if (const bool nowEmpty = m_noticias.hasValue() && m_posts.isEmpty(); nowEmpty != m_empty) {
        m_empty = nowEmpty;
        Q_EMIT emptyChanged();
    }
}

// Yields nothing for a row outside the list, such as -1, and for a post whose id idOf does not
// accept; the callers then do nothing.
std::optional<qint64> NoticiasScreenState::idAt(int row) const
{
    if (row < 0 || row >= m_posts.size()) {
        return std::nullopt;
    }
    return NoticiaCardRules::idOf(m_posts.at(row));
}

void NoticiasScreenState::setOpening(bool opening)
{
    if (opening != m_opening) {
        m_opening = opening;
        Q_EMIT openingChanged();
    }
}

void NoticiasScreenState::openDetail(int row)
{
    if (const auto id = idAt(row)) {
        // The task is not awaited: QCoro starts it at once and it runs on after the handle is
        // dropped.
        openDetailFlow(*id);
    }
}

void NoticiasScreenState::editNoticia(int row)
{
    if (const auto id = idAt(row)) {
        editNoticiaFlow(*id);
    }
}

void NoticiasScreenState::deleteNoticia(int row)
{
    if (const auto id = idAt(row)) {
        deleteNoticiaFlow(*id);
    }
}

void NoticiasScreenState::createNoticia()
{
    createNoticiaFlow();
}

QCoro::Task<> NoticiasScreenState::openDetailFlow(qint64 id)
{
    // m_opening doubles as a guard: a second tap during the fetch sends no second request.
    if (m_opening) {
        co_return;
    }
    QPointer<NoticiasScreenState> self(this);
    setOpening(true);
    QJsonObject post;
    std::optional<QString> failure;
    try {
        post = co_await Api::getNoticia(id);
    } catch (const FriendlyException &e) {
        failure = e.message();
    }
    if (!self) {
        co_return;
    }
    // Cleared before the failure or the reading dialog shows, so that the progress state ends on
    // both paths.
    setOpening(false);
    if (failure) {
        Notifier::show(this, *failure);
        co_return;
    }
    co_await Dialogs::open(QString::fromLatin1("NoticiaDetailDialog"), lecturaProperties(post));
}

QCoro::Task<> NoticiasScreenState::editNoticiaFlow(qint64 id)
{
    QPointer<NoticiasScreenState> self(this);
    QJsonObject post;
    std::optional<QString> failure;
    try {
        // The form is filled from a record fetched now, not from the list's copy in m_posts.
        post = co_await Api::getNoticia(id);
    } catch (const FriendlyException &e) {
        failure = e.message();
    }
    if (!self) {
        co_return;
    }
    if (failure) {
        Notifier::show(this, *failure);
        co_return;
    }
    const bool saved = co_await Navigator::push(QString::fromLatin1("NoticiaFormScreen"), formProperties(post));
    if (self && saved) {
        reload();
    }
}

QCoro::Task<> NoticiasScreenState::deleteNoticiaFlow(qint64 id)
{
    QPointer<NoticiasScreenState> self(this);
    const bool confirmed =
        co_await Dialogs::confirm(QString::fromUtf8("Eliminar noticia"),
                                  QString::fromUtf8("Esta accion no se puede deshacer. Continuar?"),
                                  Dialogs::ConfirmButton::Danger);
    if (!self || !confirmed) {
        co_return;
    }
    const std::optional<QString> failure = co_await failureOf(Api::deleteNoticia(id));
    if (!self) {
        co_return;
    }
    // On failure the list stays as it is; only a completed deletion loads it again.
    if (failure) {
        Notifier::show(this, *failure);
        co_return;
    }
    reload();
}

QCoro::Task<> NoticiasScreenState::createNoticiaFlow()
{
    QPointer<NoticiasScreenState> self(this);
    // The empty map lacks the "noticia" key that editing passes through formProperties.
    const bool saved = co_await Navigator::push(QString::fromLatin1("NoticiaFormScreen"), QVariantMap());
    if (self && saved) {
        reload();
    }
}
