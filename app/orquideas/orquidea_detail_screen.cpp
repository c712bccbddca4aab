/*
 * Holds the record of one entry and drives its photo grid, its species history and the actions on
 * it. setOrquidea takes the record in and passes it on to both parts; after a saved edit,
 * refreshOrquideaData replaces it with a newly read one and marks the page as edited, which makes
 * handleBack return the record. The edit and delete flows are coroutines that may outlive the
 * page, so after a wait they test a QPointer before touching members. Failed reads are silent,
 * whereas a failed delete shows a message.
 */
#include "orquidea_detail_screen.h"

#include "api/api.h"
#include "eventos/eventos_rules.h"
#include "navigation/dialogs.h"
#include "navigation/navigator.h"
#include "navigation/notifier.h"
#include "records/orquidea_record.h"

#include <QPointer>

namespace {

QVariantMap singleProperty(const QString &name, const QVariant &value)
{
    QVariantMap properties;
    properties.insert(name, value);
    return properties;
}

/// Runs a write and yields the message of its failure, or nothing when it succeeded.
QCoro::Task<std::optional<QString>> failureOf(QCoro::Task<> write)
{
    // Only FriendlyException becomes a message; other exceptions pass through to whoever awaits
    // this task.
    try {
        co_await std::move(write);
    } catch (const FriendlyException &e) {
        co_return e.message();
    }
    co_return std::nullopt;
}

} // namespace

OrquideaDetailScreenState::OrquideaDetailScreenState(QObject *parent)
    : QObject(parent), m_fotos(this), m_historial(this)
{
    m_fotos.setEditable(true);
    // Covers the case where the history was asked for while photos were still loading;
    // mostrarHistorial covers the opposite order. Later photo changes call empezar again.
    connect(&m_fotos, &FotoGridState::fotosChanged, this, [this] {
        if (m_historialPedido && !m_fotos.loading()) {
            m_historial.empezar();
        }
    });
}

void OrquideaDetailScreenState::mostrarHistorial()
{
    // Set before the loading test, so that the fotosChanged handler can start the history later
    // when this call comes too early.
    m_historialPedido = true;
    if (!m_fotos.loading()) {
        m_historial.empezar();
    }
}

void OrquideaDetailScreenState::setOrquidea(const QVariantMap &orquidea)
{
    const QJsonObject record = QJsonObject::fromVariantMap(orquidea);
    // Being given the same record again must neither reload the photos nor clear the edited mark.
    if (record == m_record) {
        return;
    }
    // Stored first, because orquideaId and displayName below read from it.
    m_record = record;
    m_edited = false;
    // A page is given its record once; an empty one (before the page's properties arrive) loads nothing.
    if (m_record.isEmpty()) {
        m_fotos.clear();
    } else {
        m_fotos.showEntry(orquideaId(), displayName());
    }
    m_historial.setOrquidea(m_record);
    Q_EMIT orquideaChanged();
}

std::optional<qint64> OrquideaDetailScreenState::orquideaId() const
{
    return EventosRules::idOf(m_record);
}

QString OrquideaDetailScreenState::displayName() const
{
    return OrquideaRecord::orquideaDisplayName(m_record);
}

QString OrquideaDetailScreenState::narrowTitle() const
{
    const QString name = displayName();
    return name.isEmpty() ? QStringLiteral("Orquidea") : name;
}

QString OrquideaDetailScreenState::owner() const
{
    return EventosRules::ownerOf(m_record);
}

QString OrquideaDetailScreenState::registrationPill() const
{
    const QString registration = EventosRules::registrationOf(m_record);
    return registration.isEmpty() ? QString() : QStringLiteral("Registro: ") + registration;
}

// ---- actions ------------------------------------------------------------------------------------------

void OrquideaDetailScreenState::keepOpen(QCoro::Task<QVariant> dialog)
{
    // Nothing is awaited or refreshed when the dialog closes.
    QCoro::connect(std::move(dialog), this, [](const QVariant &) {});
}

void OrquideaDetailScreenState::showInfo()
{
    // Without an id, as with an empty record, no dialog opens.
    if (const auto id = orquideaId()) {
        keepOpen(Dialogs::open(QStringLiteral("OrquideaInfoDialog"),
                               singleProperty(QStringLiteral("orquideaId"), *id)));
    }
}

void OrquideaDetailScreenState::showPremios()
{
    if (const auto id = orquideaId()) {
        keepOpen(Dialogs::open(QStringLiteral("PremioDialog"), singleProperty(QStringLiteral("orquideaId"), *id)));
    }
}

void OrquideaDetailScreenState::editOrquidea()
{
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    editOrquideaFlow();
}

void OrquideaDetailScreenState::deleteOrquidea()
{
    deleteOrquideaFlow();
}

bool OrquideaDetailScreenState::handleBack()
{
    if (!m_edited) {
        return false;
    }
    // m_edited is set together with the newly read record, so what goes back here includes the
    // saved changes.
    Navigator::instance()->close(this, PageResult::savedVariant(m_record.toVariantMap()));
    return true;
}

QCoro::Task<> OrquideaDetailScreenState::editOrquideaFlow()
{
    const auto id = orquideaId();
    // One edit at a time: a second press while the record loads or the form is open does nothing.
    if (!id || m_busy) {
        co_return;
    }
    // Set before the first wait, since the event loop can deliver another press while this flow is
    // suspended.
    m_busy = true;
    QPointer<OrquideaDetailScreenState> self(this);
    QJsonObject full;
    bool loaded = true;
    try {
        full = co_await Api::getOrquideaInfo(*id);
    } catch (...) {
        loaded = false; // the form does not open; nothing is reported
    }
    // Comes before the `loaded` test because both outcomes go on to use members.
    if (!self) {
        co_return;
    }
    if (!loaded) {
        m_busy = false;
        co_return;
    }
    const PageResult result = co_await Navigator::pushForResult(
        QString::fromLatin1("OrquideaFormStepperScreen"),
        singleProperty(QString::fromLatin1("orquidea"), full.toVariantMap()));
    if (!self) {
        co_return;
    }
    // Released once the form has closed, whether it was saved or cancelled.
    m_busy = false;
    if (!result.saved) {
        co_return;
    }
    // The yielded bool is ignored: the photos are reloaded even when the record could not be read
    // again.
    co_await refreshOrquideaData();
    if (!self) {
        co_return;
    }
    co_await m_fotos.reloadFlow();
}

QCoro::Task<bool> OrquideaDetailScreenState::refreshOrquideaData()
{
    const auto id = orquideaId();
    if (!id) {
        co_return false;
    }
    QPointer<OrquideaDetailScreenState> self(this);
    QJsonObject fresh;
    try {
        fresh = co_await Api::getOrquideaInfo(*id);
    } catch (...) {
        co_return false; // the header keeps the old values
    }
    if (!self) {
        co_return false;
    }
    // The record and the mark are in place before the title, the history and the signal, as all of
    // these lead to reads of the new state. The `edited` property shares this signal.
    m_record = fresh;
    m_edited = true;
    // Only the title changes here; editOrquideaFlow reloads the photos afterwards.
    m_fotos.setTitle(displayName());
    m_historial.setOrquidea(m_record);
    Q_EMIT orquideaChanged();
    co_return true;
}

QCoro::Task<> OrquideaDetailScreenState::deleteOrquideaFlow()
{
    const auto id = orquideaId();
    if (!id) {
        co_return;
    }
    QPointer<OrquideaDetailScreenState> self(this);
    const bool confirmed = co_await Dialogs::confirm(
        QString::fromUtf8("Eliminar orquídea"),
        QString::fromUtf8("Se eliminarán también sus premios y fotos. Esta acción no se puede deshacer."));
    if (!self || !confirmed) {
        co_return;
    }
    const std::optional<QString> failure = co_await failureOf(Api::deleteOrquidea(*id));
    // If the page went away during the delete, neither the error nor the success message is shown.
    if (!self) {
        co_return;
    }
    if (failure) {
        // The page stays open after a failure, so the delete can be tried again.
        Notifier::show(this, QString::fromUtf8("Error al eliminar orquídea: ") + *failure);
        co_return;
    }
    // The page leaves at once: the message belongs to the application, not to the page.
    Notifier::showForApp(QString::fromUtf8("Orquídea eliminada"));
    Navigator::instance()->close(this, PageResult::savedVariant());
}
