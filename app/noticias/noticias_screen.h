#pragma once

#include "api/pending_result.h"
#include "models/json_list_model.h"
#include "shell/tab_hooks.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

/// The state of the Noticias tab: the society's news posts in the server's order, one card each, the
/// reading dialog, and the administrator's new, edit and delete actions. The list is loaded when the
/// tab is built and again after a successful save or deletion ("Recargar datos" too).
class NoticiasScreenState : public QObject, public ReloadTabHooks
{
    Q_OBJECT
    Q_INTERFACES(ReloadTabHooks)
    QML_ELEMENT
    /// The last started load of the list.
    Q_PROPERTY(PendingResult *noticias READ noticias CONSTANT)
    /// One row per post: `noticiaId`, `hasId`, `titulo`, `fecha`, `autorLine`, `preview`, `imagen` and
    /// `hasImagen` (false when the body has no image: the placeholder shows).
    Q_PROPERTY(JsonListModel *cards READ cards CONSTANT)
    /// The list arrived and holds no post.
    Q_PROPERTY(bool empty READ empty NOTIFY emptyChanged)
    /// A post is being fetched for reading: the modal progress dialog shows.
    Q_PROPERTY(bool opening READ opening NOTIFY openingChanged)

public:
    explicit NoticiasScreenState(QObject *parent = nullptr);

    [[nodiscard]] PendingResult *noticias() { return &m_noticias; }
    [[nodiscard]] JsonListModel *cards() { return &m_cards; }
    [[nodiscard]] bool empty() const;
    [[nodiscard]] bool opening() const { return m_opening; }

    /// Loads the list again from the server (or the response cache).
    Q_INVOKABLE void reload();
    /// "Recargar datos": loads the list again; fails with its failure.
    QCoro::Task<> reloadData() override;

    // Actions on the card at `row`; a post without a usable id does nothing -----------------------------
    Q_INVOKABLE void openDetail(int row);
    Q_INVOKABLE void editNoticia(int row);
    Q_INVOKABLE void deleteNoticia(int row);
    Q_INVOKABLE void createNoticia();

    // The same actions by the post's id, awaitable (tests) ----------------------------------------------
    QCoro::Task<> openDetailFlow(qint64 id);
    QCoro::Task<> editNoticiaFlow(qint64 id);
    QCoro::Task<> deleteNoticiaFlow(qint64 id);
    QCoro::Task<> createNoticiaFlow();

Q_SIGNALS:
    void emptyChanged();
    void openingChanged();

private:
    void onNoticiasSettled();
    [[nodiscard]] std::optional<qint64> idAt(int row) const;
    void setOpening(bool opening);

    PendingResult m_noticias;
    QList<QJsonObject> m_posts;
    JsonListModel m_cards;
    bool m_opening = false;
    bool m_empty = false;
};
