// The asynchronous actions of EventosScreenState: forms and deletions of exhibitions and entries.
// After every co_await the state may be gone (the tab was destroyed): each flow checks its guard first.

#include "eventos_screen.h"

#include "api/api.h"
#include "navigation/dialogs.h"
#include "records/json_text.h"
#include "navigation/navigator.h"
#include "records/orquidea_record.h"

#include <QPointer>

namespace {

// Prefills the edit form. An eventoId of zero or more is what puts the form's state in editing
// mode; createEventoFlow() passes no properties at all.
QVariantMap eventoFormProperties(const QJsonObject &evento, qint64 id)
{
    QVariantMap properties;
    properties.insert(QStringLiteral("eventoId"), id);
    properties.insert(QStringLiteral("nombre"), JsonText::toText(evento.value(QStringLiteral("nombre"))));
    properties.insert(QStringLiteral("fecha"), JsonText::toText(evento.value(QStringLiteral("fecha"))));
    properties.insert(QStringLiteral("lugar"), JsonText::toText(evento.value(QStringLiteral("lugar"))));
    return properties;
}

QVariantMap singleProperty(const QString &name, const QVariant &value)
{
    QVariantMap properties;
    properties.insert(name, value);
    return properties;
}

QString eventoDeleteMessage(const QString &name)
{
    return QStringLiteral("Se eliminarán también sus orquídeas, premios y fotos.\n\n") + name;
}

QString orquideaDeleteMessage(const QString &name)
{
    return QStringLiteral("Se eliminarán también sus premios y fotos.\n\n") + name;
}

/// Runs a write and yields the message of its failure, or nothing when it succeeded.
QCoro::Task<std::optional<QString>> failureOf(QCoro::Task<> write)
{
    // The failure is handed back as a value, so the calling flow can check its guard before it
    // shows the message. Exceptions other than FriendlyException are not caught here and pass on
    // to the caller.
    try {
        co_await std::move(write);
    } catch (const FriendlyException &e) {
        co_return e.message();
    }
    co_return std::nullopt;
}

} // namespace

QCoro::Task<> EventosScreenState::createEventoFlow()
{
    QPointer<EventosScreenState> self(this);
    const bool saved = co_await Navigator::push(QString::fromLatin1("EventoFormScreen"), QVariantMap());
    if (!self || !saved) {
        co_return;
    }
    // With no exhibition or entry open, the tab returns to the year list, whichever year the new
    // exhibition falls in.
    m_selectedYear.reset();
    Q_EMIT selectionChanged();
    reload();
}

QCoro::Task<> EventosScreenState::editEventoFlow()
{
    if (!m_selectedEvento) {
        co_return;
    }
    const auto id = EventosRules::idOf(*m_selectedEvento);
    if (!id) {
        co_return;
    }
    QPointer<EventosScreenState> self(this);
    const bool saved = co_await Navigator::push(QString::fromLatin1("EventoFormScreen"),
                                                eventoFormProperties(*m_selectedEvento, *id));
    if (!self || !saved) {
        co_return;
    }
    // m_selectedEvento is a copy that reload() does not touch, so the saved name, place and date
    // are fetched into it first. The lists are then reloaded whether or not that fetch succeeded.
    co_await refreshSelectedEventoFromApi();
    if (!self) {
        co_return;
    }
    reload();
    reloadOrqs();
}

QCoro::Task<> EventosScreenState::refreshSelectedEventoFromApi()
{
    const auto id = m_selectedEvento ? EventosRules::idOf(*m_selectedEvento) : std::nullopt;
    if (!id) {
        co_return;
    }
    QPointer<EventosScreenState> self(this);
    QJsonArray list;
    try {
        list = co_await Api::getEventos();
    } catch (...) {
        // On failure the old record stays selected and the caller goes on with its reloads.
        co_return;
    }
    // The exhibition may have been closed during the load; it then stays closed.
    if (!self || !m_selectedEvento) {
        co_return;
    }
    for (const QJsonValue &value : list) {
        const QJsonObject evento = value.toObject();
        if (EventosRules::idOf(evento) == id) {
            m_selectedEvento = evento;
            Q_EMIT selectionChanged();
            co_return;
        }
    }
}

QCoro::Task<> EventosScreenState::deleteSelectedEventoFlow()
{
    const auto id = m_selectedEvento ? EventosRules::idOf(*m_selectedEvento) : std::nullopt;
    if (!id) {
        co_return;
    }
    // Name and id are taken before the question is asked, so the deletion applies to the
    // exhibition named in it even if the selection changes meanwhile.
    const QString name = EventosRules::eventoDeleteName(*m_selectedEvento, *id);
    QPointer<EventosScreenState> self(this);
    const bool confirmed =
        co_await Dialogs::confirm(QString::fromUtf8("Eliminar evento"), eventoDeleteMessage(name));
    if (!self || !confirmed) {
        co_return;
    }
    const std::optional<QString> failure = co_await failureOf(Api::deleteEvento(*id));
    if (!self) {
        co_return;
    }
    if (failure) {
        notify(QString::fromUtf8("Error al eliminar evento: ") + *failure);
        co_return;
    }
    // The year is left selected on purpose: when the reload below settles, onEventosSettled()
    // drops it if this was its last exhibition, and otherwise the user is back among that year's
    // exhibitions.
    clearOrquidea();
    m_selectedEvento.reset();
    m_orquideas.clear();
    Q_EMIT selectionChanged();
    reload();
    notify(QString::fromUtf8("Evento eliminado"));
}

QCoro::Task<> EventosScreenState::addOrquideaFlow()
{
    const auto id = m_selectedEvento ? EventosRules::idOf(*m_selectedEvento) : std::nullopt;
    if (!id) {
        co_return;
    }
    QPointer<EventosScreenState> self(this);
    const bool saved = co_await Navigator::push(QString::fromLatin1("OrquideaFormStepperScreen"),
                                                singleProperty(QString::fromLatin1("eventoId"), *id));
    // The selection has not changed, so reloading the entries is enough to bring in the new row.
    if (self && saved) {
        reloadOrqs();
    }
}

QCoro::Task<> EventosScreenState::editOrquideaFlow()
{
    const auto id = m_selectedOrquidea ? EventosRules::idOf(*m_selectedOrquidea) : std::nullopt;
    if (!id) {
        co_return;
    }
    QPointer<EventosScreenState> self(this);
    QJsonObject record;
    try {
        // The form is filled from a record fetched now instead of the copy taken from the list. If
        // the fetch fails, the form does not open and no message is shown.
        record = co_await Api::getOrquideaInfo(*id);
    } catch (...) {
        co_return;
    }
    if (!self) {
        co_return;
    }
    const bool saved =
        co_await Navigator::push(QString::fromLatin1("OrquideaFormStepperScreen"),
                                 singleProperty(QString::fromLatin1("orquidea"), record.toVariantMap()));
    if (!self || !saved) {
        co_return;
    }
    co_await refreshSelectedOrquideaData();
}

QCoro::Task<> EventosScreenState::refreshSelectedOrquideaData()
{
    const auto id = m_selectedOrquidea ? EventosRules::idOf(*m_selectedOrquidea) : std::nullopt;
    if (!id) {
        co_return;
    }
    // Noted before the first wait and compared after each one. The guard tells only whether the
    // state still exists; the serial tells whether the same selection is still open, even when the
    // same entry was closed and reopened.
    const quint64 serial = m_orquideaSerial;
    QPointer<EventosScreenState> self(this);
    try {
        const QJsonObject record = co_await Api::getOrquideaInfo(*id);
        if (!self || serial != m_orquideaSerial) {
            co_return;
        }
        // Replaced in place instead of through openOrquideaRecord(), which would advance the
        // serial and make the check after the photo reload end this flow.
        m_selectedOrquidea = record;
        m_fotos.setTitle(OrquideaRecord::orquideaDisplayName(record));
        Q_EMIT selectionChanged();
        const bool reloaded = co_await m_fotos.reloadFlow();
        // When the photo reload reports false, the entry rows are left as they are;
        // closeOrquidea() loads them again on leaving the entry.
        if (!self || serial != m_orquideaSerial || !reloaded) {
            co_return;
        }
        reloadOrqs();
    } catch (...) {
        co_return;
    }
}

QCoro::Task<> EventosScreenState::deleteSelectedOrquideaFlow()
{
    const auto id = m_selectedOrquidea ? EventosRules::idOf(*m_selectedOrquidea) : std::nullopt;
    if (!id) {
        co_return;
    }
    // As with exhibitions, name and id are fixed before the question. An entry without a display
    // name is asked about by its id, such as "Orquídea #7".
    const QString name = EventosRules::orquideaDeleteName(*m_selectedOrquidea, *id);
    QPointer<EventosScreenState> self(this);
    const bool confirmed =
        co_await Dialogs::confirm(QString::fromUtf8("Eliminar orquídea"), orquideaDeleteMessage(name));
    if (!self || !confirmed) {
        co_return;
    }
    const std::optional<QString> failure = co_await failureOf(Api::deleteOrquidea(*id));
    if (!self) {
        co_return;
    }
    // A failed deletion leaves the entry open, so the user can try again from the same place.
    if (failure) {
        notify(QString::fromUtf8("Error al eliminar orquídea: ") + *failure);
        co_return;
    }
    // Goes back to the exhibition and also reloads its entries, which removes the deleted row; no
    // separate reload is needed.
    closeOrquidea();
    notify(QString::fromUtf8("Orquídea eliminada"));
}
